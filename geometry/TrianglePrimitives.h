#ifndef VORNCORE_GEOMETRY_TRIANGLEPRIMITIVES_H
#define VORNCORE_GEOMETRY_TRIANGLEPRIMITIVES_H

#include "geometry/Vector.h"

namespace VornCore {

// The two triangle primitives every area vector, fan and centroid of the
// geometry is made of. The operand order of triangleArea fixes the sign of
// every volume and area vector: a fan around a centre C adds
// triangleArea(q, C, p) for each edge p -> q.

// The area vector of the triangle a, b, c: ((c - b) x (a - b)) * 0.5, equal to
// (b - a) x (c - a) / 2. Its length is the area, its direction the normal by
// the right-hand rule over a -> b -> c.
inline Vector<3, double> triangleArea(const Vector<3, double>& a, const Vector<3, double>& b,
                                      const Vector<3, double>& c) noexcept {
    const Vector<3, double> u = c - b;
    const Vector<3, double> w = a - b;
    return u.cross(w) * 0.5;
}

// (a + b + c) times the double nearest to one third (not divided by 3).
inline Vector<3, double> triangleCentroid(const Vector<3, double>& a, const Vector<3, double>& b,
                                          const Vector<3, double>& c) noexcept {
    return (a + b + c) * 0.3333333333333333;
}

} // namespace VornCore

#endif
