#ifndef VORNCORE_GEOMETRY_FACEPOINTFORMS_H
#define VORNCORE_GEOMETRY_FACEPOINTFORMS_H

#include "core/Id.h"
#include "geometry/FaceCoordinates.h"
#include "geometry/GeometryData.h"
#include "geometry/PointLists.h"
#include "geometry/VertexPoints.h"
#include "platform/Config.h"
#include "topology/FaceVertices.h"
#include "topology/TopologyData.h"

#include <vector>

namespace VornCore {
namespace detail {

// The point list of one face, in each form a face measure is asked by: a face
// of a mesh (faceCoordinates, its messages and InvalidIndex), a list of
// vertex ids (readIdListPoints) or a vertex row the caller holds
// (readVertexPoints). Every point is read before the measure computes
// anything. Internal to the library: not exported, not installed.

inline PointList facePoints(const GeometryData* geometry, const TopologyData* topology,
                            const Id& face) {
    PointList points;
    faceCoordinates(geometry, topology, face, points);
    return points;
}

inline PointList idPoints(const GeometryData* geometry, const std::vector<Id>& vertices) {
    VORNCORE_ASSERT(geometry != nullptr, "a face measure needs the mesh's coordinates");
    PointList points;
    readIdListPoints(*geometry, vertices, points);
    return points;
}

inline PointList rowPoints(const GeometryData* geometry, const FaceVertices& vertices) {
    VORNCORE_ASSERT(geometry != nullptr, "a face measure needs the mesh's coordinates");
    PointList points;
    readVertexPoints(*geometry, vertices.ptr(), vertices.size(), points);
    return points;
}

} // namespace detail
} // namespace VornCore

#endif
