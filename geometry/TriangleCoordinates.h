#ifndef VORNCORE_GEOMETRY_TRIANGLECOORDINATES_H
#define VORNCORE_GEOMETRY_TRIANGLECOORDINATES_H

#include "geometry/Vector.h"
#include "platform/Config.h"

namespace VornCore {

// Conversions between a point and its barycentric or trilinear coordinates in
// the triangle (a, b, c), and a blend of both. Coordinates are returned and
// taken as a vector whose x, y, z belong to a, b, c.
//
// - The barycentric coordinates of p are the three unsigned sub-areas
//   |B' x C'|, |C' x A'|, |A' x B'| (A' = a - p, ...) times 1 / their sum: they
//   are at least 0 and sum to 1, so a point outside the triangle or off its
//   plane does not come back from them.
// - Trilinear coordinates are the barycentric ones divided by the lengths of
//   the opposite sides la = |c - b|, lb = |a - c|, lc = |b - a|
//   (Vector::magnitude), not normalized.
// - Failures throw Vorn::Exception itself, which no VornCore::Exception
//   handler catches, where a conversion would otherwise divide by an exact 0
//   and report an infinity or NaN as a result.

// Vorn::Exception "Cannot compute baricentric coordinates on zero area
// triangle" when the three sub-areas are all 0 (p and the vertices on one
// line).
VORNCORE_API Vector<3, double> computeBaricentricCoordinatesFromReal(const Vector<3, double>& a,
                                                                     const Vector<3, double>& b,
                                                                     const Vector<3, double>& c,
                                                                     const Vector<3, double>& p);

// (lambda.x / la, lambda.y / lb, lambda.z / lc). The barycentric conversion's
// exception passes through; the same message when a side has length 0.
VORNCORE_API Vector<3, double> computeTrilinearCoordinatesFromReal(const Vector<3, double>& a,
                                                                   const Vector<3, double>& b,
                                                                   const Vector<3, double>& c,
                                                                   const Vector<3, double>& p);

// w.x a + w.y b + w.z c, with w as given (not normalized). Never throws.
VORNCORE_API Vector<3, double> computeRealCoordinatesFromBaricentric(const Vector<3, double>& a,
                                                                     const Vector<3, double>& b,
                                                                     const Vector<3, double>& c,
                                                                     const Vector<3, double>& w);

// The point of the barycentric coordinates (t.x la k, t.y lb k, t.z lc k),
// k = 1 / (t.z lc + t.x la + t.y lb). Vorn::Exception "Cannot compute real
// coordinates from trilinear coordinates" when that sum is 0.
VORNCORE_API Vector<3, double> computeRealCoordinatesFromTrilinear(const Vector<3, double>& a,
                                                                   const Vector<3, double>& b,
                                                                   const Vector<3, double>& c,
                                                                   const Vector<3, double>& t);

// The point of nu = (1 - beta) w + beta mu times 1 / (nu.x + nu.y + nu.z),
// where mu are the barycentric coordinates belonging to t (as above) and
// beta = (3 t.x / s)(3 t.y / s)(3 t.z / s), s = t.x + t.y + t.z: 1 at the
// incenter (t equal), 0 on an edge (a zero t). Vorn::Exception "Cannot
// compute real coordinates from blended coordinates" when s, then the sum of
// the trilinear conversion, then the sum of nu is 0.
VORNCORE_API Vector<3, double> computeRealCoordinatesFromBlendedBaricentricTrilinear(
    const Vector<3, double>& a, const Vector<3, double>& b, const Vector<3, double>& c,
    const Vector<3, double>& w, const Vector<3, double>& t);

} // namespace VornCore

#endif
