#ifndef VORNCORE_GEOMETRY_FACEPLANARITYOFROW_H
#define VORNCORE_GEOMETRY_FACEPLANARITYOFROW_H

#include "geometry/FacePlanarity.h"
#include "geometry/GeometryData.h"
#include "geometry/PointLists.h"
#include "geometry/VertexPoints.h"
#include "platform/Config.h"
#include "topology/FaceVertices.h"

namespace VornCore {

// The planarity and twist of a face given by a vertex row the caller holds:
// the points of the row's ids in row order, read through the checked helper
// (VertexPoints.h: InvalidIndex of the first id without coordinates), then
// the one-argument form of FacePlanarity.h. Internal to the library: not
// exported, not installed. geometry must not be null.

inline double facePlanarity(GeometryData* geometry, const FaceVertices& vertices) {
    VORNCORE_ASSERT(geometry != nullptr, "a face measure needs the mesh's coordinates");
    PointList points;
    readVertexPoints(*geometry, vertices.ptr(), vertices.size(), points);
    return facePlanarity(points);
}

inline double faceTwist(GeometryData* geometry, const FaceVertices& vertices) {
    VORNCORE_ASSERT(geometry != nullptr, "a face measure needs the mesh's coordinates");
    PointList points;
    readVertexPoints(*geometry, vertices.ptr(), vertices.size(), points);
    return faceTwist(points);
}

} // namespace VornCore

#endif
