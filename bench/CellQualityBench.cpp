// Side by side over 100000 slightly perturbed hexahedra (a 50 x 50 x 40
// grid) stored by CtoF rows over FtoV faces, each shared face stored once and
// referenced negated by its second cell: the cell forms of the three quality
// metrics (the interpolation metric with either flag) and, as the baseline,
// the cell form of cellVolumeCentroid, which builds the same face point
// lists through cellCoordinates. A third row shows what every metric adds to
// it: the same face lists and faceAreaCentroid of each face, without the cell
// centroid. "per_cell" is the time per cell, "sum" the sum of the values over
// the grid.
#include "core/Id.h"
#include "geometry/CellMeasures.h"
#include "geometry/CellQuality.h"
#include "geometry/FaceMeasures.h"
#include "geometry/GeometryData.h"
#include "geometry/Vector.h"
#include "topology/TopologyData.h"

#include "bench/support/HexahedronGrid.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

using VornCore::GeometryData;
using VornCore::Id;
using VornCore::TopologyData;
using Point = Vector<3, double>;

namespace {

constexpr VornBench::HexahedronGrid kBlock{50, 50, 40};
constexpr int kCells = kBlock.cells();

struct Grid {
    GeometryData geometry;
    TopologyData topology;

    Grid() {
        kBlock.forEachPerturbedPoint([&](int id, const Point& p) { geometry.setPoint(Id(id), p); });

        VornBench::FaceNumbering faceIds;
        kBlock.forEachCell([&](int cell, const int(&row)[8]) {
            for (int f = 0; f < 6; ++f) {
                const std::array<int, 4> face = VornBench::hexahedronFace(row, f);
                const std::pair<int, bool> numbered = faceIds.number(face);
                topology.appendCtoF(Id(cell), Id(numbered.first), numbered.second);
                if (!numbered.second) continue;
                for (int v : face)
                    topology.appendFtoV(Id(numbered.first), Id(v));
            }
        });
    }
};

Grid& grid() {
    static const std::unique_ptr<Grid> g(new Grid());
    return *g;
}

template <class Measure> void overCells(benchmark::State& state, Measure&& measure) {
    Grid& g = grid();
    double sum = 0;
    for (auto _ : state) {
        sum = 0;
        for (int c = 1; c <= kCells; ++c)
            sum += measure(g, Id(c));
        benchmark::DoNotOptimize(sum);
    }
    state.counters["per_cell"] = VornBench::perCell(kCells);
    state.counters["sum"] = sum;
}

void BM_Baseline_CellVolumeCentroid(benchmark::State& state) {
    overCells(state, [](Grid& g, const Id& cell) {
        double volume = 0;
        Point centroid;
        VornCore::cellVolumeCentroid(&g.geometry, &g.topology, cell, volume, centroid, 1e-30);
        return volume + centroid.x;
    });
}
BENCHMARK(BM_Baseline_CellVolumeCentroid)->Unit(benchmark::kMillisecond);

void BM_Part_FaceAreaCentroidsOfTheFaceLists(benchmark::State& state) {
    overCells(state, [](Grid& g, const Id& cell) {
        std::vector<std::vector<Point>> faces;
        VornCore::cellCoordinates(&g.geometry, &g.topology, g.topology.getCtoF(cell), faces);
        double sum = 0;
        for (const std::vector<Point>& face : faces) {
            Point area, centroid;
            VornCore::faceAreaCentroid(face, area, centroid, 1e-30);
            sum += area.x + centroid.x;
        }
        return sum;
    });
}
BENCHMARK(BM_Part_FaceAreaCentroidsOfTheFaceLists)->Unit(benchmark::kMillisecond);

void BM_CellFaceValidity(benchmark::State& state) {
    overCells(state, [](Grid& g, const Id& cell) {
        return VornCore::cellFaceValidity(&g.geometry, &g.topology, cell);
    });
}
BENCHMARK(BM_CellFaceValidity)->Unit(benchmark::kMillisecond);

void BM_CellOrthogonality(benchmark::State& state) {
    overCells(state, [](Grid& g, const Id& cell) {
        return VornCore::cellOrthogonality(&g.geometry, &g.topology, cell);
    });
}
BENCHMARK(BM_CellOrthogonality)->Unit(benchmark::kMillisecond);

void BM_CellInterpolationMetric_Sizes(benchmark::State& state) {
    overCells(state, [](Grid& g, const Id& cell) {
        return VornCore::cellInterpolationMetric(&g.geometry, &g.topology, cell, false);
    });
}
BENCHMARK(BM_CellInterpolationMetric_Sizes)->Unit(benchmark::kMillisecond);

void BM_CellInterpolationMetric_Directions(benchmark::State& state) {
    overCells(state, [](Grid& g, const Id& cell) {
        return VornCore::cellInterpolationMetric(&g.geometry, &g.topology, cell, true);
    });
}
BENCHMARK(BM_CellInterpolationMetric_Directions)->Unit(benchmark::kMillisecond);

} // namespace
