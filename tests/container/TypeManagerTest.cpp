/*
 * Exercises a type manager on a mesh container, running most cases once for each of four entity
 * kinds. A table of member pointers stands for the kinds, and a small wrapper applies one row to
 * one manager, so a test body is written once and loops over the table. Values go in through the
 * manager and are checked both through it and in the storage group that holds them. The cases
 * cover dense and sparse storage, tags taken by another owner, failed allocations, a missing
 * container, and copies that share storages.
 */
#include "container/TypeManager.h"
#include "container/MeshContainer3d.h"
#include "core/BlockedVectorStorage.h"
#include "core/CompressionData.h"
#include "core/Exception.h"
#include "core/Id.h"
#include "core/SparseStorage.h"
#include "core/StorageGroup.h"

#include "ContainerTestHelpers.h"
#include "support/AllocationCounter.h"
#include "support/EveryAllocation.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <new>
#include <string>
#include <vector>

using VornCore::CompressionData;
using VornCore::Id;
using VornCore::InvalidIndex;
using VornCore::InvalidTag;
using VornCore::MeshContainer3d;
using VornCore::StorageGroup;
using VornCore::TypeManager;

namespace {

using Names = std::vector<std::string>;

// One entity kind's members, so that every case runs for all four.
struct Kind {
    const char* name;
    // Returns a mutable reference, so a test can overwrite the tag directly, without going through
    // the setter and without touching any storage.
    std::string& (TypeManager::*tag)();
    void (TypeManager::*setTag)(const std::string&, const bool&);
    void (TypeManager::*removeTag)();
    int (TypeManager::*get)(const Id&) const;
    void (TypeManager::*set)(const Id&, const int&);
    void (TypeManager::*remove)(const Id&);
    StorageGroup* (MeshContainer3d::*group)() const;
    const char* groupName; // as the container probes name it
    // Selects the storage class that the direct reads cast to. It also selects the expected answer
    // for an id past the end: a dense read throws InvalidIndex, a sparse read gives 0.
    bool dense;
};

// Each row must follow the field order of Kind. The rows share their signatures, so a pointer
// taken from the wrong kind would still compile and merely test that kind twice. The names start
// with a lower-case letter because the test for a missing container capitalises it to build the
// expected message.
const Kind kinds[] = {
    {"cell", &TypeManager::getCellTypeTag, &TypeManager::setCellTypeTag,
     &TypeManager::removeCellTypeTag, &TypeManager::getCellType, &TypeManager::setCellType,
     &TypeManager::removeCellType, &MeshContainer3d::getCellGroup, "cell group", true},
    {"face", &TypeManager::getFaceTypeTag, &TypeManager::setFaceTypeTag,
     &TypeManager::removeFaceTypeTag, &TypeManager::getFaceType, &TypeManager::setFaceType,
     &TypeManager::removeFaceType, &MeshContainer3d::getFaceGroup, "face group", false},
    {"edge", &TypeManager::getEdgeTypeTag, &TypeManager::setEdgeTypeTag,
     &TypeManager::removeEdgeTypeTag, &TypeManager::getEdgeType, &TypeManager::setEdgeType,
     &TypeManager::removeEdgeType, &MeshContainer3d::getEdgeGroup, "edge group", false},
    {"vertex", &TypeManager::getVertexTypeTag, &TypeManager::setVertexTypeTag,
     &TypeManager::removeVertexTypeTag, &TypeManager::getVertexType, &TypeManager::setVertexType,
     &TypeManager::removeVertexType, &MeshContainer3d::getVertexGroup, "vertex group", false},
};

// Calls of one kind's members on one manager.
struct Types {
    // Held by reference, so the wrapper must not outlive the manager. The const members below can
    // still change the manager, since constness of the wrapper does not extend to what the
    // reference names.
    TypeManager& m;
    const Kind& k;
    std::string& tag() const { return (m.*k.tag)(); }
    void setTag(const std::string& t, bool create) const { (m.*k.setTag)(t, create); }
    void removeTag() const { (m.*k.removeTag)(); }
    int get(int id) const { return (m.*k.get)(Id(id)); }
    void set(int id, int type) const { (m.*k.set)(Id(id), type); }
    void remove(int id) const { (m.*k.remove)(Id(id)); }
};

// The type of `id` in the storage registered under `name`, read directly.
int storedType(StorageGroup* g, const char* name, int id, bool dense) {
    // The name must already be registered, as the result is dereferenced at once. Reading here
    // bypasses the manager, which lets a test look into a storage the manager no longer uses. A
    // storage of another class makes the reference cast throw std::bad_cast.
    VornCore::Storage* s = g->getStorage(name);
    if (dense) return dynamic_cast<TypeManager::CellTypes&>(*s).at(Id(id));
    return dynamic_cast<VornCore::SparseStorage<int>&>(*s).get(Id(id));
}

// Makes a temporary wrapper for a single call, for tests that switch between several managers of
// one kind.
Types types(TypeManager& m, const Kind& k) { return Types{m, k}; }

// Ids that a setter refuses with InvalidIndex. A negative id addresses the same entry as its
// positive twin, so -INT_MAX is refused along with INT_MAX, while INT_MIN has no positive twin in
// an int.
const int invalidIds[] = {0, INT_MAX, INT_MIN, -INT_MAX};

std::string tagMessage(const std::string& tag) { return "Invalid Tag: " + tag; }

// Runs `call` and gives the InvalidTag message it threw, or "" when none.
template <class Call> std::string invalidTagOf(Call call) {
    // Only InvalidTag is caught; another exception type escapes and fails the test. Comparing the
    // result with tagMessage therefore checks both that the call threw and which tag it named.
    try {
        call();
    } catch (const InvalidTag& e) {
        return e.what();
    }
    return "";
}

// With no storage made, ids that a storage would refuse, such as 0 and INT_MAX, are answered with
// 0 or ignored, and removing the tag does not throw. This holds with and without a container, so
// the missing storage decides, not the missing container.
TEST(TypeManagerTest, AManagerWithoutStoragesAnswersZeroAndChangesNothing) {
    MeshContainer3d c;
    TypeManager alone;
    TypeManager withContainer(&c);
    EXPECT_EQ(alone.getContainer(), nullptr);
    EXPECT_EQ(withContainer.getContainer(), &c);
    for (TypeManager* m : {&alone, &withContainer})
        for (const Kind& k : kinds) {
            SCOPED_TRACE(k.name);
            const Types t{*m, k};
            EXPECT_EQ(t.tag(), "");
            for (int id : {1, 5, 0, INT_MAX, INT_MIN})
                EXPECT_EQ(t.get(id), 0) << id;
            t.set(5, 3);
            t.remove(0);
            t.remove(5);
            EXPECT_EQ(t.get(5), 0);
            t.removeTag();
            EXPECT_EQ(t.tag(), "");
        }
}

TEST(TypeManagerTest, CellTypesAreDenseAndReadOnlyInsideTheirStorage) {
    MeshContainer3d c;
    TypeManager m(&c);
    m.setCellTypeTag("zone", true);
    m.setCellType(Id(7), 3);
    // The pointer form of the cast gives null for another storage class, and the ASSERT then ends
    // the test before the pointer is used.
    auto* storage = dynamic_cast<TypeManager::CellTypes*>(c.getCellGroup()->getStorage("zone"));
    ASSERT_NE(storage, nullptr);
    // size() gives the last valid id, not a count: setting id 7 grew the storage to the entries 0
    // to 7.
    EXPECT_EQ(storage->size(), Id(7)); // 8 entries
    EXPECT_EQ(m.getCellType(Id(7)), 3);
    EXPECT_EQ(m.getCellType(Id(-7)), 3);
    EXPECT_EQ(m.getCellType(Id(1)), 0); // a new block reads 0
    // Id 8 is the first one past the end. A dense read never grows the storage, so it throws,
    // whereas setting id 7 above did grow it.
    for (int id : {8, 9, 0, INT_MAX, INT_MIN})
        EXPECT_THROW(m.getCellType(Id(id)), InvalidIndex) << id;
    for (int id : invalidIds)
        EXPECT_THROW(m.setCellType(Id(id), 1), InvalidIndex) << id;
    // The sign is dropped on writing too: this fills entry 3, which lies inside the storage, so
    // the size stays at 7.
    m.setCellType(Id(-3), 4);
    EXPECT_EQ(m.getCellType(Id(3)), 4);

    // Removing beyond the storage or an invalid id does nothing.
    for (int id : {99, 0, INT_MAX, INT_MIN})
        m.removeCellType(Id(id));
    // Removing a dense type writes 0 back into entry 7. The entry itself stays, which is why the
    // size is still 7 at the end and reading id 7 gives 0 instead of throwing.
    m.removeCellType(Id(-7));
    EXPECT_EQ(m.getCellType(Id(7)), 0);
    EXPECT_EQ(m.getCellType(Id(3)), 4);
    EXPECT_EQ(storage->size(), Id(7));
}

TEST(TypeManagerTest, FaceEdgeAndVertexTypesAreSparseAndZeroWhereUnset) {
    for (const Kind& k : kinds) {
        if (k.dense) continue;
        SCOPED_TRACE(k.name);
        MeshContainer3d c;
        TypeManager m(&c);
        const Types t{m, k};
        t.setTag("bc", true);
        t.set(12, 5);
        auto* storage =
            dynamic_cast<VornCore::SparseStorage<int>*>((c.*k.group)()->getStorage("bc"));
        ASSERT_NE(storage, nullptr);
        EXPECT_EQ(storage->get(Id(12)), 5);
        EXPECT_EQ(t.get(12), 5);
        EXPECT_EQ(t.get(-12), 5);
        for (int id : {13, 1, 0, INT_MAX, INT_MIN})
            EXPECT_EQ(t.get(id), 0) << id;
        // Sparse reads and writes differ on these ids: the loop above reads 0 for 0, INT_MAX and
        // INT_MIN, while setting or removing them throws InvalidIndex.
        for (int id : invalidIds) {
            EXPECT_THROW(t.set(id, 1), InvalidIndex) << id;
            EXPECT_THROW(t.remove(id), InvalidIndex) << id;
        }
        t.set(-12, 6);
        EXPECT_EQ(t.get(12), 6);
        // Id 13 was never set, so removing it changes nothing. Removing -12 then drops the entry
        // of 12, and the empty storage shows that the entry is gone, not just reset to 0.
        t.remove(13);
        t.remove(-12);
        EXPECT_EQ(t.get(12), 0);
        EXPECT_TRUE(storage->empty());
    }
}

// Without a storage the value set below is dropped silently: set(3, 2) does not throw, and reading
// id 3 still gives 0.
TEST(TypeManagerTest, ATagSetWithoutCreatingChangesOnlyTheTag) {
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        MeshContainer3d c;
        TypeManager m(&c);
        const Types t{m, k};
        t.setTag("zone", false);
        EXPECT_EQ(t.tag(), "zone");
        EXPECT_FALSE((c.*k.group)()->containsStorage("zone"));
        t.set(3, 2);
        EXPECT_EQ(t.get(3), 0);
    }
}

