// Side by side on the same 10^6 random keys: PoolHashTable keyed by Id,
// std::unordered_map<int, int> and, when abseil was found at configure time,
// absl::node_hash_map<int, int> (a node-based design like ours) and
// absl::flat_hash_map<int, int>: insertion, lookups (hits and misses),
// iteration and erasure, plus the bytes each holds per entry; and the floor
// of a chained miss (its bucket, then its head node) on a plain array.
#include "core/Id.h"
#include "core/PoolAllocator.h"
#include "core/PoolHashTable.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#if VORNCORE_BENCH_WITH_ABSL
#include <absl/container/flat_hash_map.h>
#include <absl/container/node_hash_map.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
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

// Counts the bytes a peer asks of its allocator (bytes_per_entry; the pooled
// table's figure is the bytes of its pools' blocks, old bucket arrays
// included, since pools keep their blocks).
std::size_t gCountedBytes = 0;
template <class T> struct CountingAllocator {
    using value_type = T;
    CountingAllocator() = default;
    template <class U> CountingAllocator(const CountingAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        gCountedBytes += n * sizeof(T);
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        gCountedBytes -= n * sizeof(T);
        std::allocator<T>().deallocate(p, n);
    }
    template <class U> bool operator==(const CountingAllocator<U>&) const noexcept { return true; }
    template <class U> bool operator!=(const CountingAllocator<U>&) const noexcept { return false; }
};
using CountedPair = CountingAllocator<std::pair<const int, int>>;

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

// What each peer needs beyond the common map interface: its key, its
// insertion, and its bytes per entry with the buckets or slots it ends with.
struct PoolPeer {
    using Map = PoolMap;
    static Id key(int32_t k) noexcept { return Id(k); }
    static void insert(Map& map, int32_t k, int value) { map.insertUnique(Entry(Id(k), value)); }
    static void memory(benchmark::State& state, const Map& map) {
        state.counters["bytes_per_entry"] = double(poolBytes(map)) / double(map.size());
        state.counters["buckets"] = map.bucketCount();
    }
};

// A map of the standard interface over int keys; `Counted` is the same map
// over the counting allocator.
template <class MapType, class CountedType> struct StandardPeer {
    using Map = MapType;
    static int32_t key(int32_t k) noexcept { return k; }
    static void insert(Map& map, int32_t k, int value) { map.emplace(k, value); }
    static void memory(benchmark::State& state, const Map&) {
        gCountedBytes = 0;
        CountedType counted;
        for (int32_t k : keys().present)
            counted.emplace(k, 0);
        state.counters["bytes_per_entry"] = double(gCountedBytes) / double(counted.size());
        state.counters["buckets"] = double(counted.bucket_count());
    }
};

using StdPeer =
    StandardPeer<std::unordered_map<int, int>,
                 std::unordered_map<int, int, std::hash<int>, std::equal_to<int>, CountedPair>>;
#if VORNCORE_BENCH_WITH_ABSL
using AbslNodePeer =
    StandardPeer<absl::node_hash_map<int, int>,
                 absl::node_hash_map<int, int, absl::Hash<int>, std::equal_to<int>, CountedPair>>;
using AbslFlatPeer =
    StandardPeer<absl::flat_hash_map<int, int>,
                 absl::flat_hash_map<int, int, absl::Hash<int>, std::equal_to<int>, CountedPair>>;
#endif

template <class Peer> std::unique_ptr<typename Peer::Map> filled() {
    std::unique_ptr<typename Peer::Map> map(new typename Peer::Map);
    int i = 0;
    for (int32_t k : keys().present)
        Peer::insert(*map, k, i++);
    return map;
}

template <class Peer> void BM_Insert(benchmark::State& state) {
    keys();
    for (auto _ : state) {
        auto map = filled<Peer>();
        benchmark::DoNotOptimize(map->size());
        state.PauseTiming();
        map.reset();
        state.ResumeTiming();
    }
    const std::size_t before = heapInUse();
    const auto map = filled<Peer>();
    state.counters["heap_bytes_per_entry"] = double(heapInUse() - before) / double(map->size());
    Peer::memory(state, *map);
    state.SetItemsProcessed(state.iterations() * kCount);
}

