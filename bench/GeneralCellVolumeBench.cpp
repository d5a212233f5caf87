// Side by side over 125000 slightly perturbed hexahedra (a 50^3 grid): the
// volume of every cell through the general cellVolume by cell id, the cells
// stored as (a) HEXAHEDRON vertex rows, (b) POLYHEDRON coded rows, (c) CtoF
// rows over FtoV faces and (d) CtoF rows over faces known by their FtoE and
// EtoV rows. Faces are shared: the second cell of a face references it
// negated. The baseline builds the same face point lists from flat arrays
// (the cells' 24 face vertex ids and the coordinates), a fresh list per cell,
// and calls the face point list body. "per_cell" is the time per cell,
// "total_volume" the sum of the volumes (the same for every storage).
#include "core/Id.h"
#include "geometry/CellMeasures.h"
#include "geometry/GeometryData.h"
#include "geometry/PolyhedronMeasures.h"
#include "geometry/Vector.h"
#include "topology/CellTopology.h"
#include "topology/TopologyData.h"

#include "bench/support/HexahedronGrid.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <utility>
#include <vector>

using VornCore::GeometryData;
using VornCore::Id;
using VornCore::TopologyData;
using Point = Vector<3, double>;
using FacePoints = std::vector<std::vector<Point>>;

namespace {

constexpr VornBench::HexahedronGrid kBlock{50, 50, 50};
constexpr int kCells = kBlock.cells();

struct Grid {
    GeometryData geometry;
    TopologyData hexahedra;         // (a)
    TopologyData polyhedra;         // (b)
    TopologyData vertexFaces;       // (c)
    TopologyData edgeFaces;         // (d)
    std::vector<Point> coordinates; // by vertex id
    std::vector<int> faceVertexIds; // 24 per cell: its faces in table order

    Grid() {
        coordinates.resize(std::size_t(kBlock.nx + 1) * (kBlock.ny + 1) * (kBlock.nz + 1) + 1);
        kBlock.forEachPerturbedPoint([&](int id, const Point& p) {
            geometry.setPoint(Id(id), p);
            coordinates[id] = p;
        });

        VornBench::FaceNumbering faceIds;
        std::map<std::pair<int, int>, int> edgeIds;
        faceVertexIds.reserve(std::size_t(kCells) * 24);
        kBlock.forEachCell([&](int cell, const int(&row)[8]) {
            hexahedra.setCtoV(Id(cell), VornCore::HEXAHEDRON, 8, row);
            std::vector<int> coded = {7, 11, 15, 19, 23, 27, 31};
            for (int f = 0; f < 6; ++f) {
                const std::array<int, 4> face = VornBench::hexahedronFace(row, f);
                coded.insert(coded.end(), face.begin(), face.end());
                faceVertexIds.insert(faceVertexIds.end(), face.begin(), face.end());

                const std::pair<int, bool> numbered = faceIds.number(face);
                const int id = numbered.first;
                vertexFaces.appendCtoF(Id(cell), Id(id), numbered.second);
                edgeFaces.appendCtoF(Id(cell), Id(id), numbered.second);
                if (!numbered.second) continue;
                for (int n = 0; n < 4; ++n) {
                    vertexFaces.appendFtoV(Id(id), Id(face[n]));
                    const int a = face[n], b = face[(n + 1) % 4];
                    const std::pair<int, int> edge(std::min(a, b), std::max(a, b));
                    auto e = edgeIds.find(edge);
                    if (e == edgeIds.end()) {
                        e = edgeIds.emplace(edge, static_cast<int>(edgeIds.size()) + 1).first;
                        edgeFaces.appendEtoV(Id(e->second), Id(edge.first));
                        edgeFaces.appendEtoV(Id(e->second), Id(edge.second));
                    }
                    edgeFaces.appendFtoE(Id(id), Id(e->second), a < b);
                }
            }
            polyhedra.setCtoV(Id(cell), VornCore::POLYHEDRON, static_cast<int>(coded.size()),
                              coded.data());
        });
    }
};

Grid& grid() {
    static const std::unique_ptr<Grid> g(new Grid());
    return *g;
}

void report(benchmark::State& state, double total) {
    state.counters["per_cell"] = VornBench::perCell(kCells);
    state.counters["total_volume"] = total;
}

void byCellId(benchmark::State& state, TopologyData& topology) {
    Grid& g = grid();
    double total = 0;
    for (auto _ : state) {
        total = 0;
        for (int c = 1; c <= kCells; ++c)
            total += VornCore::cellVolume(&g.geometry, &topology, Id(c));
        benchmark::DoNotOptimize(total);
    }
    report(state, total);
}

void BM_CellVolume_a_HexahedronRows(benchmark::State& state) { byCellId(state, grid().hexahedra); }
BENCHMARK(BM_CellVolume_a_HexahedronRows)->Unit(benchmark::kMillisecond);

void BM_CellVolume_b_PolyhedronCodedRows(benchmark::State& state) {
    byCellId(state, grid().polyhedra);
}
BENCHMARK(BM_CellVolume_b_PolyhedronCodedRows)->Unit(benchmark::kMillisecond);

void BM_CellVolume_c_CtoF_FtoV(benchmark::State& state) { byCellId(state, grid().vertexFaces); }
BENCHMARK(BM_CellVolume_c_CtoF_FtoV)->Unit(benchmark::kMillisecond);

void BM_CellVolume_d_CtoF_FtoE_EtoV(benchmark::State& state) { byCellId(state, grid().edgeFaces); }
BENCHMARK(BM_CellVolume_d_CtoF_FtoE_EtoV)->Unit(benchmark::kMillisecond);

// Baseline: the same face point lists from flat arrays, unchecked, and the
// body.
void BM_CellVolume_Baseline_FlatFaceLists(benchmark::State& state) {
    Grid& g = grid();
    double total = 0;
    for (auto _ : state) {
        total = 0;
        const int* ids = g.faceVertexIds.data();
        for (int c = 0; c < kCells; ++c) {
            FacePoints faces(6);
            for (std::vector<Point>& face : faces) {
                face.reserve(4);
                for (int n = 0; n < 4; ++n)
                    face.push_back(g.coordinates[*ids++]);
            }
            total += VornCore::cellVolume(faces);
        }
        benchmark::DoNotOptimize(total);
    }
    report(state, total);
}
BENCHMARK(BM_CellVolume_Baseline_FlatFaceLists)->Unit(benchmark::kMillisecond);

} // namespace
