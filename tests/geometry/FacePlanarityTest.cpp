/*
 * Checks two ratings of a face, its planarity and its twist, which both come from the cross
 * products of a fan around a centre. The first tests fix the values for point lists, then for
 * moved, reversed and random polygons, and then for an area vector and centre chosen by the
 * caller. Mesh stores the concave quadrilateral by vertices and by edges, along with faces that
 * cannot be measured. With it the forms that read a mesh, an id list or a row are held to the bits
 * of the point-list result and to exact error messages.
 */
#include "geometry/FacePlanarity.h"
#include "core/Exception.h"
#include "core/Id.h"
#include "geometry/FaceMeasures.h"
#include "geometry/FacePlanarityOfRow.h"
#include "geometry/GeometryData.h"
#include "geometry/Vector.h"
#include "topology/FaceVertices.h"
#include "topology/TopologyData.h"

#include "MeasureTestSupport.h"
#include "support/RunLength.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace VornCore;
using namespace MeasureTest;

namespace {

const double kNan = std::numeric_limits<double>::quiet_NaN();

struct FaceCase {
    const char* name;
    PointList points;
    // Twice the length of the area vector divided by the sum of the lengths of the fan vectors. It
    // is 1 when the fan vectors all point the same way and falls as they tilt or cancel.
    double planarity;
    // The share of the summed fan lengths that belongs to vectors pointing against the area
    // vector, so 0 means that no part of the fan turns over.
    double twist;
    // Zero asks for exact equality. It is used for results that are fixed answers and not the
    // outcome of rounded arithmetic.
    double tolerance;
};

// The area centroid is (103/36, 41/36), and the fan vectors around it are 41/9, 41/9, -5/9 and
// -5/9 along z. They sum to 8 and their lengths to 92/9, so the planarity is 8 / (92/9) = 18/23
// and the twist is (10/9) / (92/9) = 5/46.
const PointList kConcave = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {3, 1, 0}};

TEST(FacePlanarity, PolygonsGiveTheirPlanarityAndTwist) {
    // The notched square is not convex either, yet it rates 1 and 0, because its area centroid
    // sees the whole outline and no fan triangle turns over. For the crossing face the fan vectors
    // are -3, -20/3, -3 and 14/3, with lengths adding up to 52/3. That gives 8 / (52/3) = 6/13 and
    // (14/3) / (52/3) = 7/26. Faces with more than three points and no measurable area rate 0 and
    // 1, while triangles rate 1 and 0 even when collinear.
    const std::vector<FaceCase> cases = {
        {"unit square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 1, 0, 1e-12},
        {"square with a notch to its centre",
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 0}},
         1,
         0,
         1e-12},
        {"warped quadrilateral", {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 0}}, 0.93534, 0, 1e-5},
        // Its area centroid lies outside it: part of the fan turns over.
        {"concave quadrilateral", kConcave, 18.0 / 23, 5.0 / 46, 1e-12},
        {"self-crossing quadrilateral",
         {{0, 0, 0}, {4, 4, 0}, {4, 0, 0}, {0, 2, 0}},
         6.0 / 13,
         7.0 / 26,
         1e-12},
        {"bow-tie without area", {{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}}, 0, 1, 0},
        {"four equal points", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, 0, 1, 0},
        // Lengths are plain square roots: these squares underflow to 0.
        {"square of side 1e-160",
         {{0, 0, 0}, {1e-160, 0, 0}, {1e-160, 1e-160, 0}, {0, 1e-160, 0}},
         0,
         1,
         0},
        {"triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 1, 0, 0},
        {"collinear triangle", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, 1, 0, 0},
        {"triangle of equal points", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, 1, 0, 0},
        // Three points are answered before any arithmetic.
        {"triangle with a NaN point", {{0, 0, 0}, {kNan, 0, 0}, {0, 1, 0}}, 1, 0, 0},
    };
    for (const FaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const double planarity = facePlanarity(c.points);
        const double twist = faceTwist(c.points);
        if (c.tolerance == 0) {
            EXPECT_EQ(c.planarity, planarity);
            EXPECT_EQ(c.twist, twist);
        } else {
            EXPECT_NEAR(c.planarity, planarity, c.tolerance);
            EXPECT_NEAR(c.twist, twist, c.tolerance);
        }
    }
}

