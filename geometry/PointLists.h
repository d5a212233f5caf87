#ifndef VORNCORE_GEOMETRY_POINTLISTS_H
#define VORNCORE_GEOMETRY_POINTLISTS_H

#include "core/Id.h"
#include "core/StandardLimits.h"
#include "geometry/GeometryData.h"
#include "geometry/TrianglePrimitives.h"
#include "geometry/Vector.h"
#include "geometry/VertexPoints.h"

#include <cstddef>
#include <vector>

namespace VornCore {

// The point lists the face and cell measures work on, and the sums they share.
//
// - A point list holds one face's points in the order of its vertices; it is
//   closed implicitly (the last point is joined to the first).
// - A face point list holds one point list per face of a cell. Volumes come
//   out positive when every face runs counter-clockwise seen from outside.
using PointList = std::vector<Vector<3, double>>;
using FacePointList = std::vector<PointList>;

// (p[0] + p[1] + ... + p[n - 1]) * (1.0 / n), summed in list order from
// (0, 0, 0). Unchecked: the list must not be empty.
inline Vector<3, double> pointMean(const PointList& points) noexcept {
    VORNCORE_ASSERT(!points.empty(), "the mean of no points");
    Vector<3, double> sum;
    for (const Vector<3, double>& p : points)
        sum += p;
    return sum * (1.0 / static_cast<double>(points.size()));
}

// The fan of the list around `centre`: the sum from (0, 0, 0), for
// i = 0 ... n - 1 in order, of triangleArea(p[j], centre, p[i]) with
// j = i + 1, or 0 for the last point.
inline Vector<3, double> fanArea(const PointList& points,
                                 const Vector<3, double>& centre) noexcept {
    const std::size_t n = points.size();
    Vector<3, double> area;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = i + 1 == n ? 0 : i + 1;
        area += triangleArea(points[j], centre, points[i]);
    }
    return area;
}

// `points` becomes the points of `vertices`, in order, read through
// readVertexPoints (VertexPoints.h): InvalidIndex of the first id without
// coordinates, `points` then left as it was. A vector longer than a point
// list could be on the original platform gets the standard "vector<T> too
// long" before anything is read.
inline void readIdListPoints(const GeometryData& geometry, const std::vector<Id>& vertices,
                             PointList& points) {
    checkVectorLength<Vector<3, double>>(vertices.size());
    readVertexPoints(geometry, vertices.data(), static_cast<unsigned int>(vertices.size()), points);
}

} // namespace VornCore

#endif
