/*
 * Computes squared distances from a point to a segment, a triangle and a polygon. The forms taking
 * ids or vertex rows fetch coordinates and hand over to the forms taking points, which do the
 * arithmetic. A polygon of more than three points is split into triangles around its centroid, and
 * the smallest triangle distance is the result. A triangle too thin to solve is measured by its
 * longest edge, so the edge projection also serves that case.
 */
#include "geometry/PointDistances.h"

#include "core/Exception.h"
#include "geometry/EdgeMeasures.h"
#include "geometry/FaceMeasures.h"
#include "geometry/FacePointForms.h"
#include "geometry/PointLists.h"
#include "geometry/VertexPoints.h"

#include <cmath>
#include <cstddef>

namespace VornCore {

namespace {

using Point = Vector<3, double>;

// The collapsed triangle's distance: that of its longest edge, a later edge
// replacing an earlier one only when strictly longer.
double collapsedDistance(const Point& a, const Point& b, const Point& d, const Point& point,
                         Point* closest) {
    // When the corners lie on one line, the longest edge covers the other two. Corners at 0, 1 and
    // 5 on an axis give squares 1, 16 and 25, which selects d-a. If all three coincide, a-b stays
    // selected.
    const double ab = (b - a).dot(b - a);
    const double bd = (d - b).dot(d - b);
    const double da = (a - d).dot(a - d);
    const Point* from = &a;
    const Point* to = &b;
    double longest = ab;
    if (bd > longest) {
        longest = bd;
        from = &b;
        to = &d;
    }
    if (da > longest) {
        from = &d;
        to = &a;
    }
    return edgePointDistanceSquared(*from, *to, point, closest);
}

} // namespace

double edgePointDistanceSquared(const Point& a, const Point& b, const Point& point,
                                Point* closest) {
    Point w = point - a;
    const Point e = b - a;
    const double t = w.dot(e);
    Point nearest;
    // Negated so that a NaN t takes this branch too instead of reaching the division.
    if (!(t > 0)) {
        nearest = a;
    } else {
        const double length = e.dot(e);
        if (t >= length) {
            w -= e;
            nearest = b;
        } else {
            // Here 0 < t < length, so the divisor is not zero. For a = (0, 0, 0), b = (4, 0, 0)
            // and point (1, 3, 0), t = 4 and length = 16 give r = 0.25, w = (0, 3, 0) and the
            // result 9.
            const double r = t / length;
            w -= e * r;
            nearest = point - w;
        }
    }
    const double result = w.dot(w);
    if (closest != nullptr) *closest = nearest;
    return result;
}

double edgePointDistanceSquared(GeometryData* geometry, TopologyData* topology, const Id& edge,
                                const Point& point) {
    Point a;
    Point b;
    edgeCoordinates(geometry, topology, edge, a, b);
    return edgePointDistanceSquared(a, b, point, nullptr);
}

double edgePointDistanceSquared(GeometryData* geometry, const ConstEdgeVertices& edge,
                                const Point& point) {
    VORNCORE_ASSERT(geometry != nullptr, "an edge's points need the mesh's coordinates");
    // Checked before the read below, which takes two ids from the row whatever its length.
    if (edge.size() != 2) throw Exception("edgePointDistanceSquared: not a simple edge");
    const VertexPoints<2> p(*geometry, edge.ptr());
    return edgePointDistanceSquared(p[0], p[1], point, nullptr);
}

double edgePointDistanceSquared(GeometryData* geometry, const Id& first, const Id& second,
                                const Point& point) {
    VORNCORE_ASSERT(geometry != nullptr, "an edge's points need the mesh's coordinates");
    // Separate statements fix the lookup order, so a missing first vertex is reported before a
    // missing second one.
    const Point& a = vertexPoint(*geometry, first);
    const Point& b = vertexPoint(*geometry, second);
    return edgePointDistanceSquared(a, b, point, nullptr);
}

double trianglePointDistanceSquared(const Point& a, const Point& b, const Point& d,
                                    const Point& point, Point* closest) {
    const Point e0 = b - a;
    const Point e1 = d - a;
    const Point diff = a - point;
    // With s and t the weights of e0 and e1, the squared distance is q00 s^2 + 2 q01 s t + q11 t^2
    // + 2 r0 s + 2 r1 t + f, which the branches below minimise over the triangle.
    const double q00 = e0.dot(e0);
    const double q01 = e0.dot(e1);
    const double q11 = e1.dot(e1);
    const double r0 = e0.dot(diff);
    const double r1 = e1.dot(diff);
    const double f = diff.dot(diff);
    // Four times the squared area of the triangle; fabs removes a minus sign that rounding can
    // leave.
    const double det = std::fabs(q00 * q11 - q01 * q01);
    if (1e-30 > det) return collapsedDistance(a, b, d, point, closest);

    // Both are still scaled by det, so the regions are told apart without dividing: s + t <= det
    // stands for s + t <= 1.
    double s = q01 * r1 - q11 * r0;
    double t = q01 * r0 - q00 * r1;
    double q;
    // The quadratic at (s, t), for the cases whose minimum lies inside a side
    // or inside the triangle.
    const auto interior = [&] {
        return s * (q00 * s + q01 * t + 2 * r0) + t * (q01 * s + q11 * t + 2 * r1) + f;
    };
    // The minimum on the side s = 0 (t in [0, 1]) and on the side t = 0.
    const auto sideS0 = [&] {
        s = 0;
        if (r1 >= 0) {
            t = 0;
            q = f;
        } else if (-r1 >= q11) {
            t = 1;
            q = q11 + 2 * r1 + f;
        } else {
            t = -r1 / q11;
            q = r1 * t + f;
        }
    };
    const auto sideT0 = [&] {
        t = 0;
        if (r0 >= 0) {
            s = 0;
            q = f;
        } else if (-r0 >= q00) {
            s = 1;
            q = q00 + 2 * r0 + f;
        } else {
            s = -r0 / q00;
            q = r0 * s + f;
        }
    };

    if (s + t <= det) {
        if (s < 0) {
            if (t < 0) {
                // Beyond corner a either adjoining side can hold the minimum. A negative r0 means
                // the distance falls when leaving a towards b, so the side t = 0 is taken.
                if (r0 < 0)
                    sideT0();
                else
                    sideS0();
            } else {
                sideS0();
            }
        } else if (t < 0) {
            sideT0();
        } else {
            // For a = (0, 0, 0), b = (3, 0, 0), d = (0, 4, 0) and point (1, 1, 2), det is 144 and
            // the scaled pair 48, 36 becomes s = 1/3, t = 1/4; q is then 4, the square of the
            // height 2.
            const double inverse = 1 / det;
            s = s * inverse;
            t = t * inverse;
            q = interior();
        }
    } else if (s < 0) {
        // Beyond corner d. u1 > u0 means the distance falls when moving from d towards b, so the
        // minimum lies on the side b-d; otherwise it lies on s = 0.
        const double u0 = q01 + r0;
        const double u1 = q11 + r1;
        if (u1 > u0) {
            const double num = u1 - u0;
            const double den = q00 - 2 * q01 + q11;
            if (num >= den) {
                s = 1;
                t = 0;
                q = q00 + 2 * r0 + f;
            } else {
                s = num / den;
                t = 1 - s;
                q = interior();
            }
        } else {
            s = 0;
            if (u1 <= 0) {
                t = 1;
                q = q11 + 2 * r1 + f;
            } else if (r1 >= 0) {
                t = 0;
                q = f;
            } else {
                t = -r1 / q11;
                q = r1 * t + f;
            }
        }
    } else if (t < 0) {
        // The mirror case beyond corner b, with the roles of s and t exchanged.
        const double u0 = q01 + r1;
        const double u1 = q00 + r0;
        if (u1 > u0) {
            const double num = u1 - u0;
            const double den = q00 - 2 * q01 + q11;
            if (num >= den) {
                t = 1;
                s = 0;
                q = q11 + 2 * r1 + f;
            } else {
                t = num / den;
                s = 1 - t;
                q = interior();
            }
        } else {
            t = 0;
            if (u1 <= 0) {
                s = 1;
                q = q00 + 2 * r0 + f;
            } else if (r0 >= 0) {
                s = 0;
                q = f;
            } else {
                s = -r0 / q00;
                q = r0 * s + f;
            }
        }
    } else {
        // Past the side b-d, where t = 1 - s. For legs of 3 and 4 along the axes and point (3, 4,
        // 0), num = 9 and den = 25 give s = 0.36 and q = 5.76. A NaN coordinate fails the
        // comparisons above, arrives here and leaves q NaN.
        const double num = (q11 + r1) - (q01 + r0);
        if (num <= 0) {
            s = 0;
            t = 1;
            q = q11 + 2 * r1 + f;
        } else {
            const double den = q00 - 2 * q01 + q11;
            if (num >= den) {
                s = 1;
                t = 0;
                q = q00 + 2 * r0 + f;
            } else {
                s = num / den;
                t = 1 - s;
                q = interior();
            }
        }
    }
    if (closest != nullptr) *closest = a + e0 * s + e1 * t;
    // Rounding can push q slightly below zero for a point on the triangle, so the sign is dropped.
    return std::fabs(q);
}

double trianglePointDistanceSquared(const Point& a, const Point& b, const Point& d,
                                    const Point& point) {
    return trianglePointDistanceSquared(a, b, d, point, nullptr);
}

double trianglePointDistanceSquared(GeometryData* geometry, const FaceVertices& face,
                                    const Point& point) {
    VORNCORE_ASSERT(geometry != nullptr, "a triangle's points need the mesh's coordinates");
    if (face.size() != 3) throw Exception("trianglePointDistanceSquared:  not a triangular face");
    const VertexPoints<3> p(*geometry, face.ptr());
    return trianglePointDistanceSquared(p[0], p[1], p[2], point, nullptr);
}

double facePointDistanceSquared(const PointList& points, const Point& point) {
    const std::size_t n = points.size();
    if (n < 3) throw Exception("facePointDistanceSquared: less than 3 vertices");
    if (n == 3) return trianglePointDistanceSquared(points[0], points[1], points[2], point);
    const Point g = faceCentroid(points, 1e-30);
    double nearest = 1.7976931348623157e308;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = i + 1 == n ? 0 : i + 1;
        // Once nearest is NaN, no later distance compares less than it, so it stays NaN to the
        // end.
        const double distance = trianglePointDistanceSquared(points[j], g, points[i], point);
        // A NaN (from a NaN point or coordinate) is kept: it is no distance,
        // and the largest double would pass for one.
        if (distance < nearest || std::isnan(distance)) nearest = distance;
    }
    return nearest;
}

double facePointDistanceSquared(GeometryData* geometry, TopologyData* topology, const Id& face,
                                const Point& point) {
    return facePointDistanceSquared(detail::facePoints(geometry, topology, face), point);
}

double facePointDistanceSquared(GeometryData* geometry, const FaceVertices& face,
                                const Point& point) {
    VORNCORE_ASSERT(geometry != nullptr, "a face's points need the mesh's coordinates");
    if (face.size() == 3) return trianglePointDistanceSquared(geometry, face, point);
    PointList points;
    readVertexPoints(*geometry, face.ptr(), face.size(), points);
    return facePointDistanceSquared(points, point);
}

} // namespace VornCore
