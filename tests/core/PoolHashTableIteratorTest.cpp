// Iterators of the pooled table held across insertions, growths and
// removals, against the chained-table model: an iterator keeps naming its
// node, and advancing it follows the table as it is now.
#include "PoolHashTableTestTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

namespace {

using PoolTableTest::Entry;
using PoolTableTest::Model;
using PoolTableTest::Plain;
using PoolTableTest::Table;
using PoolTableTest::walk;

// An order from the node of serial `serial` on.
std::vector<Plain> suffix(const std::vector<Plain>& order, uint32_t serial) {
    auto from = std::find_if(order.begin(), order.end(),
                             [serial](const Plain& e) { return e.second == serial; });
    return std::vector<Plain>(from, order.end());
}

// The index of the node of serial `serial` among the nodes of its key.
std::size_t rankInKey(const Model& model, uint32_t key, uint32_t serial) {
    std::size_t j = 0;
    for (const Plain& e : model.order()) {
        if (e.second == serial) return j;
        if (e.first == key) ++j;
    }
    return j;
}

// A table filled to its bucket count (193) with random keys, so that the next
// insertion grows it, and the model beside it.
template <bool Multi> struct Filled {
    Table<Multi> table;
    Model model{100, Multi};
    uint32_t serial = 0;

    explicit Filled(uint32_t seed) {
        std::mt19937 rng(seed);
        // Few distinct keys in the multi-key form: runs of equal keys.
        const uint32_t range = Multi ? 60u : 100000u;
        while (table.size() < table.bucketCount())
            insert(uint32_t(rng() % range));
    }
    void insert(uint32_t key) {
        const Plain e(key, ++serial);
        if constexpr (Multi) {
            table.insertEqual(Entry(e));
            model.insertEqual(e);
        } else {
            if (!table.insertUnique(Entry(e)).second) --serial;
            model.insertUnique(e);
        }
    }
    std::vector<typename Table<Multi>::iterator> every() {
        std::vector<typename Table<Multi>::iterator> held;
        for (auto it = table.begin(); it != table.end(); ++it)
            held.push_back(it);
        return held;
    }
};

template <bool Multi> void heldAcrossGrowth(uint32_t seed) {
    Filled<Multi> f(seed);
    const auto held = f.every();
    std::vector<Plain> values;
    for (auto it : held)
        values.emplace_back(it->first, it->second);
    const uint32_t before = f.table.bucketCount();
    f.insert(123457u);
    ASSERT_GT(f.table.bucketCount(), before);
    const Table<Multi>& view = f.table;
    const std::vector<Plain> order = f.model.order();
    ASSERT_EQ(walk(view.begin(), view.end()), order);
    for (std::size_t i = 0; i < held.size(); ++i) {
        // The same node, the same value; the walk is that of the new table.
        EXPECT_EQ(held[i]->first, values[i].first);
        EXPECT_EQ(held[i]->second, values[i].second);
        ASSERT_EQ(walk(held[i], f.table.end()), suffix(order, values[i].second)) << i;
        typename Table<Multi>::const_iterator asConst = held[i];
        ASSERT_EQ(walk(asConst, view.end()), suffix(order, values[i].second)) << i;
    }
    if constexpr (!Multi) {
        for (std::size_t i = 0; i < held.size(); ++i)
            EXPECT_TRUE(f.table.find(values[i].first) == held[i]);
    }
}

TEST(PoolHashTableIterator, HeldAcrossAGrowthKeepsItsNodeAndWalksTheNewOrder) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        ASSERT_NO_FATAL_FAILURE(heldAcrossGrowth<false>(seed));
        ASSERT_NO_FATAL_FAILURE(heldAcrossGrowth<true>(seed));
    }
}

// Grows a filled table three times: 193 -> 389 -> 769 -> 1543 buckets.
template <bool Multi> void growThrice(Filled<Multi>& f, std::mt19937& rng) {
    while (f.table.bucketCount() < 1543u)
        f.insert(uint32_t(rng() % (Multi ? 60u : 100000u)));
}

