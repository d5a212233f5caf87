/*
 * Tests the sparse storage on its own and against a model. The storage keys its entries by the
 * magnitude of an id, and a growing bucket table decides the iteration order, so the comparisons
 * cover order and bucket count as well as contents. The model follows each set, erase and compress
 * with a reference chained table that holds serials into a side list of signed keys and values. A
 * separate test makes value copies fail, to see that a compress broken off part-way leaves the
 * storage unchanged.
 */
#include "core/SparseStorage.h"
#include "core/CompressionData.h"
#include "core/Exception.h"

#include "support/ChainedTableModel.h"
#include "support/RunLength.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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
    // Ids outside the valid range read as zero like absent ones; set and erase refuse them
    // instead.
    for (Id id : {Id(5), Id::min, Id::max, Id(INT32_MIN)})
        EXPECT_EQ(s.get(id), T(0)) << id.getRaw();
    EXPECT_EQ(s.get(Id(4)), T(9));
    s.set(Id(4), T(11));
    // Setting 4 finds the entry made under -4, replaces the value and keeps the stored key with
    // its first sign.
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

// set grows the table before it looks the id up.
TYPED_TEST(SparseStorageTest, SetGrowsEvenForAPresentId) {
    using T = typename TestFixture::Value;
    auto& s = this->storage;
    for (int32_t i = 1; i <= 193; ++i)
        s.set(Id(i), T(i));
    EXPECT_EQ(s.entries().bucketCount(), 193u);
    // 193 entries fit 193 buckets. This set makes room for a 194th, which moves the table to 389,
    // though 7 is present and the size stays 193.
    s.set(Id(7), T(70));
    EXPECT_EQ(s.entries().bucketCount(), 389u);
    EXPECT_EQ(s.get(Id(7)), T(70));
    EXPECT_EQ(s.entries().size(), 193u);
}

// The storage as the chained table sees it: keys by magnitude, with the
// stored key (its sign) and the value kept aside under a serial.
struct MagnitudeHash {
    int operator()(uint32_t key) const { return static_cast<int>(key); }
};

// Negates in unsigned arithmetic, so INT32_MIN gives 2147483648 where a signed negation would
// overflow.
uint32_t magnitude(int32_t raw) { return raw < 0 ? 0u - uint32_t(raw) : uint32_t(raw); }

template <class T> class SparseModel {
public:
    void set(int32_t raw, T value) {
        // Offers the next free serial. Getting that very number back means the key is new and its
        // pair must be appended; a smaller one names the pair of a present key, whose sign stays
        // as first stored.
        uint32_t& serial = _table.findOrInsert({magnitude(raw), uint32_t(_stored.size())});
        if (serial == _stored.size())
            _stored.emplace_back(raw, value);
        else
            _stored[serial].second = value;
    }
    // Leaves the pair behind in _stored. Serials are positions there, so removing it would shift
    // those of other entries.
    void erase(int32_t raw) { _table.eraseKey(magnitude(raw)); }

    // Collects the entries in iteration order, empties the table (its bucket
    // count stays) and sets each under its new id.
    void compress(const CompressionData& cd) {
        const std::vector<std::pair<int32_t, T>> old = contents();
        _table.clear();
        _stored.clear();
        for (const auto& [raw, value] : old) {
            // An id the map gives no valid new id is dropped. The loop follows the old iteration
            // order, because the order of insertion shapes the new chains.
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
    // order[k] becomes k + 1, so an order starting 5, 2 sends 5 to 1 and 2 to 2, each negated in
    // about one case of four.
    for (uint32_t k = 0; k < kept; ++k)
        cd.setCompressedId(Id(order[k]), Id(rng() % 4 == 0 ? -int32_t(k + 1) : int32_t(k + 1)));
    return cd;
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
        // compress takes its map by non-const reference; a copy keeps cd as it was for the model.
        CompressionData used(cd);
        s.compress(used);
        model.compress(cd);
        ASSERT_EQ(this->contents(), model.contents()) << "round " << round;
        ASSERT_EQ(s.entries().bucketCount(), model.bucketCount()) << "round " << round;
    }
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

// A value whose copy can be made to fail: the reinsertion of a compress
// stops part-way through.
struct Fragile {
    Fragile(int v = 0) : value(v) {}
    // Declaring this constructor removes the implicit move constructor, so moves of a Fragile
    // count as copies too. Assignment is not counted.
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
    // Allows one more copy on each pass until a compress succeeds, so the failure falls on each
    // copy in turn.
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
        // The limit covers the compress alone; the next pass must fill its storage freely.
        Fragile::copiesLeft = -1;
        const auto after = values(s);
        if (!threw) {
            ASSERT_EQ(after.size(), 40u);
            // New id raw came from 41 - raw, whose value was three times that: new id 1 holds 120.
            for (const auto& [raw, value] : after)
                EXPECT_EQ(value, (41 - raw) * 3) << raw;
            break;
        }
        ++failures;
        ASSERT_EQ(after, before) << "copies " << copies;
    }
    // Reinserting 40 entries copies each at least once, so fewer failures would mean that some
    // insertions were never interrupted.
    EXPECT_GE(failures, 40u);
}

} // namespace
