#ifndef VORNCORE_GEOMETRY_TRIANGLEMEASURES_H
#define VORNCORE_GEOMETRY_TRIANGLEMEASURES_H

#include "core/Id.h"
#include "geometry/GeometryData.h"
#include "geometry/TrianglePrimitives.h"
#include "geometry/Vector.h"
#include "platform/Config.h"
#include "topology/FaceVertices.h"
#include "topology/TopologyData.h"

namespace VornCore {

// The three vertices of a triangular face, and the measures and shape-quality
// ratios of a triangle. The point forms of triangleArea and triangleCentroid
// are in TrianglePrimitives.h.
//
// triangleVertices(topology, face, a, b, c):
// - An FtoV row wins whenever it exists: it must hold exactly three ids, which
//   are a, b, c as stored. Otherwise the FtoE row must hold exactly three
//   edges, each with an EtoV row (tested in order). Let P = edge 0's row and
//   Q = edge 1's. The shared vertex s is the first match by magnitude of
//   P[0]-Q[0], P[0]-Q[1], P[1]-Q[0], P[1]-Q[1] (P's entry is s); a = s as
//   stored, b = the other end of edge 1 and c = the other end of edge 0, both
//   magnitudes (|Q[0]| + |Q[1]| - |s| in 32-bit unsigned arithmetic). Edges
//   P-Q, Q-R, R-P give (Q, R, P); edge signs are ignored; edge 2's row is not
//   read.
// - Exception (two blanks after the colon): "triangleVertices:  less than 3
//   vertices" / "more than 3 vertices" for the FtoV row; "...  insufficient
//   information" without either row or when an edge has no EtoV row; "...
//   less than 3 edges" / "more than 3 edges" for the FtoE row; "...  incorrect
//   information" when edge 0's, then edge 1's, row holds fewer than two
//   entries or the two share no vertex. Outputs are written only on success.
//
// Forms that take vertex ids read the points through the checked helper
// (VertexPoints.h): InvalidIndex of the first id without coordinates, in the
// order a, b, c (the face forms, triangleCoordinates), argument order or row
// order; every point is read before anything is computed or written.
// - Face form (geometry, topology, face): triangleVertices (its messages),
//   then the point form on the points of a, b, c.
// - FaceVertices form: Exception "<op>:  not a triangular face" unless the
//   row holds exactly three ids, before any point is read.
// - Three-id form: the point form on the points of the ids, in order.
// geometry and topology must not be null.

VORNCORE_API void triangleVertices(const TopologyData* topology, const Id& face, Id& a, Id& b,
                                   Id& c);

// The points of triangleVertices' a, b, c.
VORNCORE_API void triangleCoordinates(const GeometryData* geometry, const TopologyData* topology,
                                      const Id& face, Vector<3, double>& a, Vector<3, double>& b,
                                      Vector<3, double>& c);

VORNCORE_API Vector<3, double> triangleArea(const GeometryData* geometry,
                                            const TopologyData* topology, const Id& face);
VORNCORE_API Vector<3, double> triangleArea(const GeometryData* geometry,
                                            const FaceVertices& vertices);
VORNCORE_API Vector<3, double> triangleArea(const GeometryData* geometry, const Id& a, const Id& b,
                                            const Id& c);

VORNCORE_API Vector<3, double> triangleCentroid(const GeometryData* geometry,
                                                const TopologyData* topology, const Id& face);
VORNCORE_API Vector<3, double> triangleCentroid(const GeometryData* geometry,
                                                const FaceVertices& vertices);
VORNCORE_API Vector<3, double> triangleCentroid(const GeometryData* geometry, const Id& a,
                                                const Id& b, const Id& c);

// area = triangleArea(a, b, c), centroid = triangleCentroid(a, b, c); both
// written last, so they may alias the points.
VORNCORE_API void triangleAreaCentroid(const Vector<3, double>& a, const Vector<3, double>& b,
                                       const Vector<3, double>& c, Vector<3, double>& area,
                                       Vector<3, double>& centroid);
VORNCORE_API void triangleAreaCentroid(const GeometryData* geometry, const TopologyData* topology,
                                       const Id& face, Vector<3, double>& area,
                                       Vector<3, double>& centroid);
VORNCORE_API void triangleAreaCentroid(GeometryData* geometry, const FaceVertices& vertices,
                                       Vector<3, double>& area, Vector<3, double>& centroid);
VORNCORE_API void triangleAreaCentroid(const GeometryData* geometry, const Id& a, const Id& b,
                                       const Id& c, Vector<3, double>& area,
                                       Vector<3, double>& centroid);

// The point measures never throw. Side lengths are la = |c - b|, lb = |a - c|,
// lc = |b - a|; "plain" lengths are sqrt(u . u), |A| is Vector::magnitude of
// the area vector triangleArea(a, b, c).

// |a - c| + |c - b| + |b - a|, plain lengths.
VORNCORE_API double trianglePerimeter(const Vector<3, double>& a, const Vector<3, double>& b,
                                      const Vector<3, double>& c);

// (b - a) x (c - a) divided by its plain length; (0, 0, 0) when that is 0.
VORNCORE_API Vector<3, double>
triangleNormal(const Vector<3, double>& a, const Vector<3, double>& b, const Vector<3, double>& c);

// (la a + lb b + lc c) / (la + lb + lc), plain lengths; triangleCentroid when
// the three points coincide (la + lb + lc = 0).
VORNCORE_API Vector<3, double> triangleIncenter(const Vector<3, double>& a,
                                                const Vector<3, double>& b,
                                                const Vector<3, double>& c);

// The point O of the triangle's plane equidistant from a, b and c: the
// solution of (a - c).O = (|a|^2 - |c|^2) / 2, (b - c).O = (|b|^2 - |c|^2) / 2,
// n.O = n.c with n = (a - c) x (b - c), as the adjugate divided by the
// determinant times the right-hand side. triangleCentroid when the
// determinant's magnitude is below 1e-30 (flat or nearly flat triangles).
VORNCORE_API Vector<3, double> triangleCircumcenter(const Vector<3, double>& a,
                                                    const Vector<3, double>& b,
                                                    const Vector<3, double>& c);

// The plain length |a - O|, O the circumcenter (for a flat triangle, the
// distance from a to the centroid).
VORNCORE_API double triangleCircumradius(const Vector<3, double>& a, const Vector<3, double>& b,
                                         const Vector<3, double>& c);

// min(1, |A| 4 / (3 sqrt 3) / R^2), R the circumradius: 1 for an equilateral
// triangle. 0 when |A| or R is 0; NaN when a coordinate is NaN.
VORNCORE_API double triangleDistortionFactor(const Vector<3, double>& a, const Vector<3, double>& b,
                                             const Vector<3, double>& c);

// min(1, |A| 4 sqrt 3 / S), S = |a - c|^2 + |c - b|^2 + |b - a|^2 summed in
// this order: 1 for an equilateral triangle. 0 when |A| or S is 0; NaN when
// a coordinate is NaN.
VORNCORE_API double triangleMeanRatio(const Vector<3, double>& a, const Vector<3, double>& b,
                                      const Vector<3, double>& c);

// triangleMeanRatio with S summed as (|b - a|^2 + |c - b|^2) + |a - c|^2; the
// two can differ in the last bits.
VORNCORE_API double triangleQuality1(const Vector<3, double>& a, const Vector<3, double>& b,
                                     const Vector<3, double>& c);

} // namespace VornCore

#endif
