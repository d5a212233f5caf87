// On a structured grid of n^3 hexahedra (n = 50 and 100) with CtoV and VtoC
// filled: a compress of the cells and one of the vertices through a random
// permutation, deriving the faces of every cell, and walking VtoC. Each
// reports its time per cell (s_per_cell), so the two sizes compare directly:
// linear work costs the same per cell on both. n = 150 is there to tell
// the growth of the work from the step out of the caches that n = 100 takes
// (its rows no longer fit in them).
//
// The floor for a compress through a random permutation is the plain-array
// scatter of the same rows (BM_BaselinePlain...): 8 vertex ids per cell, up to
// 8 cell ids per vertex with a count, scattered to their new rows, and the
// other relation renumbered through a plain map. Each compress benchmark runs
// that scatter too, after every compress in the same loop, and reports
// x_scatter: its own time over the scatter's in that run.
#include "core/CompressionData.h"
#include "core/Id.h"
#include "topology/CellFacesFromCellVertices.h"
#include "topology/CellTopology.h"
#include "topology/CellVertices.h"
#include "topology/FaceVertices.h"
#include "topology/TopologyData.h"
#include "topology/TopologyDataIterator.h"

#include "bench/support/HexahedronGrid.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

using namespace VornCore;

namespace {

struct Grid {
    int n = 0;
    int cells = 0;
    int vertices = 0;
    std::unique_ptr<TopologyData> topology;
};

// Built once per size and shared by the benchmarks; the compresses apply
// permutations, so the grid stays complete whatever they did before.
Grid& grid(int n) {
    static std::map<int, Grid> grids;
    Grid& g = grids[n];
    if (!g.topology) {
        g.n = n;
        g.cells = n * n * n;
        g.vertices = (n + 1) * (n + 1) * (n + 1);
        g.topology.reset(new TopologyData);
        TopologyData& t = *g.topology;
        VornBench::HexahedronGrid{n, n, n}.forEachCell([&t](int c, const int* v) {
            const int eight = 8;
            t.setCtoV(Id(c), HEXAHEDRON, eight, v);
            for (int k = 0; k < 8; ++k)
                t.appendVtoC(Id(v[k]), Id(c));
        });
    }
    return g;
}

CompressionData randomPermutation(int count, unsigned int seed) {
    std::vector<int> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        order[static_cast<size_t>(i)] = i + 1;
    std::mt19937 gen(seed);
    for (size_t i = order.size(); i > 1; --i)
        std::swap(order[i - 1], order[gen() % i]);
    CompressionData map;
    map.initialize(Id(count), Id(count));
    for (int i = 0; i < count; ++i)
        map.setCompressedId(Id(i + 1), Id(order[static_cast<size_t>(i)]));
    return map;
}

const unsigned int CELL_SEED = 11;
const unsigned int VERTEX_SEED = 13;

void perCell(benchmark::State& state, int cells) {
    state.counters["s_per_cell"] = VornBench::perCell(cells);
}

// The same rows in plain arrays.
struct PlainGrid {
    std::vector<int32_t> cellVertices; // 8 per cell, cell c at 8 * (c - 1)
    std::vector<int32_t> vertexCells;  // 8 slots per vertex, vertex v at 8 * (v - 1)
    std::vector<uint8_t> vertexCellCount;
};

PlainGrid& plainGrid(int n) {
    static std::map<int, PlainGrid> grids;
    PlainGrid& g = grids[n];
    if (g.cellVertices.empty()) {
        const int vertices = (n + 1) * (n + 1) * (n + 1);
        g.vertexCells.assign(size_t(vertices) * 8, 0);
        g.vertexCellCount.assign(size_t(vertices), 0);
        VornBench::HexahedronGrid{n, n, n}.forEachCell([&g](int c, const int* v) {
            for (int k = 0; k < 8; ++k) {
                g.cellVertices.push_back(v[k]);
                const size_t slot = size_t(v[k] - 1);
                g.vertexCells[slot * 8 + g.vertexCellCount[slot]++] = c;
            }
        });
    }
    return g;
}

std::vector<int32_t> plainPermutation(int count, unsigned int seed) {
    const CompressionData map = randomPermutation(count, seed);
    std::vector<int32_t> out(size_t(count) + 1, 0);
    for (int i = 1; i <= count; ++i)
        out[size_t(i)] = map.getCompressedId(Id(i)).getRaw();
    return out;
}

// The cell rows scattered to new rows, the vertex rows renumbered.
void plainCompressCells(PlainGrid& g, const std::vector<int32_t>& map) {
    const size_t cells = g.cellVertices.size() / 8;
    std::vector<int32_t> moved(g.cellVertices.size());
    for (size_t c = 1; c <= cells; ++c) {
        const size_t from = (c - 1) * 8, to = size_t(map[c] - 1) * 8;
        for (size_t k = 0; k < 8; ++k)
            moved[to + k] = g.cellVertices[from + k];
    }
    g.cellVertices.swap(moved);
    for (size_t v = 0; v < g.vertexCellCount.size(); ++v)
        for (size_t k = 0; k < g.vertexCellCount[v]; ++k)
            g.vertexCells[v * 8 + k] = map[size_t(g.vertexCells[v * 8 + k])];
    benchmark::ClobberMemory();
}

// The vertex rows (and their counts) scattered to new rows, the cell rows
// renumbered.
void plainCompressVertices(PlainGrid& g, const std::vector<int32_t>& map) {
    const size_t vertices = g.vertexCellCount.size();
    std::vector<int32_t> moved(g.vertexCells.size());
    std::vector<uint8_t> movedCount(vertices);
    for (size_t v = 1; v <= vertices; ++v) {
        const size_t to = size_t(map[v] - 1);
        for (size_t k = 0; k < 8; ++k)
            moved[to * 8 + k] = g.vertexCells[(v - 1) * 8 + k];
        movedCount[to] = g.vertexCellCount[v - 1];
    }
    g.vertexCells.swap(moved);
    g.vertexCellCount.swap(movedCount);
    for (int32_t& v : g.cellVertices)
        v = map[size_t(v)];
    benchmark::ClobberMemory();
}

void BM_BaselinePlainCompressCells(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    PlainGrid& g = plainGrid(n);
    const std::vector<int32_t> map = plainPermutation(n * n * n, CELL_SEED);
    for (auto _ : state)
        plainCompressCells(g, map);
    perCell(state, n * n * n);
}

void BM_BaselinePlainCompressVertices(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    PlainGrid& g = plainGrid(n);
    const std::vector<int32_t> map = plainPermutation((n + 1) * (n + 1) * (n + 1), VERTEX_SEED);
    for (auto _ : state)
        plainCompressVertices(g, map);
    perCell(state, n * n * n);
}

// One kind's compress, timed and, after it in every iteration, the plain
// scatter of the same data through the same permutation; reports the
// compress's time (manual time) and x_scatter, the ratio of the two sums.
struct Kind {
    bool cells;
    void (TopologyData::*compress)(const CompressionData&);
    void (*scatter)(PlainGrid&, const std::vector<int32_t>&);
};

void compressAgainstScatter(benchmark::State& state, const Kind& kind) {
    Grid& g = grid(static_cast<int>(state.range(0)));
    const int count = kind.cells ? g.cells : g.vertices;
    const unsigned int seed = kind.cells ? CELL_SEED : VERTEX_SEED;
    const CompressionData map = randomPermutation(count, seed);
    PlainGrid& plain = plainGrid(g.n);
    const std::vector<int32_t> plainMap = plainPermutation(count, seed);
    using Clock = std::chrono::steady_clock;
    double compressSeconds = 0, scatterSeconds = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        (g.topology.get()->*kind.compress)(map);
        const Clock::time_point middle = Clock::now();
        kind.scatter(plain, plainMap);
        const Clock::time_point end = Clock::now();
        const double own = std::chrono::duration<double>(middle - start).count();
        compressSeconds += own;
        scatterSeconds += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(own);
    }
    state.counters["x_scatter"] = scatterSeconds > 0 ? compressSeconds / scatterSeconds : 0;
    perCell(state, g.cells);
}

