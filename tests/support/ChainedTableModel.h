#ifndef VORNCORE_TESTS_SUPPORT_CHAINEDTABLEMODEL_H
#define VORNCORE_TESTS_SUPPORT_CHAINEDTABLEMODEL_H

// A small model of the pooled chained table, written from its rules rather
// than from its code: a vector of buckets, each a list from its head, the
// prime list, growth before every insertion, new keys at the head, equal keys
// behind the first of their run, copies into nextPrime(count) buckets and
// assignment keeping the bucket count. Keys and values are uint32_t; `Hash`
// maps a key to the table's int hash, reduced as uint32_t.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <list>
#include <utility>
#include <vector>

namespace VornTest {

using ModelEntry = std::pair<uint32_t, uint32_t>; // key, serial or value

inline constexpr uint32_t kTablePrimes[] = {
    53u,        97u,        193u,       389u,       769u,        1543u,       3079u,
    6151u,      12289u,     24593u,     49157u,     98317u,      196613u,     393241u,
    786433u,    1572869u,   3145739u,   6291469u,   12582917u,   25165843u,   50331653u,
    100663319u, 201326611u, 402653189u, 805306457u, 1610612741u, 3221225473u, 4294967291u};

inline uint32_t modelNextPrime(uint64_t n) {
    for (uint32_t p : kTablePrimes)
        if (p >= n) return p;
    return 4294967291u;
}

template <class Hash> class ChainedTableModel {
public:
    using Chain = std::list<ModelEntry>;

    ChainedTableModel(uint64_t hint, bool multi) : _buckets(modelNextPrime(hint)), _multi(multi) {}

    static ChainedTableModel copyOf(const ChainedTableModel& source) {
        ChainedTableModel copy(source._count, source._multi);
        copy.insertRange(source.order());
        return copy;
    }

    void assign(const ChainedTableModel& source) {
        if (this == &source) return;
        clear();
        insertRange(source.order());
    }

    static void swap(ChainedTableModel& a, ChainedTableModel& b) {
        ChainedTableModel t = copyOf(a);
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
    std::pair<bool, ModelEntry> insertUnique(ModelEntry e, bool noResize = false) {
        if (!noResize) grow(_count + 1);
        Chain& chain = _buckets[bucket(e.first)];
        for (const ModelEntry& x : chain)
            if (x.first == e.first) return {true, x};
        chain.push_front(e);
        ++_count;
        return {false, e};
    }

    void insertEqual(ModelEntry e, bool noResize = false) {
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

    uint32_t& findOrInsert(ModelEntry e) {
        grow(_count + 1);
        Chain& chain = _buckets[bucket(e.first)];
        for (ModelEntry& x : chain)
            if (x.first == e.first) return x.second;
        chain.push_front(e);
        ++_count;
        return chain.front().second;
    }

    void insertRange(const std::vector<ModelEntry>& values) {
        grow(_count + values.size());
        for (const ModelEntry& e : values) {
            if (_multi)
                insertEqual(e, true);
            else
                insertUnique(e, true);
        }
    }

    std::size_t eraseKey(uint32_t key) {
        Chain& chain = _buckets[bucket(key)];
        const std::size_t before = chain.size();
        chain.remove_if([key](const ModelEntry& x) { return x.first == key; });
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

    std::vector<ModelEntry> order() const {
        std::vector<ModelEntry> values;
        for (const Chain& chain : _buckets)
            values.insert(values.end(), chain.begin(), chain.end());
        return values;
    }

    std::size_t size() const { return _count; }
    std::size_t bucketCount() const { return _buckets.size(); }
    std::size_t count(uint32_t key) const {
        std::size_t n = 0;
        for (const ModelEntry& x : _buckets[bucket(key)])
            n += x.first == key;
        return n;
    }

private:
    std::size_t bucket(uint32_t key, std::size_t n) const {
        return static_cast<uint32_t>(Hash()(key)) % n;
    }
    std::size_t bucket(uint32_t key) const { return bucket(key, _buckets.size()); }

    std::vector<Chain> _buckets;
    std::size_t _count = 0;
    bool _multi;
};

} // namespace VornTest

#endif
