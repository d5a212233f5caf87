#ifndef VORNCORE_GEOMETRY_POINTDISTANCES_H
#define VORNCORE_GEOMETRY_POINTDISTANCES_H

#include "core/Id.h"
#include "geometry/GeometryData.h"
#include "geometry/Vector.h"
#include "platform/Config.h"
#include "topology/ConstTopologyData.h"
#include "topology/FaceVertices.h"
#include "topology/TopologyData.h"

#include <vector>

namespace VornCore {

// Squared distances from a point to an edge (segment a-b), a triangle
// (a, b, d) and a polygonal face (its points in vertex order), and for the
// edge and the triangle optionally the closest point. The distance itself is
// never formed. The closest point is written only through a non-null
// `closest`.
//
// Forms that take ids read the points through the checked helper
// (VertexPoints.h): InvalidIndex of the first id without coordinates, in the
// order stated. A form that tests a row's count does so before reading any
// point. geometry and topology must not be null.

// Clamped projection: with w = point - a, e = b - a and t = w . e, the
// closest point is a when t > 0 does not hold (an edge of zero length
// included), b when t >= e . e, else the foot point - (w - e t / (e . e)).
VORNCORE_API double edgePointDistanceSquared(const Vector<3, double>& a, const Vector<3, double>& b,
                                             const Vector<3, double>& point,
                                             Vector<3, double>* closest);

// The points of edgeCoordinates (EdgeMeasures.h: its message for an edge
// without a usable EtoV row, InvalidIndex of the first, then the second
// vertex).
VORNCORE_API double edgePointDistanceSquared(GeometryData* geometry, TopologyData* topology,
                                             const Id& edge, const Vector<3, double>& point);

// Exception "edgePointDistanceSquared: not a simple edge" (one blank) unless
// the row holds exactly two entries; then its two points, in row order.
VORNCORE_API double edgePointDistanceSquared(GeometryData* geometry, const ConstEdgeVertices& edge,
                                             const Vector<3, double>& point);

// The points of `first`, then `second`.
VORNCORE_API double edgePointDistanceSquared(GeometryData* geometry, const Id& first,
                                             const Id& second, const Vector<3, double>& point);

// The nearest point a + s (b - a) + t (d - a), s, t >= 0, s + t <= 1, by the
// region of (s, t) in the triangle's plane; |Q| of the expanded quadratic Q,
// whose rounding error scales with the largest squared distance from the
// point to a vertex, not with the result: it loses digits near the triangle,
// and more in slivers. A triangle whose |q00 q11 - q01^2| is below 1e-30
// (absolute) has collapsed: the distance to the longest of its edges a-b,
// b-d, d-a (ties to the earlier), as that edge distance gives it.
VORNCORE_API double trianglePointDistanceSquared(const Vector<3, double>& a,
                                                 const Vector<3, double>& b,
                                                 const Vector<3, double>& d,
                                                 const Vector<3, double>& point,
                                                 Vector<3, double>* closest);
VORNCORE_API double trianglePointDistanceSquared(const Vector<3, double>& a,
                                                 const Vector<3, double>& b,
                                                 const Vector<3, double>& d,
                                                 const Vector<3, double>& point);

// Exception "trianglePointDistanceSquared:  not a triangular face" (two
// blanks) unless the row holds exactly three ids; then their points in row
// order.
VORNCORE_API double trianglePointDistanceSquared(GeometryData* geometry, const FaceVertices& face,
                                                 const Vector<3, double>& point);

// Exception "facePointDistanceSquared: less than 3 vertices" (one blank) for
// fewer than three points. Three points: the triangle distance. More: the
// smallest triangle distance, from the largest finite double down, over the
// fan (p[j], g, p[i]), j = i + 1 (0 for the last), around the area centroid
// g = faceCentroid(points, 1e-30) (FaceMeasures.h). g may lie outside a
// concave face; the fan then covers it, and g itself is at distance 0. NaN
// when a fan triangle's distance is NaN (a NaN in the point or the face).
VORNCORE_API double facePointDistanceSquared(const std::vector<Vector<3, double>>& points,
                                             const Vector<3, double>& point);

// faceCoordinates (FaceCoordinates.h: its messages and InvalidIndex), then
// the points' form.
VORNCORE_API double facePointDistanceSquared(GeometryData* geometry, TopologyData* topology,
                                             const Id& face, const Vector<3, double>& point);

// A row of three ids goes to the triangle's row form; any other row is read
// whole first (InvalidIndex of the first id without coordinates, also in a
// row of fewer than three), then measured by the points' form.
VORNCORE_API double facePointDistanceSquared(GeometryData* geometry, const FaceVertices& face,
                                             const Vector<3, double>& point);

} // namespace VornCore

#endif
