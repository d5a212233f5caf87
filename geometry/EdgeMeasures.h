#ifndef VORNCORE_GEOMETRY_EDGEMEASURES_H
#define VORNCORE_GEOMETRY_EDGEMEASURES_H

#include "core/Id.h"
#include "geometry/GeometryData.h"
#include "geometry/Vector.h"
#include "platform/Config.h"
#include "topology/TopologyData.h"

namespace VornCore {

// An edge's two vertices and points, and the elementary measures of a segment
// from a (first) to b (second): e = b - a, L = e . e, and the projection
// parameter of a point p, t / L with t = (p - a) . e (0 at a, 1 at b).
//
// - An edge's vertices are entries 0 and 1 of its EtoV row, as stored (signs
//   kept); entries beyond them are not read, and in a fixed row a blank second
//   slot is returned as it is. Exception "edgeVertices:  insufficient
//   information" (two blanks) when the edge has no EtoV row (an invalid id, one
//   beyond the relation, an empty ragged row) or its row holds fewer than two
//   entries; nothing is written then.
// - edgeCoordinates reads each point through the checked helper
//   (VertexPoints.h): InvalidIndex of `first`, then of `second`. `a` is
//   written before `second` is read, so it holds the first point when the
//   second vertex fails.
// - The segment measures never throw. A segment of zero length gives a from
//   edgeProjectPoint, 0.0 from both ratios and (0, 0, 0) from edgeDirectional.
// - topology (and geometry) must not be null.

VORNCORE_API void edgeVertices(TopologyData* topology, const Id& edge, Id& first, Id& second);

VORNCORE_API void edgeCoordinates(GeometryData* geometry, TopologyData* topology, const Id& edge,
                                  Vector<3, double>& a, Vector<3, double>& b);

// The point of the segment nearest to `point`: a when t > 0 does not hold
// (t <= 0, or NaN), else a + e (t / L) (each component e r plus a's) when
// t >= L does not hold, else b.
VORNCORE_API Vector<3, double> edgeProjectPoint(const Vector<3, double>& a,
                                                const Vector<3, double>& b,
                                                const Vector<3, double>& point);

// 0.0 when 0 >= t, else 1.0 when t >= L, else t / L (a NaN t gives NaN).
VORNCORE_API double edgeProjectRatio(const Vector<3, double>& a, const Vector<3, double>& b,
                                     const Vector<3, double>& point);

// t / L along the whole line: negative before a, above 1 beyond b. 0.0 when e
// is exactly (0, 0, 0) (a = b), as edgeProjectRatio answers there.
VORNCORE_API double edgeProjectRatioExtended(const Vector<3, double>& a, const Vector<3, double>& b,
                                             const Vector<3, double>& point);

// (a + b) * 0.5.
VORNCORE_API Vector<3, double> edgeCenter(const Vector<3, double>& a, const Vector<3, double>& b);

// e divided by its plain length sqrt(e . e); (0, 0, 0) when that is exactly 0.
VORNCORE_API Vector<3, double> edgeDirectional(const Vector<3, double>& a,
                                               const Vector<3, double>& b);

} // namespace VornCore

#endif