TEST(TypeManagerTest, RemovingTheTagDeletesTheStorageFromItsGroup) {
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        MeshContainer3d c;
        TypeManager m(&c);
        const Types t{m, k};
        t.setTag("zone", true);
        t.set(3, 2);
        t.removeTag();
        EXPECT_FALSE((c.*k.group)()->containsStorage("zone"));
        EXPECT_EQ(t.tag(), "");
        EXPECT_EQ(t.get(3), 0);
        // The first removal cleared the tag and let go of the storage, so a second one finds
        // nothing to remove and must not throw.
        t.removeTag();
        EXPECT_EQ(t.tag(), "");
    }
}

TEST(TypeManagerTest, ALazyContainerGetsOnlyTheGroupOfTheKindMade) {
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        MeshContainer3d c(1);
        TypeManager m(&c);
        types(m, k).setTag("zone", true);
        // The whole list is compared, so a group made for another kind would fail here. The check
        // comes before the group getter is called, so nothing the getter does can affect the list.
        EXPECT_EQ(VornTest::presentParts(c), Names{k.groupName});
        EXPECT_TRUE((c.*k.group)()->containsStorage("zone"));
    }
}

TEST(TypeManagerTest, ASecondStorageLeavesTheFirstInItsGroupUnderItsOldTag) {
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        MeshContainer3d c;
        TypeManager m(&c);
        const Types t{m, k};
        t.setTag("first", true);
        t.set(2, 5);
        t.setTag("second", true);
        // Setting id 4 also grows a dense storage over id 2. The read of id 2 below is then in
        // range for dense and sparse alike and gives 0, where the first storage holds 5.
        t.set(4, 6);
        StorageGroup* g = (c.*k.group)();
        EXPECT_EQ(storedType(g, "first", 2, k.dense), 5);
        EXPECT_EQ(t.tag(), "second");
        EXPECT_EQ(t.get(2), 0);
        EXPECT_EQ(t.get(4), 6);
        // Only the storage under the current tag is deleted. The first one stays with the group,
        // and the manager has no further hold on it.
        t.removeTag();
        EXPECT_TRUE(g->containsStorage("first"));
        EXPECT_FALSE(g->containsStorage("second"));
    }
}

