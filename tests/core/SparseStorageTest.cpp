#include "core/SparseStorage.h"
#include "core/CompressionData.h"
#include "core/Exception.h"

#include "support/AllocationCounter.h"
#include "support/ChainedTableModel.h"
#include "support/RunLength.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <numeric>
#include <random>
#include <stdexcept>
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

// The storage as the chained table sees it: keys by magnitude, with the
// stored key (its sign) and the value kept aside under a serial.
struct MagnitudeHash {
    int operator()(uint32_t key) const { return static_cast<int>(key); }
};

uint32_t magnitude(int32_t raw) { return raw < 0 ? 0u - uint32_t(raw) : uint32_t(raw); }

template <class T> class SparseModel {
public:
    void set(int32_t raw, T value) {
        uint32_t& serial = _table.findOrInsert({magnitude(raw), uint32_t(_stored.size())});
        if (serial == _stored.size())
            _stored.emplace_back(raw, value);
        else
            _stored[serial].second = value;
    }
    void erase(int32_t raw) { _table.eraseKey(magnitude(raw)); }

    // Collects the entries in iteration order, empties the table (its bucket
    // count stays) and sets each under its new id.
    void compress(const CompressionData& cd) {
        const std::vector<std::pair<int32_t, T>> old = contents();
        _table.clear();
        _stored.clear();
        for (const auto& [raw, value] : old) {
            const Id target = cd.getCompressedId(Id(raw));
            if (target.isValid()) set(target.getRaw(), value);
        }
    }

    std::vector<std::pair<int32_t, T>> contents() const {
        std::vector<std::pair<int32_t, T>> out;
        for (const auto& e : _table.order())
            out.push_back(_stored[e.second]);
        return out;
    }
    std::size_t bucketCount() const { return _table.bucketCount(); }

private:
    VornTest::ChainedTableModel<MagnitudeHash> _table{100, false};
    std::vector<std::pair<int32_t, T>> _stored;
};

// A renumbering of 1 .. n that keeps `kept` ids in random order, spread so
// that chains mix, and hands out some new ids negated.
CompressionData spreadingMap(std::mt19937& rng, uint32_t n, uint32_t kept) {
    std::vector<int32_t> order(n);
    std::iota(order.begin(), order.end(), 1);
    std::shuffle(order.begin(), order.end(), rng);
    CompressionData cd;
    cd.initialize(Id(int32_t(n)), Id(int32_t(kept)));
    for (uint32_t k = 0; k < kept; ++k)
        cd.setCompressedId(Id(order[k]), Id(rng() % 4 == 0 ? -int32_t(k + 1) : int32_t(k + 1)));
    return cd;
}

template <class T> std::vector<std::pair<int32_t, T>> contentsOf(const SparseStorage<T>& s) {
    std::vector<std::pair<int32_t, T>> v;
    for (const auto& e : s.entries())
        v.emplace_back(e.first.getRaw(), e.second);
    return v;
}

// Sets, erases and compresses against the model: the same entries, keys
// and values in the same iteration order, and the same bucket count.
TYPED_TEST(SparseStorageTest, FollowsTheChainedTableModelThroughCompress) {
    using T = typename TestFixture::Value;
    auto& s = this->storage;
    SparseModel<T> model;
    std::mt19937 rng(11);
    const uint32_t range = 700;
    const std::size_t rounds = VornTest::runLength(30, 3);
    for (std::size_t round = 0; round < rounds; ++round) {
        for (int step = 0; step < 400; ++step) {
            const int32_t id = int32_t(1 + rng() % range);
            const int32_t raw = rng() % 3 == 0 ? -id : id;
            if (rng() % 5 == 0) {
                s.erase(Id(raw));
                model.erase(raw);
            } else {
                const T value = T(1 + rng() % 1000);
                s.set(Id(raw), value);
                model.set(raw, value);
            }
        }
        const CompressionData cd = spreadingMap(rng, range, uint32_t(rng() % (range + 1)));
        CompressionData used(cd);
        s.compress(used);
        model.compress(cd);
        ASSERT_EQ(this->contents(), model.contents()) << "round " << round;
        ASSERT_EQ(s.entries().bucketCount(), model.bucketCount()) << "round " << round;
    }
}

// Running out of memory at any allocation of a compress (the new bucket
// array, the node blocks part-way through) leaves the entries, their keys,
// the iteration order and the bucket count as they were.
TYPED_TEST(SparseStorageTest, CompressThatRunsOutOfMemoryChangesNothing) {
    using T = typename TestFixture::Value;
    std::mt19937 rng(5);
    // More entries survive than the node pool has spare.
    const CompressionData cd = spreadingMap(rng, 600, 580);
    std::size_t failures = 0;
    for (std::size_t allowed = 0; allowed < 1000; ++allowed) {
        SparseStorage<T> s;
        SparseModel<T> model;
        for (int32_t i = 1; i <= 600; ++i) {
            const int32_t raw = i % 3 ? i : -i;
            s.set(Id(raw), T(i * 7));
            model.set(raw, T(i * 7));
        }
        const auto before = contentsOf(s);
        const auto buckets = s.entries().bucketCount();
        CompressionData used(cd);
        bool threw = false;
        {
            VornTest::FailingAllocations failing(allowed);
            try {
                s.compress(used);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
        }
        if (!threw) {
            model.compress(cd);
            EXPECT_EQ(contentsOf(s), model.contents());
            break;
        }
        ++failures;
        ASSERT_EQ(contentsOf(s), before) << "allowed " << allowed;
        ASSERT_EQ(s.entries().bucketCount(), buckets) << "allowed " << allowed;
    }
    EXPECT_GE(failures, 2u);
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

// A value whose copy can be made to fail: the reinsertion of a compress
// stops part-way through.
struct Fragile {
    Fragile(int v = 0) : value(v) {}
    Fragile(const Fragile& other) : value(other.value) {
        if (copiesLeft == 0) throw std::runtime_error("copy refused");
        if (copiesLeft > 0) --copiesLeft;
    }
    Fragile& operator=(const Fragile&) = default;
    int value;
    static int copiesLeft; // negative: no limit
};
int Fragile::copiesLeft = -1;

TEST(SparseStorageCompress, FailureWhileReinsertingChangesNothing) {
    CompressionData cd;
    cd.initialize(Id(40), Id(40));
    for (int32_t i = 1; i <= 40; ++i)
        cd.setCompressedId(Id(i), Id(41 - i));
    auto values = [](const SparseStorage<Fragile>& s) {
        std::vector<std::pair<int32_t, int>> v;
        for (const auto& e : s.entries())
            v.emplace_back(e.first.getRaw(), e.second.value);
        return v;
    };
    std::size_t failures = 0;
    for (int copies = 0; copies < 10000; ++copies) {
        SparseStorage<Fragile> s;
        for (int32_t i = 1; i <= 40; ++i)
            s.set(Id(i), Fragile(i * 3));
        const auto before = values(s);
        bool threw = false;
        Fragile::copiesLeft = copies;
        try {
            s.compress(cd);
        } catch (const std::runtime_error&) {
            threw = true;
        }
        Fragile::copiesLeft = -1;
        const auto after = values(s);
        if (!threw) {
            ASSERT_EQ(after.size(), 40u);
            for (const auto& [raw, value] : after)
                EXPECT_EQ(value, (41 - raw) * 3) << raw;
            break;
        }
        ++failures;
        ASSERT_EQ(after, before) << "copies " << copies;
    }
    EXPECT_GE(failures, 40u);
}

} // namespace
