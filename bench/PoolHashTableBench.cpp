// Side by side: PoolHashTable keyed by Id against std::unordered_map<int,int>
// with 10^6 random keys: insertion, lookups (hits and misses), iteration and
// erasure, plus the bytes each holds per entry.
#include "core/Id.h"
#include "core/PoolAllocator.h"
#include "core/PoolHashTable.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

using VornCore::Id;

namespace {

constexpr std::size_t kCount = 1000000;

using Entry = std::pair<const Id, int>;
using PoolMap = VornCore::PoolHashTable<Entry, Id, Id::HashFcn, VornCore::SelectFirst<Entry>,
                                        Id::EqualKey, VornCore::PoolAllocator<Entry>>;

// Counts the bytes the standard map asks for (bytes_per_entry; the pooled
// table's figure is the bytes of its pools' blocks, old bucket arrays
// included, since pools keep their blocks).
std::size_t gStdBytes = 0;
template <class T> struct CountingAllocator {
    using value_type = T;
    CountingAllocator() = default;
    template <class U> CountingAllocator(const CountingAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        gStdBytes += n * sizeof(T);
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        gStdBytes -= n * sizeof(T);
        std::allocator<T>().deallocate(p, n);
    }
    template <class U> bool operator==(const CountingAllocator<U>&) const noexcept { return true; }
    template <class U> bool operator!=(const CountingAllocator<U>&) const noexcept { return false; }
};
using StdMap = std::unordered_map<int, int>;
using CountedStdMap = std::unordered_map<int, int, std::hash<int>, std::equal_to<int>,
                                         CountingAllocator<std::pair<const int, int>>>;

struct Keys {
    std::vector<int32_t> present; // insertion order
    std::vector<int32_t> lookup;  // the same keys, shuffled
    std::vector<int32_t> absent;
};

const Keys& keys() {
    static const Keys k = [] {
        Keys out;
        std::mt19937 rng(42);
        std::uniform_int_distribution<int32_t> dist(1, 0x7ffffffe);
        std::unordered_set<int32_t> seen;
        while (out.present.size() < kCount) {
            const int32_t v = dist(rng);
            if (seen.insert(v).second) out.present.push_back(v);
        }
        while (out.absent.size() < kCount) {
            const int32_t v = dist(rng);
            if (!seen.count(v)) out.absent.push_back(v);
        }
        out.lookup = out.present;
        std::shuffle(out.lookup.begin(), out.lookup.end(), rng);
        return out;
    }();
    return k;
}

std::unique_ptr<PoolMap> filledPool() {
    std::unique_ptr<PoolMap> map(new PoolMap);
    int i = 0;
    for (int32_t k : keys().present)
        map->insertUnique(Entry(Id(k), i++));
    return map;
}

std::unique_ptr<StdMap> filledStd() {
    std::unique_ptr<StdMap> map(new StdMap);
    int i = 0;
    for (int32_t k : keys().present)
        map->emplace(k, i++);
    return map;
}

// Bytes the heap hands out, chunk overheads and mappings included.
std::size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

std::size_t poolBytes(const PoolMap& map) {
    std::size_t bytes = 0;
    for (const auto& entry : map.pools().manager()->_poolsBySize) {
        const VornMemory::MemoryPool& pool = *entry.second;
        void* block = pool._firstBlock;
        std::size_t size = pool._firstBlockSize;
        while (block) {
            bytes += size;
            const auto* trailer = reinterpret_cast<const VornMemory::MemoryPool::BlockTrailer*>(
                static_cast<char*>(block) + size - sizeof(VornMemory::MemoryPool::BlockTrailer));
            block = trailer->nextBlock;
            size = trailer->nextBlockSize;
        }
    }
    return bytes;
}

void BM_PoolInsert(benchmark::State& state) {
    keys();
    for (auto _ : state) {
        auto map = filledPool();
        benchmark::DoNotOptimize(map->size());
        state.PauseTiming();
        map.reset();
        state.ResumeTiming();
    }
    const std::size_t before = heapInUse();
    const auto map = filledPool();
    state.counters["bytes_per_entry"] = double(poolBytes(*map)) / double(map->size());
    state.counters["heap_bytes_per_entry"] = double(heapInUse() - before) / double(map->size());
    state.counters["buckets"] = map->bucketCount();
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_StdInsert(benchmark::State& state) {
    keys();
    for (auto _ : state) {
        auto map = filledStd();
        benchmark::DoNotOptimize(map->size());
        state.PauseTiming();
        map.reset();
        state.ResumeTiming();
    }
    gStdBytes = 0;
    {
        const std::size_t before = heapInUse();
        CountedStdMap counted;
        for (int32_t k : keys().present)
            counted.emplace(k, 0);
        state.counters["bytes_per_entry"] = double(gStdBytes) / double(counted.size());
        state.counters["heap_bytes_per_entry"] =
            double(heapInUse() - before) / double(counted.size());
        state.counters["buckets"] = double(counted.bucket_count());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_PoolFindHit(benchmark::State& state) {
    const auto map = filledPool();
    for (auto _ : state) {
        long sum = 0;
        for (int32_t k : keys().lookup)
            sum += map->find(Id(k))->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_StdFindHit(benchmark::State& state) {
    const auto map = filledStd();
    for (auto _ : state) {
        long sum = 0;
        for (int32_t k : keys().lookup)
            sum += map->find(k)->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_PoolFindMiss(benchmark::State& state) {
    const auto map = filledPool();
    for (auto _ : state) {
        long misses = 0;
        for (int32_t k : keys().absent)
            misses += map->find(Id(k)) == map->end();
        benchmark::DoNotOptimize(misses);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_StdFindMiss(benchmark::State& state) {
    const auto map = filledStd();
    for (auto _ : state) {
        long misses = 0;
        for (int32_t k : keys().absent)
            misses += map->find(k) == map->end();
        benchmark::DoNotOptimize(misses);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_PoolIterate(benchmark::State& state) {
    const auto map = filledPool();
    for (auto _ : state) {
        long sum = 0;
        for (const Entry& e : *map)
            sum += e.second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_StdIterate(benchmark::State& state) {
    const auto map = filledStd();
    for (auto _ : state) {
        long sum = 0;
        for (const auto& e : *map)
            sum += e.second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_PoolErase(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto map = filledPool();
        state.ResumeTiming();
        for (int32_t k : keys().lookup)
            map->erase(Id(k));
        benchmark::DoNotOptimize(map->size());
        state.PauseTiming();
        map.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_StdErase(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto map = filledStd();
        state.ResumeTiming();
        for (int32_t k : keys().lookup)
            map->erase(k);
        benchmark::DoNotOptimize(map->size());
        state.PauseTiming();
        map.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

BENCHMARK(BM_PoolInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PoolFindHit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdFindHit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PoolFindMiss)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdFindMiss)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PoolIterate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdIterate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PoolErase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdErase)->Unit(benchmark::kMillisecond);

} // namespace
