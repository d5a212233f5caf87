// Side by side: storing 10^6 hexahedra through setCtoV and reading every row
// back, ragged and 8-wide fixed, against a CSR baseline of the same rows
// (offsets plus one flat id array); and the ragged-to-fixed conversion
// against copying the CSR rows into a dense 8-wide table.
#include "core/Id.h"
#include "topology/CellTopology.h"
#include "topology/ConstTopologyData.h"
#include "topology/TopologyData.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

using VornCore::CellTopology;
using VornCore::ConstCellVertices;
using VornCore::Id;
using VornCore::TopologyData;

namespace {

// Both layouts are filled from the same generated rows: one fill writes through setCtoV, the other
// appends to a Csr, so their timings and sums are comparable. Cell ids run from 1 to kCells in
// both, and the Csr keeps an empty row 0 so that a cell id indexes it directly. The write
// benchmarks build a new container in each iteration, while the read benchmarks fill once before
// the loop and time only readAll. The storage mode is chosen before the fill for the fixed runs
// and after it for the conversion.
constexpr int kCells = 1000000;
constexpr int kWidth = 8;

// The vertices of cell c: a structured-looking but scattered pattern.
void hexVertices(int c, int* v) {
    // The product reaches about 7.9 * 10^9 at the last cell, beyond 32 bits, hence int64_t. The
    // base stays in 1..900000, so ids are never 0 and end at 907091 at most. Cell 1 gets 7920,
    // 8933 and so on up to 15011.
    const int base = static_cast<int>((int64_t(c) * 7919) % 900000) + 1;
    for (int k = 0; k < kWidth; ++k)
        v[k] = base + k * 1013;
}

void fill(TopologyData& t) {
    int v[kWidth];
    for (int c = 1; c <= kCells; ++c) {
        hexVertices(c, v);
        t.setCtoV(Id(c), VornCore::HEXAHEDRON, kWidth, v);
    }
}

struct Csr {
    // Row c occupies ids[offsets[c]] up to, but not including, ids[offsets[c + 1]], so there is
    // one more offset than there are rows.
    std::vector<uint32_t> offsets{0};
    std::vector<Id> ids;
    std::vector<int> types;
};

void fill(Csr& csr) {
    int v[kWidth];
    // Together with the initial 0 this makes row 0 empty. After cell 1 the offsets are 0, 0, 8, so
    // row 1 spans ids 0 to 7.
    csr.offsets.push_back(0); // row 0, never used
    csr.types.push_back(0);
    for (int c = 1; c <= kCells; ++c) {
        hexVertices(c, v);
        for (int k = 0; k < kWidth; ++k)
            csr.ids.push_back(Id(v[k]));
        csr.offsets.push_back(static_cast<uint32_t>(csr.ids.size()));
        csr.types.push_back(VornCore::HEXAHEDRON);
    }
}

int64_t readAll(const TopologyData& t) {
    // 64 bits are needed: eight million ids of up to 907091 can add up to several 10^12.
    int64_t sum = 0;
    const unsigned int last = t.sizeCtoV();
    for (unsigned int c = 1; c <= last; ++c) {
        const ConstCellVertices row = t.getCtoV(Id(static_cast<int32_t>(c)));
        sum += row.topology();
        for (const Id& id : row)
            sum += id.getRaw();
    }
    return sum;
}

int64_t readAll(const Csr& csr) {
    int64_t sum = 0;
    // Stops at the last row that has an end offset: with kCells + 2 offsets, the last c is kCells.
    for (std::size_t c = 1; c + 1 < csr.offsets.size(); ++c) {
        sum += csr.types[c];
        for (uint32_t i = csr.offsets[c]; i < csr.offsets[c + 1]; ++i)
            sum += csr.ids[i].getRaw();
    }
    return sum;
}

void BM_WriteCtoV_Ragged(benchmark::State& state) {
    for (auto _ : state) {
        TopologyData t;
        fill(t);
        benchmark::DoNotOptimize(t.sizeCtoV());
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_WriteCtoV_Ragged)->Unit(benchmark::kMillisecond);

void BM_WriteCtoV_Fixed8(benchmark::State& state) {
    for (auto _ : state) {
        TopologyData t;
        // Set while the table is still empty, so the rows are written under the fixed mode and no
        // filled table is converted.
        t.setCtoVStorage(TopologyData::FIXED, kWidth);
        fill(t);
        benchmark::DoNotOptimize(t.sizeCtoV());
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_WriteCtoV_Fixed8)->Unit(benchmark::kMillisecond);

void BM_WriteCsr(benchmark::State& state) {
    for (auto _ : state) {
        // Built without reserve, so the regrowth of its vectors is part of the measured time.
        Csr csr;
        fill(csr);
        benchmark::DoNotOptimize(csr.ids.data());
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_WriteCsr)->Unit(benchmark::kMillisecond);

void BM_ReadCtoV_Ragged(benchmark::State& state) {
    TopologyData t;
    fill(t);
    for (auto _ : state)
        benchmark::DoNotOptimize(readAll(t));
    state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_ReadCtoV_Ragged)->Unit(benchmark::kMillisecond);

void BM_ReadCtoV_Fixed8(benchmark::State& state) {
    TopologyData t;
    t.setCtoVStorage(TopologyData::FIXED, kWidth);
    fill(t);
    for (auto _ : state)
        benchmark::DoNotOptimize(readAll(t));
    state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_ReadCtoV_Fixed8)->Unit(benchmark::kMillisecond);

void BM_ReadCsr(benchmark::State& state) {
    Csr csr;
    fill(csr);
    for (auto _ : state)
        benchmark::DoNotOptimize(readAll(csr));
    state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_ReadCsr)->Unit(benchmark::kMillisecond);

void BM_ConvertRaggedToFixed8(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration needs a fresh ragged table, because the conversion changes it. Holding it
        // by pointer lets reset destroy it while the timer is paused.
        std::unique_ptr<TopologyData> t(new TopologyData());
        fill(*t);
        state.ResumeTiming();
        t->setCtoVStorage(TopologyData::FIXED_BLANK_TERMINATED, kWidth);
        benchmark::DoNotOptimize(t->getCtoV(Id(kCells)).ptr());
        state.PauseTiming();
        t.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_ConvertRaggedToFixed8)->Unit(benchmark::kMillisecond);

// The baseline conversion: CSR rows copied into a dense table padded with
// blanks, after checking every row fits.
void BM_ConvertCsrToDense8(benchmark::State& state) {
    Csr csr;
    fill(csr);
    for (auto _ : state) {
        // Counts the empty row 0 too, giving kCells + 1 rows, so cell c starts at c * kWidth
        // without an offset. The second id of cell 1 (i = 1) lands at dense[9].
        const std::size_t rows = csr.offsets.size() - 1;
        bool fits = true;
        for (std::size_t c = 1; c < rows; ++c)
            fits = fits && csr.offsets[c + 1] - csr.offsets[c] <= uint32_t(kWidth);
        std::vector<Id> dense(rows * kWidth); // blanks
        for (std::size_t c = 1; c < rows; ++c)
            for (uint32_t i = csr.offsets[c]; i < csr.offsets[c + 1]; ++i)
                dense[c * kWidth + (i - csr.offsets[c])] = csr.ids[i];
        benchmark::DoNotOptimize(dense.data());
        // Keeps the width check from being optimized away, since nothing else reads its result.
        benchmark::DoNotOptimize(fits);
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_ConvertCsrToDense8)->Unit(benchmark::kMillisecond);

} // namespace
