// The pooled table against a small model of a chained table written from the
// table's rules: a vector of buckets, each a list from its head.
#include "PoolHashTableTestTypes.h"

#include "support/RunLength.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <list>
#include <random>
#include <vector>

namespace {

using PoolTableTest::Entry;
using PoolTableTest::Model;
using PoolTableTest::Plain;
using PoolTableTest::Table;
using PoolTableTest::walk;

// Taking the table by const reference makes this the walk over const iterators.
template <bool Multi> std::vector<Plain> orderOf(const Table<Multi>& table) {
    return walk(table.begin(), table.end());
}

// The cheap comparisons come first, the linear one last. A failed ASSERT only leaves this
// function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
template <bool Multi> void expectSame(const Table<Multi>& table, const Model& model) {
    ASSERT_EQ(table.size(), model.size());
    ASSERT_EQ(table.bucketCount(), model.bucketCount());
    ASSERT_EQ(orderOf(table), model.order());
}

// One long random run: single and range insertions, findOrInsert, erasures
// by key, by iterator and by range, copies, assignments and swaps, on a table
// that grows through many bucket counts.
template <bool Multi> void randomRun(uint32_t seed, std::size_t target) {
    // The seed is fixed and numbers are drawn with a plain modulo, so a run repeats the same steps
    // each time.
    std::mt19937 rng(seed);
    // With unique keys the range must exceed the target or the loop could never reach it. For a
    // target of 40000 the keys come from 120000 values, and in the multi-key form from 10000,
    // about four entries per key at the end.
    const uint32_t keyRange = Multi ? uint32_t(target / 4) : uint32_t(target * 3);
    auto randomKey = [&] { return uint32_t(rng() % keyRange); };
    auto chance = [&](uint32_t percent) { return rng() % 1000 < percent * 10; };

    Table<Multi> a;
    Table<Multi> b;
    Model ma(100, Multi), mb(100, Multi);
    // A fresh serial goes with each generated entry, which lets the order comparison tell equal
    // keys apart. Refused insertions just leave gaps.
    uint32_t serial = 0;
    std::size_t copies = 0, lastBuckets = a.bucketCount();

    // The bound is the size and not the number of steps, since erasures shrink the table and a
    // swap can put an older, smaller content back into it.
    for (std::size_t step = 0; a.size() < target; ++step) {
        const uint32_t roll = rng() % 100;
        if (roll < 60) {
            const Plain e(randomKey(), ++serial);
            if constexpr (Multi) {
                auto it = a.insertEqual(Entry(e));
                ma.insertEqual(e);
                ASSERT_EQ(it->second, e.second);
            } else {
                auto r = a.insertUnique(Entry(e));
                auto m = ma.insertUnique(e);
                // The two flags have opposite senses: the table reports that it inserted, the
                // model that the key was already there. On a refusal, the value compared next is
                // the one stored earlier.
                ASSERT_EQ(r.second, !m.first);
                ASSERT_EQ(r.first->second, m.second.second);
            }
        } else if (roll < 68) {
            if constexpr (Multi) {
                const Plain e(randomKey(), ++serial);
                // This may leave more entries than buckets; the model's flag holds back its growth
                // too.
                a.insertEqualNoResize(Entry(e));
                ma.insertEqual(e, true);
            } else {
                const Plain e(randomKey(), ++serial);
                // A new key yields 0 and a present one its old serial. Both sides are then written
                // through the returned reference, so later order checks see whether it named the
                // stored value.
                uint32_t& value = a.findOrInsert(Entry(e.first, 0));
                uint32_t& expected = ma.findOrInsert(Plain(e.first, 0));
                ASSERT_EQ(value, expected);
                value = expected = e.second;
            }
        } else if (roll < 76) {
            const uint32_t key = randomKey();
            ASSERT_EQ(a.erase(key), ma.eraseKey(key));
        } else if (roll < 90) {
            const uint32_t key = randomKey();
            const std::size_t n = ma.count(key);
            // The length of the range is checked before stepping into it, so j stays below the
            // number of equal nodes.
            auto range = a.equalRange(key);
            ASSERT_EQ(std::size_t(std::distance(range.first, range.second)), n);
            if (n > 0) {
                const std::size_t j = rng() % n;
                a.erase(std::next(range.first, std::ptrdiff_t(j)));
                ma.eraseNth(key, j);
            }
        } else if (roll < 93) {
            const uint32_t key = randomKey();
            if (ma.count(key) > 0) {
                // Zero steps give an empty range. Longer ones can cross into later buckets, and
                // the walk stops at the end.
                const std::size_t steps = rng() % 30;
                auto first = a.find(key);
                auto last = first;
                for (std::size_t i = 0; i < steps && last != a.end(); ++i)
                    ++last;
                a.erase(first, last);
                ma.eraseRange(key, steps);
            }
        } else if (roll < 99) {
            std::vector<Plain> range;
            // n can be 0, so empty ranges are inserted too.
            const std::size_t n = rng() % 40;
            for (std::size_t i = 0; i < n; ++i)
                range.emplace_back(randomKey(), ++serial);
            std::vector<Entry> entries(range.begin(), range.end());
            if constexpr (Multi)
                a.insertEqual(entries.begin(), entries.end());
            else
                a.insertUnique(entries.begin(), entries.end());
            ma.insertRange(range);
        } else if (chance(2)) {
            // Comparing beforehand keeps a difference left by earlier steps from showing up as an
            // error of the operation below.
            ASSERT_NO_FATAL_FAILURE(expectSame(a, ma));
            // Whole-table operations: rare, since they are linear.
            switch (copies++ % 4) {
            case 0: {
                Table<Multi> copy(a);
                Model mcopy = Model::copyOf(ma);
                ASSERT_NO_FATAL_FAILURE(expectSame(copy, mcopy));
                // b receives the order of the copy, which can differ from that of a; the next case
                // assigns from a directly.
                b = copy;
                mb.assign(mcopy);
                break;
            }
            case 1:
                b = a;
                mb.assign(ma);
                break;
            case 2:
                swap(a, b);
                Model::swap(ma, mb);
                break;
            default:
                // Self-assignment through a second name; the comparison after the switch shows
                // that the content stayed.
                Table<Multi>& self = a;
                a = self;
                ma.assign(ma);
                break;
            }
            ASSERT_NO_FATAL_FAILURE(expectSame(a, ma));
            ASSERT_NO_FATAL_FAILURE(expectSame(b, mb));
        }
        ASSERT_EQ(a.size(), ma.size());
        ASSERT_EQ(a.bucketCount(), ma.bucketCount());
        // Walking the whole table is linear, so it is done when the bucket count changed and every
        // 4096 steps, step 0 included.
        if (a.bucketCount() != lastBuckets || step % 4096 == 0) {
            lastBuckets = a.bucketCount();
            ASSERT_NO_FATAL_FAILURE(expectSame(a, ma));
        }
    }
    ASSERT_NO_FATAL_FAILURE(expectSame(a, ma));
    ASSERT_NO_FATAL_FAILURE(expectSame(b, mb));
    // Five or more operations mean that each of the four cases ran at least once.
    EXPECT_GT(copies, 4u);
    EXPECT_GE(a.bucketCount(), VornCore::nextPrime(target));
}

TEST(PoolHashTableModel, UniqueKeysLongRandomRun) {
    ASSERT_NO_FATAL_FAILURE(randomRun<false>(11, VornTest::runLength(150000, 40000)));
}

TEST(PoolHashTableModel, MultiKeysLongRandomRun) {
    ASSERT_NO_FATAL_FAILURE(randomRun<true>(23, VornTest::runLength(150000, 40000)));
}

// Tables on one manager that outlives them, next to tables that own theirs.
TEST(PoolHashTableModel, SharedManagerRun) {
    VornMemory::MemoryPoolManager shared;
    std::mt19937 rng(5);
    // Each round destroys its tables, and the next one draws on the same manager again.
    for (int round = 0; round < 3; ++round) {
        Table<true> x(shared), y(shared);
        Table<true> own;
        Model mx(100, true), my(100, true), mown(100, true);
        for (uint32_t i = 0; i < 20000; ++i) {
            const Plain e(uint32_t(rng() % 3000), i);
            x.insertEqual(Entry(e));
            mx.insertEqual(e);
            if (i % 3 == 0) {
                own.insertEqual(Entry(e));
                mown.insertEqual(e);
            }
            if (i % 5 == 0) {
                const uint32_t key = uint32_t(rng() % 3000);
                ASSERT_EQ(x.erase(key), mx.eraseKey(key));
            }
        }
        Table<true> copy(x);
        // Copying a table that does not own its manager shares that manager.
        EXPECT_EQ(copy.pools().manager(), &shared);
        EXPECT_FALSE(copy.pools().owns());
        ASSERT_NO_FATAL_FAILURE(expectSame(copy, Model::copyOf(mx)));
        // The two tables have different managers. Since own is swapped away next, the later check
        // of y also shows that it does not depend on own.
        y = own;
        my.assign(mown);
        // The contents trade places while the managers stay, as the next two checks show; the
        // models are swapped to follow the contents.
        swap(x, own);
        Model::swap(mx, mown);
        EXPECT_EQ(x.pools().manager(), &shared);
        EXPECT_TRUE(own.pools().owns());
        ASSERT_NO_FATAL_FAILURE(expectSame(x, mx));
        ASSERT_NO_FATAL_FAILURE(expectSame(y, my));
        ASSERT_NO_FATAL_FAILURE(expectSame(own, mown));
    }
}

} // namespace