// Both steps are pure rotations, so lengths and areas are kept up to rounding and only the
// orientation of the face changes.
Point rotated(const Point& p, double a, double b) {
    // About z by a, then about x by b.
    const Point q(std::cos(a) * p.x - std::sin(a) * p.y, std::sin(a) * p.x + std::cos(a) * p.y,
                  p.z);
    return Point(q.x, std::cos(b) * q.y - std::sin(b) * q.z, std::sin(b) * q.y + std::cos(b) * q.z);
}

TEST(FacePlanarity, ConcaveQuadrilateralKeepsItsRatingsUnderRigidMotionAndReversal) {
    std::mt19937 random(4);
    std::uniform_real_distribution<double> angle(0.0, 6.283185307179586);
    std::uniform_real_distribution<double> shift(-100.0, 100.0);
    const std::size_t runs = VornTest::runLength(200, 20);
    for (std::size_t run = 0; run < runs; ++run) {
        const double a = angle(random), b = angle(random);
        const Point offset(shift(random), shift(random), shift(random));
        PointList moved;
        for (const Point& p : kConcave)
            moved.push_back(rotated(p, a, b) + offset);
        // Reversal flips the area vector together with the fan vectors, so their relative
        // directions, and with them both ratings, stay the same.
        const PointList reversed(moved.rbegin(), moved.rend());
        // Starting the cycle elsewhere changes nothing either.
        const PointList turned = {moved[2], moved[3], moved[0], moved[1]};
        // The loop goes over pointers so that the lists are not copied.
        for (const PointList* points : std::vector<const PointList*>{&moved, &reversed, &turned}) {
            SCOPED_TRACE("run " + std::to_string(run));
            EXPECT_TRUE(near(18.0 / 23, facePlanarity(*points), 1e-12));
            EXPECT_TRUE(near(5.0 / 46, faceTwist(*points), 1e-12));
        }
    }
}

// The sum of the fan vectors is twice the area vector around any centre, so
// the planarity of a face is at most 1 (to rounding) and the twist a share.
TEST(FacePlanarity, RandomPolygonsRateWithinTheUnitIntervalAndConvexPlanarOnesPerfectly) {
    std::mt19937 random(9);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const std::size_t runs = VornTest::runLength(2000, 50);
    for (std::size_t run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        // At least four points are needed here, because a triangle gets its fixed answer and would
        // test nothing.
        const int n = std::uniform_int_distribution<int>(4, 10)(random);
        PointList warped;
        for (int k = 0; k < n; ++k)
            warped.emplace_back(unit(random), unit(random), unit(random));
        const double planarity = facePlanarity(warped);
        const double twist = faceTwist(warped);
        EXPECT_GE(planarity, 0.0);
        // The length of a sum of vectors is at most the sum of their lengths, which bounds the
        // planarity by 1. The margin allows for rounding in the two separately computed
        // quantities.
        EXPECT_LE(planarity, 1.0 + 1e-12);
        EXPECT_GE(twist, 0.0);
        EXPECT_LE(twist, 1.0);

        // A convex polygon (points on an ellipse) in a random plane.
        std::vector<double> angles(n);
        // Maps the range from -1 to 1 onto a full turn, from 0 to 2 pi.
        for (double& t : angles)
            t = 3.141592653589793 * (unit(random) + 1.0);
        std::sort(angles.begin(), angles.end());
        const Point u(unit(random), unit(random), unit(random));
        // Neither u nor w is normalized. The result is a stretched ellipse, which is still flat
        // and convex, and the ratings do not depend on its size.
        const Point w = u.cross(Point(unit(random), unit(random), unit(random)));
        const Point origin(unit(random), unit(random), unit(random));
        PointList convex;
        for (double t : angles)
            convex.push_back(origin + u * (2.0 * std::cos(t)) + w * std::sin(t));
        // Nearly flat slivers are left out: their fan vectors are tiny differences of larger
        // products, so rounding could exceed the tolerance of 1e-12.
        if (faceArea(convex).magnitude() < 1e-3) continue;
        EXPECT_TRUE(near(1.0, facePlanarity(convex), 1e-12));
        EXPECT_TRUE(near(0.0, faceTwist(convex), 1e-12));
    }
}