TEST(TypeManagerTest, TypesAreErasedAndRenumberedWithTheirGroup) {
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        MeshContainer3d c;
        TypeManager m(&c);
        const Types t{m, k};
        t.setTag("zone", true);
        for (int i = 1; i <= 6; ++i)
            t.set(i, 10 + i);
        StorageGroup* g = (c.*k.group)();
        // Erasing through the group reaches the manager's storage: id 4 held 14 and now reads 0,
        // with the other ids unmoved.
        g->erase(Id(4));
        EXPECT_EQ(t.get(4), 0);
        // Keep 1, 5, 6 as 1, 2, 3.
        CompressionData map;
        // The arguments are the last old id and the last new id. Old ids 2, 3 and 4 get no new id
        // and are dropped, so new id 2 carries the 15 of old id 5, and new id 3 the 16 of old id
        // 6.
        map.initialize(Id(6), Id(3));
        map.setCompressedId(Id(1), Id(1));
        map.setCompressedId(Id(5), Id(2));
        map.setCompressedId(Id(6), Id(3));
        g->compress(map);
        EXPECT_EQ(t.get(1), 11);
        EXPECT_EQ(t.get(2), 15);
        EXPECT_EQ(t.get(3), 16);
        // Compressing trimmed the dense storage to last id 3, so id 4 is now out of range. A
        // sparse storage has no end to pass and reads 0.
        if (k.dense)
            EXPECT_THROW(t.get(4), InvalidIndex);
        else
            EXPECT_EQ(t.get(4), 0);
    }
}

