// Blocked, fixed-width and ragged containers against plain standard layouts.
// Run side by side in one program so the ratios come from one machine state.

#include "core/BlockedVectorStorage.h"
#include "core/CompressionData.h"
#include "core/FixedArray2dStorage.h"
#include "core/RaggedArray2dStorage.h"
#include "core/VectorStorage.h"
#include "geometry/Vector.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

// Live heap bytes, so that memory per Id can be reported.
namespace {
// Sum of the sizes asked of the operator new below and not yet given back. The 16 header bytes and
// malloc's own overhead are left out. It is a plain counter without locking, so a difference of
// two readings means something only while one thread allocates.
std::size_t liveBytes = 0;
constexpr std::size_t HEADER = 16; // keeps the payload 16-byte aligned
} // namespace

// Replaces the global operator new for the whole program, so the containers and the benchmark
// library are counted too. The size goes in front of the payload for the delete to find: a request
// for 24 bytes mallocs 40, adds 24 to liveBytes and returns the address 16 past the block's start.
void* operator new(std::size_t size) {
    void* p = std::malloc(size + HEADER);
    if (!p) throw std::bad_alloc();
    *static_cast<std::size_t*>(p) = size;
    liveBytes += size;
    return static_cast<char*>(p) + HEADER;
}
// Steps back over the header to reach both the recorded size and the address malloc returned. The
// pointer must therefore come from the operator new above, and HEADER must be the same in both.
void operator delete(void* p) noexcept {
    if (!p) return;
    char* base = static_cast<char*>(p) - HEADER;
    liveBytes -= *reinterpret_cast<std::size_t*>(base);
    std::free(base);
}
// The size passed in is ignored; the recorded one is subtracted, so both forms of delete keep the
// count balanced.
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

using namespace VornCore;

