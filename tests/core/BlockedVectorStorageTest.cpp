/*
 * Checks a storage that keeps its values in fixed blocks and is indexed by id, for four value
 * types through one typed suite. A set of value makers gives each index a recognisable entry, and
 * the helpers fill a storage and read it back for comparison. Separate tests cover compression and
 * the default values of two record types.
 */
#include "core/BlockedVectorStorage.h"
#include "geometry/Vector.h"
#include "platform/FacetVertexTopology.h"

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
// Stands in namespace Cad so that argument-dependent lookup finds it when std::vector compares its
// elements.
bool operator==(const FacetVertexTopology& a, const FacetVertexTopology& b) {
    return a.entity == b.entity && a.type == b.type && a.u == b.u && a.v == b.v;
}
} // namespace Cad

namespace {

// Has no general definition, so a new value type needs its own specialisation. Each one gives
// different results for different k, and none equals T(): for int, 0 gives -1 and 7 gives -8.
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

// The bound is inclusive: last = 5 writes the six entries 0 to 5. Entry 0 is reachable through
// operator[], although set refuses id 0.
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
    // Ids up to 40000 need 40001 entries; two blocks hold 32768, so a third is added.
    s.resizeNoShrink(Id(40000));
    EXPECT_EQ(s.getData().numBlocks(), 3u);
}

TYPED_TEST(BlockedVectorStorageTest, FillingGrowthSetsEveryNewEntry) {
    using T = TypeParam;
    Blocked<T> s;
    fill(s, 5);
    std::vector<T> expected = contents(s);
    // Grows from 6 to 9 entries, so only entries 6, 7 and 8 take the filling value.
    s.resizeNoShrink(Id(8), value<T>(99));
    expected.resize(9, value<T>(99));
    EXPECT_TRUE(contents(s) == expected);
    s.resizeNoShrink(Id(2), value<T>(50)); // never shrinks
    EXPECT_TRUE(contents(s) == expected);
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

    // Compressing to nothing brings size() back to the value of a new storage, but one block is
    // kept, so empty() stays false. The two must not be used interchangeably.
    map.initialize(Id(200), Id(0));
    s.compress(map);
    EXPECT_TRUE(s.size().identical(Id::min));
    EXPECT_FALSE(s.empty());
    EXPECT_EQ(s.getData().numBlocks(), 1u);
}

TEST(BlockedVectorStorageCompress, FacetVertexTopologyDefaultIsUnmapped) {
    const Cad::FacetVertexTopology record;
    EXPECT_EQ(record.entity, 0u);
    EXPECT_EQ(sizeof(record), 24u);
    const Vector<3, double> origin;
    EXPECT_TRUE((origin == Vector<3, double>(0, 0, 0)));
}

} // namespace