TEST(TypeManagerTest, AManagerLeavesItsStoragesInTheGroupsWhenDestroyed) {
    MeshContainer3d c;
    {
        // The inner scope destroys the manager before the groups are checked; the storages belong
        // to the container and must survive it.
        TypeManager m(&c);
        for (const Kind& k : kinds)
            types(m, k).setTag("zone", true);
    }
    for (const Kind& k : kinds)
        EXPECT_TRUE((c.*k.group)()->containsStorage("zone")) << k.name;
}

// The tag is replaced and the previous storage kept; the storage made for
// the taken tag is deleted (a leak under the sanitizers otherwise), and the
// other owner's storage under that tag is never removed.
TEST(TypeManagerTest, ATakenTagKeepsThePreviousStorageAndIsNotRemovedLater) {
    for (const Kind& k : kinds)
        for (const bool hadStorage : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (hadStorage ? ", with a storage" : ", without"));
            Names log; // outlives the container, whose storages write to it
            MeshContainer3d c;
            StorageGroup* g = (c.*k.group)();
            // The test never deletes this pointer: the group holds it from addStorage on. It plays
            // another owner's storage and notes its use in the log, so an empty log at the end
            // shows that it was left alone.
            VornTest::RecordingStorage* own = new VornTest::RecordingStorage(log, "own");
            g->addStorage("taken", own);
            TypeManager m(&c);
            const Types t{m, k};
            if (hadStorage) {
                t.setTag("mine", true);
                t.set(2, 5);
            }
            // The call fails after the tag was replaced, so the manager ends with the tag "taken"
            // but still reads its earlier storage: id 2 gives 5 if there was one, else 0.
            EXPECT_EQ(invalidTagOf([&] { t.setTag("taken", true); }), tagMessage("taken"));
            EXPECT_EQ(t.tag(), "taken");
            EXPECT_EQ(t.get(2), hadStorage ? 5 : 0);
            EXPECT_EQ(g->getStorage("taken"), own);

            // A manager with a storage finds that its tag names a different one and refuses,
            // keeping both. Without a storage the call returns quietly and does not even clear the
            // tag.
            if (hadStorage)
                EXPECT_EQ(invalidTagOf([&] { t.removeTag(); }), tagMessage("taken"));
            else
                t.removeTag(); // no storage: nothing
            EXPECT_EQ(t.tag(), "taken");
            EXPECT_EQ(g->getStorage("taken"), own);
            EXPECT_EQ(g->containsStorage("mine"), hadStorage);
            EXPECT_EQ(t.get(2), hadStorage ? 5 : 0);
            EXPECT_EQ(log, Names{});
        }
}

