/*
 * Computes the area vector and centroid of a face from its ordered points, with direct triangle
 * formulas for three points and a fan of triangles around the vertex mean for more. The overloads
 * taking a mesh face, an id list or a vertex row first collect the points and then call the
 * overload that takes a list, so the count tests and the arithmetic live only there.
 */
#include "geometry/FaceMeasures.h"

#include "core/Exception.h"
#include "geometry/FacePointForms.h"
#include "geometry/PointLists.h"
#include "geometry/TrianglePrimitives.h"

#include <cstddef>

namespace VornCore {

namespace {

using Point = Vector<3, double>;
using detail::facePoints;
using detail::idPoints;
using detail::rowPoints;

// The fan of a face of at least four points: its area vector, its
// weighted centroid sum M, its unsigned area S and the vertex mean.
struct Fan {
    // `area` and `weighted` are added to without being set first, so they rely on a
    // default-constructed Vector being zero.
    Point area;
    Point weighted;
    double total = 0.0;
    Point mean;
};

Fan fan(const PointList& p) noexcept {
    Fan f;
    f.mean = pointMean(p);
    const std::size_t n = p.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Closes the polygon: for four points the pairs (j, i) are (1,0), (2,1), (3,2) and (0,3).
        const std::size_t j = i + 1 == n ? 0 : i + 1;
        const Point a = triangleArea(p[j], f.mean, p[i]);
        const double weight = a.magnitude();
        f.area += a;
        f.weighted += triangleCentroid(p[j], f.mean, p[i]) * weight;
        f.total = f.total + weight;
    }
    return f;
}

Point fanCentroid(const Fan& f, double minArea) noexcept {
    // The zero test is needed beside the first one: with a minArea of 0 or less, a total of 0
    // would pass it and reach the division. For the 2 by 1 rectangle with a corner at the origin,
    // the total is 2 and `weighted` is (2, 1, 0), so the result is (1, 0.5, 0).
    if (minArea > f.total || f.total == 0.0) return f.mean;
    return f.weighted * (1.0 / f.total);
}

} // namespace

Point faceArea(const PointList& points) {
    if (points.size() < 3) throw Exception("faceArea:  less than 3 vertices");
    if (points.size() == 3) return triangleArea(points[0], points[1], points[2]);
    // Uses the same centre as fan(), which the agreement with the area from faceAreaCentroid
    // depends on.
    return fanArea(points, pointMean(points));
}

Point faceCentroid(const PointList& points, double minArea) {
    if (points.size() < 3) throw Exception("faceCentroid:  less than 3 vertices");
    if (points.size() == 3) return triangleCentroid(points[0], points[1], points[2]);
    return fanCentroid(fan(points), minArea);
}

void faceAreaCentroid(const PointList& points, Point& area, Point& centroid, double minArea) {
    if (points.size() < 3) throw Exception("faceAreaCentroid:  less than 3 vertices");
    if (points.size() == 3) {
        // Both results are finished before either output is written, so an output that refers to
        // one of the input points cannot disturb the second calculation. The fan branch below
        // keeps the same order.
        const Point a = triangleArea(points[0], points[1], points[2]);
        const Point c = triangleCentroid(points[0], points[1], points[2]);
        area = a;
        centroid = c;
        return;
    }
    const Fan f = fan(points);
    const Point c = fanCentroid(f, minArea);
    area = f.area;
    centroid = c;
}

Point faceArea(GeometryData* geometry, TopologyData* topology, const Id& face) {
    return faceArea(facePoints(geometry, topology, face));
}

Point faceArea(GeometryData* geometry, std::vector<Id>& vertices) {
    return faceArea(idPoints(geometry, vertices));
}

Point faceArea(const GeometryData* geometry, const FaceVertices& vertices) {
    return faceArea(rowPoints(geometry, vertices));
}

Point faceCentroid(GeometryData* geometry, TopologyData* topology, const Id& face, double minArea) {
    return faceCentroid(facePoints(geometry, topology, face), minArea);
}

Point faceCentroid(GeometryData* geometry, std::vector<Id>& vertices, double minArea) {
    return faceCentroid(idPoints(geometry, vertices), minArea);
}

Point faceCentroid(GeometryData* geometry, const FaceVertices& vertices, double minArea) {
    return faceCentroid(rowPoints(geometry, vertices), minArea);
}

void faceAreaCentroid(GeometryData* geometry, TopologyData* topology, const Id& face, Point& area,
                      Point& centroid, double minArea) {
    faceAreaCentroid(facePoints(geometry, topology, face), area, centroid, minArea);
}

void faceAreaCentroid(GeometryData* geometry, std::vector<Id>& vertices, Point& area,
                      Point& centroid, double minArea) {
    faceAreaCentroid(idPoints(geometry, vertices), area, centroid, minArea);
}

void faceAreaCentroid(GeometryData* geometry, const FaceVertices& vertices, Point& area,
                      Point& centroid, double minArea) {
    faceAreaCentroid(rowPoints(geometry, vertices), area, centroid, minArea);
}

} // namespace VornCore