// Iterators made before growths erase their own node, wherever the growths
// moved it.
template <bool Multi> void eraseAfterGrowth(uint32_t seed) {
    Filled<Multi> f(seed);
    std::mt19937 rng(seed);
    auto held = f.every();
    std::shuffle(held.begin(), held.end(), rng);
    growThrice(f, rng);
    const Table<Multi>& view = f.table;
    for (std::size_t i = 0; i < held.size(); ++i) {
        const auto it = held[i];
        f.model.eraseNth(it->first, Multi ? rankInKey(f.model, it->first, it->second) : 0);
        f.table.erase(it);
        ASSERT_EQ(f.table.size(), f.model.size());
        if (i % 16 == 0 || i + 1 == held.size()) {
            ASSERT_EQ(walk(view.begin(), view.end()), f.model.order()) << i;
        }
    }
}

TEST(PoolHashTableIterator, HeldAcrossGrowthsErasesItsOwnNode) {
    for (uint32_t seed : {4u, 5u}) {
        ASSERT_NO_FATAL_FAILURE(eraseAfterGrowth<false>(seed));
        ASSERT_NO_FATAL_FAILURE(eraseAfterGrowth<true>(seed));
    }
}

// A range from an iterator made before growths runs in the current order.
TEST(PoolHashTableIterator, RangeFromAnIteratorHeldAcrossGrowths) {
    for (uint32_t seed = 10; seed < 30; ++seed) {
        Filled<false> f(seed);
        std::mt19937 rng(seed);
        const auto held = f.every();
        const auto first = held[rng() % held.size()];
        growThrice(f, rng);
        const std::size_t steps = rng() % 12;
        auto last = first;
        for (std::size_t i = 0; i < steps && last != f.table.end(); ++i)
            ++last;
        f.model.eraseRange(first->first, steps);
        f.table.erase(first, last);
        ASSERT_EQ(f.table.size(), f.model.size()) << seed;
        const Table<false>& view = f.table;
        ASSERT_EQ(walk(view.begin(), view.end()), f.model.order()) << seed;
    }
}

// Without growth, insertions and removals of other nodes leave a held
// iterator where it is; its walk is the table's current order from its node.
TEST(PoolHashTableIterator, HeldAcrossInsertionsWithoutGrowthAndRemovalsOfOthers) {
    Table<false> table;
    Model model(100, false);
    std::mt19937 rng(9);
    uint32_t serial = 0;
    auto insert = [&](uint32_t key) {
        const Plain e(key, ++serial);
        table.insertUniqueNoResize(Entry(e));
        model.insertUnique(e, true);
    };
    for (int i = 0; i < 150; ++i)
        insert(uint32_t(rng() % 5000));
    std::vector<Table<false>::iterator> held;
    for (auto it = table.begin(); it != table.end(); ++it)
        if (rng() % 3 == 0) held.push_back(it);
    for (int step = 0; step < 300; ++step) {
        if (step % 2 == 0) {
            insert(uint32_t(rng() % 5000));
        } else {
            const uint32_t key = uint32_t(rng() % 5000);
            bool isHeld = false;
            for (const auto& it : held)
                isHeld = isHeld || it->first == key;
            if (!isHeld) {
                ASSERT_EQ(table.erase(key), model.eraseKey(key));
            }
        }
    }
    ASSERT_EQ(table.bucketCount(), 193u);
    const std::vector<Plain> order = model.order();
    for (const auto& it : held)
        ASSERT_EQ(walk(it, table.end()), suffix(order, it->second));
}

TEST(PoolHashTableDebugChecksDeathTest, DereferencingOrAdvancingEndStops) {
#ifdef NDEBUG
    GTEST_SKIP() << "the checks compile to nothing with NDEBUG";
#else
    Table<false> table;
    table.insertUnique(Entry(1, 1));
    auto last = table.begin();
    EXPECT_DEATH(
        {
            const Entry& value = *table.end();
            (void)value;
        },
        "end iterator has no value");
    EXPECT_DEATH((void)table.end()->second, "end iterator has no value");
    EXPECT_DEATH(++ ++last, "end iterator cannot advance");
    EXPECT_DEATH(Table<false>::const_iterator()++, "end iterator cannot advance");
#endif
}

} // namespace
