/*
 * Checks the squared distances from a point to a segment, a triangle and a polygonal face,
 * together with the closest points that the first two can hand back. Tables of cases worked out by
 * hand cover the regions around a segment and a triangle, and a seeded random run compares the
 * triangle form with a reference built from the plane distance and three clamped segments. The
 * forms that take ids are called through a table of lambdas on one small geometry and topology. A
 * call that answers must give, bit for bit, what the point form gives on the listed vertices, and
 * a refused one must give its exact message.
 */
#include "geometry/PointDistances.h"
#include "core/Exception.h"
#include "core/Id.h"
#include "geometry/FaceMeasures.h"
#include "geometry/GeometryData.h"
#include "geometry/PointLists.h"
#include "geometry/Vector.h"
#include "topology/ConstTopologyData.h"
#include "topology/FaceVertices.h"
#include "topology/TopologyData.h"

#include "MeasureTestSupport.h"
#include "support/RunLength.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace VornCore;
using namespace MeasureTest;

namespace {

// No expected closest point here has these coordinates, so an output that was left alone fails the
// comparison after the call.
const Point kUnwritten(12345.5, -12345.5, 0.25);

// `distance` holds the squared distance: a point 5 away from the end of a segment is listed with
// 25.
struct DistanceCase {
    const char* name;
    Point point;
    double distance;
    Point closest;
};

// The projection parameter on this segment is half the point's x. (1, 1, 0) gives 0.5 and the foot
// (1, 0, 0); (-1, 1, 0) gives -0.5, which is clamped to 0, so the distance is taken to a: 1 + 1 =
// 2.
TEST(EdgePointDistance, ClampedProjectionOntoTheSegment) {
    const Point a(0, 0, 0), b(2, 0, 0);
    const std::vector<DistanceCase> cases = {
        {"over the middle", {1, 1, 0}, 1, {1, 0, 0}},
        {"before a", {-1, 1, 0}, 2, a},
        {"beyond b", {3, 0, 0}, 1, b},
        {"exactly over a", {0, 5, 0}, 25, a},
        {"exactly over b", {2, 0, 3}, 9, b},
        {"on the segment", {0.5, 0, 0}, 0, {0.5, 0, 0}},
    };
    for (const DistanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Point closest = kUnwritten;
        EXPECT_TRUE(near(c.distance, edgePointDistanceSquared(a, b, c.point, &closest)));
        EXPECT_TRUE(near(c.closest, closest));
        // Asking for the closest point must not change the value, not even in its last bit.
        EXPECT_TRUE(sameBits(edgePointDistanceSquared(a, b, c.point, &closest),
                             edgePointDistanceSquared(a, b, c.point, nullptr)));
        // The closest point may be written over the point itself.
        Point inPlace = c.point;
        // The measured point and the output are one object here. A closest point written before
        // the last read of the coordinates could change the distance.
        EXPECT_TRUE(near(c.distance, edgePointDistanceSquared(a, b, inPlace, &inPlace)));
        EXPECT_TRUE(near(c.closest, inPlace));
    }
    // An edge of zero length is its end point.
    Point closest = kUnwritten;
    // (3, 2, 3) - (2, 0, 0) is (1, 2, 3), and 1 + 4 + 9 = 14 is exact in doubles, hence the plain
    // equality. Dividing by the zero length would give NaN.
    EXPECT_EQ(14.0, edgePointDistanceSquared(b, b, Point(3, 2, 3), &closest));
    EXPECT_TRUE(sameBits(b, closest));
}

TEST(TrianglePointDistance, EveryRegionAroundTheRightTriangle) {
    const Point a(0, 0, 0), b(1, 0, 0), d(0, 1, 0);
    const std::vector<DistanceCase> cases = {
        {"above the inside", {0.25, 0.25, 1}, 1, {0.25, 0.25, 0}},
        {"inside, in the plane", {0.25, 0.5, 0}, 0, {0.25, 0.5, 0}},
        {"beyond the hypotenuse", {2, 2, 0}, 4.5, {0.5, 0.5, 0}},
        {"beyond a", {-1, -1, 0}, 2, a},
        {"beyond a-b", {0.5, -1, 0}, 1, {0.5, 0, 0}},
        {"beyond a-d", {-1, 0.5, 0}, 1, {0, 0.5, 0}},
        {"beyond d", {-1, 3, 0}, 5, d},
        {"beyond b", {3, -1, 0}, 5, b},
        {"beyond d, over the hypotenuse's line", {0, 2, 0}, 1, d},
        {"beyond b, over the hypotenuse's line", {2, 0, 0}, 1, b},
        {"at a vertex", {1, 0, 0}, 0, b},
        {"below b", {1, 0, -2}, 4, b},
    };
    for (const DistanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Point closest = kUnwritten;
        const double distance = trianglePointDistanceSquared(a, b, d, c.point, &closest);
        EXPECT_TRUE(near(c.distance, distance)) << distance;
        EXPECT_TRUE(near(c.closest, closest));
        // The output pointer is omitted in this call, and the value must still be the same.
        EXPECT_TRUE(sameBits(distance, trianglePointDistanceSquared(a, b, d, c.point)));
    }
}

// A triangle without area has no usable normal, so the answers are those of a segment. In the
// first case the squared edge lengths are 1, 4 and 9; (2, 1, 0) lies 1 above the longest edge,
// whereas edge a-b alone would give 1 + 1 = 2.
TEST(TrianglePointDistance, ACollapsedTriangleIsMeasuredByItsLongestEdge) {
    Point closest = kUnwritten;
    // Collinear: the longest edge is d-a (length^2 9).
    EXPECT_EQ(1.0, trianglePointDistanceSquared(Point(0, 0, 0), Point(1, 0, 0), Point(3, 0, 0),
                                                Point(2, 1, 0), &closest));
    EXPECT_TRUE(sameBits(Point(2, 0, 0), closest));
    // Coincident corners: the edge between the two distinct points.
    EXPECT_EQ(4.0, trianglePointDistanceSquared(Point(1, 1, 1), Point(1, 1, 1), Point(3, 1, 1),
                                                Point(5, 1, 1), &closest));
    // The squared lengths are 0, 4 and 4. (5, 1, 1) lies past the end (3, 1, 1), so the distance
    // is 2^2 = 4.
    EXPECT_TRUE(sameBits(Point(3, 1, 1), closest));
    // Every squared length underflows to 0: edge a-b, from a to b, whose
    // projection of a point beyond it is b.
    const Point a(0, 0, 0), b(1e-200, 0, 0), d(2e-200, 0, 0);
    // 1e-200 squared is 1e-400, below the smallest double, so the three lengths compare equal
    // although the corners differ. 1 - 1e-200 rounds to 1, which allows the exact comparison; the
    // bits of the closest point then tell which end was taken.
    EXPECT_EQ(1.0, trianglePointDistanceSquared(a, b, d, Point(1, 0, 0), &closest));
    EXPECT_TRUE(sameBits(b, closest));
    // Nothing is written without a pointer.
    EXPECT_EQ(1.0, trianglePointDistanceSquared(a, b, d, Point(1, 0, 0), nullptr));
}

// The distance of the reference: the segment's clamped projection.
double segmentDistance(const Point& a, const Point& b, const Point& p) {
    const Point e = b - a;
    const double length = e.dot(e);
    // A zero length skips the division, as 0 / 0 would be NaN; r = 0 then measures to a.
    double r = length == 0 ? 0 : (p - a).dot(e) / length;
    // r is 0 at a and 1 at b. Outside that range the nearest point of the segment is one of its
    // ends.
    r = std::min(1.0, std::max(0.0, r));
    // q is the vector from p to the closest point, so its square is the result.
    const Point q = a + e * r - p;
    return q.dot(q);
}

// The plane distance when the foot of the perpendicular lies inside (three
// signs), else the smallest of the three segment distances.
double referenceDistance(const Point& a, const Point& b, const Point& d, const Point& p) {
    // n is normal to the plane and as long as twice the triangle's area. nn is 0 for corners on
    // one line, which leaves the three segments below as the answer.
    const Point n = (b - a).cross(d - a);
    const double nn = n.dot(n);
    if (nn > 0) {
        // h is the signed height times the length of n, so both divisions use nn and no square
        // root is needed. With a at the origin, b = (2, 0, 0), d = (0, 2, 0) and p at z = 3: n =
        // (0, 0, 4), nn = 16, h = 12 and h * h / nn = 9.
        const double h = (p - a).dot(n);
        const Point foot = p - n * (h / nn);
        // Each product is at least 0 when the foot is on the inner side of the edge a-b, b-d or
        // d-a. The sense of rotation comes from n itself, so the corners may run either way round.
        // A foot on an edge counts as inside.
        if ((b - a).cross(foot - a).dot(n) >= 0 && (d - b).cross(foot - b).dot(n) >= 0 &&
            (a - d).cross(foot - d).dot(n) >= 0)
            return h * h / nn;
    }
    // With the foot outside, the closest point lies on the boundary and therefore on one of the
    // three edges.
    return std::min(segmentDistance(a, b, p),
                    std::min(segmentDistance(b, d, p), segmentDistance(d, a, p)));
}

double squared(const Point& u) { return u.dot(u); }

// Each run draws a triangle and a point and asks three things: that the distance agrees with the
// reference, that the returned point is at that distance, and that this point lies in the
// triangle. One run in ten uses a collapsed triangle.
TEST(TrianglePointDistance, RandomPairsAgreeWithTheReferenceAndTheClosestPointLiesInTheTriangle) {
    std::mt19937 random(122);
    std::uniform_real_distribution<double> coordinate(-1, 1);
    std::uniform_real_distribution<double> parameter(-1.5, 2.5);
    std::uniform_real_distribution<double> offset(-0.2, 0.2);
    std::uniform_int_distribution<int> small(-3, 3);
    const auto randomPoint = [&] {
        return Point(coordinate(random), coordinate(random), coordinate(random));
    };
    const auto smallPoint = [&] { return Point(small(random), small(random), small(random)); };
    // Regions of the plane by the parameters (u, v) of the point's foot:
    // inside, beyond each edge, beyond each vertex.
    int regions[7] = {};
    const std::size_t runs = VornTest::runLength(100000, 1000);
    for (std::size_t run = 0; run < runs; ++run) {
        Point a, b, d, p;
        const bool collapsed = run % 10 == 9;
        if (collapsed) {
            // Small integers on one line (or in one point): q00 q11 - q01^2 is
            // exactly 0.
            const Point base = smallPoint(), direction = smallPoint() * 0.5;
            // The base has integer coordinates and the direction multiples of 0.5, so the corners
            // are computed without rounding. Equal factors or a zero direction make corners
            // coincide, which is wanted here too.
            a = base + direction * small(random);
            b = base + direction * small(random);
            d = base + direction * small(random);
            // A point of the line, possibly beyond the corners, moved by up to 2 along each axis.
            p = base + direction * parameter(random) + randomPoint() * 2;
        } else {
            a = randomPoint();
            b = randomPoint();
            d = randomPoint();
            const double longest =
                std::max(std::max(squared(b - a), squared(d - b)), squared(a - d));
            // The left side is twice the area, so slivers are drawn again. --run cancels the
            // loop's ++run, which keeps the number of runs and the patterns of run % 10 and run %
            // 4. At run 0 the unsigned value wraps round and the increment brings it back to 0.
            if (std::sqrt(squared((b - a).cross(d - a))) < 1e-2 * longest) {
                --run;
                continue;
            }
            Point normal = (b - a).cross(d - a);
            normal.normalize();
            const double u = parameter(random), v = parameter(random);
            // Indices divisible by 4 put p in the triangle's plane, where the distance is 0
            // inside. Otherwise the height is at most a fifth of the longest edge.
            const double h = run % 4 == 0 ? 0 : offset(random) * std::sqrt(longest);
            p = a + (b - a) * u + (d - a) * v + normal * h;
            // u counts along b - a and v along d - a. u = 2, v = -0.5 has the sum 1.5 and v < 0,
            // hence region 6, past b; u = -0.5, v = 0.5 gives region 3, beyond a-d. The regions
            // are cut by the lines of the edges, so the closest point in region 6 need not be b.
            const int region = u + v <= 1 ? (u < 0 ? (v < 0 ? 4 : 3) : (v < 0 ? 5 : 0))
                                          : (u < 0 ? 2 : (v < 0 ? 6 : 1));
            ++regions[region];
        }
        // The terms of the quadratic are about as large as the squared distances from p to the
        // corners, so the allowed error grows with the largest of these. The floor of 1e-300 keeps
        // both bounds above 0 when p coincides with every corner.
        const double scale = std::max(std::max(squared(p - a), squared(p - b)), squared(p - d));
        // The expanded quadratic loses digits near the triangle; the closest
        // point itself is accurate to far better.
        const double tolerance = 1e-12 * std::max(scale, 1e-300);
        // As a length this is 1e-9 of the scale's root, against 1e-6 for the tolerance above.
        const double inside = 1e-18 * std::max(scale, 1e-300);

        Point closest = kUnwritten;
        const double distance = trianglePointDistanceSquared(a, b, d, p, &closest);
        ASSERT_NEAR(referenceDistance(a, b, d, p), distance, tolerance)
            << "a " << text(a) << " b " << text(b) << " d " << text(d) << " p " << text(p);
        ASSERT_TRUE(sameBits(distance, trianglePointDistanceSquared(a, b, d, p)));
        // Rounding can make the expanded quadratic of a point in the
        // triangle slightly negative; the distance never is.
        ASSERT_GE(distance, 0.0);
        // Ties the two outputs together: the value must be the squared distance to the very point
        // handed back.
        ASSERT_NEAR(distance, squared(p - closest), tolerance);
        // A point at the right distance could still lie off the triangle. Measured from the
        // closest point itself, the reference must vanish.
        ASSERT_NEAR(0.0, referenceDistance(a, b, d, closest), inside)
            << "closest " << text(closest) << " of " << text(p);
    }
    // Guards the test itself, since a region that the random points hardly reach would go
    // unchecked. With 1000 runs each region needs more than 10 points.
    for (int r = 0; r < 7; ++r)
        EXPECT_GT(regions[r], static_cast<int>(runs / 100)) << "region " << r;
}

// The square's centroid is (0.5, 0.5, 0). (0.9, 0.2, 0) lies inside the fan and gives 0, while (2,
// 2, 0) is nearest to the corner (1, 1, 0): 1 + 1 = 2.
TEST(FacePointDistance, PolygonsAreMeasuredByTheFanAroundTheirAreaCentroid) {
    const PointList square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    EXPECT_TRUE(near(4.0, facePointDistanceSquared(square, Point(0.5, 0.5, 2))));
    EXPECT_TRUE(near(1.0, facePointDistanceSquared(square, Point(2, 0.5, 0))));
    EXPECT_TRUE(near(0.0, facePointDistanceSquared(square, Point(0.9, 0.2, 0))));
    EXPECT_TRUE(near(2.0, facePointDistanceSquared(square, Point(2, 2, 0))));

    // A U-shaped face whose centroid lies in the notch, outside the face:
    // the fan around it covers it.
    const PointList u = {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {2, 3, 0},
                         {2, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}};
    // The base of 3 by 1 and the two legs of 1 by 2 have the areas 3, 2 and 2. The centroid is at
    // x = 1.5 and y = (3 * 0.5 + 2 * 2 + 2 * 2) / 7, about 1.357, above the notch's bottom at y =
    // 1.
    const Point g = faceCentroid(u, 1e-30);
    ASSERT_TRUE(g.x > 1 && g.x < 2 && g.y > 1.1 && g.y < 3) << text(g);
    EXPECT_EQ(0.0, facePointDistanceSquared(u, g));
    // So is the part of the notch between it and the notch's bottom edge.
    EXPECT_TRUE(near(0.0, facePointDistanceSquared(u, Point(1.5, 1.2, 0))));
    EXPECT_TRUE(near(1.0, facePointDistanceSquared(u, Point(1.5, 1.2, 1))));

    // A face off its plane: the fan meets at the area centroid, not at the
    // vertex mean.
    const PointList bent = {{0, 0, 0}, {4, 0, 0}, {4, 1, 1}, {4, 2, 0}, {0, 2, 0}};
    const Point centroid = faceCentroid(bent, 1e-30);
    // The vertex mean is (2.4, 1, 0.2). Unless the two candidates for the centre of the fan are
    // clearly apart, the two checks below could not tell which one was used.
    ASSERT_GT(squared(centroid - pointMean(bent)), 1e-3);
    EXPECT_NEAR(0.0, facePointDistanceSquared(bent, centroid), 1e-28);
    EXPECT_GT(facePointDistanceSquared(bent, pointMean(bent)), 1e-6);
}

TEST(FacePointDistance, ThreePointsGoStraightToTheTriangleAndMoreStartFromTheLargestDouble) {
    const PointList triangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const PointList square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // Three points must give the triangle's own bits; a fan around their centroid could round
    // differently.
    for (const Point& p : {Point(2, 2, 0), Point(0.25, 0.25, 1), Point(-3, 0.5, 0.5)})
        EXPECT_TRUE(sameBits(trianglePointDistanceSquared(triangle[0], triangle[1], triangle[2], p),
                             facePointDistanceSquared(triangle, p)));
    // A point so far away that every squared distance overflows.
    const Point far(1e200, 0, 0);
    // 1e200 squared is beyond the range of a double and becomes infinity. The triangle passes it
    // on, but for the square the search for a minimum starts at the largest finite double, and
    // infinity is not below that.
    EXPECT_TRUE(std::isinf(facePointDistanceSquared(triangle, far)));
    EXPECT_EQ(1.7976931348623157e308, facePointDistanceSquared(square, far));
}

// Comparisons such as < are false for NaN, so a running minimum that only asks for a smaller value
// would skip it and return its start value.
TEST(FacePointDistance, ANaNInThePointOrTheFaceGivesNaNNotTheLargestDouble) {
    // As the triangle distance does for three points; no NaN passes for a
    // distance of 1.7976931348623157e308.
    const double nan = std::nan("");
    const PointList square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int component = 0; component < 3; ++component) {
        SCOPED_TRACE(component);
        Point p(0.5, 0.25, 1);
        p[component] = nan;
        EXPECT_TRUE(std::isnan(facePointDistanceSquared(square, p)));
        PointList face = square;
        face[2][component] = nan;
        EXPECT_TRUE(std::isnan(facePointDistanceSquared(face, Point(0.5, 0.25, 1))));
        // Vertex 2, which holds the NaN, is among the three that remain, so the same face now
        // takes the triangle's path.
        face.resize(3);
        EXPECT_TRUE(std::isnan(facePointDistanceSquared(face, Point(0.5, 0.25, 1))));
    }
}

