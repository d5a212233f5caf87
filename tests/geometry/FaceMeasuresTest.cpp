/*
 * Checks the area vector and centroid of polygonal faces against hand-worked values, shoelace sums
 * and degenerate input. The functions that take a point list serve as the reference, and measure()
 * gathers their results in one Measures. Quadrilateral then stores one bent polygon as a vertex
 * row and as two edge lists, and the forms that read a mesh, an id list or a row must return the
 * reference bits. formCalls() gives those forms a common shape so that one loop can check their
 * errors. Hand-computed values are compared with a tolerance, while two routes to the same result
 * are compared bit for bit.
 */
#include "geometry/FaceMeasures.h"
#include "core/Exception.h"
#include "core/Id.h"
#include "geometry/FaceCoordinates.h"
#include "geometry/GeometryData.h"
#include "geometry/TrianglePrimitives.h"
#include "geometry/Vector.h"
#include "topology/FaceVertices.h"
#include "topology/TopologyData.h"

#include "MeasureTestSupport.h"
#include "support/AllocationCounter.h"
#include "support/RunLength.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace VornCore;
using namespace MeasureTest;

namespace {

// An ordered comparison with NaN is false, so a NaN minArea shows which result is chosen when the
// threshold test cannot succeed.
const double kNan = std::numeric_limits<double>::quiet_NaN();
// Marks output arguments before a call. No expected result equals it, so a skipped write shows up
// as a mismatch, and after a throw its survival proves that the outputs were left alone.
const Point kUnwritten(12345.5, -12345.5, 0.25);

// The three cores on one point list.
struct Measures {
    Point area;
    Point centroid;
    Point pairArea = kUnwritten;     // faceAreaCentroid's area
    Point pairCentroid = kUnwritten; // and centroid
};

// Runs the separate functions and the combined one on the same points and threshold, so that a
// caller can compare the members pairwise. With fewer than three points the first call already
// throws and nothing is returned.
Measures measure(const PointList& points, double minArea) {
    Measures m;
    m.area = faceArea(points);
    m.centroid = faceCentroid(points, minArea);
    faceAreaCentroid(points, m.pairArea, m.pairCentroid, minArea);
    return m;
}

struct PolygonCase {
    const char* name;
    PointList points;
    // The centroid weights the fan triangles by area unless the total fan area is below this
    // value; then the plain mean of the vertices is used. Triangles ignore it, since both methods
    // give the same point for them.
    double minArea;
    // The vector is normal to the face with the area as its length, so its sign records the
    // direction in which the vertices run.
    Point area;
    Point centroid;
};

TEST(FaceMeasures, PolygonsGiveTheirAreaVectorAndFanWeightedCentroid) {
    const PointList square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const PointList reversed(square.rbegin(), square.rend());
    const PointList triangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // The vertex mean is (2, 0.5) and the fan triangles around it have areas 1, 0.75, 0.5 and
    // 0.75, in all 3. Their centroids have y = 1/6, 1/2, 5/6 and 1/2, so the weighted y is (4/3) /
    // 3 = 4/9, against 0.5 for the plain mean.
    const PointList trapezoid = {{0, 0, 0}, {4, 0, 0}, {3, 1, 0}, {1, 1, 0}};
    // Around the vertex mean (2, 1.5) the signed fan areas are -1, -4, -1 and 2. They add up to
    // -4, the area vector, while their magnitudes add up to 8, the fan area. The weighted x is
    // (1*2 + 4*10/3 + 1*2 + 2*2/3) / 8 = 7/3.
    const PointList crossing = {{0, 0, 0}, {4, 4, 0}, {4, 0, 0}, {0, 2, 0}};
    const PointList pentagon = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {1, 3, 0}, {0, 2, 0}};
    const Point third(1.0 / 3, 1.0 / 3, 0);
    // The thresholds sit on both sides of the switch. For the trapezoid with fan area 3, minArea 3
    // still gives the weighted centroid and 3.5 gives the mean, so the comparison is strict. NaN
    // keeps the weighted centroid. For the crossing face 4.5 lies between 4 and 8, so comparing
    // with the length of the area vector would pick the wrong centroid.
    const std::vector<PolygonCase> cases = {
        {"square", square, 1e-30, {0, 0, 1}, {0.5, 0.5, 0}},
        {"square reversed", reversed, 1e-30, {0, 0, -1}, {0.5, 0.5, 0}},
        {"triangle", triangle, 1e-30, {0, 0, 0.5}, third},
        {"triangle, minArea above its area", triangle, 1e30, {0, 0, 0.5}, third},
        {"triangle, NaN minArea", triangle, kNan, {0, 0, 0.5}, third},
        {"trapezoid, minArea equal to its fan area", trapezoid, 3, {0, 0, 3}, {2, 4.0 / 9, 0}},
        {"trapezoid, minArea above its fan area", trapezoid, 3.5, {0, 0, 3}, {2, 0.5, 0}},
        {"trapezoid, NaN minArea", trapezoid, kNan, {0, 0, 3}, {2, 4.0 / 9, 0}},
        // The fan area of a folded face is the sum of its triangles' areas (8),
        // not the length of its area vector (4).
        {"self-crossing, minArea between", crossing, 4.5, {0, 0, -4}, {7.0 / 3, 19.0 / 12, 0}},
        {"self-crossing, minArea above", crossing, 9, {0, 0, -4}, {2, 1.5, 0}},
        // A pentagon of area 5: the square (centroid (1, 1)) and a triangle
        // of area 1 (centroid (1, 7/3)).
        {"pentagon", pentagon, 1e-30, {0, 0, 5}, {1, (4.0 + 7.0 / 3) / 5, 0}},
    };
    for (const PolygonCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Measures m = measure(c.points, c.minArea);
        EXPECT_TRUE(near(c.area, m.area));
        EXPECT_TRUE(near(c.centroid, m.centroid));
        // The combined call has to agree with the separate ones to the last bit, so callers may
        // swap one for the other without changing results.
        EXPECT_TRUE(sameBits(m.area, m.pairArea));
        EXPECT_TRUE(sameBits(m.centroid, m.pairCentroid));
    }
}

