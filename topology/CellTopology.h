#ifndef VORNCORE_TOPOLOGY_CELLTOPOLOGY_H
#define VORNCORE_TOPOLOGY_CELLTOPOLOGY_H

#include <cstdint>

namespace VornCore {

// The shape code of a cell, stored beside its cell-to-vertex row. Held as a
// 32-bit integer: the cell-type storage keeps it as an int.
enum CellTopology : int32_t {
    HEXAHEDRON = 11,
    PRISM = 12,
    TETRAHEDRON = 13,
    PYRAMID = 14,
    POLYHEDRON = 255
};

} // namespace VornCore

#endif