// The vector's length enters the planarity directly, while for the twist only its direction
// matters. With the outside centre the fan lengths add up to 4, so a vector of length 1 gives 2 *
// 1 / 4 = 0.5 and one of length 5 gives 2.5. One unit of the 4 points backwards, hence a twist of
// 0.25, or 0.75 once the normal is flipped.
TEST(FacePlanarity, CallerGivenAreaNormalAndCentreAreUsedAsGiven) {
    const PointList square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const Point centre(0.5, 0.5, 0);
    // Around (2, 0.5, 0) the fan vectors are 0.5, -1, 0.5 and 2 along z.
    const Point outside(2, 0.5, 0);
    struct Given {
        const char* name;
        Point vector;
        Point centre;
        double planarity;
        double twist;
    };
    const std::vector<Given> cases = {
        {"the area centroid", {0, 0, 1}, centre, 1, 0},
        {"twice the area, a normal of length 2", {0, 0, 2}, centre, 2, 0},
        {"the opposite normal", {0, 0, -1}, centre, 1, 1},
        {"a centre outside the face", {0, 0, 1}, outside, 0.5, 0.25},
        {"a normal of length 5 is not normalized again", {0, 0, 5}, outside, 2.5, 0.25},
        {"the opposite normal, centre outside", {0, 0, -1}, outside, 0.5, 0.75},
        {"a zero vector", {0, 0, 0}, centre, 0, 1},
    };
    for (const Given& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(c.planarity, facePlanarity(square, c.vector, c.centre));
        EXPECT_DOUBLE_EQ(c.twist, faceTwist(square, c.vector, c.centre));
    }
    const PointList triangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // The fixed answer for three points takes precedence over the arguments: a long or opposite
    // vector and a centre outside the triangle change nothing.
    EXPECT_EQ(1.0, facePlanarity(triangle, Point(0, 0, 7), outside));
    EXPECT_EQ(0.0, faceTwist(triangle, Point(0, 0, -7), outside));
}

TEST(FacePlanarity, FewerThanThreePointsAreRefusedInEveryForm) {
    const std::vector<PointList> lists = {{}, {{1, 2, 3}}, {{1, 2, 3}, {4, 5, 6}}};
    for (const PointList& points : lists) {
        SCOPED_TRACE(std::to_string(points.size()) + " points");
        // The overloads with a given vector and centre must refuse short lists too, so a usable
        // normal is supplied and the count is the only thing wrong.
        const Point v(0, 0, 1), g;
        EXPECT_EQ("facePlanarity:  less than 3 vertices",
                  thrownBy([&] { facePlanarity(points); }).message);
        EXPECT_EQ("facePlanarity:  less than 3 vertices",
                  thrownBy([&] { facePlanarity(points, v, g); }).message);
        EXPECT_EQ("faceTwist:  less than 3 vertices", thrownBy([&] { faceTwist(points); }).message);
        EXPECT_EQ("faceTwist:  less than 3 vertices",
                  thrownBy([&] { faceTwist(points, v, g); }).message);
    }
}

// Vertices 1 to 4 the concave quadrilateral; face 1 by its vertices, face 2
// by its edges, face 3 with two vertices, face 4 with a vertex without
// coordinates, face 5 without rows.
struct Mesh {
    GeometryData geometry;
    TopologyData topology;
    Mesh() {
        for (int v = 0; v < 4; ++v)
            geometry.setPoint(Id(v + 1), kConcave[v]);
        setFaceVertices(topology, 1, {1, 2, 3, 4});
        // Edge e + 1 joins a vertex to the next one, and the remainder wraps the last edge: for e
        // = 3 it runs from 4 to 3 + 1 = 4, 4 % 4 + 1 = 1.
        for (int e = 0; e < 4; ++e)
            setEdgeVertices(topology, e + 1, {e + 1, (e + 1) % 4 + 1});
        // Edges 4, 1, 2, 3 walk 1, 2, 3, 4 from vertex 1.
        setFaceEdges(topology, 2, {4, 1, 2, 3});
        setFaceVertices(topology, 3, {1, 2});
        setFaceVertices(topology, 4, {1, 2, 9, 4});
        // Face 5 gets a row of length zero, which must be reported as missing information and not
        // as a face with too few vertices.
        topology.resizeFtoV(Id(5), 0);
    }
};

