// Side by side: VectorStorage<int>::set against std::vector<int>::push_back,
// and Id hashing and comparison against plain int.
#include "core/Id.h"
#include "core/VectorStorage.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

using VornCore::Id;
using VornCore::VectorStorage;

namespace {

// 2^20 = 1048576 elements per pass.
constexpr int kCount = 1 << 20;

// The storage is created inside the timed loop, so its growth from empty is part of the
// measurement.
void BM_VectorStorageSetAscending(benchmark::State& state) {
    for (auto _ : state) {
        VectorStorage<int> s;
        for (int i = 1; i <= kCount; ++i)
            s.set(Id(i), i);
        benchmark::DoNotOptimize(s[Id(kCount)]);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_VectorStorageSetAscending);

void BM_StdVectorPushBack(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<int> v;
        // Fills slot 0, so that value i lands at index i, matching the ids from 1 above. Nothing
        // is reserved, so reallocations are timed here too.
        v.push_back(0);
        for (int i = 1; i <= kCount; ++i)
            v.push_back(i);
        benchmark::DoNotOptimize(v.back());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_StdVectorPushBack);

// The remainder lies in 0 to 2000000, so values run from -1000000 to 1000000, zero included. The
// fixed seed gives both hash benchmarks the same sequence.
std::vector<int32_t> randomValues() {
    std::mt19937 rng(1);
    std::vector<int32_t> v(kCount);
    for (auto& x : v)
        x = int32_t(rng() % 2000001) - 1000000;
    return v;
}

void BM_IdHashAndCompare(benchmark::State& state) {
    const std::vector<int32_t> raw = randomValues();
    // Converted before timing starts, so the loop measures just hashing and comparing.
    const std::vector<Id> ids(raw.begin(), raw.end());
    Id::HashFcn hash;
    for (auto _ : state) {
        uint32_t acc = 0;
        // Starts at 1 because each element is compared with its predecessor. The accumulator is
        // unsigned, so overflow wraps harmlessly.
        for (int i = 1; i < kCount; ++i)
            acc += uint32_t(hash(ids[i])) + (ids[i] < ids[i - 1]) + (ids[i] == ids[i - 1]);
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_IdHashAndCompare);

// The same work on plain ints, magnitudes included, as the baseline.
void BM_IntHashAndCompare(benchmark::State& state) {
    const std::vector<int32_t> raw = randomValues();
    for (auto _ : state) {
        uint32_t acc = 0;
        for (int i = 1; i < kCount; ++i) {
            // Signs are dropped before comparing: -5 next to 5 counts as equal. The value range
            // keeps std::abs away from the one int it can't negate.
            const uint32_t a = uint32_t(std::abs(raw[i])), b = uint32_t(std::abs(raw[i - 1]));
            acc += a + (a < b) + (a == b);
        }
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_IntHashAndCompare);

} // namespace
