// Side by side: a vertex DupToOrigMap against a union-find with offsets over
// std::vector<uint32_t>, on 10^5 and 10^6 pairs. Groups of 2 to 8 shuffled
// ids: most are stars under the three shifts (the original and duplicates
// under transform 0, +-1, +-2 or +-3); some are two in-place stars joined by a
// pair between duplicates, which merges them. Every pair is added, then every
// id is resolved: the map fills its group with the transform of each member,
// the union-find finds the root and walks the member ring with each
// member's offset. per_pair is the time per pair.
#include "interface_maps/DupToOrigMap.h"
#include "interface_maps/TransformTable.h"
#include "platform/MemoryPool.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

namespace {

struct Pair {
    uint32_t dup, orig;
    int32_t transform;
};

struct Workload {
    std::vector<Pair> pairs;
    std::vector<uint32_t> ids; // every id of a pair, shuffled
    uint32_t maxId = 0;
};

const Workload& workload(std::size_t count) {
    static std::map<std::size_t, Workload> made;
    auto found = made.find(count);
    if (found != made.end()) return found->second;
    Workload w;
    std::mt19937 rng{static_cast<uint32_t>(count)};
    std::vector<uint32_t> pool(count * 2);
    std::iota(pool.begin(), pool.end(), 1u);
    std::shuffle(pool.begin(), pool.end(), rng);
    std::size_t next = 0;
    std::vector<Pair> joins;
    while (w.pairs.size() + joins.size() < count) {
        const std::size_t size = 2 + rng() % 7;
        if (next + size > pool.size()) break;
        const uint32_t* g = &pool[next];
        next += size;
        if (size >= 4 && rng() % 10 < 3) {
            // Two in-place stars, joined duplicate to duplicate.
            const std::size_t half = size / 2;
            for (std::size_t i = 1; i < half; ++i)
                w.pairs.push_back({g[i], g[0], 0});
            for (std::size_t i = half + 1; i < size; ++i)
                w.pairs.push_back({g[i], g[half], 0});
            joins.push_back({g[1], g[half + 1], 0});
        } else {
            for (std::size_t i = 1; i < size; ++i)
                w.pairs.push_back({g[i], g[0], int32_t(rng() % 7) - 3});
        }
    }
    std::shuffle(w.pairs.begin(), w.pairs.end(), rng);
    std::shuffle(joins.begin(), joins.end(), rng);
    w.pairs.insert(w.pairs.end(), joins.begin(), joins.end());
    w.pairs.resize(std::min(w.pairs.size(), count));
    for (const Pair& p : w.pairs) {
        w.ids.push_back(p.dup);
        w.ids.push_back(p.orig);
        w.maxId = std::max({w.maxId, p.dup, p.orig});
    }
    std::sort(w.ids.begin(), w.ids.end());
    w.ids.erase(std::unique(w.ids.begin(), w.ids.end()), w.ids.end());
    std::shuffle(w.ids.begin(), w.ids.end(), rng);
    return made.emplace(count, std::move(w)).first->second;
}

struct MapUnderTest {
    MapUnderTest() : vertex(pools, true, 0, &table) {
        for (int axis = 0; axis < 3; ++axis) {
            TransformationMatrix m = TransformationMatrix::identity();
            m(axis, 3) = 1;
            table.add(VornCore::TransformTable::Record(m));
        }
    }
    VornMemory::MemoryPoolManager pools;
    VornCore::TransformTable table;
    VornCore::DupToOrigMap vertex;
};

// The number of merges.
uint64_t addAll(MapUnderTest& m, const Workload& w) {
    uint64_t merges = 0;
    for (const Pair& p : w.pairs)
        merges += m.vertex.addDuplicate(p.dup, p.orig, p.transform) == 2;
    return merges;
}

uint64_t resolveAll(MapUnderTest& m, const Workload& w) {
    uint64_t sum = 0;
    for (uint32_t id : w.ids) {
        sum += m.vertex.resolve(id, false);
        for (const auto& member : m.vertex.resolved())
            sum += uint64_t(member.transform & 0xff);
    }
    return sum;
}

// Weighted union-find with path halving; each id holds its offset (a shift
// on the lattice of the three translations) relative to its parent, and a
// ring through the members of its set.
class UnionFind {
public:
    explicit UnionFind(uint32_t maxId)
        : _parent(maxId + 1), _size(maxId + 1, 1), _ring(maxId + 1), _offset(maxId + 1) {
        std::iota(_parent.begin(), _parent.end(), 0u);
        std::iota(_ring.begin(), _ring.end(), 0u);
    }