TEST(FacePlanarity, FaceAndVertexFormsMeasureThePointsTheyRead) {
    Mesh m;
    std::vector<Id> ids = {Id(1), Id(2), Id(3), Id(4)};
    const FaceVertices row(m.topology.getFtoV(Id(1)));
    const double planarity = facePlanarity(kConcave);
    const double twist = faceTwist(kConcave);
    // The id -1 stands for face 1 read by magnitude, so the direction implied by the sign has no
    // effect on the ratings.
    for (int face : {1, 2, -1}) {
        SCOPED_TRACE("face " + std::to_string(face));
        EXPECT_TRUE(sameBits(planarity, facePlanarity(&m.geometry, &m.topology, Id(face))));
        EXPECT_TRUE(sameBits(twist, faceTwist(&m.geometry, &m.topology, Id(face))));
    }
    EXPECT_TRUE(sameBits(planarity, facePlanarity(&m.geometry, ids)));
    EXPECT_TRUE(sameBits(twist, faceTwist(&m.geometry, ids)));
    EXPECT_TRUE(sameBits(planarity, facePlanarity(&m.geometry, row)));
    EXPECT_TRUE(sameBits(twist, faceTwist(&m.geometry, row)));
}

TEST(FacePlanarity, VerticesWithoutCoordinatesAreRefusedByTheFirstFailingId) {
    Mesh m;
    struct Refused {
        std::vector<int> ids;
        const char* message;
    };
    // In the first list both -9 and 8 lack coordinates, and the earlier one is reported with its
    // sign. The id 0 is printed as "(invalid)" instead of as a number.
    const std::vector<Refused> cases = {
        {{1, -9, 8, 2}, "Invalid Index -9"},
        {{1, 2, 3, 0}, "Invalid Index (invalid)"},
        {{1, 2, 5}, "Invalid Index 5"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<Id> ids;
        for (int v : c.ids)
            ids.push_back(Id(v));
        const FaceVertices row(static_cast<unsigned int>(ids.size()), ids.data());
        // The same ids go through both ratings, as a list and as a row, so the order in which ids
        // are checked is held equal across the four calls.
        for (const Thrown& t : {thrownBy([&] { facePlanarity(&m.geometry, ids); }),
                                thrownBy([&] { faceTwist(&m.geometry, ids); }),
                                thrownBy([&] { facePlanarity(&m.geometry, row); }),
                                thrownBy([&] { faceTwist(&m.geometry, row); })}) {
            EXPECT_TRUE(t.invalidIndex);
            EXPECT_EQ(c.message, t.message);
        }
    }
    // Face 4 has enough vertices, so the missing coordinates of vertex 9 are the only reason for
    // refusal.
    const Thrown planarity = thrownBy([&] { facePlanarity(&m.geometry, &m.topology, Id(4)); });
    EXPECT_TRUE(planarity.invalidIndex);
    EXPECT_EQ("Invalid Index 9", planarity.message);
    EXPECT_EQ("Invalid Index 9",
              thrownBy([&] { faceTwist(&m.geometry, &m.topology, Id(4)); }).message);
}

TEST(FacePlanarity, FaceFormsPassOnTheFaceCoordinateAndCountMessages) {
    Mesh m;
    struct Refused {
        int face;
        const char* planarity;
        const char* twist;
    };
    // Face 3 has two readable points, so the rating function itself refuses it and puts its own
    // name in the message. Faces 5 and 6 fail earlier, while the coordinates are gathered, and
    // both ratings pass that message on unchanged. Face 6 was never set up in the mesh.
    const std::vector<Refused> cases = {
        {3, "facePlanarity:  less than 3 vertices", "faceTwist:  less than 3 vertices"},
        {5, "faceCoord:  insufficient information", "faceCoord:  insufficient information"},
        {6, "faceCoord:  insufficient information", "faceCoord:  insufficient information"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE("face " + std::to_string(c.face));
        EXPECT_EQ(c.planarity,
                  thrownBy([&] { facePlanarity(&m.geometry, &m.topology, Id(c.face)); }).message);
        EXPECT_EQ(c.twist,
                  thrownBy([&] { faceTwist(&m.geometry, &m.topology, Id(c.face)); }).message);
    }
}

} // namespace
