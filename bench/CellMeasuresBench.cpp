// Side by side over 10^6 slightly perturbed hexahedra (a 100^3 grid): the
// volume of every cell through the cell form (vertex rows ragged and fixed
// width 8), against the point form on a flat array of the same points (8 per
// cell, cell after cell), and a memory floor that only reads each cell's 8
// points through its row and sums them. "per_cell" is the time per cell.
#include "core/Id.h"
#include "geometry/CellMeasureForms.h"
#include "geometry/GeometryData.h"
#include "geometry/PrismHexahedronMeasures.h"
#include "geometry/Vector.h"
#include "topology/CellTopology.h"
#include "topology/ConstTopologyData.h"
#include "topology/TopologyData.h"

#include "bench/support/HexahedronGrid.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

using VornCore::ConstCellVertices;
using VornCore::GeometryData;
using VornCore::Id;
using VornCore::TopologyData;
using Point = Vector<3, double>;

namespace {

constexpr VornBench::HexahedronGrid kBlock{100, 100, 100};
constexpr int kCells = kBlock.cells();

struct Grid {
    GeometryData geometry;
    TopologyData ragged;
    TopologyData fixed;
    std::vector<Point> flat; // 8 points per cell, cell after cell

    Grid() {
        kBlock.forEachPerturbedPoint([&](int id, const Point& p) { geometry.setPoint(Id(id), p); });
        fixed.setCtoVStorage(TopologyData::FIXED, 8);
        flat.reserve(std::size_t(kCells) * 8);
        kBlock.forEachCell([&](int cell, const int(&row)[8]) {
            ragged.setCtoV(Id(cell), VornCore::HEXAHEDRON, 8, row);
            fixed.setCtoV(Id(cell), VornCore::HEXAHEDRON, 8, row);
            for (int v : row)
                flat.push_back(geometry.getPoint(Id(v)));
        });
    }
};

Grid& grid() {
    static const std::unique_ptr<Grid> g(new Grid());
    return *g;
}

void perCell(benchmark::State& state) { state.counters["per_cell"] = VornBench::perCell(kCells); }

double cellForm(GeometryData& geometry, TopologyData& topology) {
    double sum = 0;
    for (int c = 1; c <= kCells; ++c)
        sum += VornCore::hexahedronVolume(&geometry, &topology, Id(c));
    return sum;
}

void BM_HexahedronVolume_CellForm_Ragged(benchmark::State& state) {
    Grid& g = grid();
    for (auto _ : state)
        benchmark::DoNotOptimize(cellForm(g.geometry, g.ragged));
    perCell(state);
}
BENCHMARK(BM_HexahedronVolume_CellForm_Ragged)->Unit(benchmark::kMillisecond);

void BM_HexahedronVolume_CellForm_Fixed8(benchmark::State& state) {
    Grid& g = grid();
    for (auto _ : state)
        benchmark::DoNotOptimize(cellForm(g.geometry, g.fixed));
    perCell(state);
}
BENCHMARK(BM_HexahedronVolume_CellForm_Fixed8)->Unit(benchmark::kMillisecond);

// Baseline: the arithmetic alone, on points already laid out per cell.
void BM_HexahedronVolume_PointForm_Flat(benchmark::State& state) {
    Grid& g = grid();
    for (auto _ : state) {
        double sum = 0;
        const Point* p = g.flat.data();
        for (int c = 0; c < kCells; ++c, p += 8)
            sum += VornCore::hexahedronVolume(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
        benchmark::DoNotOptimize(sum);
    }
    perCell(state);
}
BENCHMARK(BM_HexahedronVolume_PointForm_Flat)->Unit(benchmark::kMillisecond);

// Floor: the reads of the cell form (row, then 8 points) without arithmetic.
double memoryFloor(const GeometryData& geometry, const TopologyData& topology) {
    double sum = 0;
    for (int c = 1; c <= kCells; ++c) {
        const ConstCellVertices row = topology.getCtoV(Id(c));
        for (unsigned k = 0; k < 8; ++k) {
            const Point& p = geometry[row[k]];
            sum += p.x + p.y + p.z;
        }
    }
    return sum;
}

void BM_MemoryFloor_Ragged(benchmark::State& state) {
    Grid& g = grid();
    for (auto _ : state)
        benchmark::DoNotOptimize(memoryFloor(g.geometry, g.ragged));
    perCell(state);
}
BENCHMARK(BM_MemoryFloor_Ragged)->Unit(benchmark::kMillisecond);

void BM_MemoryFloor_Fixed8(benchmark::State& state) {
    Grid& g = grid();
    for (auto _ : state)
        benchmark::DoNotOptimize(memoryFloor(g.geometry, g.fixed));
    perCell(state);
}
BENCHMARK(BM_MemoryFloor_Fixed8)->Unit(benchmark::kMillisecond);

} // namespace