namespace {

using Point = Vector<3, double>;
constexpr unsigned POINTS = 10000000;
constexpr unsigned ROWS = 1000000;
constexpr unsigned WIDTH = 8;

// Values run from 1 to POINTS, the ids both point containers fill. The fixed seed and the single
// shared vector give every random benchmark the same order of reads.
const std::vector<std::uint32_t>& randomIndices() {
    static const std::vector<std::uint32_t> indices = [] {
        std::vector<std::uint32_t> v(POINTS);
        std::mt19937 rng(11);
        for (auto& i : v)
            i = 1 + rng() % POINTS;
        return v;
    }();
    return indices;
}

// Built on the first call and then shared by the benchmarks that read it. The storage is never
// deleted, so it stays allocated until the process ends.
BlockedVectorStorage<Point, 14>& blockedPoints() {
    static BlockedVectorStorage<Point, 14>* s = [] {
        auto* p = new BlockedVectorStorage<Point, 14>;
        p->resizeNoShrink(Id(int32_t(POINTS)));
        for (unsigned i = 1; i <= POINTS; ++i)
            (*p)[Id(int32_t(i))] = Point(i, 2.0 * i, 0.5 * i);
        return p;
    }();
    return *s;
}

std::vector<std::array<double, 3>>& plainPoints() {
    static std::vector<std::array<double, 3>> v = [] {
        // One element more than POINTS, so that the ids 1 to POINTS index it directly; element 0
        // is never read.
        std::vector<std::array<double, 3>> p(POINTS + 1);
        for (unsigned i = 1; i <= POINTS; ++i)
            p[i] = {double(i), 2.0 * i, 0.5 * i};
        return p;
    }();
    return v;
}

void BM_PointsSequential_Blocked(benchmark::State& state) {
    // Fetched before the loop, so that filling the container on first use is not timed.
    const auto& s = blockedPoints();
    for (auto _ : state) {
        double sum = 0;
        for (unsigned i = 1; i <= POINTS; ++i) {
            const Point& p = s[Id(int32_t(i))];
            sum += p.x + p.y + p.z;
        }
        // Without a use of the sum the compiler could drop the whole read loop.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * POINTS);
}

void BM_PointsSequential_StdVector(benchmark::State& state) {
    const auto& v = plainPoints();
    for (auto _ : state) {
        double sum = 0;
        for (unsigned i = 1; i <= POINTS; ++i) {
            const auto& p = v[i];
            sum += p[0] + p[1] + p[2];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * POINTS);
}

void BM_PointsRandom_Blocked(benchmark::State& state) {
    const auto& s = blockedPoints();
    const auto& indices = randomIndices();
    for (auto _ : state) {
        double sum = 0;
        // Reading the index vector is part of the time here and in the other random benchmarks, so
        // it weighs on each alike.
        for (std::uint32_t i : indices) {
            const Point& p = s[Id(int32_t(i))];
            sum += p.x + p.y + p.z;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * POINTS);
}

// The same reads through the blocked vector itself, without the Id.
void BM_PointsRandom_BlockedByIndex(benchmark::State& state) {
    const auto& data = blockedPoints().getData();
    const auto& indices = randomIndices();
    for (auto _ : state) {
        double sum = 0;
        for (std::uint32_t i : indices) {
            const Point& p = data[i];
            sum += p.x + p.y + p.z;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * POINTS);
}

void BM_PointsRandom_StdVector(benchmark::State& state) {
    const auto& v = plainPoints();
    const auto& indices = randomIndices();
    for (auto _ : state) {
        double sum = 0;
        for (std::uint32_t i : indices) {
            const auto& p = v[i];
            sum += p[0] + p[1] + p[2];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * POINTS);
}

// Rows of 8 ids: r * 8 + k.
inline Id idOf(unsigned r, unsigned k) { return Id(int32_t(r * WIDTH + k)); }

// Row r, counted from 0, is ids[offsets[r]] up to but not including ids[offsets[r + 1]]. The
// leading 0 gives the first row its start: after two rows of 8 the offsets are 0, 8, 16.
struct Csr {
    std::vector<std::uint32_t> offsets{0};
    std::vector<int32_t> ids;
};

// Each iteration builds a container, reads it through and destroys it, all of it timed. The build
// functors return a unique_ptr, hence the dereference for read.
template <class Build, class Read>
void rowsBenchmark(benchmark::State& state, Build build, Read read) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Point containers and indices kept by earlier benchmarks are still counted in liveBytes,
        // so only the growth since here belongs to the container. Buffers dropped while it grew
        // are already subtracted; spare capacity it still holds is included.
        const std::size_t start = liveBytes;
        auto container = build();
        bytes = liveBytes - start;
        benchmark::DoNotOptimize(read(*container));
    }
    state.counters["bytes_per_id"] = double(bytes) / (double(ROWS) * WIDTH);
    state.SetItemsProcessed(state.iterations() * ROWS);
}

// Grows the storage one row at a time. The row must exist before resizeRow gives it its 8 places,
// and its pointer is taken only after both resizes.
auto buildRagged = [] {
    auto s = std::make_unique<RaggedArray2dStorage<Id>>();
    auto& a = s->getArray();
    for (unsigned r = 1; r <= ROWS; ++r) {
        s->resizeNoShrink(Id(int32_t(r)));
        a.resizeRow(r, WIDTH);
        Id* p = a.getRowPointer(r);
        for (unsigned k = 0; k < WIDTH; ++k)
            p[k] = idOf(r, k);
    }
    return s;
};
auto readRagged = [](const RaggedArray2dStorage<Id>& s) {
    const auto& a = s.getArray();
    std::int64_t sum = 0;
    for (unsigned r = 1; r <= ROWS; ++r) {
        const Id* p = a.getRowPointer(r);
        // The length is asked of each row, where readFixed has a constant bound.
        for (unsigned k = 0, n = a.getRowSize(r); k < n; ++k)
            sum += p[k].getRaw();
    }
    return sum;
};

// The width is given once to the constructor, so no row needs sizing of its own.
auto buildFixed = [] {
    auto s = std::make_unique<FixedArray2dStorage<Id>>(WIDTH);
    auto& a = s->getArray();
    for (unsigned r = 1; r <= ROWS; ++r) {
        s->resizeNoShrink(Id(int32_t(r)));
        Id* p = a.getRowPointer(r);
        for (unsigned k = 0; k < WIDTH; ++k)
            p[k] = idOf(r, k);
    }
    return s;
};
auto readFixed = [](const FixedArray2dStorage<Id>& s) {
    const auto& a = s.getArray();
    std::int64_t sum = 0;
    for (unsigned r = 1; r <= ROWS; ++r) {
        const Id* p = a.getRowPointer(r);
        for (unsigned k = 0; k < WIDTH; ++k)
            sum += p[k].getRaw();
    }
    return sum;
};

// Nothing is reserved, so the regrowth of both vectors is part of the build time. The ids are
// those of rows 1 to ROWS, as in the other builders, but the rows are stored from 0.
auto buildCsr = [] {
    auto c = std::make_unique<Csr>();
    for (unsigned r = 1; r <= ROWS; ++r) {
        for (unsigned k = 0; k < WIDTH; ++k)
            c->ids.push_back(idOf(r, k).getRaw());
        c->offsets.push_back(std::uint32_t(c->ids.size()));
    }
    return c;
};
auto readCsr = [](const Csr& c) {
    // The ids run from 8 to 8000007 and add up to about 3.2 * 10^13, too much for 32 bits.
    std::int64_t sum = 0;
    for (unsigned r = 0; r < ROWS; ++r)
        for (std::uint32_t k = c.offsets[r]; k < c.offsets[r + 1]; ++k)
            sum += c.ids[k];
    return sum;
};

void BM_RowsWriteRead_Ragged(benchmark::State& state) {
    rowsBenchmark(state, buildRagged, readRagged);
}
void BM_RowsWriteRead_Fixed8(benchmark::State& state) {
    rowsBenchmark(state, buildFixed, readFixed);
}
void BM_RowsWriteRead_Csr(benchmark::State& state) { rowsBenchmark(state, buildCsr, readCsr); }

template <class Container, class Read>
void readOnly(benchmark::State& state, const Container& c, Read read) {
    for (auto _ : state)
        benchmark::DoNotOptimize(read(c));
    state.SetItemsProcessed(state.iterations() * ROWS);
}
void BM_RowsRead_Ragged(benchmark::State& state) {
    // The library may call this function several times while it settles the iteration count; the
    // static container is built once and outside the timed loop.
    static const auto s = buildRagged();
    readOnly(state, *s, readRagged);
}
void BM_RowsRead_Fixed8(benchmark::State& state) {
    static const auto s = buildFixed();
    readOnly(state, *s, readFixed);
}
void BM_RowsRead_Csr(benchmark::State& state) {
    static const auto c = buildCsr();
    readOnly(state, *c, readCsr);
}

// A reversing map is its own inverse, so the same storage is compressed again
// in every iteration.
const CompressionData& reversingMap() {
    static const CompressionData map = [] {
        CompressionData m;
        m.initialize(Id(int32_t(POINTS)), Id(int32_t(POINTS)));
        // Id 1 goes to 10000000, 2 to 9999999, and 10000000 back to 1, so every target is used
        // exactly once.
        for (unsigned i = 1; i <= POINTS; ++i)
            m.setCompressedId(Id(int32_t(i)), Id(int32_t(POINTS + 1 - i)));
        return m;
    }();
    return map;
}

template <class S> void compressBenchmark(benchmark::State& state, S& s) {
    // Works on its own copy, so the shared map stays as built whatever compress does with its
    // argument; copying is not timed.
    CompressionData map = reversingMap();
    for (auto _ : state)
        s.compress(map);
    state.SetItemsProcessed(state.iterations() * POINTS);
}

void BM_CompressReverse_BlockedInt(benchmark::State& state) {
    BlockedVectorStorage<int, 14> s;
    // Only sized, not filled: the benchmark times the moving of elements and never looks at their
    // values.
    s.resize(Id(int32_t(POINTS)));
    compressBenchmark(state, s);
}
void BM_CompressReverse_VectorStorageInt(benchmark::State& state) {
    VectorStorage<int> s;
    s.resize(Id(int32_t(POINTS)));
    compressBenchmark(state, s);
}
void BM_CompressReverse_BlockedPoint(benchmark::State& state) {
    BlockedVectorStorage<Point, 14> s;
    s.resize(Id(int32_t(POINTS)));
    compressBenchmark(state, s);
}
void BM_CompressReverse_VectorStoragePoint(benchmark::State& state) {
    VectorStorage<Point> s;
    s.resize(Id(int32_t(POINTS)));
    compressBenchmark(state, s);
}

} // namespace

BENCHMARK(BM_PointsSequential_Blocked)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointsSequential_StdVector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointsRandom_Blocked)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointsRandom_BlockedByIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointsRandom_StdVector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowsWriteRead_Ragged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowsWriteRead_Fixed8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowsWriteRead_Csr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowsRead_Ragged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowsRead_Fixed8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowsRead_Csr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompressReverse_BlockedInt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompressReverse_VectorStorageInt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompressReverse_BlockedPoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompressReverse_VectorStoragePoint)->Unit(benchmark::kMillisecond);
