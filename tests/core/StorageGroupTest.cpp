/*
 * Pins down how a storage group drives the storages registered in it: the order of its visits,
 * which size changes reach them, what survives clearing, and who owns a storage after a refused or
 * failed registration. Many tests register probes that append their calls to a log held by the
 * fixture, then compare that log with the expected text. Sparse and dense storages take the
 * probes' place where stored values or sizes matter. The log must outlive the probes, whose
 * destructors write to it; groups are locals of the test bodies, so they die before the fixture
 * does.
 */
#include "core/StorageGroup.h"
#include "core/CompressionData.h"
#include "core/Exception.h"
#include "core/SparseStorage.h"
#include "core/Storage.h"
#include "core/VectorStorage.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

using VornCore::CompressionData;
using VornCore::Id;
using VornCore::InvalidTag;
using VornCore::SparseStorage;
using VornCore::Storage;
using VornCore::StorageGroup;
using VornCore::StorageGroupIterator;
using VornCore::VectorStorage;

namespace {

// Records every call it gets; can be told to fail on growth.
class Probe : public Storage {
public:
    Probe(std::string name, std::vector<std::string>& log) : _name(std::move(name)), _log(log) {}
    ~Probe() override { _log.push_back("~" + _name); }

    void resizeNoShrink(const Id& id) override { record("resizeNoShrink", id); }
    void resize(const Id& id) override { record("resize", id); }
    void erase(const Id& id) override { record("erase", id); }
    void compress(CompressionData&) override { _log.push_back("compress " + _name); }
    void clear() override {
        _log.push_back("clear " + _name);
        _empty = true;
    }
    bool empty() const override { return _empty; }

    bool failGrowth = false;
    // Public so that a test can present the probe as empty without calling clear(), which would
    // also leave a log entry.
    bool _empty = false;

private:
    void record(const char* what, const Id& id) {
        // Throws before logging, so a refused growth leaves no entry. Erase is let through because
        // it does not grow a storage.
        if (failGrowth && std::string(what) != "erase") throw std::length_error("growth");
        _log.push_back(std::string(what) + " " + _name + " " + std::to_string(id.getRaw()));
    }

