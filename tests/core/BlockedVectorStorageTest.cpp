#include "core/BlockedVectorStorage.h"
#include "geometry/Vector.h"
#include "platform/FacetVertexTopology.h"

#include "support/AllocationCounter.h"
#include "support/CompressModel.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

using namespace VornCore;
using VornTest::MapCase;

bool operator==(const Vector<3, double>& a, const Vector<3, double>& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
namespace Cad {
bool operator==(const FacetVertexTopology& a, const FacetVertexTopology& b) {
    return a.entity == b.entity && a.type == b.type && a.u == b.u && a.v == b.v;
}
} // namespace Cad

namespace {

template <class T> T value(unsigned k);
template <> int value<int>(unsigned k) { return -int(k) - 1; }
template <> unsigned value<unsigned>(unsigned k) { return k + 1; }
template <> Vector<3, double> value<Vector<3, double>>(unsigned k) {
    return Vector<3, double>(k + 0.5, -double(k), 2.0 * k);
}
template <> Cad::FacetVertexTopology value<Cad::FacetVertexTopology>(unsigned k) {
    return Cad::FacetVertexTopology{k + 1, 7, k * 0.25, 1.5};
}

template <class T> using Blocked = BlockedVectorStorage<T, 14>;

template <class T> std::vector<T> contents(const Blocked<T>& s) {
    std::vector<T> out;
    for (unsigned i = 0; i < s.getData().size(); ++i)
        out.push_back(s[Id(int32_t(i))]);
    return out;
}

template <class T> void fill(Blocked<T>& s, unsigned last) {
    s.resizeNoShrink(Id(int32_t(last)));
    for (unsigned i = 0; i <= last; ++i)
        s[Id(int32_t(i))] = value<T>(i);
}

template <class T> class BlockedVectorStorageTest : public ::testing::Test {};
using ValueTypes = ::testing::Types<int, unsigned, Vector<3, double>, Cad::FacetVertexTopology>;
TYPED_TEST_SUITE(BlockedVectorStorageTest, ValueTypes);

TYPED_TEST(BlockedVectorStorageTest, GrowthAndAccess) {
    using T = TypeParam;
    Blocked<T> s;
    EXPECT_TRUE(s.empty());
    EXPECT_TRUE(s.size().identical(Id::min));
    EXPECT_FALSE(s.exists(Id(1)));
    s.resizeNoShrink(Id(1));
    EXPECT_EQ(s.getData().numBlocks(), 1u);
    EXPECT_EQ(s.size().getRaw(), 1);
    EXPECT_TRUE(s.exists(Id(1)));
    for (unsigned i = 0; i < 16384; ++i) // never written entries hold the default
        ASSERT_TRUE(s.getData()[i] == T()) << i;
    for (int32_t raw : {0, 0x7fffffff, INT_MIN}) {
        EXPECT_THROW(s.resizeNoShrink(Id(raw)), InvalidIndex);
        EXPECT_THROW(s.resize(Id(raw)), InvalidIndex);
        EXPECT_THROW(s.set(Id(raw), value<T>(1)), InvalidIndex);
        EXPECT_THROW(s.resizeNoShrink(Id(raw), value<T>(1)), InvalidIndex);
    }
    try {
        s.at(Id(2));
        FAIL();
    } catch (const InvalidIndex& e) {
        EXPECT_STREQ(e.what(), "Invalid Index 2");
    }
    s.set(Id(-7), value<T>(7));
    EXPECT_TRUE(s.at(Id(7)) == value<T>(7));
    EXPECT_EQ(s.size().getRaw(), 7);
    s.resizeNoShrink(Id(40000));
    EXPECT_EQ(s.getData().numBlocks(), 3u);
}

// Shrinking keeps the blocks and the values, which come back on regrowth.
TYPED_TEST(BlockedVectorStorageTest, ShrinkKeepsValues) {
    using T = TypeParam;
    Blocked<T> s;
    fill(s, 100);
    const std::vector<T> before = contents(s);
    s.resize(Id(3));
    EXPECT_EQ(s.size().getRaw(), 3);
    s.resizeNoShrink(Id(100));
    EXPECT_TRUE(contents(s) == before);
}

TYPED_TEST(BlockedVectorStorageTest, EraseAndFillingGrowth) {
    using T = TypeParam;
    Blocked<T> s;
    fill(s, 5);
    s.erase(Id(-3));
    s.erase(Id(6));
    s.erase(Id::max);
    std::vector<T> expected = contents(s);
    EXPECT_TRUE(expected[3] == T());
    s.resizeNoShrink(Id(8), value<T>(99));
    expected.resize(9, value<T>(99));
    EXPECT_TRUE(contents(s) == expected);
    s.resizeNoShrink(Id(2), value<T>(50)); // never shrinks
    EXPECT_TRUE(contents(s) == expected);
}

// Every map of the table: entries 0 .. n as the model says, no copy for an
// ascending map, and the blocks beyond the new size released.
TYPED_TEST(BlockedVectorStorageTest, CompressMatchesModel) {
    using T = TypeParam;
    const unsigned last = 40000; // three blocks
    for (const MapCase& c : VornTest::mapCases(last)) {
        Blocked<T> s;
        fill(s, last);
        const std::vector<T> before = contents(s);
        CompressionData map = VornTest::makeMap(c);
        VornTest::AllocationScope scope;
        s.compress(map);
        const std::size_t allocations = scope.count();
        if (c.ascending) {
            EXPECT_EQ(allocations, 0u) << c.name;
        } else if (c.maxNew <= last) {
            EXPECT_EQ(allocations, 1u) << c.name;
        }
        EXPECT_TRUE(contents(s) == VornTest::modelCompress(before, c, T())) << c.name;
        const std::size_t blocks = c.maxNew + 1 <= 16384 ? 1 : c.maxNew / 16384 + 1;
        EXPECT_EQ(s.getData().numBlocks(), blocks) << c.name;
        EXPECT_EQ(s.getData().capacity(), blocks * 16384) << c.name;
    }
}

TEST(BlockedVectorStorageCompress, TrimsToOneBlock) {
    Blocked<int> s;
    fill(s, 40000);
    MapCase c{"", 100, 100, {}, true};
    CompressionData map = VornTest::makeMap(c);
    s.compress(map);
    EXPECT_EQ(s.getData().numBlocks(), 1u);
    EXPECT_EQ(s.getData().capacity(), 16384u);
    EXPECT_EQ(s.size().getRaw(), 100);
    // Entries past the new end in the kept block keep their values.
    s.resizeNoShrink(Id(200));
    EXPECT_EQ(s[Id(150)], value<int>(150));

    map.initialize(Id(200), Id(0));
    s.compress(map);
    EXPECT_TRUE(s.size().identical(Id::min));
    EXPECT_FALSE(s.empty());
    EXPECT_EQ(s.getData().numBlocks(), 1u);
}

TEST(BlockedVectorStorageCompress, IncompleteAndEmpty) {
    Blocked<unsigned> empty;
    CompressionData map;
    map.initialize(Id(0), Id(4));
    empty.compress(map);
    EXPECT_EQ(contents(empty), std::vector<unsigned>(5, 0u));

    Blocked<unsigned> fresh;
    map.initialize(Id(1), Id(1));
    try {
        fresh.compress(map);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Trying to compress incomplete BlockedVectorStorage");
    }
    EXPECT_TRUE(fresh.empty());
    EXPECT_EQ(fresh.getData().numBlocks(), 0u);

    Blocked<unsigned> shorter;
    fill(shorter, 4);
    const std::vector<unsigned> before = contents(shorter);
    map.initialize(Id(5), Id(3));
    EXPECT_THROW(shorter.compress(map), Exception);
    EXPECT_EQ(contents(shorter), before);
}

// A new id past the map's bound, and past every block, is dropped.
TEST(BlockedVectorStorageCompress, DropsNewIdsBeyondTheBound) {
    Blocked<int> s;
    fill(s, 5);
    const std::vector<int> before = contents(s);
    MapCase c{"", 5, 3, {{1, 1}, {2, 40000}, {3, 2}, {5, 3}}, true};
    CompressionData map = VornTest::makeMap(c);
    s.compress(map);
    EXPECT_EQ(contents(s), VornTest::modelCompress(before, c, 0));
}

TEST(BlockedVectorStorageCompress, FacetVertexTopologyDefaultIsUnmapped) {
    const Cad::FacetVertexTopology record;
    EXPECT_EQ(record.entity, 0u);
    EXPECT_EQ(sizeof(record), 24u);
    const Vector<3, double> origin;
    EXPECT_TRUE((origin == Vector<3, double>(0, 0, 0)));
}

} // namespace

namespace {

// An upward move past the capacity makes compress copy and grow by several
// blocks; running out of memory at any of its allocations leaves size,
// values and blocks as they were.
TEST(BlockedVectorStorageCompress, FailedAllocationLeavesSizeValuesAndBlocks) {
    MapCase c{"", 9, 40000, {{1, 40000}, {2, 1}}, false};
    const CompressionData map = VornTest::makeMap(c);
    std::size_t failures = 0;
    for (std::size_t allowed = 0;; ++allowed) {
        Blocked<int> s;
        fill(s, 9);
        const std::vector<int> before = contents(s);
        CompressionData copy(map);
        bool threw = false;
        {
            VornTest::FailingAllocations failing(allowed);
            try {
                s.compress(copy);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
        }
        if (!threw) break;
        ++failures;
        EXPECT_EQ(s.size().getRaw(), 9) << "allowed " << allowed;
        EXPECT_EQ(contents(s), before) << "allowed " << allowed;
        EXPECT_EQ(s.getData().numBlocks(), 1u) << "allowed " << allowed;
        EXPECT_EQ(s.getData().capacity(), 16384u) << "allowed " << allowed;
    }
    EXPECT_GE(failures, 3u);
}

} // namespace

namespace {

// A map whose largest new id no entry can have fails before allocating.
TEST(BlockedVectorStorageCompress, ImpossibleNewSizeFailsBeforeAllocating) {
    for (int32_t raw : {0x7fffffff, -0x7fffffff, INT_MIN}) {
        Blocked<Vector<3, double>> s;
        fill(s, 5);
        const auto before = contents(s);
        CompressionData map;
        map.initialize(Id(5), Id(raw));
        map.setCompressedId(Id(2), Id(1));
        VornTest::AllocationScope scope;
        try {
            s.compress(map);
            FAIL() << raw;
        } catch (const std::bad_alloc& e) {
            EXPECT_STREQ(e.what(), "bad allocation");
        }
        EXPECT_EQ(scope.count(), 0u) << raw;
        EXPECT_EQ(contents(s), before) << raw;
    }
}

} // namespace
