#ifndef VORNCORE_TOPOLOGY_LOCALFACETABLES_H
#define VORNCORE_TOPOLOGY_LOCALFACETABLES_H

#include "topology/CellTopology.h"

#include <cstdint>

namespace VornCore {

// One face of a fixed cell shape: positions in the cell's vertex row, counter-
// clockwise seen from outside the cell when the cell is numbered the usual
// way (base counter-clockwise seen from the rest of the cell, top vertices
// over base vertices 0, 1, 2(, 3) in that order).
struct LocalFace {
    uint8_t size;
    uint8_t position[4];
};

// The faces of one fixed shape, in face-number order.
struct LocalFaceTable {
    uint8_t vertexCount; // entries of the cell row the shape uses
    uint8_t faceCount;
    const LocalFace* faces;
};

namespace detail {
inline constexpr LocalFace HEXAHEDRON_FACES[] = {{4, {0, 3, 2, 1}}, {4, {4, 5, 6, 7}},
                                                 {4, {0, 4, 7, 3}}, {4, {2, 6, 5, 1}},
                                                 {4, {0, 1, 5, 4}}, {4, {2, 3, 7, 6}}};
// Quadrilaterals first, then the two triangles.
inline constexpr LocalFace PRISM_FACES[] = {
    {4, {0, 3, 5, 2}}, {4, {0, 1, 4, 3}}, {4, {1, 2, 5, 4}}, {3, {0, 2, 1}}, {3, {3, 4, 5}}};
inline constexpr LocalFace TETRAHEDRON_FACES[] = {
    {3, {0, 1, 3}}, {3, {2, 0, 3}}, {3, {1, 2, 3}}, {3, {0, 2, 1}}};
// Triangles first, then the base.
inline constexpr LocalFace PYRAMID_FACES[] = {
    {3, {0, 1, 4}}, {3, {3, 0, 4}}, {3, {2, 3, 4}}, {3, {1, 2, 4}}, {4, {0, 3, 2, 1}}};
} // namespace detail

// The face table of a fixed shape; null for POLYHEDRON and for codes that name
// no shape.
inline const LocalFaceTable* localFaceTable(CellTopology topology) noexcept {
    static constexpr LocalFaceTable hexahedron{8, 6, detail::HEXAHEDRON_FACES};
    static constexpr LocalFaceTable prism{6, 5, detail::PRISM_FACES};
    static constexpr LocalFaceTable tetrahedron{4, 4, detail::TETRAHEDRON_FACES};
    static constexpr LocalFaceTable pyramid{5, 5, detail::PYRAMID_FACES};
    switch (topology) {
    case HEXAHEDRON:
        return &hexahedron;
    case PRISM:
        return &prism;
    case TETRAHEDRON:
        return &tetrahedron;
    case PYRAMID:
        return &pyramid;
    default:
        return nullptr;
    }
}

} // namespace VornCore

#endif
