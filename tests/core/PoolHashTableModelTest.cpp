// The pooled table against a small model of a chained table written from the
// table's rules: a vector of buckets, each a list from its head.
#include "core/PoolAllocator.h"
#include "core/PoolHashTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <list>
#include <random>
#include <utility>
#include <vector>

namespace {

using Entry = std::pair<const uint32_t, uint32_t>; // key, serial or value
using Plain = std::pair<uint32_t, uint32_t>;

// Spreads keys and yields negative ints, so the reduction must go through
// uint32_t.
struct MixHash {
    int operator()(uint32_t key) const { return static_cast<int>(key * 2654435761u); }
};

template <bool Multi>
using Table =
    VornCore::PoolHashTable<Entry, uint32_t, MixHash, VornCore::SelectFirst<Entry>,
                            std::equal_to<uint32_t>, VornCore::PoolAllocator<Entry>, Multi>;

const uint32_t kPrimes[] = {
    53u,        97u,        193u,       389u,       769u,        1543u,       3079u,
    6151u,      12289u,     24593u,     49157u,     98317u,      196613u,     393241u,
    786433u,    1572869u,   3145739u,   6291469u,   12582917u,   25165843u,   50331653u,
    100663319u, 201326611u, 402653189u, 805306457u, 1610612741u, 3221225473u, 4294967291u};

uint32_t modelNextPrime(uint64_t n) {
    for (uint32_t p : kPrimes)
        if (p >= n) return p;
    return 4294967291u;
}

class Model {
public:
    using Chain = std::list<Plain>;

    Model(uint64_t hint, bool multi) : _buckets(modelNextPrime(hint)), _multi(multi) {}

    static Model copyOf(const Model& source) {
        Model copy(source._count, source._multi);
        copy.insertRange(source.order());
        return copy;
    }

    void assign(const Model& source) {
        if (this == &source) return;
        clear();
        insertRange(source.order());
    }

    static void swap(Model& a, Model& b) {
        Model t = copyOf(a);
        a.assign(b);
        b.assign(t);
    }

    void grow(uint64_t hint) {
        const uint64_t old = _buckets.size();
        if (hint <= old) return;
        const uint32_t n = modelNextPrime(hint);
        if (n <= old) return;
        std::vector<Chain> fresh(n);
        for (Chain& chain : _buckets) {
            while (!chain.empty()) {
                fresh[bucket(chain.front().first, n)].push_front(chain.front());
                chain.pop_front();
            }
        }
        _buckets.swap(fresh);
    }

    // Returns {key present before, the stored value}.
    std::pair<bool, Plain> insertUnique(Plain e, bool noResize = false) {
        if (!noResize) grow(_count + 1);
        Chain& chain = _buckets[bucket(e.first)];
        for (const Plain& x : chain)
            if (x.first == e.first) return {true, x};
        chain.push_front(e);
        ++_count;
        return {false, e};
    }

    void insertEqual(Plain e, bool noResize = false) {
        if (!noResize) grow(_count + 1);
        Chain& chain = _buckets[bucket(e.first)];
        auto it = chain.begin();
        while (it != chain.end() && it->first != e.first)
            ++it;
        if (it == chain.end())
            chain.push_front(e);
        else
            chain.insert(std::next(it), e);
        ++_count;
    }

    uint32_t& findOrInsert(Plain e) {
        grow(_count + 1);
        Chain& chain = _buckets[bucket(e.first)];
        for (Plain& x : chain)
            if (x.first == e.first) return x.second;
        chain.push_front(e);
        ++_count;
        return chain.front().second;
    }

    void insertRange(const std::vector<Plain>& values) {
        grow(_count + values.size());
        for (const Plain& e : values) {
            if (_multi)
                insertEqual(e, true);
            else
                insertUnique(e, true);
        }
    }

    std::size_t eraseKey(uint32_t key) {
        Chain& chain = _buckets[bucket(key)];
        const std::size_t before = chain.size();
        chain.remove_if([key](const Plain& x) { return x.first == key; });
        _count -= before - chain.size();
        return before - chain.size();
    }

    // The j-th node of `key` (they are adjacent).
    void eraseNth(uint32_t key, std::size_t j) {
        Chain& chain = _buckets[bucket(key)];
        auto it = chain.begin();
        while (it->first != key)
            ++it;
        std::advance(it, j);
        chain.erase(it);
        --_count;
    }