template <class Peer> void BM_FindHit(benchmark::State& state) {
    const auto map = filled<Peer>();
    for (auto _ : state) {
        long sum = 0;
        for (int32_t k : keys().lookup)
            sum += map->find(Peer::key(k))->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

template <class Peer> void BM_FindMiss(benchmark::State& state) {
    const auto map = filled<Peer>();
    for (auto _ : state) {
        long misses = 0;
        for (int32_t k : keys().absent)
            misses += map->find(Peer::key(k)) == map->end();
        benchmark::DoNotOptimize(misses);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

template <class Peer> void BM_Iterate(benchmark::State& state) {
    const auto map = filled<Peer>();
    for (auto _ : state) {
        long sum = 0;
        for (const auto& e : *map)
            sum += e.second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

template <class Peer> void BM_Erase(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto map = filled<Peer>();
        state.ResumeTiming();
        for (int32_t k : keys().lookup)
            map->erase(Peer::key(k));
        benchmark::DoNotOptimize(map->size());
        state.PauseTiming();
        map.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

// The loads a chained lookup cannot avoid, without the table's code: the
// same bucket count and the same heads (pointers to the table's own nodes)
// in a plain array, read for the absent keys. Bucket alone, then bucket and
// the head's key: a floor for BM_PoolFindMiss, which also walks the rest of
// each chain.
template <bool ReadHead> void BM_ChainFloorFindMiss(benchmark::State& state) {
    const auto map = filled<PoolPeer>();
    const uint32_t count = map->bucketCount();
    std::vector<const Entry*> heads(count, nullptr);
    for (const Entry& e : *map) {
        const Entry*& head = heads[uint32_t(Id::HashFcn()(e.first)) % count];
        if (head == nullptr) head = &e;
    }
    for (auto _ : state) {
        long misses = 0;
        for (int32_t k : keys().absent) {
            const Entry* head = heads[uint32_t(Id::HashFcn()(Id(k))) % count];
            if constexpr (ReadHead)
                misses += head == nullptr || !(head->first == Id(k));
            else
                misses += head == nullptr;
        }
        benchmark::DoNotOptimize(misses);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

// Each operation for every peer in turn, so that the figures to compare
// stand next to each other: BM_PoolInsert, BM_StdInsert, BM_AbslNodeInsert, ...
using Case = void (*)(benchmark::State&);
struct PeerCases {
    const char* name;
    Case insert, findHit, findMiss, iterate, erase;
};
template <class Peer> PeerCases casesOf(const char* name) {
    return {name,          BM_Insert<Peer>, BM_FindHit<Peer>, BM_FindMiss<Peer>, BM_Iterate<Peer>,
            BM_Erase<Peer>};
}

[[maybe_unused]] const bool registered = [] {
    const PeerCases peers[] = {casesOf<PoolPeer>("Pool"), casesOf<StdPeer>("Std"),
#if VORNCORE_BENCH_WITH_ABSL
                               casesOf<AbslNodePeer>("AbslNode"), casesOf<AbslFlatPeer>("AbslFlat")
#endif
    };
    const std::pair<const char*, Case PeerCases::*> operations[] = {
        {"Insert", &PeerCases::insert},
        {"FindHit", &PeerCases::findHit},
        {"FindMiss", &PeerCases::findMiss},
        {"Iterate", &PeerCases::iterate},
        {"Erase", &PeerCases::erase}};
    for (const auto& operation : operations)
        for (const PeerCases& peer : peers)
            benchmark::RegisterBenchmark((std::string("BM_") + peer.name + operation.first).c_str(),
                                         peer.*operation.second)
                ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ChainFloorBucketFindMiss", BM_ChainFloorFindMiss<false>)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ChainFloorHeadFindMiss", BM_ChainFloorFindMiss<true>)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