TEST(FaceMeasures, FacesWithoutFanAreaGiveTheVertexMeanWhateverTheThreshold) {
    // Equal points, collinear points and a segment walked back and forth: each fan triangle has
    // zero area, so the weighted centroid would be 0 / 0.
    const std::vector<PointList> flat = {
        {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
        {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {1, 1, 1}},
        {{-1, 0, 0}, {1, 0, 0}, {-1, 0, 0}, {1, 0, 0}},
    };
    for (const PointList& points : flat)
        for (double minArea : {0.0, -1.0, kNan, 1e-30}) {
            SCOPED_TRACE(text(points[1]) + ", minArea " + std::to_string(minArea));
            Point mean;
            for (const Point& p : points)
                mean += p;
            // The sum is multiplied by the reciprocal instead of being divided by the count. The
            // two can differ in the last bit, and the checks below compare bits.
            mean = mean * (1.0 / points.size());
            const Measures m = measure(points, minArea);
            EXPECT_TRUE(sameBits(Point(0, 0, 0), m.area));
            EXPECT_TRUE(sameBits(mean, m.centroid));
            EXPECT_TRUE(sameBits(mean, m.pairCentroid));
        }
    // A flat triangle takes its vertex average as always.
    const PointList segment = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
    EXPECT_TRUE(near(Point(1, 1, 1), faceCentroid(segment, 0.0)));
}

TEST(FaceMeasures, FewerThanThreePointsAreRefusedAndLeaveTheOutputs) {
    const std::vector<PointList> lists = {{}, {{1, 2, 3}}, {{1, 2, 3}, {4, 5, 6}}};
    for (const PointList& points : lists) {
        SCOPED_TRACE(std::to_string(points.size()) + " points");
        // The message starts with the name of the function called, followed by a colon and two
        // spaces, and is compared exactly.
        EXPECT_EQ("faceArea:  less than 3 vertices", thrownBy([&] { faceArea(points); }).message);
        EXPECT_EQ("faceCentroid:  less than 3 vertices",
                  thrownBy([&] { faceCentroid(points, 1e-30); }).message);
        // Both outputs are set afresh for each list, so the checks after the throw concern this
        // call alone.
        Point area = kUnwritten, centroid = kUnwritten;
        EXPECT_EQ("faceAreaCentroid:  less than 3 vertices",
                  thrownBy([&] { faceAreaCentroid(points, area, centroid, 1e-30); }).message);
        EXPECT_TRUE(sameBits(kUnwritten, area));
        EXPECT_TRUE(sameBits(kUnwritten, centroid));
    }
}

// Against the polygon formulas: random convex polygons (points of an ellipse)
// in random planes. For a convex planar face the fan from the vertex mean
// covers it once, so the fan-weighted centroid is the polygon's centroid.
TEST(FaceMeasures, ConvexPlanarPolygonsMatchTheShoelaceAreaAndCentroid) {
    std::mt19937 random(3);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const std::size_t runs = VornTest::runLength(500, 20);
    for (std::size_t run = 0; run < runs; ++run) {
        const int n = std::uniform_int_distribution<int>(3, 12)(random);
        std::vector<double> angles(n);
        for (double& t : angles)
            t = std::uniform_real_distribution<double>(0.0, 6.283185307179586)(random);
        // Points of an ellipse taken by increasing angle form a convex polygon that runs
        // counter-clockwise in x and y. Unsorted angles would give a self-crossing one, for which
        // the shoelace centroid and the fan-weighted centroid differ.
        std::sort(angles.begin(), angles.end());
        const double a = 0.5 + std::fabs(unit(random)), b = 0.5 + std::fabs(unit(random));
        std::vector<double> x(n), y(n);
        for (int k = 0; k < n; ++k) {
            x[k] = a * std::cos(angles[k]);
            y[k] = b * std::sin(angles[k]);
        }
        // area2 collects twice the signed area. The centroid sums must be divided by six times the
        // area, which is 3 * area2. For the unit square area2 is 2 and the x sum is 2 + 1 = 3, so
        // cx = 3 / 6 = 0.5.
        double area2 = 0, cx = 0, cy = 0;
        for (int k = 0; k < n; ++k) {
            // The last vertex is joined to the first, which closes the polygon.
            const int j = (k + 1) % n;
            const double cross = x[k] * y[j] - x[j] * y[k];
            area2 += cross;
            cx += (x[k] + x[j]) * cross;
            cy += (y[k] + y[j]) * cross;
        }
        cx /= 3 * area2;
        cy /= 3 * area2;
        // An orthonormal frame u, w with normal u x w.
        Point u(unit(random), unit(random), unit(random));
        u.normalize();
        // The cross product with u is perpendicular to u whatever the second vector is, as long as
        // the two are not parallel. Once both are normalized, lengths and areas in the x, y plane
        // carry over unchanged to space.
        Point w = u.cross(Point(unit(random), unit(random), unit(random)));
        w.normalize();
        const Point origin(unit(random), unit(random), unit(random));
        PointList points;
        for (int k = 0; k < n; ++k)
            points.push_back(origin + u * x[k] + w * y[k]);

        SCOPED_TRACE("run " + std::to_string(run) + ", " + std::to_string(n) + " points");
        const Measures m = measure(points, 1e-30);
        // The frame maps the flat polygon into space, so its area vector is the unit normal u x w
        // times the signed area, and its centroid is the flat one carried through the same
        // mapping.
        EXPECT_TRUE(near(u.cross(w) * (area2 / 2), m.area));
        EXPECT_TRUE(near(origin + u * cx + w * cy, m.centroid));
        EXPECT_TRUE(sameBits(m.area, m.pairArea));
        EXPECT_TRUE(sameBits(m.centroid, m.pairCentroid));
        // The reversed face: the opposite area vector, the same centroid.
        const PointList reversed(points.rbegin(), points.rend());
        const Measures r = measure(reversed, 1e-30);
        EXPECT_TRUE(near(u.cross(w) * (-area2 / 2), r.area));
        EXPECT_TRUE(near(m.centroid, r.centroid));
    }
}

TEST(FaceMeasures, TheCoresAllocateNothing) {
    const PointList hexagon = {{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {2, 2, 1}, {0, 2, 0}, {-1, 1, 0}};
    Point area, centroid;
    // Counting starts after the hexagon has been built, because filling the list itself takes
    // memory from the heap.
    VornTest::AllocationScope scope;
    area = faceArea(hexagon);
    centroid = faceCentroid(hexagon, 1e-30);
    faceAreaCentroid(hexagon, area, centroid, 1e-30);
    EXPECT_EQ(0u, scope.count());
}

// The quadrilateral 2, 3, 4, 1 over a bent square, known as an FtoV row
// (face 1), by its edges in order (face 2) and by reversed edges referenced
// through negated ids (face 3).
struct Quadrilateral {
    GeometryData geometry;
    TopologyData topology;
    // The order starts at vertex 2 because that is where the edge walks of faces 2 and 3 begin.
    // Another starting vertex would add the same terms in a different order, and the rounding
    // could then differ.
    std::vector<Id> ids = {Id(2), Id(3), Id(4), Id(1)};
    PointList points;

    Quadrilateral() {
        const Point corners[] = {{0, 0, 0}, {1, 0, 0.1}, {1.2, 1, 0}, {0, 0.9, 0.3}};
        for (int v = 1; v <= 4; ++v)
            geometry.setPoint(Id(v), corners[v - 1]);
        // The points are read back from the geometry after it has been filled, so the reference
        // uses exactly the coordinates that the mesh forms will read.
        for (const Id& id : ids)
            points.push_back(geometry[id]);
        setFaceVertices(topology, 1, {2, 3, 4, 1});
        setEdgeVertices(topology, 1, {1, 2});
        setEdgeVertices(topology, 2, {2, 3});
        setEdgeVertices(topology, 3, {3, 4});
        setEdgeVertices(topology, 4, {4, 1});
        // Edge 1 runs from 1 to 2 and the expected list starts with 2, so each edge contributes
        // the vertex at its far end: 2, 3, 4, 1.
        setFaceEdges(topology, 2, {1, 2, 3, 4});
        setEdgeVertices(topology, 5, {2, 1});
        setEdgeVertices(topology, 6, {3, 2});
        setEdgeVertices(topology, 7, {4, 3});
        setEdgeVertices(topology, 8, {1, 4});
        // Edge 7 is stored from 4 to 3 but listed with a positive id, against the direction of the
        // walk. The expected vertices are still 2, 3, 4, 1, so the order cannot rest on the signs
        // of the ids alone.
        setFaceEdges(topology, 3, {-5, -6, 7, -8});
    }
};

TEST(FaceMeasures, EveryFormOfAQuadrilateralGivesTheCoresResultBitForBit) {
    Quadrilateral q;
    // The small and zero thresholds keep the weighted centroid, while 1e30 exceeds the fan area
    // and selects the vertex mean, so both branches are compared across the forms.
    for (double minArea : {1e-30, 0.0, 1e30}) {
        SCOPED_TRACE("minArea " + std::to_string(minArea));
        const Measures expected = measure(q.points, minArea);
        // Guards the comparison itself: if the reference area were zero, forms that returned empty
        // results could pass.
        EXPECT_FALSE(sameBits(expected.area, Point()));
        std::vector<Measures> got;
        for (int face = 1; face <= 3; ++face) {
            std::vector<Id> vertices;
            faceVertices(&q.topology, Id(face), vertices);
            // Checking the vertex order first separates a wrong walk over the edges from a wrong
            // measure.
            EXPECT_EQ(q.ids, vertices);
            Measures m;
            m.area = faceArea(&q.geometry, &q.topology, Id(face));
            m.centroid = faceCentroid(&q.geometry, &q.topology, Id(face), minArea);
            faceAreaCentroid(&q.geometry, &q.topology, Id(face), m.pairArea, m.pairCentroid,
                             minArea);
            got.push_back(m);
        }
        // The list is passed as a modifiable vector, so a copy is handed over and compared with
        // the original afterwards.
        std::vector<Id> ids = q.ids;
        Measures byIds;
        byIds.area = faceArea(&q.geometry, ids);
        byIds.centroid = faceCentroid(&q.geometry, ids, minArea);
        faceAreaCentroid(&q.geometry, ids, byIds.pairArea, byIds.pairCentroid, minArea);
        got.push_back(byIds);
        EXPECT_EQ(q.ids, ids);
        const FaceVertices row(static_cast<unsigned>(ids.size()), ids.data());
        Measures byRow;
        byRow.area = faceArea(&q.geometry, row);
        byRow.centroid = faceCentroid(&q.geometry, row, minArea);
        faceAreaCentroid(&q.geometry, row, byRow.pairArea, byRow.pairCentroid, minArea);
        got.push_back(byRow);
        for (const Measures& m : got) {
            EXPECT_TRUE(sameBits(expected.area, m.area));
            EXPECT_TRUE(sameBits(expected.centroid, m.centroid));
            EXPECT_TRUE(sameBits(expected.area, m.pairArea));
            EXPECT_TRUE(sameBits(expected.centroid, m.pairCentroid));
        }
    }
}

// Each form of the three operations on one mesh, vertex list and row.
struct FormCall {
    const char* name;
    std::function<void(GeometryData*, TopologyData*, const Id&)> byFace;
    std::function<void(GeometryData*, std::vector<Id>&)> byIds;
    std::function<void(GeometryData*, const FaceVertices&)> byRow;
};

// The wrappers drop the returned values, since the callers look only at what is thrown. The output
// points are static, so the lambdas can name them without a capture and they live as long as the
// stored calls.
const std::vector<FormCall>& formCalls() {
    static Point area, centroid;
    static const std::vector<FormCall> calls = {
        {"faceArea", [](GeometryData* g, TopologyData* t, const Id& f) { faceArea(g, t, f); },
         [](GeometryData* g, std::vector<Id>& v) { faceArea(g, v); },
         [](GeometryData* g, const FaceVertices& v) { faceArea(g, v); }},
        {"faceCentroid",
         [](GeometryData* g, TopologyData* t, const Id& f) { faceCentroid(g, t, f, 1e-30); },
         [](GeometryData* g, std::vector<Id>& v) { faceCentroid(g, v, 1e-30); },
         [](GeometryData* g, const FaceVertices& v) { faceCentroid(g, v, 1e-30); }},
        {"faceAreaCentroid",
         [](GeometryData* g, TopologyData* t, const Id& f) {
             faceAreaCentroid(g, t, f, area, centroid, 1e-30);
         },
         [](GeometryData* g, std::vector<Id>& v) { faceAreaCentroid(g, v, area, centroid, 1e-30); },
         [](GeometryData* g, const FaceVertices& v) {
             faceAreaCentroid(g, v, area, centroid, 1e-30);
         }},
    };
    return calls;
}

TEST(FaceMeasures, TheFormsPassOnTheMessagesOfTheirPointListsBeforeTheCount) {
    Quadrilateral q;
    setFaceEdges(q.topology, 4, {1});       // two points
    // This list is also too short. The invalid index is the error expected for it, which shows
    // that coordinates are read before the points are counted.
    setFaceVertices(q.topology, 5, {2, 9}); // vertex 9 has no coordinates
    setFaceEdges(q.topology, 6, {1, 3});    // edges that share no vertex
    setFaceVertices(q.topology, 8, {1, 2}); // face 7 has no rows
    for (const FormCall& call : formCalls()) {
        SCOPED_TRACE(call.name);
        const std::string fewer = std::string(call.name) + ":  less than 3 vertices";
        GeometryData* g = &q.geometry;
        TopologyData* t = &q.topology;
        EXPECT_EQ(fewer, thrownBy([&] { call.byFace(g, t, Id(4)); }).message);
        const Thrown noPoint = thrownBy([&] { call.byFace(g, t, Id(5)); });
        EXPECT_TRUE(noPoint.invalidIndex);
        EXPECT_EQ("Invalid Index 9", noPoint.message);
        EXPECT_EQ("faceCoord:  incorrect information",
                  thrownBy([&] { call.byFace(g, t, Id(6)); }).message);
        EXPECT_EQ("faceCoord:  insufficient information",
                  thrownBy([&] { call.byFace(g, t, Id(7)); }).message);
        EXPECT_EQ("faceCoord:  insufficient information",
                  thrownBy([&] { call.byFace(g, t, Id(0)); }).message);

        // The id -2 reads vertex 2, so both points exist and the count is what gets refused.
        std::vector<Id> two = {Id(1), Id(-2)};
        EXPECT_EQ(fewer, thrownBy([&] { call.byIds(g, two); }).message);
        EXPECT_EQ(fewer, thrownBy([&] { call.byRow(g, FaceVertices(2, two.data())); }).message);
        // Neither -5 nor 0 has a point. The error names the first of them in list order and keeps
        // its sign.
        std::vector<Id> bad = {Id(1), Id(2), Id(-5), Id(0)};
        Thrown thrown = thrownBy([&] { call.byIds(g, bad); });
        EXPECT_TRUE(thrown.invalidIndex);
        EXPECT_EQ("Invalid Index -5", thrown.message);
        thrown = thrownBy([&] { call.byRow(g, FaceVertices(4, bad.data())); });
        EXPECT_TRUE(thrown.invalidIndex);
        EXPECT_EQ("Invalid Index -5", thrown.message);
        EXPECT_EQ((std::vector<Id>{Id(1), Id(2), Id(-5), Id(0)}), bad);
    }
}

TEST(FaceMeasures, SignedIdsReadTheirVertexByMagnitude) {
    Quadrilateral q;
    // By magnitude these are 2, 3, 4, 1, the order of q.points, so even the bits must match.
    std::vector<Id> negated = {Id(-2), Id(3), Id(-4), Id(-1)};
    EXPECT_TRUE(sameBits(faceArea(q.points), faceArea(&q.geometry, negated)));
    const FaceVertices row(4, negated.data());
    EXPECT_TRUE(sameBits(faceCentroid(q.points, 1e-30), faceCentroid(&q.geometry, row, 1e-30)));
}

} // namespace
