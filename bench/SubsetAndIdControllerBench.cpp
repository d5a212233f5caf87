// Side by side:
// - Subset::compressMaster of 10^6 random distinct ids below 4*10^6, in each
//   mode, against the same numbering into a std::vector<int32_t> map from a
//   std::unordered_set<int32_t> (SET) or a std::vector<bool> (VECTOR). Both
//   sides allocate their map; the master's conversion into {1..n} is part
//   of compressMaster and has no counterpart in the baselines.
// - IdController at n = 10^6 and 2*10^6: draw n ids, release every second
//   one (shuffled) in one batch, draw n again; and mark n random ids of a
//   fresh controller by get(Subset), then draw n. Against a std::vector<bool>
//   allocator with a lowest-free cursor. The counter time_per_id is the time
//   per n ids (the whole scenario divided by n), for comparing the
//   two sizes.
#include "container/IdController.h"
#include "container/Subset.h"
#include "container/SubsetIterator.h"
#include "core/CompressionData.h"
#include "core/Id.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <unordered_set>
#include <vector>

using VornCore::CompressionData;
using VornCore::Id;
using VornCore::IdController;
using VornCore::Subset;

namespace {

constexpr std::size_t kMasterCount = 1000000;
constexpr int32_t kMasterRange = 4000000;

// Distinct random ids in [1, range), in drawing order.
std::vector<int32_t> distinctIds(std::size_t count, int32_t range, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int32_t> dist(1, range - 1);
    std::vector<bool> seen(std::size_t(range), false);
    std::vector<int32_t> out;
    out.reserve(count);
    while (out.size() < count) {
        const int32_t v = dist(rng);
        if (!seen[std::size_t(v)]) {
            seen[std::size_t(v)] = true;
            out.push_back(v);
        }
    }
    return out;
}

const std::vector<int32_t>& masterIds() {
    static const std::vector<int32_t> ids = distinctIds(kMasterCount, kMasterRange, 42);
    return ids;
}

const Subset& masterSource(Subset::Mode mode) {
    static const std::unique_ptr<Subset> sets[2] = {
        [] {
            auto s = std::make_unique<Subset>(Subset::SET);
            for (int32_t v : masterIds())
                s->add(Id(v));
            return s;
        }(),
        [] {
            auto s = std::make_unique<Subset>(Subset::VECTOR);
            for (int32_t v : masterIds())
                s->add(Id(v));
            return s;
        }()};
    return *sets[mode == Subset::SET ? 0 : 1];
}

void compressMaster(benchmark::State& state, Subset::Mode mode) {
    const Subset& source = masterSource(mode);
    for (auto _ : state) {
        state.PauseTiming();
        auto master = std::make_unique<Subset>(Subset::VECTOR);
        *master = source; // assignment keeps the walk of a grown table
        CompressionData map;
        state.ResumeTiming();
        master->compressMaster(map);
        benchmark::DoNotOptimize(map.getMaxCompressedId());
        state.PauseTiming();
        master.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kMasterCount));
}

void BM_CompressMasterSet(benchmark::State& state) { compressMaster(state, Subset::SET); }
void BM_CompressMasterVector(benchmark::State& state) { compressMaster(state, Subset::VECTOR); }

void BM_BaselineNumberUnorderedSet(benchmark::State& state) {
    std::unordered_set<int32_t> set(masterIds().begin(), masterIds().end());
    const int32_t maximum = *std::max_element(masterIds().begin(), masterIds().end());
    for (auto _ : state) {
        std::vector<int32_t> map(std::size_t(maximum) + 1, INT32_MAX);
        int32_t k = 0;
        for (int32_t v : set)
            map[std::size_t(v)] = ++k;
        benchmark::DoNotOptimize(map.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kMasterCount));
}

void BM_BaselineNumberVectorBool(benchmark::State& state) {
    const int32_t maximum = *std::max_element(masterIds().begin(), masterIds().end());
    std::vector<bool> bits(std::size_t(maximum) + 1, false);
    for (int32_t v : masterIds())
        bits[std::size_t(v)] = true;
    for (auto _ : state) {
        std::vector<int32_t> map(std::size_t(maximum) + 1, INT32_MAX);
        int32_t k = 0;
        for (std::size_t i = 0; i < bits.size(); ++i)
            if (bits[i]) map[i] = ++k;
        benchmark::DoNotOptimize(map.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kMasterCount));
}