    // `steps` nodes in iteration order from the first node of `key`.
    void eraseRange(uint32_t key, std::size_t steps) {
        std::size_t b = bucket(key);
        auto it = _buckets[b].begin();
        while (it->first != key)
            ++it;
        while (steps > 0) {
            it = _buckets[b].erase(it);
            --_count;
            --steps;
            while (it == _buckets[b].end()) {
                if (++b == _buckets.size()) return;
                it = _buckets[b].begin();
            }
        }
    }

    void clear() {
        for (Chain& chain : _buckets)
            chain.clear();
        _count = 0;
    }

    std::vector<Plain> order() const {
        std::vector<Plain> values;
        for (const Chain& chain : _buckets)
            values.insert(values.end(), chain.begin(), chain.end());
        return values;
    }

    std::size_t size() const { return _count; }
    std::size_t bucketCount() const { return _buckets.size(); }
    std::size_t count(uint32_t key) const {
        std::size_t n = 0;
        for (const Plain& x : _buckets[bucket(key)])
            n += x.first == key;
        return n;
    }

private:
    std::size_t bucket(uint32_t key, std::size_t n) const {
        return static_cast<uint32_t>(MixHash()(key)) % n;
    }
    std::size_t bucket(uint32_t key) const { return bucket(key, _buckets.size()); }

    std::vector<Chain> _buckets;
    std::size_t _count = 0;
    bool _multi;
};

template <bool Multi> std::vector<Plain> orderOf(const Table<Multi>& table) {
    std::vector<Plain> values;
    for (const Entry& e : table)
        values.emplace_back(e.first, e.second);
    return values;
}

template <bool Multi> void expectSame(const Table<Multi>& table, const Model& model) {
    ASSERT_EQ(table.size(), model.size());
    ASSERT_EQ(table.bucketCount(), model.bucketCount());
    ASSERT_EQ(orderOf(table), model.order());
}

// One long random run: single and range insertions, findOrInsert, erasures
// by key, by iterator and by range, copies, assignments and swaps, on a table
// that grows through many bucket counts.
template <bool Multi> void randomRun(uint32_t seed, std::size_t target) {
    std::mt19937 rng(seed);
    const uint32_t keyRange = Multi ? uint32_t(target / 4) : uint32_t(target * 3);
    auto randomKey = [&] { return uint32_t(rng() % keyRange); };
    auto chance = [&](uint32_t percent) { return rng() % 1000 < percent * 10; };

    Table<Multi> a;
    Table<Multi> b;
    Model ma(100, Multi), mb(100, Multi);
    uint32_t serial = 0;
    std::size_t copies = 0, lastBuckets = a.bucketCount();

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
                ASSERT_EQ(r.second, !m.first);
                ASSERT_EQ(r.first->second, m.second.second);
            }
        } else if (roll < 68) {
            if constexpr (Multi) {
                const Plain e(randomKey(), ++serial);
                a.insertEqualNoResize(Entry(e));
                ma.insertEqual(e, true);
            } else {
                const Plain e(randomKey(), ++serial);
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
            ASSERT_NO_FATAL_FAILURE(expectSame(a, ma));
            // Whole-table operations: rare, since they are linear.
            switch (copies++ % 4) {
            case 0: {
                Table<Multi> copy(a);
                Model mcopy = Model::copyOf(ma);
                ASSERT_NO_FATAL_FAILURE(expectSame(copy, mcopy));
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
        if (a.bucketCount() != lastBuckets || step % 4096 == 0) {
            lastBuckets = a.bucketCount();
            ASSERT_NO_FATAL_FAILURE(expectSame(a, ma));
        }
    }
    ASSERT_NO_FATAL_FAILURE(expectSame(a, ma));
    ASSERT_NO_FATAL_FAILURE(expectSame(b, mb));
    EXPECT_GT(copies, 4u);
    EXPECT_GE(a.bucketCount(), 196613u);
}

TEST(PoolHashTableModel, UniqueKeysLongRandomRun) {
    ASSERT_NO_FATAL_FAILURE(randomRun<false>(11, 150000));
}

TEST(PoolHashTableModel, MultiKeysLongRandomRun) {
    ASSERT_NO_FATAL_FAILURE(randomRun<true>(23, 150000));
}

// Tables on one manager that outlives them, next to tables that own theirs.
TEST(PoolHashTableModel, SharedManagerRun) {
    VornMemory::MemoryPoolManager shared;
    std::mt19937 rng(5);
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
        EXPECT_EQ(copy.pools().manager(), &shared);
        EXPECT_FALSE(copy.pools().owns());
        ASSERT_NO_FATAL_FAILURE(expectSame(copy, Model::copyOf(mx)));
        y = own;
        my.assign(mown);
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
