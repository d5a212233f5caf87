#ifndef VORNCORE_GEOMETRY_TETRAHEDRONPYRAMIDMEASURES_H
#define VORNCORE_GEOMETRY_TETRAHEDRONPYRAMIDMEASURES_H

#include "geometry/Vector.h"
#include "platform/Config.h"

namespace VornCore {

// Signed volume, centroid and both at once of a tetrahedron and a pyramid,
// from their points. Pure arithmetic: no state, no throw.
//
// - Tetrahedron a, b, c, d: base a -> b -> c, apex d; positive when a, b, c
//   run counter-clockwise seen from d. No threshold: its centroid is always
//   the vertex average.
// - Pyramid p0 ... p4: base p0, p1, p2, p3, apex p4; positive when the base
//   runs counter-clockwise seen from the apex. The base is fanned around its
//   centre C = (p1 + p0 + p2 + p3) * 0.25, traversed outwards 0 -> 3 -> 2 -> 1.
// - The centroid is volume-weighted over the base's four tetrahedra
//   (p, C, q, apex). It falls back to the vertex average (sum * 0.2) when
//   minVolume > volume (strict, signed; a NaN never selects it) or when the
//   volume is exactly 0, so nothing is ever divided by zero. `volume` always
//   receives the computed sum.
// - The volume and the volume with centroid are separate sums: they agree
//   within rounding, not necessarily in the last bits.
// - Outputs are written last: they may alias the input points.

// ((u x w) . t) / 6 with u = c - b, w = a - b, t = d - b; the division last.
inline double tetrahedronVolume(const Vector<3, double>& a, const Vector<3, double>& b,
                                const Vector<3, double>& c, const Vector<3, double>& d) noexcept {
    const Vector<3, double> u = c - b;
    const Vector<3, double> w = a - b;
    const Vector<3, double> t = d - b;
    return u.cross(w).dot(t) / 6.0;
}

// (a + b + c + d) * 0.25.
inline Vector<3, double> tetrahedronCentroid(const Vector<3, double>& a, const Vector<3, double>& b,
                                             const Vector<3, double>& c,
                                             const Vector<3, double>& d) noexcept {
    return (a + b + c + d) * 0.25;
}

inline void tetrahedronVolumeCentroid(const Vector<3, double>& a, const Vector<3, double>& b,
                                      const Vector<3, double>& c, const Vector<3, double>& d,
                                      double& volume, Vector<3, double>& centroid) noexcept {
    const double v = tetrahedronVolume(a, b, c, d);
    const Vector<3, double> m = tetrahedronCentroid(a, b, c, d);
    volume = v;
    centroid = m;
}

VORNCORE_API double pyramidVolume(const Vector<3, double>& p0, const Vector<3, double>& p1,
                                  const Vector<3, double>& p2, const Vector<3, double>& p3,
                                  const Vector<3, double>& p4) noexcept;

VORNCORE_API void pyramidVolumeCentroid(const Vector<3, double>& p0, const Vector<3, double>& p1,
                                        const Vector<3, double>& p2, const Vector<3, double>& p3,
                                        const Vector<3, double>& p4, double& volume,
                                        Vector<3, double>& centroid, double minVolume) noexcept;

// The centroid of pyramidVolumeCentroid; its volume is dropped.
VORNCORE_API Vector<3, double>
pyramidCentroid(const Vector<3, double>& p0, const Vector<3, double>& p1,
                const Vector<3, double>& p2, const Vector<3, double>& p3,
                const Vector<3, double>& p4, double minVolume) noexcept;

} // namespace VornCore

#endif