// The bitmap allocator: the lowest free id by a cursor that only a release
// moves down.
class BitmapAllocator {
public:
    int32_t getNext() {
        while (_cursor < _used.size() && _used[_cursor])
            ++_cursor;
        if (_cursor == _used.size()) _used.push_back(false);
        _used[_cursor] = true;
        return int32_t(_cursor++);
    }
    void get(int32_t id) {
        if (std::size_t(id) >= _used.size()) _used.resize(std::size_t(id) + 1, false);
        _used[std::size_t(id)] = true;
    }
    void put(int32_t id) {
        _used[std::size_t(id)] = false;
        _cursor = std::min(_cursor, std::size_t(id));
    }

private:
    std::vector<bool> _used = std::vector<bool>(1, true); // id 0 is never free
    std::size_t _cursor = 1;
};

// Every second id of 1..n, shuffled.
std::vector<int32_t> releases(std::size_t n) {
    std::vector<int32_t> ids;
    for (std::size_t i = 2; i <= n; i += 2)
        ids.push_back(int32_t(i));
    std::mt19937 rng(7);
    std::shuffle(ids.begin(), ids.end(), rng);
    return ids;
}

// Seconds per id of n, over the timed part of every iteration.
void perId(benchmark::State& state, std::size_t n) {
    state.counters["time_per_id"] =
        benchmark::Counter(double(state.iterations()) * double(n),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <class Allocator> void drawReleaseDraw(benchmark::State& state) {
    const std::size_t n = std::size_t(state.range(0));
    const std::vector<int32_t> released = releases(n);
    for (auto _ : state) {
        state.PauseTiming();
        auto a = std::make_unique<Allocator>();
        state.ResumeTiming();
        int64_t sum = 0;
        for (std::size_t i = 0; i < n; ++i)
            sum += a->getNext().getRaw();
        for (int32_t id : released)
            a->put(Id(id));
        for (std::size_t i = 0; i < n; ++i)
            sum += a->getNext().getRaw();
        benchmark::DoNotOptimize(sum);
        state.PauseTiming();
        a.reset();
        state.ResumeTiming();
    }
    perId(state, n);
}

// The bitmap allocator behind the same calls.
struct BitmapAdapter {
    BitmapAllocator bits;
    struct Raw {
        int32_t value;
        int32_t getRaw() const { return value; }
    };
    Raw getNext() { return {bits.getNext()}; }
    void put(Id id) { bits.put(id.getRaw()); }
};

void BM_IdControllerDrawReleaseDraw(benchmark::State& state) {
    drawReleaseDraw<IdController>(state);
}
void BM_BitmapDrawReleaseDraw(benchmark::State& state) { drawReleaseDraw<BitmapAdapter>(state); }

const Subset& marked(std::size_t n) {
    static std::unique_ptr<Subset> sets[3];
    std::unique_ptr<Subset>& s = sets[n / 1000000];
    if (!s) {
        s = std::make_unique<Subset>(Subset::VECTOR);
        for (int32_t v : distinctIds(n, int32_t(2 * n), 9))
            s->add(Id(v));
    }
    return *s;
}

void BM_IdControllerMarkDraw(benchmark::State& state) {
    const std::size_t n = std::size_t(state.range(0));
    const Subset& s = marked(n);
    for (auto _ : state) {
        state.PauseTiming();
        auto c = std::make_unique<IdController>();
        state.ResumeTiming();
        c->get(s);
        int64_t sum = 0;
        for (std::size_t i = 0; i < n; ++i)
            sum += c->getNext().getRaw();
        benchmark::DoNotOptimize(sum);
        state.PauseTiming();
        c.reset();
        state.ResumeTiming();
    }
    perId(state, n);
}

void BM_BitmapMarkDraw(benchmark::State& state) {
    const std::size_t n = std::size_t(state.range(0));
    const Subset& s = marked(n);
    for (auto _ : state) {
        state.PauseTiming();
        auto a = std::make_unique<BitmapAllocator>();
        state.ResumeTiming();
        for (VornCore::SubsetIterator it = s.begin(); it != s.end(); ++it)
            a->get((*it).getRaw());
        int64_t sum = 0;
        for (std::size_t i = 0; i < n; ++i)
            sum += a->getNext();
        benchmark::DoNotOptimize(sum);
        state.PauseTiming();
        a.reset();
        state.ResumeTiming();
    }
    perId(state, n);
}

} // namespace

BENCHMARK(BM_CompressMasterSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineNumberUnorderedSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompressMasterVector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineNumberVectorBool)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdControllerDrawReleaseDraw)
    ->Arg(1000000)
    ->Arg(2000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BitmapDrawReleaseDraw)->Arg(1000000)->Arg(2000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdControllerMarkDraw)->Arg(1000000)->Arg(2000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BitmapMarkDraw)->Arg(1000000)->Arg(2000000)->Unit(benchmark::kMillisecond);
