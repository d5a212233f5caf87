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
#include "topology/CellTopology.h"
#include "topology/LocalFaceTables.h"
#include "topology/TopologyData.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <random>
#include <vector>

using VornCore::GeometryData;
using VornCore::Id;
using VornCore::TopologyData;
using Point = Vector<3, double>;

namespace {

// Cells along each axis. A side of n cells has n + 1 points, so the grid has 100000 cells but 51 *
// 51 * 41 = 106641 points.
constexpr int kSideX = 50;
constexpr int kSideY = 50;
constexpr int kSideZ = 40;
constexpr int kCells = kSideX * kSideY * kSideZ;

// Ids start at 1 and i runs fastest, then j, then k: a step in j adds 51 and a step in k adds 51 *
// 51 = 2601. So (0, 1, 0) is 52, (0, 0, 1) is 2602 and the last point (50, 50, 40) is 106641.
int vertexId(int i, int j, int k) { return 1 + i + (kSideX + 1) * (j + (kSideY + 1) * k); }

// Points are set first, then each cell is walked face by face to number the faces and fill the two
// row tables.
struct Grid {
    GeometryData geometry;
    TopologyData topology;

    Grid() {
        std::mt19937 random(1);
        // Each coordinate moves by at most a tenth of the spacing h, so neighbours along an axis
        // stay at least 0.8 h apart and no cell folds over. The constant seed keeps the grid the
        // same from run to run.
        std::uniform_real_distribution<double> jitter(-0.1, 0.1);
        const double h = 1.0 / kSideX;
        for (int k = 0; k <= kSideZ; ++k)
            for (int j = 0; j <= kSideY; ++j)
                for (int i = 0; i <= kSideX; ++i)
                    geometry.setPoint(Id(vertexId(i, j, k)),
                                      Point((i + jitter(random)) * h, (j + jitter(random)) * h,
                                            (k + jitter(random)) * h));

        const VornCore::LocalFaceTable* table = VornCore::localFaceTable(VornCore::HEXAHEDRON);
        // Maps a face's four vertex ids, sorted, to its face id. Two cells list their common face
        // in different orders, and sorting gives both the same key.
        std::map<std::array<int, 4>, int> faceIds;
        int cell = 1;
        // The cell number advances with the innermost loop and covers 1 to kCells without gaps,
        // which is the range overCells visits.
        for (int k = 0; k < kSideZ; ++k)
            for (int j = 0; j < kSideY; ++j)
                for (int i = 0; i < kSideX; ++i, ++cell) {
                    // The corners go round the lower quad and then round the upper one in the same
                    // sense. The table's positions index this array, so its order has to match the
                    // table's local numbering. Cell 1 gets 1, 2, 53, 52, 2602, 2603, 2654, 2653.
                    const int row[8] = {vertexId(i, j, k),
                                        vertexId(i + 1, j, k),
                                        vertexId(i + 1, j + 1, k),
                                        vertexId(i, j + 1, k),
                                        vertexId(i, j, k + 1),
                                        vertexId(i + 1, j, k + 1),
                                        vertexId(i + 1, j + 1, k + 1),
                                        vertexId(i, j + 1, k + 1)};
                    for (int f = 0; f < 6; ++f) {
                        std::array<int, 4> face;
                        for (int n = 0; n < 4; ++n)
                            face[n] = row[table->faces[f].position[n]];
                        // Only the copy is sorted: face keeps the order round the quad, which the
                        // FtoV row needs to describe a proper polygon.
                        std::array<int, 4> key = face;
                        std::sort(key.begin(), key.end());
                        const auto found = faceIds.find(key);
                        if (found != faceIds.end()) {
                            // The first cell has already stored this face's vertices, so the
                            // second adds just its reference with the opposite sign. Appending the
                            // vertices again would leave eight in the row.
                            topology.appendCtoF(Id(cell), Id(found->second), false);
                            continue;
                        }
                        // Taken before the insertion below, which changes the map's size. The
                        // first face gets id 1.
                        const int id = static_cast<int>(faceIds.size()) + 1;
                        faceIds[key] = id;
                        topology.appendCtoF(Id(cell), Id(id), true);
                        // The row follows the order of the cell that met the face first, and that
                        // cell holds the positive reference.
                        for (int v : face)
                            topology.appendFtoV(Id(id), Id(v));
                    }
                }
    }
};

// Built on the first call and shared by the benchmarks here. overCells calls it ahead of its
// timing loop, so construction isn't measured.
Grid& grid() {
    static const std::unique_ptr<Grid> g(new Grid());
    return *g;
}

// Runs measure on each cell id once per iteration. The sum restarts with each pass, so the
// reported value belongs to a single pass and doesn't grow with the iteration count.
template <class Measure> void overCells(benchmark::State& state, Measure&& measure) {
    Grid& g = grid();
    double sum = 0;
    for (auto _ : state) {
        sum = 0;
        for (int c = 1; c <= kCells; ++c)
            sum += measure(g, Id(c));
        benchmark::DoNotOptimize(sum);
    }
    // The rate flag scales kCells by the iterations and divides by the time; the invert flag turns
    // cells per second into seconds per cell. A pass of 50 ms would show as 500 ns.
    state.counters["per_cell"] = benchmark::Counter(
        kCells, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["sum"] = sum;
}

// Volume and centroid both enter the result, so "sum" in this row is not the total volume.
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
        // A new list for each cell, so its allocations count towards the time.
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

// Differs from the next benchmark only in the flag, so the gap between the two rows is the cost of
// the flag's choice.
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