TEST(TypeManagerTest, ATagThatNoLongerNamesTheManagersStorageIsNotRemoved) {
    // One way to make the tag and the manager's storage disagree. The lambdas capture nothing,
    // which is what lets them convert to the plain function pointer.
    struct Retag {
        const char* name;
        void (*apply)(const Types&);
        const char* tag;
    };
    const Retag retags[] = {
        {"set without creating", [](const Types& t) { t.setTag("taken", false); }, "taken"},
        {"written through the getter", [](const Types& t) { t.tag() = "taken"; }, "taken"},
        {"naming no storage", [](const Types& t) { t.tag() = "gone"; }, "gone"},
    };
    for (const Kind& k : kinds)
        for (const Retag& r : retags) {
            SCOPED_TRACE(std::string(k.name) + ", " + r.name);
            Names log; // outlives the container, whose storages write to it
            MeshContainer3d c;
            StorageGroup* g = (c.*k.group)();
            VornTest::RecordingStorage* own = new VornTest::RecordingStorage(log, "own");
            g->addStorage("taken", own);
            TypeManager m(&c);
            const Types t{m, k};
            t.setTag("mine", true);
            t.set(2, 5);
            r.apply(t);
            // The message names the current tag, not "mine", under which the storage is
            // registered. The refusal leaves the tag, the storage and its values as they were.
            EXPECT_EQ(invalidTagOf([&] { t.removeTag(); }), tagMessage(r.tag));
            EXPECT_EQ(t.tag(), r.tag);
            EXPECT_EQ(t.get(2), 5);
            EXPECT_EQ(g->getStorage("taken"), own);
            EXPECT_TRUE(g->containsStorage("mine"));

            // Writing the old tag back makes it name the manager's own storage again, so the
            // removal that was just refused now succeeds, and "taken" is still untouched.
            t.tag() = "mine";
            t.removeTag();
            EXPECT_FALSE(g->containsStorage("mine"));
            EXPECT_EQ(g->getStorage("taken"), own);
            EXPECT_EQ(log, Names{});
        }
}

