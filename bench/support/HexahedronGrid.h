#ifndef VORNCORE_BENCH_SUPPORT_HEXAHEDRONGRID_H
#define VORNCORE_BENCH_SUPPORT_HEXAHEDRONGRID_H

// The structured block of hexahedra the geometry and topology benchmarks
// build their meshes from: its vertex and cell numbering, its slightly
// perturbed points and its shared faces. Header only: every bench/*.cpp is a
// program of its own.

#include "geometry/Vector.h"
#include "topology/CellTopology.h"
#include "topology/LocalFaceTables.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <utility>

namespace VornBench {

// nx x ny x nz hexahedra over the vertices (i, j, k), 0 <= i <= nx,
// 0 <= j <= ny, 0 <= k <= nz.
struct HexahedronGrid {
    int nx;
    int ny;
    int nz;

    constexpr int cells() const { return nx * ny * nz; }

    constexpr int vertexId(int i, int j, int k) const {
        return 1 + i + (nx + 1) * (j + (ny + 1) * k);
    }

    // Calls visit(id, point) for every vertex, k slowest and i fastest: the
    // point (i, j, k) * h, h = 1 / nx, each coordinate first moved by a jitter
    // in [-0.1, 0.1) from one std::mt19937 seeded 1.
    template <class Visit> void forEachPerturbedPoint(Visit&& visit) const {
        std::mt19937 random(1);
        std::uniform_real_distribution<double> jitter(-0.1, 0.1);
        const double h = 1.0 / nx;
        for (int k = 0; k <= nz; ++k)
            for (int j = 0; j <= ny; ++j)
                for (int i = 0; i <= nx; ++i)
                    visit(vertexId(i, j, k),
                          Vector<3, double>((i + jitter(random)) * h, (j + jitter(random)) * h,
                                            (k + jitter(random)) * h));
    }

    // Calls visit(cell, row) for cell = 1, 2, ... in the same order, row the
    // cell's eight vertex ids (const int[8]) in the hexahedron's local order.
    template <class Visit> void forEachCell(Visit&& visit) const {
        int cell = 0;
        for (int k = 0; k < nz; ++k)
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i) {
                    const int row[8] = {vertexId(i, j, k),
                                        vertexId(i + 1, j, k),
                                        vertexId(i + 1, j + 1, k),
                                        vertexId(i, j + 1, k),
                                        vertexId(i, j, k + 1),
                                        vertexId(i + 1, j, k + 1),
                                        vertexId(i + 1, j + 1, k + 1),
                                        vertexId(i, j + 1, k + 1)};
                    visit(++cell, row);
                }
    }
};

// Face f of a hexahedron's vertex row, as the local face table lists it.
inline std::array<int, 4> hexahedronFace(const int* row, int f) {
    const VornCore::LocalFaceTable* table = VornCore::localFaceTable(VornCore::HEXAHEDRON);
    std::array<int, 4> face;
    for (int n = 0; n < 4; ++n)
        face[n] = row[table->faces[f].position[n]];
    return face;
}

// Numbers the faces of a mesh as they are met, from 1: the same four vertices
// in any order are the same face.
class FaceNumbering {
public:
    // The face's id, and whether this is the first time it is met.
    std::pair<int, bool> number(const std::array<int, 4>& face) {
        std::array<int, 4> key = face;
        std::sort(key.begin(), key.end());
        const auto found = _ids.find(key);
        if (found != _ids.end()) return {found->second, false};
        const int id = static_cast<int>(_ids.size()) + 1;
        _ids[key] = id;
        return {id, true};
    }

private:
    std::map<std::array<int, 4>, int> _ids;
};

// A counter of the time of one iteration divided by `cells`.
inline benchmark::Counter perCell(int cells) {
    return benchmark::Counter(cells, benchmark::Counter::kIsIterationInvariantRate |
                                         benchmark::Counter::kInvert);
}

} // namespace VornBench

#endif
