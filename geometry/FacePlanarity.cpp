/*
 * Rates how flat a polygonal face is and how much of it folds back, using the triangles that join
 * a centre point to its edges. The mesh and id forms collect the points and call the form taking
 * only a list; that one derives the area or normal and the centre through faceAreaCentroid, then
 * calls the form that does the summing. The count tests are repeated in the summing forms because
 * callers can enter there directly.
 */
#include "geometry/FacePlanarity.h"

#include "core/Exception.h"
#include "geometry/FaceCoordinates.h"
#include "geometry/FaceMeasures.h"
#include "geometry/PointLists.h"

#include <cmath>
#include <cstddef>

namespace VornCore {

namespace {

using Point = Vector<3, double>;

const char* const kPlanarityTooFew = "facePlanarity:  less than 3 vertices";
const char* const kTwistTooFew = "faceTwist:  less than 3 vertices";

double length(const Point& v) noexcept { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Twice the area vector of the fan triangle from g to edge i.
Point fanVector(const PointList& p, std::size_t i, const Point& g) noexcept {
    const std::size_t j = i + 1 == p.size() ? 0 : i + 1;
    return (p[i] - g).cross(p[j] - g);
}

PointList facePoints(const GeometryData* geometry, const TopologyData* topology, const Id& face) {
    PointList points;
    faceCoordinates(geometry, topology, face, points);
    return points;
}

PointList idPoints(const GeometryData* geometry, const std::vector<Id>& vertices) {
    VORNCORE_ASSERT(geometry != nullptr, "a face measure needs the mesh's coordinates");
    PointList points;
    readIdListPoints(*geometry, vertices, points);
    return points;
}

} // namespace

double facePlanarity(const PointList& points) {
    if (points.size() < 3) throw Exception(kPlanarityTooFew);
    if (points.size() == 3) return 1.0;
    Point area, centroid;
    faceAreaCentroid(points, area, centroid, 1e-30);
    return facePlanarity(points, area, centroid);
}

double facePlanarity(const PointList& points, const Point& area, const Point& centroid) {
    if (points.size() < 3) throw Exception(kPlanarityTooFew);
    if (points.size() == 3) return 1.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i)
        sum = sum + length(fanVector(points, i, centroid));
    // The fan vectors are twice the triangle areas while `area` is not doubled, so without the 0.5
    // a flat square would score 0.5. For a unit square the four lengths of 0.5 sum to 2, the fan
    // area is 1 and the ratio is 1.
    const double fanArea = 0.5 * sum;
    if (fanArea == 0.0) return 0.0;
    return length(area) / fanArea;
}

double facePlanarity(GeometryData* geometry, TopologyData* topology, const Id& face) {
    return facePlanarity(facePoints(geometry, topology, face));
}

double facePlanarity(GeometryData* geometry, std::vector<Id>& vertices) {
    return facePlanarity(idPoints(geometry, vertices));
}

double faceTwist(const PointList& points) {
    if (points.size() < 3) throw Exception(kTwistTooFew);
    if (points.size() == 3) return 0.0;
    Point area, centroid;
    faceAreaCentroid(points, area, centroid, 1e-30);
    const double areaLength = length(area);
    // Dividing by a zero length would give NaN components; the zero normal instead makes every
    // projection 0 for finite points, which ends in the 1.0 of the zero-total case.
    const Point normal = areaLength == 0.0
                             ? Point()
                             : Point(area.x / areaLength, area.y / areaLength, area.z / areaLength);
    return faceTwist(points, normal, centroid);
}

double faceTwist(const PointList& points, const Point& normal, const Point& centroid) {
    if (points.size() < 3) throw Exception(kTwistTooFew);
    if (points.size() == 3) return 0.0;
    const std::size_t n = points.size();
    PointList fan(n);
    for (std::size_t i = 0; i < n; ++i)
        fan[i] = fanVector(points, i, centroid);
    double total = 0.0;
    double against = 0.0;
    for (const Point& w : fan) {
        // The doubled area and the length of the normal scale both sums alike and cancel in the
        // ratio. Projections 3, 3, -1, 3 give 1 / 10 = 0.1; with the normal reversed they give
        // 0.9.
        const double d = w.dot(normal);
        total = total + std::fabs(d);
        if (d < 0.0) against = against + -d;
    }
    // Tested before the division, which would otherwise be 0 / 0.
    if (total == 0.0) return 1.0;
    return against / total;
}

double faceTwist(GeometryData* geometry, TopologyData* topology, const Id& face) {
    return faceTwist(facePoints(geometry, topology, face));
}

double faceTwist(GeometryData* geometry, std::vector<Id>& vertices) {
    return faceTwist(idPoints(geometry, vertices));
}

} // namespace VornCore
