#include "core/SparseStorage.h"
#include "core/CompressionData.h"
#include "core/Exception.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

using VornCore::CompressionData;
using VornCore::Id;
using VornCore::InvalidIndex;
using VornCore::SparseStorage;

namespace {

template <class T> class SparseStorageTest : public ::testing::Test {
protected:
    using Value = T;
    SparseStorage<T> storage;

    std::vector<std::pair<int32_t, T>> contents() const {
        std::vector<std::pair<int32_t, T>> v;
        for (const auto& e : storage.entries())
            v.emplace_back(e.first.getRaw(), e.second);
        return v;
    }
};
using ValueTypes = ::testing::Types<int, unsigned>;
TYPED_TEST_SUITE(SparseStorageTest, ValueTypes);

TYPED_TEST(SparseStorageTest, AbsentIdsReadZero) {
    using T = typename TestFixture::Value;
    auto& s = this->storage;
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(s.entries().bucketCount(), 193u);
    s.set(Id(-4), T(9));
    for (Id id : {Id(5), Id::min, Id::max, Id(INT32_MIN)})
        EXPECT_EQ(s.get(id), T(0)) << id.getRaw();
    EXPECT_EQ(s.get(Id(4)), T(9));
    s.set(Id(4), T(11));
    EXPECT_EQ(this->contents(), (std::vector<std::pair<int32_t, T>>{{-4, T(11)}}));
    s.erase(Id(4));
    EXPECT_TRUE(s.empty());
    s.erase(Id(4));
}

TYPED_TEST(SparseStorageTest, InvalidIdsAreRefused) {
    using T = typename TestFixture::Value;
    auto& s = this->storage;
    s.set(Id(2), T(1));
    for (Id id : {Id::max, Id::min, Id(INT32_MIN), Id(-0x7fffffff)}) {
        try {
            s.set(id, T(3));
            ADD_FAILURE() << id.getRaw();
        } catch (const InvalidIndex& e) {
            EXPECT_STREQ(e.what(), "Invalid Index (invalid)");
        }
        EXPECT_THROW(s.erase(id), InvalidIndex);
    }
    EXPECT_EQ(this->contents(), (std::vector<std::pair<int32_t, T>>{{2, T(1)}}));
}

TYPED_TEST(SparseStorageTest, ResizeDoesNothing) {
    using T = typename TestFixture::Value;
    auto& s = this->storage;
    s.set(Id(3), T(1));
    for (Id id : {Id(1), Id(1000000), Id::max, Id::min}) {
        s.resize(id);
        s.resizeNoShrink(id);
    }
    EXPECT_EQ(this->contents(), (std::vector<std::pair<int32_t, T>>{{3, T(1)}}));
    EXPECT_EQ(s.entries().bucketCount(), 193u);
}

// set grows the table before it looks the id up.
TYPED_TEST(SparseStorageTest, SetGrowsEvenForAPresentId) {
    using T = typename TestFixture::Value;
    auto& s = this->storage;
    for (int32_t i = 1; i <= 193; ++i)
        s.set(Id(i), T(i));
    EXPECT_EQ(s.entries().bucketCount(), 193u);
    s.set(Id(7), T(70));
    EXPECT_EQ(s.entries().bucketCount(), 389u);
    EXPECT_EQ(s.get(Id(7)), T(70));
    EXPECT_EQ(s.entries().size(), 193u);
}

TYPED_TEST(SparseStorageTest, CompressMovesAndDrops) {
    using T = typename TestFixture::Value;
    auto& s = this->storage;
    s.set(Id(3), T(30));
    s.set(Id(5), T(50));
    s.set(Id(-7), T(70));
    s.set(Id(12), T(120)); // beyond the map
    CompressionData cd;
    cd.initialize(Id(7), Id(2));
    cd.setCompressedId(Id(3), Id(1));
    cd.setCompressedId(Id(7), Id(2));
    s.compress(cd);
    EXPECT_EQ(s.entries().size(), 2u);
    EXPECT_EQ(s.get(Id(1)), T(30));
    EXPECT_EQ(s.get(Id(2)), T(70));
    for (Id id : {Id(3), Id(5), Id(7), Id(12)})
        EXPECT_EQ(s.get(id), T(0));
    for (const auto& e : s.entries())
        EXPECT_TRUE(e.first.isValid());
}

// Re-insertion follows the old iteration order into the kept bucket count.
TYPED_TEST(SparseStorageTest, CompressKeepsBucketsAndReinsertsInIterationOrder) {
    using T = typename TestFixture::Value;
    auto& s = this->storage;
    for (int32_t i = 1; i <= 600; ++i)
        s.set(Id(i % 3 ? i : -i), T(i * 7));
    const auto buckets = s.entries().bucketCount();
    CompressionData cd;
    cd.initialize(Id(600), Id(600));
    std::vector<std::pair<Id, T>> expected;
    for (const auto& e : s.entries()) {
        const uint32_t old = e.first.getValue();
        if (old % 5 == 0) continue; // dropped
        // Reverse and spread the numbering so that chains mix.
        const Id target(static_cast<int32_t>((old * 389u) % 601u));
        cd.setCompressedId(e.first, target);
        expected.emplace_back(target, e.second);
    }
    s.compress(cd);
    typename SparseStorage<T>::Map reference;
    reference.resize(buckets);
    for (const auto& e : expected)
        reference.findOrInsert(typename SparseStorage<T>::Entry(e.first, T(0))) = e.second;
    ASSERT_EQ(s.entries().bucketCount(), buckets);
    ASSERT_EQ(reference.bucketCount(), buckets);
    std::vector<std::pair<int32_t, T>> want;
    for (const auto& e : reference)
        want.emplace_back(e.first.getRaw(), e.second);
    EXPECT_EQ(this->contents(), want);
}

TYPED_TEST(SparseStorageTest, CompressNeverReportsIncomplete) {
    using T = typename TestFixture::Value;
    auto& s = this->storage;
    CompressionData cd;
    cd.initialize(Id(100), Id(100));
    EXPECT_NO_THROW(s.compress(cd));
    EXPECT_TRUE(s.empty());
    s.set(Id(500), T(5));
    CompressionData tiny;
    tiny.initialize(Id(2), Id(2));
    tiny.setCompressedId(Id(1), Id(1));
    EXPECT_NO_THROW(s.compress(tiny));
    EXPECT_TRUE(s.empty());
}

TYPED_TEST(SparseStorageTest, ClearKeepsBuckets) {
    using T = typename TestFixture::Value;
    auto& s = this->storage;
    for (int32_t i = 1; i <= 400; ++i)
        s.set(Id(i), T(1));
    const auto buckets = s.entries().bucketCount();
    EXPECT_EQ(buckets, 769u);
    s.clear();
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(s.entries().bucketCount(), buckets);
    EXPECT_EQ(s.get(Id(4)), T(0));
}

TEST(SparseStorageAsStorage, DrivenThroughTheBase) {
    std::unique_ptr<VornCore::Storage> s(new SparseStorage<int>);
    static_cast<SparseStorage<int>&>(*s).set(Id(9), -3);
    EXPECT_FALSE(s->empty());
    s->erase(Id(-9));
    EXPECT_TRUE(s->empty());
}

} // namespace