// The failure state of a taken tag: the tag may be replaced, the previous
// storage stays the manager's, and the new one is not left anywhere.
TEST(TypeManagerTest, AnAllocationFailureAtAnyStepOfCreatingKeepsThePreviousStorage) {
    // Longer than a short string, so that copying the tag allocates too.
    const std::string tag = "a tag too long to be stored in place";
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        std::size_t failures = 0;
        // Each round starts from a fresh container and lets one more allocation through, so the
        // failure moves one step further along. The loop ends with the first round in which
        // creating succeeds.
        for (std::size_t allowed = 0;; ++allowed) {
            MeshContainer3d c(1);
            TypeManager m(&c);
            const Types t{m, k};
            t.setTag("before", true);
            t.set(1, 8);
            bool created = false;
            try {
                // Lives only inside the try block, so the limit is lifted before the checks below,
                // which allocate themselves.
                VornTest::FailingAllocations failing(allowed);
                t.setTag(tag, true);
                created = true;
            } catch (const std::bad_alloc&) {
                ++failures;
            }
            StorageGroup* g = (c.*k.group)();
            EXPECT_TRUE(g->containsStorage("before"));
            if (created) {
                EXPECT_TRUE(g->containsStorage(tag));
                // Writing 9 through the manager must reach the new storage only; the old one keeps
                // its 8, which shows that the switch was complete.
                t.set(1, 9);
                EXPECT_EQ(storedType(g, "before", 1, k.dense), 8);
                EXPECT_EQ(storedType(g, tag.c_str(), 1, k.dense), 9);
                break;
            }
            EXPECT_FALSE(g->containsStorage(tag));
            // Either tag is allowed, since the failure may come before or after the tag is
            // replaced. The storage in use may not change, so id 1 must still read 8.
            EXPECT_TRUE(t.tag() == "before" || t.tag() == tag) << t.tag();
            EXPECT_EQ(t.get(1), 8);
        }
        // Guards against a loop that succeeds at once and so tests nothing: at least three
        // different steps must have failed.
        EXPECT_GE(failures, 3u);
    }
}

TEST(TypeManagerTest, AManagerWithoutAContainerRefusesToCreateOrRemoveStorages) {
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        // Builds the end of the expected message from the kind's name: "cell" becomes
        // "CellTypeTag:  no container", with two spaces, and the checks put "TypeManager::set" or
        // "TypeManager::remove" in front.
        const std::string kind =
            std::string(1, char(k.name[0] - 'a' + 'A')) + (k.name + 1) + "TypeTag:  no container";
        TypeManager m;
        const Types t{m, k};
        t.setTag("old", false);
        try {
            t.setTag("zone", true);
            FAIL() << "created without a container";
        } catch (const VornCore::Exception& e) {
            EXPECT_EQ(std::string(e.what()), "TypeManager::set" + kind);
        }
        // The container is checked before the tag is replaced, so the old tag stays. This differs
        // from a tag that is already taken, where the new tag remains after the throw.
        EXPECT_EQ(t.tag(), "old");
        t.setTag("zone", false);
        EXPECT_EQ(t.tag(), "zone");
        t.removeTag(); // no storage: nothing
        EXPECT_EQ(t.tag(), "zone");

        MeshContainer3d c;
        m.setContainer(&c);
        t.setTag("zone", true);
        t.set(2, 4);
        // Taking the container away does not detach the storage: the type of id 2 still reads 4.
        // Only removal needs the container, and it works again once the container is given back.
        m.setContainer(nullptr);
        try {
            t.removeTag();
            FAIL() << "removed without a container";
        } catch (const VornCore::Exception& e) {
            EXPECT_EQ(std::string(e.what()), "TypeManager::remove" + kind);
        }
        EXPECT_EQ(t.tag(), "zone");
        EXPECT_EQ(t.get(2), 4);
        m.setContainer(&c);
        t.removeTag();
        EXPECT_FALSE((c.*k.group)()->containsStorage("zone"));
    }
}

TEST(TypeManagerTest, CopiesShareTheStoragesAndSeeEachOthersTypes) {
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        MeshContainer3d c;
        TypeManager a(&c);
        types(a, k).setTag("zone", true);
        types(a, k).set(2, 5);
        // Both ways of copying are covered, by constructor and by assignment to an empty manager.
        // A value set through one copy is then read through the other two, so no copy has a
        // storage of its own.
        TypeManager b(a);
        TypeManager d;
        d = a;
        EXPECT_EQ(d.getContainer(), &c);
        EXPECT_EQ(types(b, k).tag(), "zone");
        EXPECT_EQ(types(b, k).get(2), 5);
        types(b, k).set(3, 6);
        EXPECT_EQ(types(a, k).get(3), 6);
        EXPECT_EQ(types(d, k).get(3), 6);
    }
}

