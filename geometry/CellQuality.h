#ifndef VORNCORE_GEOMETRY_CELLQUALITY_H
#define VORNCORE_GEOMETRY_CELLQUALITY_H

#include "core/Id.h"
#include "geometry/GeometryData.h"
#include "geometry/Vector.h"
#include "platform/Config.h"
#include "topology/ConstTopologyData.h"
#include "topology/TopologyData.h"

#include <vector>

namespace VornCore {

// Three ratings of a cell's shape, each from its face point lists
// (PointLists.h).
//
// Common to all three, for the faces f of the list:
// - C, the cell centroid: cellVolumeCentroid (PolyhedronMeasures.h) with
//   minVolume 1e-30, so an inside-out or flat cell takes the average of every
//   listed point (a vertex counted once per face it is listed in);
// - A_f and c_f: faceAreaCentroid (FaceMeasures.h) of face f with minArea
//   1e-30, for every face: one of fewer than 3 points throws
//   "faceAreaCentroid:  less than 3 vertices"; d_f = c_f - C.
//
// - cellFaceValidity: with x_f = A_f . d_f, 1 - (sum of |x_f| over x_f < 0) /
//   (sum of all |x_f|), x_f = 0 counting in neither; 0 when the sum of all is
//   below 1e-30. 1 when no area vector points back towards C, 0 when all do.
// - cellOrthogonality: (sum of A_f . d_f) / (sum of |A_f| |d_f|), the lengths
//   plain square roots; 0 when the denominator is below 1e-30. 1 when every
//   area vector is parallel to its offset d_f.
// - cellInterpolationMetric: with a_f = A_f and d_f, both scaled to unit
//   length by Vector::normalize when `flag` is true (a zero vector stays
//   zero), v_j = sum over k of (a_k . d_j) d_k and S = sum over j of v_j v_j^T;
//   the metric is 3 / r, r = sqrt(max(0, q)) the Frobenius condition number
//   of S from its invariants T, I2 and det; 0 when det or r is exactly 0.
//   1 when S is a multiple of the identity; with the flag false face sizes
//   and distances count (a stretched box rates below 1). Quadratic in the
//   number of faces.
// - The guards are absolute thresholds and no value is clamped: a rating can
//   come out a rounding above 1.
// - Cell forms (geometry, topology, cell, ...): Exception "<op>:  insufficient
//   information" (two blanks) unless topology->existsCtoF(cell); the vertex
//   row is never read. Otherwise the face point list form on cellCoordinates
//   (CellMeasures.h) of the cell's CtoF row: a negative face id reverses its
//   face; the messages and InvalidIndex of faceCoordinates pass through. The
//   ConstCellFaces form of cellFaceValidity does the same from the given row
//   without the existence test. <op> is the function's name.
// - geometry and topology must not be null.

VORNCORE_API double cellFaceValidity(std::vector<std::vector<Vector<3, double>>>& faces);
VORNCORE_API double cellFaceValidity(GeometryData* geometry, TopologyData* topology,
                                     const Id& cell);
VORNCORE_API double cellFaceValidity(GeometryData* geometry, TopologyData* topology,
                                     const ConstCellFaces& cellFaces);

VORNCORE_API double cellOrthogonality(std::vector<std::vector<Vector<3, double>>>& faces);
VORNCORE_API double cellOrthogonality(GeometryData* geometry, TopologyData* topology,
                                      const Id& cell);

VORNCORE_API double cellInterpolationMetric(std::vector<std::vector<Vector<3, double>>>& faces,
                                            const bool& flag);
VORNCORE_API double cellInterpolationMetric(GeometryData* geometry, TopologyData* topology,
                                            const Id& cell, const bool& flag);

} // namespace VornCore

#endif
