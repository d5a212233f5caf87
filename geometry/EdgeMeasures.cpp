/*
 * Reads the end vertices and points of a mesh edge, and projects points onto the segment from a to
 * b. The projections share one parameter, the dot product of (point - a) with (b - a), which is 0
 * at a and the squared edge length at b.
 */
#include "geometry/EdgeMeasures.h"

#include "core/Exception.h"
#include "geometry/VertexPoints.h"
#include "topology/ConstTopologyData.h"

namespace VornCore {

using Point = Vector<3, double>;

void edgeVertices(TopologyData* topology, const Id& edge, Id& first, Id& second) {
    VORNCORE_ASSERT(topology != nullptr, "an edge's vertices need the mesh's topology");
    if (!topology->existsEtoV(edge)) throw Exception("edgeVertices:  insufficient information");
    const ConstEdgeVertices row = topology->getEtoV(edge);
    // A ragged row of one entry, or a fixed row blank from its first or
    // second slot, has no second vertex to read.
    if (row.size() < 2) throw Exception("edgeVertices:  insufficient information");
    // Both ids are copied before either output is written, so the result holds even if an output
    // refers to the same object as edge.
    const Id v0 = row[0];
    const Id v1 = row[1];
    first = v0;
    second = v1;
}

void edgeCoordinates(GeometryData* geometry, TopologyData* topology, const Id& edge, Point& a,
                     Point& b) {
    VORNCORE_ASSERT(geometry != nullptr, "an edge's points need the mesh's coordinates");
    Id first;
    Id second;
    edgeVertices(topology, edge, first, second);
    a = vertexPoint(*geometry, first);
    b = vertexPoint(*geometry, second);
}

Point edgeProjectPoint(const Point& a, const Point& b, const Point& point) {
    const Point e = b - a;
    const double t = (point - a).dot(e);
    // The negated test also sends a NaN to a, and a zero-length edge leaves here before the
    // division.
    if (!(t > 0)) return a;
    const double length = e.dot(e);
    if (!(t >= length)) {
        // For a = (0,0,0), b = (4,0,0) and point (1,3,0), t = 4 and length = 16, so r = 0.25 and
        // the result is (1,0,0).
        const double r = t / length;
        return Point(e.x * r + a.x, e.y * r + a.y, e.z * r + a.z);
    }
    return b;
}

double edgeProjectRatio(const Point& a, const Point& b, const Point& point) {
    const Point e = b - a;
    const double t = (point - a).dot(e);
    if (0 >= t) return 0.0;
    if (t >= e.dot(e)) return 1.0;
    return t / e.dot(e);
}

double edgeProjectRatioExtended(const Point& a, const Point& b, const Point& point) {
    const Point e = b - a;
    // Only the zero edge is special here. Nothing is clamped, so points beyond a give negative
    // ratios and points beyond b give ratios above 1.
    if (e.x == 0 && e.y == 0 && e.z == 0) return 0.0;
    return (point - a).dot(e) / e.dot(e);
}

Point edgeCenter(const Point& a, const Point& b) { return (a + b) * 0.5; }

Point edgeDirectional(const Point& a, const Point& b) {
    // normalize divides by the plain length and zeroes a vector of length 0.
    Point d = b - a;
    d.normalize();
    return d;
}

} // namespace VornCore
