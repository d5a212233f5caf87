#ifndef VORNCORE_GEOMETRY_FACEPLANARITY_H
#define VORNCORE_GEOMETRY_FACEPLANARITY_H

#include "core/Id.h"
#include "geometry/GeometryData.h"
#include "geometry/Vector.h"
#include "platform/Config.h"
#include "topology/TopologyData.h"

#include <vector>

namespace VornCore {

// The planarity and twist of a polygonal face, both read off the fan of
// triangles from the face's area centroid g to its edges.
//
// For the points p[0] ... p[n-1] (closed implicitly; j = i + 1, or 0 for the
// last point) the fan vectors are w[i] = (p[i] - g) x (p[j] - g), twice the
// area vector of fan triangle i. Lengths are plain square roots of the sums
// of squares.
//
// - facePlanarity = |A| / S with S = 0.5 * (sum of |w[i]|): 1 for a flat face
//   whose fan triangles all face one way, less for a warped, folded or
//   strongly concave face; 0 when S is exactly 0.
// - faceTwist = U / T with d[i] = w[i] . N, T = sum of |d[i]| and U = sum of
//   -d[i] over d[i] < 0: the share of the projected fan facing against the
//   normal N; 1 when T is exactly 0 (a zero normal, a face without area).
// - The one-argument forms take A and g from faceAreaCentroid (FaceMeasures.h)
//   with minArea 1e-30, so A is the fan area around the vertex mean while the
//   w[i] run around g; faceTwist takes N = A / |A|, the zero vector when |A|
//   is exactly 0. The three-argument forms take the area vector (planarity)
//   or the normal (twist; not normalized again, so only its direction
//   counts) and the fan centre from the caller.
// - Every form: Exception "facePlanarity:  less than 3 vertices" or
//   "faceTwist:  less than 3 vertices" (two blanks) for fewer than three
//   points; three points give 1.0 and 0.0 before any arithmetic, also when
//   they are collinear, equal or not finite.
// - Face id form: the points of faceCoordinates (FaceCoordinates.h), whose
//   messages and InvalidIndex pass through. Vertex ids form: the point of
//   each id in order through the checked helper (VertexPoints.h): InvalidIndex
//   of the first id without coordinates.
// - faceTwist keeps its n fan vectors in a local list; its allocation errors
//   pass through. geometry (and topology) must not be null.

VORNCORE_API double facePlanarity(const std::vector<Vector<3, double>>& points);
VORNCORE_API double facePlanarity(const std::vector<Vector<3, double>>& points,
                                  const Vector<3, double>& area, const Vector<3, double>& centroid);
VORNCORE_API double facePlanarity(GeometryData* geometry, TopologyData* topology, const Id& face);
VORNCORE_API double facePlanarity(GeometryData* geometry, std::vector<Id>& vertices);

VORNCORE_API double faceTwist(const std::vector<Vector<3, double>>& points);
VORNCORE_API double faceTwist(const std::vector<Vector<3, double>>& points,
                              const Vector<3, double>& normal, const Vector<3, double>& centroid);
VORNCORE_API double faceTwist(GeometryData* geometry, TopologyData* topology, const Id& face);
VORNCORE_API double faceTwist(GeometryData* geometry, std::vector<Id>& vertices);

} // namespace VornCore

#endif
