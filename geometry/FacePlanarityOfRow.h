#ifndef VORNCORE_GEOMETRY_FACEPLANARITYOFROW_H
#define VORNCORE_GEOMETRY_FACEPLANARITYOFROW_H

#include "geometry/FacePlanarity.h"
#include "geometry/FacePointForms.h"
#include "geometry/GeometryData.h"
#include "topology/FaceVertices.h"

namespace VornCore {

// The planarity and twist of a face given by a vertex row the caller holds:
// the points of the row's ids in row order, read through the checked helper
// (VertexPoints.h: InvalidIndex of the first id without coordinates), then
// the one-argument form of FacePlanarity.h. Internal to the library: not
// exported, not installed. geometry must not be null.

inline double facePlanarity(GeometryData* geometry, const FaceVertices& vertices) {
    return facePlanarity(detail::rowPoints(geometry, vertices));
}

inline double faceTwist(GeometryData* geometry, const FaceVertices& vertices) {
    return faceTwist(detail::rowPoints(geometry, vertices));
}

} // namespace VornCore

#endif
