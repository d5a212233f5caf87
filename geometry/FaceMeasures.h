#ifndef VORNCORE_GEOMETRY_FACEMEASURES_H
#define VORNCORE_GEOMETRY_FACEMEASURES_H

#include "core/Id.h"
#include "geometry/GeometryData.h"
#include "geometry/Vector.h"
#include "platform/Config.h"
#include "topology/FaceVertices.h"
#include "topology/TopologyData.h"

#include <vector>

namespace VornCore {

// The area vector, centroid and both at once of a polygonal face, planar or
// not, convex or not.
//
// The cores take the face's points in vertex order, p[0] ... p[n-1]:
// - n = 3: triangleArea(p[0], p[1], p[2]) and triangleCentroid(p[0], p[1],
//   p[2]); minArea plays no part.
// - n >= 4: a fan around the vertex mean m = (p[0] + ... + p[n-1]) * (1 / n).
//   Fan triangle i is (p[j], m, p[i]) with j = i + 1, or 0 for the last
//   point. The area vector is the sum of their triangleArea, in order. The
//   centroid weights each fan triangle's triangleCentroid by the magnitude of
//   its area vector; S, the sum of those weights, is the unsigned fan area,
//   which is not |area| for a folded or twisted face.
// - The centroid is the vertex mean m instead when minArea > S (strict; a NaN
//   never selects it) or when S is exactly 0, so nothing is divided by zero.
// - Exception "<op>:  less than 3 vertices" (two blanks) for fewer than three
//   points; outputs are then untouched. faceAreaCentroid gives exactly the
//   results of faceArea and faceCentroid on the same points, and writes its
//   outputs last.
// - Nothing is allocated.
//
// The other forms build the point list and call the core:
// - face id (geometry, topology, face, ...): faceCoordinates
//   (FaceCoordinates.h), whose messages ("faceCoord:  ...") and InvalidIndex
//   come before the count test;
// - vertex ids (geometry, vertices, ...) and FaceVertices (geometry, row, ...):
//   the point of each id in order through the checked helper (VertexPoints.h):
//   InvalidIndex of the first id without coordinates. The ids are not changed.
// geometry (and topology) must not be null.

VORNCORE_API Vector<3, double> faceArea(const std::vector<Vector<3, double>>& points);
VORNCORE_API Vector<3, double> faceCentroid(const std::vector<Vector<3, double>>& points,
                                            double minArea);
VORNCORE_API void faceAreaCentroid(const std::vector<Vector<3, double>>& points,
                                   Vector<3, double>& area, Vector<3, double>& centroid,
                                   double minArea);

VORNCORE_API Vector<3, double> faceArea(GeometryData* geometry, TopologyData* topology,
                                        const Id& face);
VORNCORE_API Vector<3, double> faceArea(GeometryData* geometry, std::vector<Id>& vertices);
VORNCORE_API Vector<3, double> faceArea(const GeometryData* geometry, const FaceVertices& vertices);

VORNCORE_API Vector<3, double> faceCentroid(GeometryData* geometry, TopologyData* topology,
                                            const Id& face, double minArea);
VORNCORE_API Vector<3, double> faceCentroid(GeometryData* geometry, std::vector<Id>& vertices,
                                            double minArea);
VORNCORE_API Vector<3, double> faceCentroid(GeometryData* geometry, const FaceVertices& vertices,
                                            double minArea);

VORNCORE_API void faceAreaCentroid(GeometryData* geometry, TopologyData* topology, const Id& face,
                                   Vector<3, double>& area, Vector<3, double>& centroid,
                                   double minArea);
VORNCORE_API void faceAreaCentroid(GeometryData* geometry, std::vector<Id>& vertices,
                                   Vector<3, double>& area, Vector<3, double>& centroid,
                                   double minArea);
VORNCORE_API void faceAreaCentroid(GeometryData* geometry, const FaceVertices& vertices,
                                   Vector<3, double>& area, Vector<3, double>& centroid,
                                   double minArea);

} // namespace VornCore

#endif