TEST(FacePointDistance, FewerThanThreePointsAreRefused) {
    // The lists have 0, 1 and 2 points, so the count has to be tested before a third point is
    // used.
    for (const PointList& points :
         {PointList{}, PointList{{0, 0, 0}}, PointList{{0, 0, 0}, {1, 0, 0}}})
        EXPECT_EQ("facePointDistanceSquared: less than 3 vertices",
                  thrownBy([&] { facePointDistanceSquared(points, Point()); }).message);
}

// Points exist for the ids 1 to 12. Larger ids in the rows below, such as 13 or 40, stand for
// vertices without coordinates.
const int kVertices = 12;

// An id and its negative give the same point, and v = 3 gives (3, 1, 0.9). Different vertices have
// different x, so reading a wrong one changes the measured points.
Point pointOf(int v) {
    const double a = std::abs(v);
    return Point(a, std::fmod(a * 7, 5), a * a * 0.1);
}

// An empty `message` marks a call that must answer, and only then is `vertices` used.
// `invalidIndex` separates a refused vertex from the other failures.
struct IdCase {
    const char* name;
    std::function<double(GeometryData&, TopologyData&)> call;
    std::vector<int> vertices; // the points measured, when it answers
    std::string message;       // otherwise the message
    bool invalidIndex;
};