// Assignment copies the tags, which allocate: a failure part-way must not
// leave the target with the source's storages under its own tags and flags.
TEST(TypeManagerTest, AFailedAssignmentLeavesTheManagerAsItWas) {
    MeshContainer3d c;
    TypeManager source(&c);
    TypeManager target(&c);
    for (const Kind& k : kinds) {
        types(source, k).setTag(std::string("a tag too long to be stored in place, ") + k.name,
                                true);
        types(source, k).set(1, 8);
        // Target and source differ in both tag and value for every kind, so a partly finished
        // assignment shows as a long tag or as an 8 where 3 is expected.
        types(target, k).setTag("own", true);
        types(target, k).set(1, 3);
    }
    // The same target is used for every attempt, so each failed assignment has to leave it fully
    // intact for the next one. The second callable checks that state, and an ASSERT in it leaves
    // only the callable, not the test.
    const std::size_t failures = VornTest::failAtEveryAllocationInPlace(
        [&] { target = source; },
        [&](std::size_t allowed) {
            for (const Kind& k : kinds) {
                SCOPED_TRACE(k.name);
                ASSERT_EQ(types(target, k).tag(), "own") << allowed;
                ASSERT_EQ(types(target, k).get(1), 3) << allowed;
            }
        });
    // Each of the four source tags is too long to be stored in place, so copying them alone takes
    // at least four allocations.
    EXPECT_GE(failures, 4u);
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(types(target, k).tag(), types(source, k).tag());
        EXPECT_EQ(types(target, k).get(1), 8);
        // Assigning drops the target's hold on its former storages but does not delete them from
        // the groups.
        EXPECT_TRUE((c.*k.group)()->containsStorage("own"));
    }
}

// A removal through one copy clears the flag the copies share: the others
// refuse every use of that storage by their tag, touching nothing, until
// they are given a new one.
TEST(TypeManagerTest, ARemovalThroughOneCopyMakesTheOthersRefuseTheStorage) {
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        Names log; // outlives the container, whose storages write to it
        MeshContainer3d c;
        StorageGroup* g = (c.*k.group)();
        TypeManager a(&c);
        const Types ta{a, k};
        ta.setTag("zone", true);
        ta.set(2, 5);
        TypeManager b(a);
        TypeManager d;
        d = a;
        // The copy that removes is left with no storage and answers 0. The other two still have
        // the tag "zone" and a storage that is gone, so they must throw instead of reading it.
        types(b, k).removeTag();
        EXPECT_FALSE(g->containsStorage("zone"));
        EXPECT_EQ(types(b, k).get(2), 0);

        // Another owner's storage under the same tag is not touched.
        g->addStorage("zone", new VornTest::RecordingStorage(log, "own"));
        for (TypeManager* m : {&a, &d}) {
            const Types t{*m, k};
            const std::string zone = tagMessage("zone");
            EXPECT_EQ(invalidTagOf([&] { t.get(2); }), zone);
            EXPECT_EQ(invalidTagOf([&] { t.set(2, 1); }), zone);
            EXPECT_EQ(invalidTagOf([&] { t.remove(2); }), zone);
            EXPECT_EQ(invalidTagOf([&] { t.removeTag(); }), zone);
            EXPECT_EQ(t.tag(), "zone");
            // The refusal names the manager's current tag.
            t.setTag("renamed", false);
            EXPECT_EQ(invalidTagOf([&] { t.get(2); }), tagMessage("renamed"));
            // A copy made from a manager in this state takes over the cleared flag too, so copying
            // is no way around the refusal.
            TypeManager copyOfDead(*m);
            EXPECT_EQ(invalidTagOf([&] { types(copyOfDead, k).set(1, 1); }), tagMessage("renamed"));
        }
        EXPECT_EQ(log, Names{});
        EXPECT_TRUE(g->containsStorage("zone"));

        // Creating a storage gives this manager a new one with a flag of its own, so it works
        // again. The other copy still shares the cleared flag and goes on refusing, under the tag
        // it was given in the loop.
        ta.setTag("fresh", true);
        ta.set(2, 7);
        EXPECT_EQ(ta.get(2), 7);
        EXPECT_EQ(invalidTagOf([&] { types(d, k).get(2); }), tagMessage("renamed"));
        ta.removeTag();
        EXPECT_FALSE(g->containsStorage("fresh"));
    }
}

} // namespace