    // Root of x, with x's offset relative to it.
    uint32_t find(uint32_t x, std::array<int32_t, 3>& offset) {
        offset = {0, 0, 0};
        // Halve the path first, then sum the offsets along what is left.
        uint32_t y = x;
        while (_parent[y] != y) {
            const uint32_t p = _parent[y];
            if (_parent[p] != p) {
                for (int k = 0; k < 3; ++k)
                    _offset[y][k] += _offset[p][k];
                _parent[y] = _parent[p];
            }
            y = _parent[y];
        }
        for (y = x; _parent[y] != y; y = _parent[y])
            for (int k = 0; k < 3; ++k)
                offset[k] += _offset[y][k];
        return y;
    }

    // dup = orig + shift(t).
    void unite(uint32_t dup, uint32_t orig, int32_t t) {
        std::array<int32_t, 3> od, oo;
        uint32_t a = find(dup, od), b = find(orig, oo);
        if (a == b) return;
        std::array<int32_t, 3> shift{0, 0, 0};
        if (t != 0) shift[std::abs(t) - 1] = t > 0 ? 1 : -1;
        // point(a) = point(dup) - od = point(orig) + shift - od = point(b) + oo + shift - od.
        std::array<int32_t, 3> rel;
        for (int k = 0; k < 3; ++k)
            rel[k] = oo[k] + shift[k] - od[k];
        if (_size[a] > _size[b]) {
            std::swap(a, b);
            for (int32_t& r : rel)
                r = -r;
        }
        _parent[a] = b;
        _offset[a] = rel;
        _size[b] += _size[a];
        std::swap(_ring[a], _ring[b]);
    }

    // The smallest member of x's set, summing every member's offset
    // relative to x as the map's resolution gives each its transform.
    uint64_t resolve(uint32_t x) {
        std::array<int32_t, 3> base, other;
        find(x, base);
        uint32_t smallest = x;
        uint64_t sum = 0;
        uint32_t m = x;
        do {
            find(m, other);
            smallest = std::min(smallest, m);
            sum += uint32_t(base[0] - other[0] + base[1] - other[1] + base[2] - other[2]) & 0xff;
            m = _ring[m];
        } while (m != x);
        return sum + smallest;
    }

private:
    std::vector<uint32_t> _parent, _size, _ring;
    std::vector<std::array<int32_t, 3>> _offset;
};

void BM_MapAddAndResolve(benchmark::State& state) {
    const Workload& w = workload(std::size_t(state.range(0)));
    std::size_t records = 0;
    uint64_t merges = 0;
    for (auto _ : state) {
        auto m = std::make_unique<MapUnderTest>();
        merges = addAll(*m, w);
        benchmark::DoNotOptimize(merges);
        benchmark::DoNotOptimize(resolveAll(*m, w));
        state.PauseTiming();
        records = m->table.size();
        if (records >= 128) {
            std::fprintf(stderr, "the workload outgrew the transform table\n");
            std::abort();
        }
        m.reset();
        state.ResumeTiming();
    }
    state.counters["pairs"] = double(w.pairs.size());
    state.counters["records"] = double(records);
    state.counters["merges"] = double(merges);
    state.counters["per_pair"] =
        benchmark::Counter(double(w.pairs.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

void BM_UnionFindAddAndResolve(benchmark::State& state) {
    const Workload& w = workload(std::size_t(state.range(0)));
    for (auto _ : state) {
        auto uf = std::make_unique<UnionFind>(w.maxId);
        for (const Pair& p : w.pairs)
            uf->unite(p.dup, p.orig, p.transform);
        uint64_t sum = 0;
        for (uint32_t id : w.ids)
            sum += uf->resolve(id);
        benchmark::DoNotOptimize(sum);
        state.PauseTiming();
        uf.reset();
        state.ResumeTiming();
    }
    state.counters["pairs"] = double(w.pairs.size());
    state.counters["per_pair"] =
        benchmark::Counter(double(w.pairs.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

// The two phases of the map apart: adding, and resolving a filled map.
void BM_MapAdd(benchmark::State& state) {
    const Workload& w = workload(std::size_t(state.range(0)));
    for (auto _ : state) {
        auto m = std::make_unique<MapUnderTest>();
        benchmark::DoNotOptimize(addAll(*m, w));
        state.PauseTiming();
        m.reset();
        state.ResumeTiming();
    }
    state.counters["per_pair"] =
        benchmark::Counter(double(w.pairs.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

void BM_MapResolve(benchmark::State& state) {
    const Workload& w = workload(std::size_t(state.range(0)));
    MapUnderTest m;
    addAll(m, w);
    for (auto _ : state)
        benchmark::DoNotOptimize(resolveAll(m, w));
    state.counters["per_pair"] =
        benchmark::Counter(double(w.pairs.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

BENCHMARK(BM_MapAddAndResolve)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnionFindAddAndResolve)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapAdd)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapResolve)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
