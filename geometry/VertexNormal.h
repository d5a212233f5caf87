#ifndef VORNCORE_GEOMETRY_VERTEXNORMAL_H
#define VORNCORE_GEOMETRY_VERTEXNORMAL_H

#include "core/Id.h"
#include "geometry/GeometryData.h"
#include "geometry/Vector.h"
#include "platform/Config.h"
#include "platform/Exception.h"
#include "topology/TopologyData.h"

#include <climits>
#include <cstddef>
#include <vector>

namespace VornCore {

// The unit normal of a vertex from the faces around it: the direction that
// makes, in the least-squares sense, the same angle with every face normal.
// The caller names the faces; the vertex itself is not passed.
//
// - Row i of an n x 3 system is faceArea (FaceMeasures.h) of faces[i] divided
//   by its plain length L = sqrt(A . A), or (0, 0, 0) when L is exactly 0 (as
//   when the squares underflow; squares that overflow give L = infinity and a
//   zero row too, an infinite component a row that is not finite); its right
//   side is 1. A negative face id is not reversed: faceArea reads the face's
//   own vertex order.
// - x = VornLinAlg::solveUsingSVDCMP (platform/LinAlg.h) with the tolerance
//   1e-6: the minimum-norm least-squares solution, so one face gives its
//   normal, two faces their bisector and faces without area (0, 0, 0). The
//   result is x over its plain length, or (0, 0, 0) when that is exactly 0.
// - Vorn::Exception (the base class itself, which no VornCore::Exception
//   handler catches) "Cannot find vertex normal" for an empty list, a list of
//   more than INT_MAX faces (refused before anything is allocated), or a
//   system the solver refuses (a row or solution that is not finite).
// - Exceptions of faceArea pass through ("faceArea:  less than 3 vertices",
//   the messages and InvalidIndex of faceCoordinates).
// - geometry and topology must not be null.
VORNCORE_API Vector<3, double> vertexNormal(GeometryData* geometry, TopologyData* topology,
                                            const std::vector<Id>& faces);

namespace detail {

// The solver's row count for `faceCount` faces; Vorn::Exception "Cannot find
// vertex normal" when the count does not fit its int.
inline int vertexNormalRows(std::size_t faceCount) {
    if (faceCount > static_cast<std::size_t>(INT_MAX))
        throw Vorn::Exception("Cannot find vertex normal");
    return static_cast<int>(faceCount);
}

} // namespace detail

} // namespace VornCore

#endif
