// Renumbering through a master set: the map it gives and what it makes of
// the master and of the other sets.
#include "container/Subset.h"
#include "core/CompressionData.h"
#include "core/Exception.h"
#include "core/Id.h"

#include "SubsetTestHelpers.h"
#include "support/EveryAllocation.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using VornCore::CompressionData;
using VornCore::Id;
using VornCore::Subset;
using VornTest::addAll;
using VornTest::modeValue;
using VornTest::walk;

namespace {

const Subset::Mode SET = Subset::SET;
const Subset::Mode VECTOR = Subset::VECTOR;

// The map's entries 0..|largest old id| as raw values.
std::vector<int> entries(const CompressionData& map) {
    std::vector<int> out;
    // Entry 0 is not readable through the lookup (0 is not a valid id).
    for (uint32_t i = 1; i <= map.getMaxUncompressedId().getValue(); ++i)
        out.push_back(map.getCompressedId(Id(int32_t(i))).getRaw());
    return out;
}

struct State {
    int32_t mode;
    std::vector<int> walk;
    uint32_t bits;
    uint32_t buckets;
    unsigned count;
    int min;
    int max;
    bool operator==(const State& o) const {
        return mode == o.mode && walk == o.walk && bits == o.bits && buckets == o.buckets &&
               count == o.count && min == o.min && max == o.max;
    }
};

State state(const Subset& s) {
    return {s.getMode(),          walk(s),
            s.bits().size(),      s.bucketCount(),
            s.getNumElements(),   s.getMinId().getRaw(),
            s.getMaxId().getRaw()};
}

const int kMax = INT32_MAX;

TEST(SubsetCompress, VectorMasterNumbersInAscendingOrder) {
    Subset master(VECTOR);
    addAll(master, {9, 2, -5});
    CompressionData map;
    master.compressMaster(map);
    EXPECT_EQ(map.getMaxUncompressedId().getRaw(), 9);
    EXPECT_EQ(map.getMaxCompressedId().getRaw(), 3);
    EXPECT_EQ(entries(map), (std::vector<int>{kMax, 1, kMax, kMax, 2, kMax, kMax, kMax, 3}));
    EXPECT_EQ(state(master), (State{VECTOR, {1, 2, 3}, 4, 193, 3, 1, 3}));

    Subset bits(VECTOR);
    addAll(bits, {4, 5, 9});
    bits.compressSlave(map);
    EXPECT_EQ(state(bits), (State{VECTOR, {2, 3}, 4, 193, 2, 2, 3}));

    Subset hashed;
    addAll(hashed, {-5});
    hashed.compressSlave(map);
    EXPECT_EQ(state(hashed), (State{SET, {2}, 0, 193, 1, 2, 2}));
}

// A SET master is numbered in its walk order and becomes a VECTOR set; its
// hash set keeps its buckets.
TEST(SubsetCompress, SetMasterNumbersInWalkOrder) {
    Subset master;
    for (int i = 1; i <= 200; ++i)
        master.add(Id(i));
    master.clear();
    addAll(master, {5, 394, 3});
    // 389 buckets: 394 lies in bucket 5, ahead of 5.
    ASSERT_EQ(walk(master), (std::vector<int>{3, 394, 5}));
    CompressionData map;
    master.compressMaster(map);
    EXPECT_EQ(map.getCompressedId(Id(3)).getRaw(), 1);
    EXPECT_EQ(map.getCompressedId(Id(394)).getRaw(), 2);
    EXPECT_EQ(map.getCompressedId(Id(5)).getRaw(), 3);
    EXPECT_EQ(state(master), (State{VECTOR, {1, 2, 3}, 4, 389, 3, 1, 3}));

    Subset chained;
    addAll(chained, {5, 198});
    CompressionData second;
    chained.compressMaster(second);
    EXPECT_EQ(second.getCompressedId(Id(198)).getRaw(), 1);
    EXPECT_EQ(second.getCompressedId(Id(5)).getRaw(), 2);
    EXPECT_EQ(chained.getMode(), VECTOR);
}

// Only the value 1 becomes VECTOR; every other value is kept.
TEST(SubsetCompress, MasterKeepsAVectorModeValue) {
    for (int32_t mode : {2, 7, -3}) {
        Subset master(modeValue(mode));
        addAll(master, {6, 2});
        CompressionData map;
        master.compressMaster(map);
        EXPECT_EQ(state(master), (State{mode, {1, 2}, 3, 193, 2, 1, 2}));
    }
}

TEST(SubsetCompress, EmptyMasterEmptiesEverySlave) {
    for (Subset::Mode mode : {SET, VECTOR}) {
        Subset master(mode);
        CompressionData map;
        master.compressMaster(map);
        EXPECT_EQ(map.getMaxUncompressedId().getRaw(), 0);
        EXPECT_EQ(map.getMaxCompressedId().getRaw(), 0);
        EXPECT_EQ(state(master), (State{VECTOR, {}, 1, 193, 0, kMax, 0}));
        EXPECT_TRUE(master.empty());

        Subset bits(VECTOR), hashed;
        addAll(bits, {1, 2});
        addAll(hashed, {1, 2});
        bits.compressSlave(map);
        hashed.compressSlave(map);
        EXPECT_EQ(state(bits), (State{VECTOR, {}, 1, 193, 0, kMax, 0}));
        EXPECT_EQ(state(hashed), (State{SET, {}, 0, 193, 0, kMax, 0}));
    }
}

// A slave keeps its mode and is sized from the map; a SET slave's table
// begins again with 193 buckets.
TEST(SubsetCompress, SlavesDropWhatTheMasterDoesNotHold) {
    Subset master(VECTOR);
    addAll(master, {2, 4, 6, 8});
    CompressionData map;
    master.compressMaster(map);

    Subset beyond(VECTOR);
    addAll(beyond, {8, 9, 300});
    beyond.compressSlave(map);
    EXPECT_EQ(state(beyond), (State{VECTOR, {4}, 5, 193, 1, 4, 4}));

    Subset disjoint(VECTOR);
    addAll(disjoint, {1, 3, 5});
    disjoint.compressSlave(map);
    EXPECT_EQ(state(disjoint), (State{VECTOR, {}, 5, 193, 0, kMax, 0}));

    Subset grown;
    for (int i = 1; i <= 300; ++i)
        grown.add(Id(-i));
    ASSERT_EQ(grown.bucketCount(), 389u);
    grown.compressSlave(map);
    EXPECT_EQ(state(grown), (State{SET, {1, 2, 3, 4}, 0, 193, 4, 1, 4}));
}

// A walk that ends at an element 0 would number only the ids before it
// while the master became {1..n}.
TEST(SubsetCompress, MasterWithAnInvalidIdIsRefused) {
    struct Case {
        const char* name;
        Subset::Mode mode;
        std::vector<int> ids;
    } cases[] = {
        {"zero heading its bucket", SET, {193, 0, 5}},
        {"zero behind another id", SET, {0, 193, 5}},
        {"zero bit", VECTOR, {3, 0}},
        {"only zero", VECTOR, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Subset master(c.mode);
        for (int v : c.ids)
            master.add(Id(v));
        const State before = state(master);
        CompressionData map;
        map.initialize(Id(4), Id(2));
        try {
            master.compressMaster(map);
            ADD_FAILURE() << "no exception";
        } catch (const VornCore::Exception& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Subset::compressMaster:  master set holds an invalid id");
        }
        EXPECT_EQ(state(master), before);
        EXPECT_EQ(map.getMaxUncompressedId().getRaw(), 0);
        EXPECT_EQ(map.getMaxCompressedId().getRaw(), 0);
        EXPECT_TRUE(map.getCompressedId(Id(1)).identical(Id::max));
    }
}

// The other invalid ids are the largest magnitudes there are: their map of
// 2^31 entries or more is refused before the walk.
TEST(SubsetCompress, MasterBeyondTheMapsLengthIsRefused) {
    const std::vector<int> cases[] = {
        {3, INT_MIN}, {int(0x7fffffffu % 193u) + 1, kMax, 1}, {-kMax}};
    for (const std::vector<int>& ids : cases) {
        Subset master;
        for (int v : ids)
            master.add(Id(v));
        const State before = state(master);
        CompressionData map;
        try {
            master.compressMaster(map);
            ADD_FAILURE() << "no exception";
        } catch (const std::length_error& e) {
            EXPECT_EQ(std::string(e.what()), "vector<T> too long");
        }
        EXPECT_EQ(state(master), before);
    }
}

// A map filled by hand may send two ids to one, or to ids that are not
// valid or lie beyond its own largest new id.
TEST(SubsetCompress, SlaveThroughAHandMadeMapStoresOnlyWhatFits) {
    CompressionData map;
    map.initialize(Id(10), Id(3));
    const std::pair<int, int> moves[] = {{1, 2},    {2, 2},       {3, 5}, {4, 0},    {5, -1},
                                         {6, kMax}, {7, INT_MIN}, {8, 3}, {9, -kMax}};
    for (const auto& m : moves)
        map.setCompressedId(Id(m.first), Id(m.second));

    Subset bits(VECTOR);
    for (int i = 1; i <= 12; ++i)
        bits.add(Id(i));
    bits.compressSlave(map);
    // 3 -> 5 has no bit in a vector of 4; -1 keeps its sign in the cache.
    EXPECT_EQ(state(bits), (State{VECTOR, {1, 2, 3}, 4, 193, 3, -1, 3}));

    Subset hashed;
    for (int i = 1; i <= 12; ++i)
        hashed.add(Id(i));
    hashed.compressSlave(map);
    EXPECT_EQ(state(hashed), (State{SET, {-1, 2, 3, 5}, 0, 193, 4, -1, 5}));
}

template <class Change> void expectUnchangedOnFailure(Subset& s, Change change) {
    const State before = state(s);
    VornTest::failAtEveryAllocationInPlace(
        change, [&](std::size_t allowed) { ASSERT_EQ(state(s), before) << allowed; });
}

TEST(SubsetCompress, FailedCompressionLeavesTheSetUnchanged) {
    for (Subset::Mode mode : {SET, VECTOR}) {
        Subset master(mode);
        for (int i = 1; i <= 300; i += 3)
            master.add(Id(i));
        CompressionData map;
        expectUnchangedOnFailure(master, [&] { master.compressMaster(map); });
        EXPECT_EQ(master.getNumElements(), 100u);
        EXPECT_EQ(master.getMaxId().getRaw(), 100);

        Subset slave(mode);
        for (int i = 1; i <= 300; i += 2)
            slave.add(Id(i));
        expectUnchangedOnFailure(slave, [&] { slave.compressSlave(map); });
        EXPECT_EQ(slave.getNumElements(), 50u);
    }
}

// The map is the caller's: a master that runs out of memory must not leave
// it numbering the master's ids as if the compression had been done.
TEST(SubsetCompress, FailedMasterCompressionLeavesTheMapAsItWas) {
    for (Subset::Mode mode : {SET, VECTOR}) {
        SCOPED_TRACE(Subset::modeToChar(mode));
        Subset master(mode);
        for (int i = 1; i <= 300; i += 3)
            master.add(Id(i));
        CompressionData map;
        map.initialize(Id(4), Id(2));
        map.setCompressedId(Id(3), Id(1));
        map.setCompressedId(Id(4), Id(2));
        const std::vector<int> before = entries(map);
        VornTest::failAtEveryAllocationInPlace([&] { master.compressMaster(map); },
                                               [&](std::size_t allowed) {
                                                   ASSERT_EQ(map.getMaxUncompressedId().getRaw(), 4)
                                                       << allowed;
                                                   ASSERT_EQ(map.getMaxCompressedId().getRaw(), 2)
                                                       << allowed;
                                                   ASSERT_EQ(entries(map), before) << allowed;
                                               });
        EXPECT_EQ(map.getMaxUncompressedId().getRaw(), 298);
        EXPECT_EQ(map.getMaxCompressedId().getRaw(), 100);
        EXPECT_EQ(walk(master).size(), 100u);
    }
}

} // namespace