// The row is built on the vector's own storage, and the vectors passed below outlive the calls.
FaceVertices rowOf(const std::vector<Id>& ids) {
    return FaceVertices(static_cast<unsigned int>(ids.size()), ids.data());
}

// The table also fixes the order of the checks. The edge and triangle forms test the length of a
// row before they read a vertex, while the face form reads first: {2, 50} fails on vertex 50, {2,
// 5} on the count.
TEST(PointDistances, IdFormsCheckTheirRowsThenReadEveryPointThroughTheCheckedHelper) {
    GeometryData geometry;
    for (int v = 1; v <= kVertices; ++v)
        geometry.setPoint(Id(v), pointOf(v));
    TopologyData topology;
    // Edge 1 is complete, edge 2 ends at a vertex without a point, edge 3 has a single vertex and
    // edge 4 starts with id 0. Edge 9 and face 9, asked for below, get no row.
    setEdgeVertices(topology, 1, {3, -7});
    setEdgeVertices(topology, 2, {3, 13});
    setEdgeVertices(topology, 3, {4});
    setEdgeVertices(topology, 4, {0, 14});
    setFaceVertices(topology, 1, {2, 5, 9, 11});
    setFaceVertices(topology, 2, {2, 5});
    // Face 3 has edges and no vertex row. Edges 1 (3, -7), 5 (7, 8) and 6 (8, 3) close a loop,
    // from which its points come in the order 7, 8, 3.
    setFaceEdges(topology, 3, {1, 5, 6});
    setEdgeVertices(topology, 5, {7, 8});
    setEdgeVertices(topology, 6, {8, 3});

    const Point p(1.5, -2, 3);
    // Rows of the ids, alive for the whole test.
    const std::vector<Id> pair = {Id(3), Id(-7)}, pairMissing = {Id(3), Id(15)},
                          pairBothMissing = {Id(20), Id(0)}, single = {Id(20)},
                          triple = {Id(20), Id(21), Id(22)}, triangle = {Id(2), Id(-5), Id(9)},
                          triangleMissing = {Id(2), Id(30), Id(31)},
                          quad = {Id(2), Id(5), Id(9), Id(11)},
                          quadMissing = {Id(2), Id(40), Id(9), Id(41)}, two = {Id(2), Id(5)},
                          twoMissing = {Id(2), Id(50)};
    const std::vector<IdCase> cases = {
        {"edge id",
         [&](GeometryData& g, TopologyData& t) {
             return edgePointDistanceSquared(&g, &t, Id(1), p);
         },
         {3, 7},
         "",
         false},
        {"edge id, no coordinates",
         [&](GeometryData& g, TopologyData& t) {
             return edgePointDistanceSquared(&g, &t, Id(2), p);
         },
         {},
         "Invalid Index 13",
         true},
        {"edge id, the first vertex invalid",
         [&](GeometryData& g, TopologyData& t) {
             // Id 0 is reported as (invalid) instead of by number. Vertex 14 has no point either,
             // so the message also shows which of the two is read first.
             return edgePointDistanceSquared(&g, &t, Id(4), p);
         },
         {},
         "Invalid Index (invalid)",
         true},
        {"edge id, a row of one",
         [&](GeometryData& g, TopologyData& t) {
             return edgePointDistanceSquared(&g, &t, Id(3), p);
         },
         {},
         "edgeVertices:  insufficient information",
         false},
        {"edge id, no row",
         [&](GeometryData& g, TopologyData& t) {
             return edgePointDistanceSquared(&g, &t, Id(9), p);
         },
         {},
         "edgeVertices:  insufficient information",
         false},
        {"edge row",
         [&](GeometryData& g, TopologyData&) {
             return edgePointDistanceSquared(&g, ConstEdgeVertices(2, pair.data()), p);
         },
         {3, 7},
         "",
         false},
        {"edge row, the second without coordinates",
         [&](GeometryData& g, TopologyData&) {
             return edgePointDistanceSquared(&g, ConstEdgeVertices(2, pairMissing.data()), p);
         },
         {},
         "Invalid Index 15",
         true},
        {"edge row, the first refused first",
         [&](GeometryData& g, TopologyData&) {
             return edgePointDistanceSquared(&g, ConstEdgeVertices(2, pairBothMissing.data()), p);
         },
         {},
         "Invalid Index 20",
         true},
        {"edge row of one",
         [&](GeometryData& g, TopologyData&) {
             // Vertex 20 has no point, yet the complaint is about the length: the row is counted
             // before it is read.
             return edgePointDistanceSquared(&g, ConstEdgeVertices(1, single.data()), p);
         },
         {},
         "edgePointDistanceSquared: not a simple edge",
         false},
        {"edge row of three",
         [&](GeometryData& g, TopologyData&) {
             return edgePointDistanceSquared(&g, ConstEdgeVertices(3, triple.data()), p);
         },
         {},
         "edgePointDistanceSquared: not a simple edge",
         false},
        {"edge row of none",
         [&](GeometryData& g, TopologyData&) {
             return edgePointDistanceSquared(&g, ConstEdgeVertices(), p);
         },
         {},
         "edgePointDistanceSquared: not a simple edge",
         false},
        {"two ids",
         [&](GeometryData& g, TopologyData&) {
             // The expected value is computed from 7 to 3 as well, because the opposite direction
             // may round differently.
             return edgePointDistanceSquared(&g, Id(-7), Id(3), p);
         },
         {7, 3},
         "",
         false},
        {"two ids, the first refused first",
         [&](GeometryData& g, TopologyData&) {
             // The message names the id as it was given, sign included.
             return edgePointDistanceSquared(&g, Id(-16), Id(17), p);
         },
         {},
         "Invalid Index -16",
         true},
        {"two ids, the second",
         [&](GeometryData& g, TopologyData&) {
             return edgePointDistanceSquared(&g, Id(3), Id(17), p);
         },
         {},
         "Invalid Index 17",
         true},
        {"triangle row",
         [&](GeometryData& g, TopologyData&) {
             return trianglePointDistanceSquared(&g, rowOf(triangle), p);
         },
         {2, 5, 9},
         "",
         false},
        {"triangle row, no coordinates",
         [&](GeometryData& g, TopologyData&) {
             return trianglePointDistanceSquared(&g, rowOf(triangleMissing), p);
         },
         {},
         "Invalid Index 30",
         true},
        {"triangle row of four",
         [&](GeometryData& g, TopologyData&) {
             return trianglePointDistanceSquared(&g, rowOf(quadMissing), p);
         },
         {},
         "trianglePointDistanceSquared:  not a triangular face",
         false},
        {"triangle row of two",
         [&](GeometryData& g, TopologyData&) {
             return trianglePointDistanceSquared(&g, rowOf(twoMissing), p);
         },
         {},
         "trianglePointDistanceSquared:  not a triangular face",
         false},
        {"face row of three",
         [&](GeometryData& g, TopologyData&) {
             return facePointDistanceSquared(&g, rowOf(triangle), p);
         },
         {2, 5, 9},
         "",
         false},
        {"face row of three, no coordinates",
         [&](GeometryData& g, TopologyData&) {
             return facePointDistanceSquared(&g, rowOf(triangleMissing), p);
         },
         {},
         "Invalid Index 30",
         true},
        {"face row of four",
         [&](GeometryData& g, TopologyData&) {
             return facePointDistanceSquared(&g, rowOf(quad), p);
         },
         {2, 5, 9, 11},
         "",
         false},
        {"face row of four, no coordinates",
         [&](GeometryData& g, TopologyData&) {
             return facePointDistanceSquared(&g, rowOf(quadMissing), p);
         },
         {},
         "Invalid Index 40",
         true},
        {"face row of two",
         [&](GeometryData& g, TopologyData&) {
             return facePointDistanceSquared(&g, rowOf(two), p);
         },
         {},
         "facePointDistanceSquared: less than 3 vertices",
         false},
        // The points are read before their count is tested.
        {"face row of two, no coordinates",
         [&](GeometryData& g, TopologyData&) {
             return facePointDistanceSquared(&g, rowOf(twoMissing), p);
         },
         {},
         "Invalid Index 50",
         true},
        {"face id",
         [&](GeometryData& g, TopologyData& t) {
             return facePointDistanceSquared(&g, &t, Id(1), p);
         },
         {2, 5, 9, 11},
         "",
         false},
        {"face id by its edges",
         [&](GeometryData& g, TopologyData& t) {
             return facePointDistanceSquared(&g, &t, Id(3), p);
         },
         {7, 8, 3},
         "",
         false},
        {"face id of two vertices",
         [&](GeometryData& g, TopologyData& t) {
             return facePointDistanceSquared(&g, &t, Id(2), p);
         },
         {},
         "facePointDistanceSquared: less than 3 vertices",
         false},
        {"face id without rows",
         [&](GeometryData& g, TopologyData& t) {
             return facePointDistanceSquared(&g, &t, Id(9), p);
         },
         {},
         "faceCoord:  insufficient information",
         false},
    };
    for (const IdCase& c : cases) {
        SCOPED_TRACE(c.name);
        double distance = -1;
        const Thrown thrown = thrownBy([&] { distance = c.call(geometry, topology); });
        EXPECT_EQ(c.message, thrown.message);
        EXPECT_EQ(c.invalidIndex, thrown.invalidIndex);
        // A refused case has no points to compare with and ends here.
        if (!c.message.empty()) continue;
        PointList points;
        for (int v : c.vertices)
            points.push_back(pointOf(v));
        // Two vertices stand for an edge. Triangle rows go through the polygon form too, which
        // gives the triangle's bits for three points, as tested above.
        const double expected = points.size() == 2
                                    ? edgePointDistanceSquared(points[0], points[1], p, nullptr)
                                    : facePointDistanceSquared(points, p);
        EXPECT_TRUE(sameBits(expected, distance)) << expected << " " << distance;
    }
}

} // namespace