    std::string _name;
    std::vector<std::string>& _log;
};

using Log = std::vector<std::string>;

class StorageGroupTest : public ::testing::Test {
protected:
    // The result is an owning raw pointer: a successful addStorage takes it over, while a test
    // that expects a refusal keeps it in a unique_ptr.
    Probe* probe(const std::string& name) { return new Probe(name, log); }
    Log log;
};

// With copies, two groups would delete the same storages.
static_assert(!std::is_copy_constructible<StorageGroup>::value, "a group has one owner");
static_assert(!std::is_copy_assignable<StorageGroup>::value, "a group has one owner");

TEST_F(StorageGroupTest, NewGroupHasNoSize) {
    StorageGroup group;
    EXPECT_TRUE(group.size().identical(Id::max));
    EXPECT_TRUE(group.capacity().identical(Id::max));
    group.addStorage("p", probe("p"));
    // While the group has no size, registration has nothing to pass on; the first resize is the
    // first call the probe sees.
    EXPECT_TRUE(log.empty());
    group.resize(Id(4));
    EXPECT_EQ(group.size().getRaw(), 4);
    EXPECT_EQ(log, (Log{"resize p 4"}));
}

TEST_F(StorageGroupTest, VisitsInNameOrder) {
    {
        StorageGroup group;
        // Names compare as unsigned bytes: "B" (0x42) comes before "a" (0x61), "a" before the
        // longer "ab", and "\xe9" after "z" (0x7a). Comparing signed chars would put "\xe9" first.
        for (const char* name : {"b", "a", "ab", "B", "\xe9", "z"})
            group.addStorage(name, probe(name));
        group.resizeNoShrink(Id(3));
        group.erase(Id(2));
        group.clearData();
    }
    const Log order = {"B", "a", "ab", "b", "z", "\xe9"};
    Log expected;
    for (const char* op : {"resizeNoShrink", "erase"})
        for (const auto& n : order)
            expected.push_back(std::string(op) + " " + n + (op[0] == 'e' ? " 2" : " 3"));
    for (const auto& n : order)
        expected.push_back("clear " + n);
    // clearData keeps the storages registered, so the group's destructor at the end of the inner
    // scope still deletes each one, in the same order. That makes 24 entries: six names through
    // four operations.
    for (const auto& n : order)
        expected.push_back("~" + n);
    EXPECT_EQ(log, expected);
}

TEST_F(StorageGroupTest, IteratorWalksInNameOrder) {
    StorageGroup group;
    auto* b = probe("b");
    auto* a = probe("a");
    group.addStorage("b", b);
    group.addStorage("a", a);
    StorageGroupIterator it(&group);
    EXPECT_EQ(it.operator->(), a);
    ++it;
    EXPECT_EQ(&*it, b);
    ++it;
    EXPECT_TRUE(it.done());
    // Advancing a finished iterator has to leave it finished; begin() then rewinds it for a second
    // walk.
    ++it;
    EXPECT_TRUE(it.done());
    it.begin();
    EXPECT_EQ(it.operator->(), a);
    StorageGroup empty;
    EXPECT_TRUE(StorageGroupIterator(&empty).done());
}

TEST_F(StorageGroupTest, GrowthNeverShrinksAndComparesMagnitudes) {
    StorageGroup group;
    group.addStorage("p", probe("p"));
    struct Step {
        Id id;
        int32_t sizeAfter;
        bool visits;
    };
    // Sizes are compared without their sign but recorded with it. Id::min and Id::max leave the
    // group without a size; -8 is then recorded, 5 and 8 do not exceed its magnitude, -9 does,
    // INT32_MIN is ignored, and 12 exceeds 9.
    const Step steps[] = {
        {Id::min, 0x7fffffff, false}, {Id::max, 0x7fffffff, false}, {Id(-8), -8, true},
        {Id(5), -8, false},           {Id(8), -8, false},           {Id(-9), -9, true},
        {Id(INT32_MIN), -9, false},   {Id(12), 12, true},
    };
    for (const Step& s : steps) {
        // Emptied at each step so that the count below covers this resize alone.
        log.clear();
        group.resize(s.id);
        EXPECT_EQ(group.size().getRaw(), s.sizeAfter) << s.id.getRaw();
        EXPECT_EQ(log.size(), s.visits ? 1u : 0u) << s.id.getRaw();
    }
}

TEST_F(StorageGroupTest, SizeSurvivesClearAndGrowsNewStorages) {
    StorageGroup group;
    group.addStorage("v", new VectorStorage<int>);
    group.resize(Id(6));
    // Drops the storages themselves, whereas clearData() further down empties them but keeps them
    // registered. Neither resets the group's size.
    group.clear();
    EXPECT_FALSE(group.containsStorage("v"));
    EXPECT_EQ(group.size().getRaw(), 6);
    auto* vector = new VectorStorage<int>;
    group.addStorage("w", vector);
    EXPECT_EQ(vector->size().getRaw(), 6);
    group.clearData();
    EXPECT_TRUE(vector->empty());
    EXPECT_EQ(group.size().getRaw(), 6);
}

// Registration drives the storage through resize, which shrinks a longer
// dense storage; a group growth below its size does nothing.
TEST_F(StorageGroupTest, RegistrationResizesToTheGroupSize) {
    StorageGroup group;
    group.resize(Id(5));
    auto* longer = new VectorStorage<int>;
    // Grows the storage to 20 on its own, so registration has to cut it back to 5.
    longer->set(Id(20), 1);
    group.addStorage("long", longer);
    EXPECT_EQ(longer->size().getRaw(), 5);
    longer->resize(Id(2));
    // 4 is below the 5 the group recorded, so the storage is not visited and stays at 2, although
    // 2 is shorter than 4.
    group.resize(Id(4));
    EXPECT_EQ(longer->size().getRaw(), 2);
}

TEST_F(StorageGroupTest, RefusedRegistrationsLeaveTheStorageToTheCaller) {
    StorageGroup group;
    group.addStorage("a", probe("a"));
    group.resize(Id(3));
    log.clear();

    // The unique_ptr stays the owner through the refusal; if the group deleted the probe as well,
    // it would be destroyed twice.
    std::unique_ptr<Probe> duplicate(probe("dup"));
    try {
        group.addStorage("a", duplicate.get());
        ADD_FAILURE();
    } catch (const InvalidTag& e) {
        EXPECT_STREQ(e.what(), "Invalid Tag: a");
    }
    EXPECT_TRUE(log.empty()); // neither resized nor deleted

    EXPECT_THROW(group.addStorage("n", nullptr), VornCore::Exception);
    EXPECT_FALSE(group.containsStorage("n"));

    // The storage already owned under "a" is refused under a second name.
    try {
        // One pointer under two names would be deleted twice by the group. The error names the
        // entry that already holds it.
        group.addStorage("b", group.getStorage("a"));
        ADD_FAILURE();
    } catch (const VornCore::Exception& e) {
        EXPECT_STREQ(e.what(), "StorageGroup::addStorage: storage already registered as a");
    }
    EXPECT_FALSE(group.containsStorage("b"));
    EXPECT_TRUE(log.empty());

    // The group's size is 3, so registration calls resize and the probe throws. The name must not
    // stay behind, because the unique_ptr still deletes this probe.
    std::unique_ptr<Probe> failing(probe("f"));
    failing->failGrowth = true;
    EXPECT_THROW(group.addStorage("f", failing.get()), std::length_error);
    EXPECT_FALSE(group.containsStorage("f"));
    StorageGroupIterator it(&group);
    // One step past "a" ends the walk, which shows that none of the refused names left an entry.
    ++it;
    EXPECT_TRUE(it.done());
}

TEST_F(StorageGroupTest, UnknownNames) {
    StorageGroup group;
    group.addStorage("x", probe("x"));
    EXPECT_FALSE(group.containsStorage("y"));
    for (const std::string& name : {std::string("y"), std::string()}) {
        try {
            group.getStorage(name);
            ADD_FAILURE();
        } catch (const InvalidTag& e) {
            EXPECT_EQ(std::string(e.what()), "Invalid Tag: " + name);
        }
        EXPECT_THROW(group.deleteStorage(name), InvalidTag);
    }
    EXPECT_TRUE(group.containsStorage("x"));
    EXPECT_TRUE(log.empty());
    // The storage is destroyed during this call, not when the group goes out of scope.
    group.deleteStorage("x");
    EXPECT_EQ(log, (Log{"~x"}));
    EXPECT_FALSE(group.containsStorage("x"));
}

// A failing storage stops the visit; the size was recorded before it.
TEST_F(StorageGroupTest, FailureMidwayKeepsWhatWasDone) {
    StorageGroup group;
    auto* bad = probe("b");
    group.addStorage("a", probe("a"));
    group.addStorage("b", bad);
    group.addStorage("c", probe("c"));
    bad->failGrowth = true;
    // Name order fixes the outcome: "a" is resized, "b" throws before it logs, and "c" is not
    // reached.
    EXPECT_THROW(group.resize(Id(7)), std::length_error);
    EXPECT_EQ(group.size().getRaw(), 7);
    EXPECT_EQ(log, (Log{"resize a 7"}));
}

TEST_F(StorageGroupTest, CompressSkipsEmptyStorages) {
    StorageGroup group;
    auto* sparse = new SparseStorage<int>;
    auto* vector = new VectorStorage<int>;
    auto* quiet = probe("q");
    quiet->_empty = true;
    group.addStorage("sparse", sparse);
    group.addStorage("vector", vector);
    group.addStorage("quiet", quiet);
    sparse->set(Id(40), 4);
    CompressionData cd;
    // The vector is still empty, so it has to be passed over: once it holds data, a map for 100
    // ids makes it throw, as the second half shows.
    cd.initialize(Id(100), Id(1));
    cd.setCompressedId(Id(40), Id(1));
    EXPECT_NO_THROW(group.compress(cd));
    EXPECT_EQ(sparse->get(Id(1)), 4);
    EXPECT_TRUE(log.empty());

    // A non-empty dense storage shorter than the map fails; the storages
    // before it in name order keep the change.
    vector->set(Id(3), 9);
    sparse->set(Id(50), 5);
    // "sparse" comes before "vector", so it moves 50 to 2 and keeps 1 in place; then the vector,
    // with size 3 against a map for 100, throws and keeps its size.
    CompressionData next;
    next.initialize(Id(100), Id(2));
    next.setCompressedId(Id(1), Id(1));
    next.setCompressedId(Id(50), Id(2));
    try {
        group.compress(next);
        ADD_FAILURE();
    } catch (const VornCore::Exception& e) {
        EXPECT_STREQ(e.what(), "Trying to compress incomplete VectorStorage");
    }
    EXPECT_EQ(sparse->get(Id(50)), 0);
    EXPECT_EQ(sparse->get(Id(1)), 4);
    EXPECT_EQ(sparse->get(Id(2)), 5);
    EXPECT_EQ(vector->size().getRaw(), 3);
}

} // namespace
