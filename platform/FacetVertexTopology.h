#ifndef VORNCORE_PLATFORM_FACETVERTEXTOPOLOGY_H
#define VORNCORE_PLATFORM_FACETVERTEXTOPOLOGY_H

#include "platform/Config.h"

#include <cstdint>
#include <type_traits>

namespace Cad {

// Links a mesh vertex to CAD topology: two 32-bit words and two doubles,
// copied whole. A first word of 0 means the vertex is not mapped, which is
// what a default record says.
struct VORNCORE_API FacetVertexTopology {
    std::uint32_t entity = 0; // 0: not mapped
    std::uint32_t type = 0;
    double u = 0.0;
    double v = 0.0;
};

static_assert(sizeof(FacetVertexTopology) == 24, "the record is 24 bytes");
static_assert(std::is_trivially_copyable<FacetVertexTopology>::value, "copied whole");

} // namespace Cad

#endif
