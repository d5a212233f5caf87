/*
 * Tests the map that links mesh vertices, edges and faces to CAD entities, with a record per
 * vertex and a number per edge or face, where 0 means no link. The links live in storages that the
 * map registers by name in the container's vertex, edge and face groups, so erasing, compressing
 * or clearing a group changes what the map answers. The tests therefore work through both the map
 * and the groups, and look into the storages directly. Vertex and face storages are dense and
 * reach up to the largest index needed, while edge links exist just for the ids that were set. The
 * last tests check that a map whose construction fails leaves the groups as they were.
 */
#include "container/MeshToCadMap.h"
#include "container/MeshContainer3d.h"
#include "core/CompressionData.h"
#include "core/Exception.h"
#include "core/Id.h"
#include "core/StorageGroup.h"
#include "platform/FacetVertexTopology.h"

#include "ContainerTestHelpers.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <vector>

using Cad::FacetVertexTopology;
using VornCore::CompressionData;
using VornCore::Id;
using VornCore::MeshContainer3d;
using VornCore::MeshToCadMap;
using VornCore::StorageGroup;

namespace {

using Names = std::vector<std::string>;

// An entity of 0 marks an unmapped record, so tests that want a link pass another number. The
// remaining defaults give type, u and v definite values for same() to compare.
FacetVertexTopology record(uint32_t entity, uint32_t type = 2, double u = 0.5, double v = -1.25) {
    FacetVertexTopology r;
    r.entity = entity;
    r.type = type;
    r.u = u;
    r.v = v;
    return r;
}

// Exact comparison of the doubles is right here, because the values are stored and read back
// without any arithmetic.
bool same(const FacetVertexTopology& a, const FacetVertexTopology& b) {
    return a.entity == b.entity && a.type == b.type && a.u == b.u && a.v == b.v;
}

// The cast result is dereferenced unchecked, so a map must already have registered its storages.
// An eager container has done so from construction; a lazy one needs a map first.
MeshToCadMap::VertexLinks& vertexLinks(MeshContainer3d& c) {
    return *dynamic_cast<MeshToCadMap::VertexLinks*>(
        c.getVertexGroup()->getStorage("VertexToCadMap"));
}
MeshToCadMap::EdgeLinks& edgeLinks(MeshContainer3d& c) {
    return *dynamic_cast<MeshToCadMap::EdgeLinks*>(c.getEdgeGroup()->getStorage("EdgeToCadMap"));
}
MeshToCadMap::FaceLinks& faceLinks(MeshContainer3d& c) {
    return *dynamic_cast<MeshToCadMap::FaceLinks*>(c.getFaceGroup()->getStorage("FaceToCadMap"));
}

// Each CAD-link name with the group it belongs in.
struct LinkName {
    const char* name;
    // A pointer to the getter rather than to a group, so that one table serves whichever container
    // a test creates.
    StorageGroup* (MeshContainer3d::*group)() const;
};
// linkStorages returns its results in this order, and expected lists are written to match.
const LinkName linkNames[] = {{"VertexToCadMap", &MeshContainer3d::getVertexGroup},
                              {"EdgeToCadMap", &MeshContainer3d::getEdgeGroup},
                              {"FaceToCadMap", &MeshContainer3d::getFaceGroup}};

// What the vertex, edge and face groups hold under the three names (null
// for none), in that order.
std::vector<const void*> linkStorages(MeshContainer3d& c) {
    std::vector<const void*> out;
    for (const LinkName& link : linkNames) {
        StorageGroup* g = (c.*link.group)();
        // Asks whether the name is present first, so an absent storage becomes null without a call
        // to getStorage.
        out.push_back(g->containsStorage(link.name) ? g->getStorage(link.name) : nullptr);
    }
    return out;
}

// Zero and the largest magnitudes: -INT_MAX has the magnitude of INT_MAX, and INT_MIN has no
// positive counterpart in an int.
const Id invalidIds[] = {Id(0), Id::max, Id(INT_MIN), Id(-INT_MAX)};

TEST(MeshToCadMapTest, TheUnmappedRecordIsTheDefaultRecord) {
    EXPECT_TRUE(same(MeshToCadMap::_noVertexTopology, FacetVertexTopology()));
    EXPECT_EQ(MeshToCadMap::_noVertexTopology.entity, 0u);
}

TEST(MeshToCadMapTest, ANewMapLinksNothing) {
    MeshContainer3d c;
    const MeshToCadMap& map = *c.getMeshToCadMap();
    EXPECT_TRUE(map.empty());
    EXPECT_FALSE(map.hasCad());
    // Reading accepts any id: the invalid ones get the same "no link" answers as valid ids that
    // were never set, without an exception.
    for (const Id id : {Id(1), Id(5), Id(-5), Id(0), Id::max, Id(INT_MIN)}) {
        SCOPED_TRACE(id.getRaw());
        EXPECT_FALSE(map.isVertexMapped(id));
        // Compares addresses, not contents: a vertex outside the storage yields a reference to the
        // one shared unmapped record.
        EXPECT_EQ(&map.getVertex(id), &MeshToCadMap::_noVertexTopology);
        EXPECT_EQ(map.getEdge(id), 0u);
        EXPECT_EQ(map.getFace(id), 0u);
    }
}

TEST(MeshToCadMapTest, AVertexRecordCoversItsIdByMagnitude) {
    MeshContainer3d c;
    MeshToCadMap& map = *c.getMeshToCadMap();
    map.setVertex(Id(-5), record(3));
    // Id -5 is stored at index 5. Entries run from 0 to 5, and size() gives the last index rather
    // than the count.
    EXPECT_EQ(vertexLinks(c).size(), Id(5)); // 6 entries
    for (int v = 1; v <= 6; ++v)
        EXPECT_EQ(map.isVertexMapped(Id(v)), v == 5) << v;
    EXPECT_TRUE(map.isVertexMapped(Id(-5)));
    EXPECT_TRUE(same(map.getVertex(Id(5)), record(3)));
    EXPECT_EQ(&map.getVertex(Id(5)), &vertexLinks(c)[Id(5)]);
    EXPECT_TRUE(same(map.getVertex(Id(3)), FacetVertexTopology()));
    // Vertex 3 lies inside the storage, so its own entry is returned, with default contents. The
    // shared record stands in only for ids the storage does not reach.
    EXPECT_NE(&map.getVertex(Id(3)), &MeshToCadMap::_noVertexTopology);
    EXPECT_FALSE(map.empty());
    EXPECT_TRUE(map.hasCad());

    map.setVertex(Id(5), record(7, 1, 2.0, 3.0));
    EXPECT_TRUE(same(map.getVertex(Id(-5)), record(7, 1, 2.0, 3.0)));
}

TEST(MeshToCadMapTest, HasCadLooksForAMappedRecordFromVertexOneToTheLast) {
    struct Case {
        const char* name;
        std::function<void(MeshContainer3d&, MeshToCadMap&)> setUp;
        // The two answers differ: empty() asks whether the vertex storage has entries, hasCad()
        // whether one of them is mapped. An unmapped record stored at vertex 5 gives false for
        // both.
        bool empty;
        bool hasCad;
    };
    // Blocks hold 16384 entries: 16383 is the last index of the first block, 16384 the first of
    // the second, and 40000 (2 * 16384 + 7232) falls in the third. These cases catch a search that
    // stops at a block boundary or misses an end.
    const Case cases[] = {
        {"an unmapped record", [](MeshContainer3d&, MeshToCadMap& m) { m.setVertex(Id(5), {}); },
         false, false},
        {"the only mapped record cleared",
         [](MeshContainer3d&, MeshToCadMap& m) {
             m.setVertex(Id(5), record(3));
             m.clearVertex(Id(-5));
         },
         false, false},
        {"one of two mapped records cleared",
         [](MeshContainer3d&, MeshToCadMap& m) {
             m.setVertex(Id(3), record(1));
             m.setVertex(Id(5), record(3));
             m.clearVertex(Id(5));
         },
         false, true},
        {"a vertex beyond the storage cleared",
         [](MeshContainer3d&, MeshToCadMap& m) {
             m.setVertex(Id(5), record(3));
             // Index 99 is past the last index, 5, so the call changes nothing and the link on
             // vertex 5 still counts.
             m.clearVertex(Id(99));
         },
         false, true},
        {"vertex 1", [](MeshContainer3d&, MeshToCadMap& m) { m.setVertex(Id(1), record(1)); },
         false, true},
        {"the last vertex of the first block",
         [](MeshContainer3d&, MeshToCadMap& m) { m.setVertex(Id(16383), record(1)); }, false, true},
        {"the first vertex of the second block",
         [](MeshContainer3d&, MeshToCadMap& m) { m.setVertex(Id(16384), record(1)); }, false, true},
        {"a vertex of the third block",
         [](MeshContainer3d&, MeshToCadMap& m) { m.setVertex(Id(40000), record(1)); }, false, true},
        {"unmapped records over three blocks",
         [](MeshContainer3d&, MeshToCadMap& m) { m.setVertex(Id(40000), {}); }, false, false},
        {"entry 0 alone mapped",
         [](MeshContainer3d& c, MeshToCadMap&) {
             // Gives the storage entries without setting a vertex, so that entry 0 can be written
             // directly. No vertex has id 0, so a mapped record there must not count.
             c.getVertexGroup()->resize(Id(20));
             vertexLinks(c)[Id(0)] = record(1);
         },
         false, false},
        {"entry 0 mapped in a storage of one entry",
         [](MeshContainer3d& c, MeshToCadMap& m) {
             m.setVertex(Id(4), record(9));
             vertexLinks(c)[Id(0)] = record(1);
             CompressionData none; // every vertex dropped: one entry left
             // Largest old id 4, largest new id 0, and no id is given a new number: vertices 1 to
             // 4 are dropped and entry 0 stays with its mapped record.
             none.initialize(Id(4), Id(0));
             c.getVertexGroup()->compress(none);
         },
         false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        MeshContainer3d c;
        MeshToCadMap& map = *c.getMeshToCadMap();
        k.setUp(c, map);
        EXPECT_EQ(map.empty(), k.empty);
        EXPECT_EQ(map.hasCad(), k.hasCad);
    }
}

TEST(MeshToCadMapTest, ClearingAVertexKeepsTheStorageLength) {
    MeshContainer3d c;
    MeshToCadMap& map = *c.getMeshToCadMap();
    map.setVertex(Id(5), record(3));
    map.clearVertex(Id(5));
    map.clearVertex(Id(99));
    // Clearing resets the record in place; neither the last vertex nor one beyond the storage
    // changes the length.
    EXPECT_EQ(vertexLinks(c).size(), Id(5));
    EXPECT_FALSE(map.isVertexMapped(Id(5)));
    EXPECT_TRUE(same(map.getVertex(Id(5)), FacetVertexTopology()));
}

TEST(MeshToCadMapTest, SettingInsideALongerDenseStorageKeepsItsLength) {
    MeshContainer3d c;
    MeshToCadMap& map = *c.getMeshToCadMap();
    c.getVertexGroup()->resize(Id(20));
    c.getFaceGroup()->resize(Id(30));
    map.setVertex(Id(5), record(3));
    map.setFace(Id(7), 11);
    EXPECT_EQ(vertexLinks(c).size(), Id(20));
    EXPECT_EQ(faceLinks(c).size(), Id(30));
    // 25 is past the last index 20, so the storage grows, and exactly to 25; likewise the faces go
    // from 30 to 31.
    map.setVertex(Id(25), record(4));
    map.setFace(Id(31), 12);
    EXPECT_EQ(vertexLinks(c).size(), Id(25));
    EXPECT_EQ(faceLinks(c).size(), Id(31));
}

TEST(MeshToCadMapTest, FaceAndEdgeNumbersCoverTheirIdByMagnitude) {
    MeshContainer3d c;
    MeshToCadMap& map = *c.getMeshToCadMap();
    map.setFace(Id(3), 17);
    for (int f = 1; f <= 5; ++f)
        EXPECT_EQ(map.getFace(Id(f)), f == 3 ? 17u : 0u) << f;
    EXPECT_EQ(map.getFace(Id(-3)), 17u);
    EXPECT_EQ(faceLinks(c).size(), Id(3));
    map.clearFace(Id(-3));
    map.clearFace(Id(99));
    EXPECT_EQ(map.getFace(Id(3)), 0u);
    // A cleared face keeps its entry with the value 0, so the dense storage does not shrink.
    EXPECT_EQ(faceLinks(c).size(), Id(3));

    map.setEdge(Id(-4), 9);
    EXPECT_EQ(map.getEdge(Id(4)), 9u);
    // Ids 4 and -4 share one link, so this replaces the 9 set through -4 instead of adding a
    // second entry.
    map.setEdge(Id(4), 10);
    EXPECT_EQ(map.getEdge(Id(-4)), 10u);
    EXPECT_EQ(map.getEdge(Id(5)), 0u);
    map.clearEdge(Id(-4));
    EXPECT_EQ(map.getEdge(Id(4)), 0u);
    map.clearEdge(Id(8)); // no link: nothing
    // Unlike a face, a cleared edge loses its entry altogether; a stored 0 would leave the storage
    // non-empty.
    EXPECT_TRUE(edgeLinks(c).empty());
}

TEST(MeshToCadMapTest, SettersIgnoreInvalidIdsAndOnlyClearEdgeRefusesThem) {
    for (const Id id : invalidIds) {
        SCOPED_TRACE(id.getRaw());
        // A new container per id, so that an entry wrongly stored for one id cannot affect the
        // checks for the next.
        MeshContainer3d c;
        MeshToCadMap& map = *c.getMeshToCadMap();
        map.setVertex(id, record(3));
        map.setEdge(id, 4);
        map.setFace(id, 5);
        EXPECT_TRUE(vertexLinks(c).empty());
        EXPECT_TRUE(edgeLinks(c).empty());
        EXPECT_TRUE(faceLinks(c).empty());
        map.clearVertex(id);
        map.clearFace(id);
        // The edge clear throws where the vertex and face clears above return quietly; reading the
        // same id afterwards still gives 0.
        EXPECT_THROW(map.clearEdge(id), VornCore::InvalidIndex);
        EXPECT_EQ(map.getEdge(id), 0u);
    }
}

TEST(MeshToCadMapTest, ClearEmptiesAllThreeStorages) {
    MeshContainer3d c;
    MeshToCadMap& map = *c.getMeshToCadMap();
    map.setVertex(Id(5), record(3));
    map.setEdge(Id(2), 4);
    map.setFace(Id(6), 7);
    map.clear();
    EXPECT_TRUE(vertexLinks(c).empty());
    EXPECT_TRUE(edgeLinks(c).empty());
    EXPECT_TRUE(faceLinks(c).empty());
    EXPECT_TRUE(map.empty());
    // clear() removes the entries instead of resetting them, so vertex 5 is outside the storage
    // again and yields the shared record.
    EXPECT_EQ(&map.getVertex(Id(5)), &MeshToCadMap::_noVertexTopology);
    EXPECT_EQ(map.getEdge(Id(2)), 0u);
    EXPECT_EQ(map.getFace(Id(6)), 0u);
}

TEST(MeshToCadMapTest, TheLinksAreErasedRenumberedAndEmptiedWithTheirGroups) {
    MeshContainer3d c;
    MeshToCadMap& map = *c.getMeshToCadMap();
    for (int i = 1; i <= 6; ++i) {
        // Vertices get 11 to 16, edges 21 to 26 and faces 31 to 36, so a wrong value shows both
        // the kind and the old id it came from.
        map.setVertex(Id(i), record(uint32_t(10 + i)));
        map.setEdge(Id(i), unsigned(20 + i));
        map.setFace(Id(i), unsigned(30 + i));
    }
    c.getVertexGroup()->erase(Id(2));
    c.getEdgeGroup()->erase(Id(2));
    c.getFaceGroup()->erase(Id(2));
    // Keep 1, 4, 6 as 1, 2, 3.
    CompressionData map146;
    map146.initialize(Id(6), Id(3));
    // Ids 2, 3 and 5 are given no new number, and compress drops what has none.
    map146.setCompressedId(Id(1), Id(1));
    map146.setCompressedId(Id(4), Id(2));
    map146.setCompressedId(Id(6), Id(3));
    c.getVertexGroup()->compress(map146);
    c.getEdgeGroup()->compress(map146);
    c.getFaceGroup()->compress(map146);
    const int kept[] = {1, 4, 6};
    // New id 2 was old id 4, for example, so it must read 14 as a vertex, 24 as an edge and 34 as
    // a face.
    for (int n = 1; n <= 3; ++n) {
        const int old = kept[n - 1];
        EXPECT_EQ(map.getVertex(Id(n)).entity, uint32_t(10 + old)) << n;
        EXPECT_EQ(map.getEdge(Id(n)), unsigned(20 + old)) << n;
        EXPECT_EQ(map.getFace(Id(n)), unsigned(30 + old)) << n;
    }
    EXPECT_EQ(vertexLinks(c).size(), Id(3));
    // Old edge 4 moved to 2, so nothing may remain under its former number.
    EXPECT_EQ(map.getEdge(Id(4)), 0u);

    c.getVertexGroup()->clearData();
    c.getEdgeGroup()->clearData();
    c.getFaceGroup()->clearData();
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.getEdge(Id(1)), 0u);
    EXPECT_EQ(map.getFace(Id(1)), 0u);
    // clearData empties the storages but leaves them registered, so the same map can go on storing
    // links.
    map.setVertex(Id(2), record(5));
    EXPECT_TRUE(map.hasCad());
}

// A compress leaves old values in the last kept block beyond the new last
// index; the dense setters fill what they uncover with unmapped entries.
TEST(MeshToCadMapTest, DenseSettersFillTheEntriesTheyUncoverAfterACompress) {
    MeshContainer3d c;
    MeshToCadMap& map = *c.getMeshToCadMap();
    for (int i = 1; i <= 10; ++i) {
        map.setVertex(Id(i), record(uint32_t(i)));
        map.setFace(Id(i), unsigned(100 + i));
    }
    CompressionData firstThree;
    // Ten old ids, three kept under their own numbers; 4 to 10 are dropped.
    firstThree.initialize(Id(10), Id(3));
    for (int i = 1; i <= 3; ++i)
        firstThree.setCompressedId(Id(i), Id(i));
    c.getVertexGroup()->compress(firstThree);
    c.getFaceGroup()->compress(firstThree);
    ASSERT_EQ(faceLinks(c).size(), Id(3));
    ASSERT_EQ(faceLinks(c)[Id(6)], 106u); // left behind, beyond the size
    ASSERT_EQ(vertexLinks(c)[Id(6)].entity, 6u);
    // The getter goes by the storage's size: the 106 still in memory at index 6 lies past the last
    // index 3 and must not be reported.
    EXPECT_EQ(map.getFace(Id(6)), 0u);
    EXPECT_FALSE(map.isVertexMapped(Id(6)));

    // Growing from 3 to 8 brings indices 4 to 7 back into range, where the faces 104 to 107 were
    // left. Without the fill they would turn up as links nobody set.
    map.setFace(Id(8), 5);
    map.setVertex(Id(8), record(50));
    for (int i = 4; i <= 7; ++i) {
        EXPECT_EQ(map.getFace(Id(i)), 0u) << i;
        EXPECT_FALSE(map.isVertexMapped(Id(i))) << i;
    }
    EXPECT_EQ(map.getFace(Id(8)), 5u);
    EXPECT_EQ(map.getVertex(Id(8)).entity, 50u);
}

TEST(MeshToCadMapTest, AMapForALazyContainerMakesExactlyTheVertexEdgeAndFaceGroups) {
    MeshContainer3d c(1);
    // Built directly rather than through the container's getter. It is declared after the
    // container, so it is destroyed before the container it points to.
    MeshToCadMap map(&c);
    EXPECT_EQ(VornTest::presentParts(c, false),
              (Names{"face group", "edge group", "vertex group"}));
    EXPECT_NE(linkStorages(c), (std::vector<const void*>{nullptr, nullptr, nullptr}));
    map.setVertex(Id(2), record(1));
    EXPECT_EQ(vertexLinks(c).size(), Id(2));
}

TEST(MeshToCadMapTest, ASecondMapForOneContainerIsRefusedAndTheFirstKeepsItsStorages) {
    MeshContainer3d c;
    const std::vector<const void*> before = linkStorages(c);
    try {
        // The eager container has a map already, so the names are taken. The vertex storage is
        // registered first, which is why the message names it.
        MeshToCadMap second(&c);
        FAIL() << "a second map was built";
    } catch (const VornCore::InvalidTag& e) {
        EXPECT_STREQ(e.what(), "Invalid Tag: VertexToCadMap");
    }
    // The addresses must match: a failed constructor may take back its own registrations, never
    // those the first map made under the same names.
    EXPECT_EQ(linkStorages(c), before);
}

// The storage whose registration fails is deleted and those registered
// before it leave their groups again; a storage of another owner under a
// taken name stays where it is.
TEST(MeshToCadMapTest, ATakenNameLeavesEveryGroupAsItWas) {
    for (const LinkName& taken : linkNames) {
        SCOPED_TRACE(taken.name);
        Names log; // outlives the container, whose storages write to it
        // Lazy, so that the name can be occupied before any map registers its storages.
        MeshContainer3d c(1);
        VornTest::RecordingStorage* own = new VornTest::RecordingStorage(log, "own");
        (c.*taken.group)()->addStorage(taken.name, own);
        try {
            c.getMeshToCadMap();
            FAIL() << "the map was built";
        } catch (const VornCore::InvalidTag& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Invalid Tag: ") + taken.name);
        }
        // An empty log means the other owner's storage was not deleted during the failed
        // construction.
        EXPECT_EQ(log, Names{});
        // With EdgeToCadMap taken, for instance, the vertex storage was already registered when
        // the failure came and must be gone again, while the edge group still holds its own.
        for (const LinkName& link : linkNames) {
            StorageGroup* g = (c.*link.group)();
            if (&link == &taken)
                EXPECT_EQ(g->getStorage(link.name), own);
            else
                EXPECT_FALSE(g->containsStorage(link.name)) << link.name;
        }
        (c.*taken.group)()->deleteStorage(taken.name);
        // deleteStorage destroys the storage as well as freeing the name, which the log shows as a
        // single entry.
        EXPECT_EQ(log, Names{"own"});
        // The failed attempt does no lasting harm: once the name is free, the same getter builds a
        // working map.
        c.getMeshToCadMap()->setEdge(Id(3), 4);
        EXPECT_EQ(edgeLinks(c).get(Id(3)), 4u);
    }
}

TEST(MeshToCadMapTest, AnAllocationFailureAtAnyStepLeavesEveryGroupAsItWas) {
    for (const bool edgeNameTaken : {false, true}) {
        SCOPED_TRACE(edgeNameTaken ? "EdgeToCadMap taken" : "names free");
        std::size_t failures = 0;
        // Fails at the first allocation, then the second, and so on. With free names the loop ends
        // when the map is built; with the edge name taken it ends when enough memory is allowed to
        // reach the refusal.
        for (std::size_t allowed = 0;; ++allowed) {
            Names log; // outlives the container, whose storages write to it
            MeshContainer3d c(1);
            VornTest::RecordingStorage* own = nullptr;
            if (edgeNameTaken) {
                own = new VornTest::RecordingStorage(log, "own");
                c.getEdgeGroup()->addStorage("EdgeToCadMap", own);
            }
            bool built = false;
            bool refused = false;
            try {
                // Set after the container and the other storage exist, so the allowance is spent
                // on making the map alone.
                VornTest::FailingAllocations failing(allowed);
                c.getMeshToCadMap();
                built = true;
            } catch (const std::bad_alloc&) {
                ++failures;
            } catch (const VornCore::InvalidTag&) {
                refused = true;
            }
            ASSERT_FALSE(built && edgeNameTaken);
            if (built) break;
            // With the names free, own is null and all three places must be empty; otherwise the
            // edge group must still hold that very storage.
            EXPECT_EQ(linkStorages(c), (std::vector<const void*>{nullptr, own, nullptr}));
            EXPECT_EQ(log, Names{});
            if (refused) break;
        }
        EXPECT_GE(failures, 2u);
    }
}

TEST(MeshToCadMapTest, AMapWithoutAContainerIsRefused) {
    try {
        // A null container must be reported by an exception from the constructor, which has no
        // groups to register its storages in.
        MeshToCadMap map(nullptr);
        FAIL() << "a map without a container was built";
    } catch (const VornCore::Exception& e) {
        EXPECT_STREQ(e.what(), "MeshToCadMap::MeshToCadMap:  no container");
    }
}

} // namespace
