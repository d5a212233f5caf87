/*
 * Finds the vertices of a triangular face and computes a triangle's area, centroid, normal,
 * centres and quality ratios. The mesh forms gather three points through facePoints, rowPoints or
 * idPoints and pass them to the same point formulas, so they differ only in how the ids are found
 * and checked. triangleVertices prefers a stored vertex row and otherwise rebuilds the ids from
 * the face's first two edges. The quality ratios are 0 for a zero area and capped at 1.
 */
#include "geometry/TriangleMeasures.h"

#include "core/Exception.h"
#include "geometry/VertexPoints.h"
#include "topology/ConstTopologyData.h"

#include <cmath>
#include <cstdint>

namespace VornCore {

namespace {

using Point = Vector<3, double>;

// This message reports rows that are absent; kIncorrect reports rows that exist but are too short
// or do not connect.
const char* const kInsufficient = "triangleVertices:  insufficient information";
const char* const kIncorrect = "triangleVertices:  incorrect information";

// The EtoV row of an edge whose existence was tested: the walk reads its
// first two entries.
ConstEdgeVertices edgeRow(const TopologyData& topology, const Id& edge) {
    const ConstEdgeVertices row = topology.getEtoV(edge);
    if (row.size() < 2) throw Exception(kIncorrect);
    return row;
}

// The checked points of the face's three vertices, in the order a, b, c.
VertexPoints<3> facePoints(const GeometryData* geometry, const TopologyData* topology,
                           const Id& face) {
    VORNCORE_ASSERT(geometry != nullptr, "a triangle's points need the mesh's coordinates");
    // These are placeholders only: triangleVertices either sets all three or throws, so no point
    // is looked up with them.
    Id ids[3] = {Id::max, Id::max, Id::max};
    triangleVertices(topology, face, ids[0], ids[1], ids[2]);
    return VertexPoints<3>(*geometry, ids);
}

VertexPoints<3> rowPoints(const GeometryData* geometry, const FaceVertices& vertices,
                          const char* notTriangular) {
    VORNCORE_ASSERT(geometry != nullptr, "a triangle's points need the mesh's coordinates");
    // The size must be settled before ptr() is handed on, because VertexPoints<3> takes three ids
    // from a bare pointer that carries no length.
    if (vertices.size() != 3) throw Exception(notTriangular);
    return VertexPoints<3>(*geometry, vertices.ptr());
}

VertexPoints<3> idPoints(const GeometryData* geometry, const Id& a, const Id& b, const Id& c) {
    VORNCORE_ASSERT(geometry != nullptr, "a triangle's points need the mesh's coordinates");
    const Id ids[3] = {a, b, c};
    return VertexPoints<3>(*geometry, ids);
}

Point area(const VertexPoints<3>& p) { return triangleArea(p[0], p[1], p[2]); }
Point centroid(const VertexPoints<3>& p) { return triangleCentroid(p[0], p[1], p[2]); }

double plainLength(const Point& u) { return std::sqrt(u.dot(u)); }
double squaredLength(const Point& u) { return u.dot(u); }

// Each component divided by s.
Point divided(const Point& u, double s) { return Point(u.x / s, u.y / s, u.z / s); }

// min(1, |A| constant / s), 0 for a zero area or a zero s.
double ratio(const Point& a, const Point& b, const Point& c, double constant, double s) {
    const double area = triangleArea(a, b, c).magnitude();
    if (area == 0) return 0;
    if (s == 0) return 0;
    // An equilateral triangle of side 2 has area 1.7320508 and s = 12, so with the constant
    // 6.9282032 the quotient is 12 / 12 = 1. Rounding can push it slightly above 1, which the cap
    // removes.
    const double value = area * constant / s;
    // Clamped from above only: a NaN stays NaN rather than scoring 1.
    return value > 1.0 ? 1.0 : value;
}

} // namespace

void triangleVertices(const TopologyData* topology, const Id& face, Id& a, Id& b, Id& c) {
    VORNCORE_ASSERT(topology != nullptr, "a triangle's vertices need the mesh's topology");
    if (topology->existsFtoV(face)) {
        const ConstFaceVertices row = topology->getFtoV(face);
        if (row.size() < 3) throw Exception("triangleVertices:  less than 3 vertices");
        if (row.size() > 3) throw Exception("triangleVertices:  more than 3 vertices");
        // All three ids are read before the first output is written, so an output that aliases the
        // row's storage cannot change a later read.
        const Id v0 = row[0];
        const Id v1 = row[1];
        const Id v2 = row[2];
        a = v0;
        b = v1;
        c = v2;
        return;
    }
    if (!topology->existsFtoE(face)) throw Exception(kInsufficient);
    const ConstFaceEdges edges = topology->getFtoE(face);
    if (edges.size() < 3) throw Exception("triangleVertices:  less than 3 edges");
    if (edges.size() > 3) throw Exception("triangleVertices:  more than 3 edges");
    // All three edges are tested before a row is read, so a missing row, even that of the third
    // edge, is reported ahead of a short row or edges that do not meet.
    for (unsigned int k = 0; k < 3; ++k)
        if (!topology->existsEtoV(edges[k])) throw Exception(kInsufficient);

    const ConstEdgeVertices p = edgeRow(*topology, edges[0]);
    const ConstEdgeVertices q = edgeRow(*topology, edges[1]);
    // The order of the edges in the face, not the direction stored in each row, fixes the
    // orientation. Rows (4, 7) and (7, 9) share 7 and yield a = 7, b = 9, c = 4, the cycle 4, 7, 9
    // started at 7; (7, 4) and (9, 7) yield the same.
    Id shared;
    if (p[0] == q[0] || p[0] == q[1])
        shared = p[0];
    else if (p[1] == q[0] || p[1] == q[1])
        shared = p[1];
    else
        throw Exception(kIncorrect);
    // Unsigned, so that two large magnitudes do not overflow a signed sum.
    const uint32_t s = shared.getValue();
    // Subtracting the shared end from the sum of both leaves the other end without testing which
    // entry matched: 7 + 9 - 7 = 9.
    const uint32_t other1 = q[0].getValue() + q[1].getValue() - s;
    const uint32_t other0 = p[0].getValue() + p[1].getValue() - s;
    a = shared;
    b = Id(other1, true);
    c = Id(other0, true);
}

void triangleCoordinates(const GeometryData* geometry, const TopologyData* topology, const Id& face,
                         Point& a, Point& b, Point& c) {
    const VertexPoints<3> p = facePoints(geometry, topology, face);
    // Copies are taken before the first write, so an output that is itself one of the mesh's
    // points cannot alter a point still to be read.
    const Point pa = p[0];
    const Point pb = p[1];
    const Point pc = p[2];
    a = pa;
    b = pb;
    c = pc;
}

Point triangleArea(const GeometryData* geometry, const TopologyData* topology, const Id& face) {
    return area(facePoints(geometry, topology, face));
}

Point triangleArea(const GeometryData* geometry, const FaceVertices& vertices) {
    return area(rowPoints(geometry, vertices, "triangleArea:  not a triangular face"));
}

Point triangleArea(const GeometryData* geometry, const Id& a, const Id& b, const Id& c) {
    return area(idPoints(geometry, a, b, c));
}

Point triangleCentroid(const GeometryData* geometry, const TopologyData* topology, const Id& face) {
    return centroid(facePoints(geometry, topology, face));
}

Point triangleCentroid(const GeometryData* geometry, const FaceVertices& vertices) {
    return centroid(rowPoints(geometry, vertices, "triangleCentroid:  not a triangular face"));
}

Point triangleCentroid(const GeometryData* geometry, const Id& a, const Id& b, const Id& c) {
    return centroid(idPoints(geometry, a, b, c));
}

void triangleAreaCentroid(const Point& a, const Point& b, const Point& c, Point& area,
                          Point& centroid) {
    // The parameters area and centroid hide the file's helpers of the same names here, hence the
    // direct calls to the point forms.
    const Point s = triangleArea(a, b, c);
    const Point g = triangleCentroid(a, b, c);
    area = s;
    centroid = g;
}

void triangleAreaCentroid(const GeometryData* geometry, const TopologyData* topology,
                          const Id& face, Point& area, Point& centroid) {
    const VertexPoints<3> p = facePoints(geometry, topology, face);
    triangleAreaCentroid(p[0], p[1], p[2], area, centroid);
}

void triangleAreaCentroid(GeometryData* geometry, const FaceVertices& vertices, Point& area,
                          Point& centroid) {
    const VertexPoints<3> p =
        rowPoints(geometry, vertices, "triangleAreaCentroid:  not a triangular face");
    triangleAreaCentroid(p[0], p[1], p[2], area, centroid);
}

void triangleAreaCentroid(const GeometryData* geometry, const Id& a, const Id& b, const Id& c,
                          Point& area, Point& centroid) {
    const VertexPoints<3> p = idPoints(geometry, a, b, c);
    triangleAreaCentroid(p[0], p[1], p[2], area, centroid);
}

double trianglePerimeter(const Point& a, const Point& b, const Point& c) {
    return plainLength(a - c) + plainLength(c - b) + plainLength(b - a);
}

// The right-hand rule gives the direction: a = (0, 0, 0), b = (1, 0, 0), c = (0, 1, 0) yields (0,
// 0, 1), and swapping two points reverses it.
Point triangleNormal(const Point& a, const Point& b, const Point& c) {
    // normalize divides by the plain length and zeroes a vector of length 0.
    Point n = (b - a).cross(c - a);
    n.normalize();
    return n;
}

// Each vertex is weighted by the length of the side opposite it. For a = (0, 0, 0), b = (3, 0, 0),
// c = (0, 4, 0) the lengths are 5, 4, 3 and the result is (12, 12, 0) / 12 = (1, 1, 0).
Point triangleIncenter(const Point& a, const Point& b, const Point& c) {
    const double la = plainLength(c - b);
    const double lb = plainLength(a - c);
    const double lc = plainLength(b - a);
    const double total = la + lb + lc;
    // Three coincident points have no sides to weight by.
    if (total == 0) return triangleCentroid(a, b, c);
    return divided(a * la + b * lb + c * lc, total);
}

Point triangleCircumcenter(const Point& a, const Point& b, const Point& c) {
    // Rows u, v, n of the matrix; the rows of its cofactor matrix are v x n,
    // n x u and u x v = n, and the determinant is the expansion along u.
    const Point u = a - c;
    const Point v = b - c;
    const Point n = u.cross(v);
    const Point cu = v.cross(n);
    const Point cv = n.cross(u);
    // Mathematically this equals n . n, the square of twice the area, so the limit below
    // corresponds to |n| under 1e-15. That limit is absolute: a right triangle with legs of 1e-8
    // has det = 1e-32 and gets the centroid, whatever its shape.
    const double det = u.x * cu.x + u.y * cu.y + u.z * cu.z;
    if (std::fabs(det) < 1e-30) return triangleCentroid(a, b, c);
    // For a = (0, 0, 0), b = (3, 0, 0), c = (0, 4, 0), det is 144, ru = -8, rv = -3.5 and rn = 0.
    // The terms (8/3, 2, 0) and (-7/6, 0, 0) add up to (1.5, 2, 0), the middle of the longest
    // side.
    const double ru = (a.dot(a) - c.dot(c)) / 2;
    const double rv = (b.dot(b) - c.dot(c)) / 2;
    const double rn = n.dot(c);
    // Column k of the adjugate is row k of the cofactor matrix.
    return divided(cu, det) * ru + divided(cv, det) * rv + divided(n, det) * rn;
}

double triangleCircumradius(const Point& a, const Point& b, const Point& c) {
    return plainLength(a - triangleCircumcenter(a, b, c));
}

double triangleDistortionFactor(const Point& a, const Point& b, const Point& c) {
    const double area = triangleArea(a, b, c).magnitude();
    if (area == 0) return 0;
    // A tiny but non-zero area can still take the circumcenter's fallback, and r is then the
    // distance from a to the centroid.
    const double r = triangleCircumradius(a, b, c);
    if (r == 0) return 0;
    // A 3-4-5 triangle has area 6 and r = 2.5, so it scores 4.6188 / 6.25, about 0.739.
    const double value = area * 0.769800358919501 / (r * r);
    return value > 1.0 ? 1.0 : value;
}

double triangleMeanRatio(const Point& a, const Point& b, const Point& c) {
    // A 3-4-5 triangle gives s = 50 and scores 41.569 / 50, about 0.831.
    const double s = squaredLength(a - c) + squaredLength(c - b) + squaredLength(b - a);
    return ratio(a, b, c, 6.928203230275509, s);
}

double triangleQuality1(const Point& a, const Point& b, const Point& c) {
    // The grouping is part of the result, since floating-point addition is not associative;
    // sharing one sum with triangleMeanRatio could change the last bits.
    const double s = (squaredLength(b - a) + squaredLength(c - b)) + squaredLength(a - c);
    return ratio(a, b, c, 6.928203230275509, s);
}

} // namespace VornCore