void BM_CompressCells(benchmark::State& state) {
    compressAgainstScatter(state, Kind{true, &TopologyData::compressCells, plainCompressCells});
}

void BM_CompressVertices(benchmark::State& state) {
    compressAgainstScatter(state,
                           Kind{false, &TopologyData::compressVertices, plainCompressVertices});
}

void BM_DeriveCellFaces(benchmark::State& state) {
    Grid& g = grid(static_cast<int>(state.range(0)));
    const TopologyData& t = *g.topology;
    FaceVertices face;
    for (auto _ : state) {
        int64_t sum = 0;
        for (int c = 1; c <= g.cells; ++c) {
            const CellFacesFromCellVertices faces(CellVertices(t.getCtoV(Id(c))));
            for (int f = 0; f < faces.getNumFaces(); ++f) {
                faces.getFaceVertices(static_cast<unsigned int>(f), face);
                sum += face[0].getRaw();
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    perCell(state, g.cells);
}

void BM_WalkVtoC(benchmark::State& state) {
    Grid& g = grid(static_cast<int>(state.range(0)));
    const TopologyData* t = g.topology.get();
    for (auto _ : state) {
        int64_t sum = 0;
        for (int v = 1; v <= g.vertices; ++v)
            for (VertexCellIterator it(t, Id(v)); !it.done(); ++it)
                sum += (*it).getRaw();
        benchmark::DoNotOptimize(sum);
    }
    perCell(state, g.cells);
}

} // namespace

BENCHMARK(BM_BaselinePlainCompressCells)
    ->Arg(50)
    ->Arg(100)
    ->Arg(150)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselinePlainCompressVertices)
    ->Arg(50)
    ->Arg(100)
    ->Arg(150)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompressCells)
    ->Arg(50)
    ->Arg(100)
    ->Arg(150)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompressVertices)
    ->Arg(50)
    ->Arg(100)
    ->Arg(150)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeriveCellFaces)->Arg(50)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkVtoC)->Arg(50)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond);
