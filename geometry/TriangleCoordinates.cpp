/*
 * Converts points of a triangle to barycentric or trilinear coordinates and back. The trilinear
 * forms build on the barycentric ones: side lengths are divided out on the way there, then
 * multiplied in and renormalized on the way back. The blended form mixes both kinds of weights and
 * ends in the same weighted sum of the vertices. Each sum or length used as a divisor is first
 * tested for an exact zero.
 */
#include "geometry/TriangleCoordinates.h"

#include "platform/Exception.h"

namespace VornCore {

namespace {

using Point = Vector<3, double>;

struct Sides {
    double la;
    double lb;
    double lc;
};

Sides sides(const Point& a, const Point& b, const Point& c) {
    return {(c - b).magnitude(), (a - c).magnitude(), (b - a).magnitude()};
}

double trilinearSum(const Point& t, const Sides& l) { return t.z * l.lc + t.x * l.la + t.y * l.lb; }

// The barycentric coordinates belonging to t, given 1 / trilinearSum.
Point trilinearWeights(const Point& t, const Sides& l, double k) {
    return Point(t.x * l.la * k, t.y * l.lb * k, t.z * l.lc * k);
}

} // namespace

Point computeBaricentricCoordinatesFromReal(const Point& a, const Point& b, const Point& c,
                                            const Point& p) {
    const Point pa = a - p;
    const Point pb = b - p;
    const Point pc = c - p;
    // Each magnitude is twice a sub-area, and the factor cancels in the division by total. Signs
    // are lost: a = (0, 0, 0), b = (3, 0, 0), c = (0, 4, 0) and p = (3, 4, 0) give 12, 12, 12, the
    // same weights as the centroid.
    const double s1 = pb.cross(pc).magnitude();
    const double s2 = pc.cross(pa).magnitude();
    const double s3 = pa.cross(pb).magnitude();
    const double total = s1 + s2 + s3;
    if (total == 0)
        throw Vorn::Exception("Cannot compute baricentric coordinates on zero area triangle");
    return Point(s1, s2, s3) * (1 / total);
}

Point computeTrilinearCoordinatesFromReal(const Point& a, const Point& b, const Point& c,
                                          const Point& p) {
    const Point lambda = computeBaricentricCoordinatesFromReal(a, b, c, p);
    const Sides l = sides(a, b, c);
    // The conversion above does not rule this out: with b equal to c and p off the line through a
    // and b, s2 and s3 keep its total above 0 while la is 0.
    if (l.la == 0 || l.lb == 0 || l.lc == 0)
        throw Vorn::Exception("Cannot compute baricentric coordinates on zero area triangle");
    return Point(lambda.x / l.la, lambda.y / l.lb, lambda.z / l.lc);
}

Point computeRealCoordinatesFromBaricentric(const Point& a, const Point& b, const Point& c,
                                            const Point& w) {
    return a * w.x + b * w.y + c * w.z;
}

Point computeRealCoordinatesFromTrilinear(const Point& a, const Point& b, const Point& c,
                                          const Point& t) {
    const Sides l = sides(a, b, c);
    // Scaling t by a non-zero factor scales sum too and leaves the point unchanged. Mixed signs
    // can cancel: sides 5, 4, 3 with t = (4, -5, 0) give 20 - 20 = 0.
    const double sum = trilinearSum(t, l);
    if (sum == 0)
        throw Vorn::Exception("Cannot compute real coordinates from trilinear coordinates");
    return computeRealCoordinatesFromBaricentric(a, b, c, trilinearWeights(t, l, 1 / sum));
}

Point computeRealCoordinatesFromBlendedBaricentricTrilinear(const Point& a, const Point& b,
                                                            const Point& c, const Point& w,
                                                            const Point& t) {
    const char* const refused = "Cannot compute real coordinates from blended coordinates";
    const double s = t.x + t.y + t.z;
    if (s == 0) throw Vorn::Exception(refused);
    // Dividing by s makes beta independent of the scale of t. For t = (1, 1, 2) the factors are
    // 0.75, 0.75 and 1.5, so beta is 0.84375.
    const double beta = (3 * t.x / s) * (3 * t.y / s) * (3 * t.z / s);
    const Sides l = sides(a, b, c);
    const double sum = trilinearSum(t, l);
    if (sum == 0) throw Vorn::Exception(refused);
    const Point mu = trilinearWeights(t, l, 1 / sum);
    const double keep = 1 - beta;
    const Point nu(keep * w.x + beta * mu.x, keep * w.y + beta * mu.y, keep * w.z + beta * mu.z);
    // mu sums to 1, so total differs from 1, beyond rounding, only when w does not sum to 1 and
    // beta is not 1. With beta = 0 and w = (2, 0, 0), total is 2 and the result is a.
    const double total = nu.x + nu.y + nu.z;
    if (total == 0) throw Vorn::Exception(refused);
    return computeRealCoordinatesFromBaricentric(a, b, c, nu * (1 / total));
}

} // namespace VornCore
