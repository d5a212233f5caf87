#ifndef VORNCORE_GEOMETRY_PRISMHEXAHEDRONMEASURES_H
#define VORNCORE_GEOMETRY_PRISMHEXAHEDRONMEASURES_H

#include "geometry/Vector.h"
#include "platform/Config.h"

namespace VornCore {

// Signed volume, centroid and both at once of a prism and a hexahedron, from
// their points. Pure arithmetic: no state, no throw.
//
// Both are split into pyramids from one apex over the faces that do not
// touch it. A quadrilateral face with centre C = (sum of its points) * 0.25
// contributes, for each edge p -> q of its traversal that does not touch the
// apex, triangleArea(q, C, p) to its area vector A (the face then adds
// (A . (C - apex)) / 3 to the volume), and the tetrahedron (p, C, q, apex) to
// the volume-weighted centroid.
//
// - Prism p0 ... p5: triangle p0, p1, p2 below p3, p4, p5 (3 over 0, 4 over 1,
//   5 over 2); apex p5; positive when 0, 1, 2 run counter-clockwise seen from
//   3, 4, 5. The volume starts from tetrahedronVolume(p0, p1, p2, p5), then the
//   faces 0 1 4 3 (four edges), 0 3 5 2 (0 -> 3, 2 -> 0), 1 2 5 4 (1 -> 2,
//   4 -> 1); nine tetrahedra.
// - Hexahedron p0 ... p7: quadrilateral p0 ... p3 below p4 ... p7 (4 over 0 and
//   so on); apex p7; positive when 0, 1, 2, 3 run counter-clockwise seen from
//   the top. The volume starts from 0, then the faces 0 3 2 1 (four edges),
//   4 5 6 7 (4 -> 5, 5 -> 6), 0 1 5 4 (four), 2 3 7 6 (2 -> 3, 6 -> 2),
//   0 4 7 3 (0 -> 4, 3 -> 0), 1 2 6 5 (four); 18 tetrahedra.
// - The centroid falls back to the vertex average (the sum times the double
//   nearest to 1/6, or 0.125) when minVolume > volume (strict, signed; a NaN
//   never selects it) or when the volume is exactly 0, so nothing is ever
//   divided by zero. `volume` always receives the computed sum.
// - The volume and the volume with centroid are separate sums: they agree
//   within rounding, not necessarily in the last bits.
// - Outputs are written last: they may alias the input points.

VORNCORE_API double prismVolume(const Vector<3, double>& p0, const Vector<3, double>& p1,
                                const Vector<3, double>& p2, const Vector<3, double>& p3,
                                const Vector<3, double>& p4, const Vector<3, double>& p5) noexcept;

VORNCORE_API void prismVolumeCentroid(const Vector<3, double>& p0, const Vector<3, double>& p1,
                                      const Vector<3, double>& p2, const Vector<3, double>& p3,
                                      const Vector<3, double>& p4, const Vector<3, double>& p5,
                                      double& volume, Vector<3, double>& centroid,
                                      double minVolume) noexcept;

// The centroid of prismVolumeCentroid; its volume is dropped.
VORNCORE_API Vector<3, double>
prismCentroid(const Vector<3, double>& p0, const Vector<3, double>& p1, const Vector<3, double>& p2,
              const Vector<3, double>& p3, const Vector<3, double>& p4, const Vector<3, double>& p5,
              double minVolume) noexcept;

VORNCORE_API double hexahedronVolume(const Vector<3, double>& p0, const Vector<3, double>& p1,
                                     const Vector<3, double>& p2, const Vector<3, double>& p3,
                                     const Vector<3, double>& p4, const Vector<3, double>& p5,
                                     const Vector<3, double>& p6,
                                     const Vector<3, double>& p7) noexcept;

VORNCORE_API void hexahedronVolumeCentroid(const Vector<3, double>& p0, const Vector<3, double>& p1,
                                           const Vector<3, double>& p2, const Vector<3, double>& p3,
                                           const Vector<3, double>& p4, const Vector<3, double>& p5,
                                           const Vector<3, double>& p6, const Vector<3, double>& p7,
                                           double& volume, Vector<3, double>& centroid,
                                           double minVolume) noexcept;

// The centroid of hexahedronVolumeCentroid; its volume is dropped.
VORNCORE_API Vector<3, double> hexahedronCentroid(
    const Vector<3, double>& p0, const Vector<3, double>& p1, const Vector<3, double>& p2,
    const Vector<3, double>& p3, const Vector<3, double>& p4, const Vector<3, double>& p5,
    const Vector<3, double>& p6, const Vector<3, double>& p7, double minVolume) noexcept;

} // namespace VornCore

#endif
