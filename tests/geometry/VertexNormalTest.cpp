/*
 * Checks the unit normal computed at a vertex from the list of faces around it. A Mesh fixture
 * holds a unit cube plus faces that are degenerate, extreme in size or incomplete, and tests pick
 * faces by id. One table covers lists that yield a normal or a zero vector, another those that
 * throw, where the exception type matters as well as the message. The remaining tests cover the
 * row count limit and randomly generated fans of triangles.
 */
#include "geometry/VertexNormal.h"
#include "core/Exception.h"
#include "core/Id.h"
#include "geometry/GeometryData.h"
#include "geometry/Vector.h"
#include "platform/Exception.h"
#include "topology/TopologyData.h"

#include "MeasureTestSupport.h"
#include "support/RunLength.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace VornCore;
using namespace MeasureTest;

namespace {

// Vertices 1 to 8 the unit cube's corners, faces 1 to 6 its faces outward
// (FtoV rows); then faces of special kinds, each by its FtoV row.
enum Face {
    // These values are the face ids stored in the topology, so the first six must keep the order
    // of hexahedronFaces(), counted from 1.
    kBottom = 1, // z = 0
    kTop,
    kLeft,  // x = 0
    kRight, // x = 1
    kFront, // y = 0
    kBack,
    kNoArea,       // four equal points
    kUnderflow,    // a triangle whose squares of the area underflow
    kOverflow,     // a triangle whose squares of the area overflow
    kInfinite,     // a triangle whose area vector is infinite
    kTwoVertices,  // a row of two
    kMissingPoint, // a vertex without coordinates
    kTileA,        // two faces in the plane z = 0 beside the bottom,
    kTileB,        // of other shapes
    kEdgesOnly,    // the bottom by its FtoE row
    kNoRows,
};

struct Mesh {
    GeometryData geometry;
    TopologyData topology;

    Mesh() {
        for (int v = 0; v < 8; ++v)
            geometry.setPoint(Id(v + 1), cubeCorners()[v]);
        const std::vector<std::vector<int>> faces = hexahedronFaces();
        for (int f = 0; f < 6; ++f) {
            std::vector<int> ids;
            for (int k : faces[f])
                ids.push_back(k + 1);
            setFaceVertices(topology, f + 1, ids);
        }
        // These points get ids 20 to 31 in order. From the origin, point 21, legs of 1e-160 give a
        // cross product near 1e-320, nonzero though its square is 0. Legs of 1e100 give 1e200,
        // finite though its square is not. Legs of 1e160 already overflow in the cross product
        // itself.
        const Point extra[] = {{2, 2, 2},     {0, 0, 0},     {1e-160, 0, 0}, {0, 1e-160, 0},
                               {1e100, 0, 0}, {0, 1e100, 0}, {1e160, 0, 0},  {0, 1e160, 0},
                               {2, 0, 0},     {3, 0, 0},     {2.5, 1.5, 0},  {1.5, 1, 0}};
        for (int k = 0; k < 12; ++k)
            geometry.setPoint(Id(20 + k), extra[k]);
        setFaceVertices(topology, kNoArea, {20, 20, 20, 20});
        setFaceVertices(topology, kUnderflow, {21, 22, 23});
        setFaceVertices(topology, kOverflow, {21, 24, 25});
        setFaceVertices(topology, kInfinite, {21, 26, 27});
        setFaceVertices(topology, kTwoVertices, {1, 2});
        setFaceVertices(topology, kMissingPoint, {1, 2, 99});
        // Both tiles are wound like the bottom, so their normals point along -z too.
        setFaceVertices(topology, kTileA, {2, 3, 31, 28});
        setFaceVertices(topology, kTileB, {28, 31, 30, 29});
        // The bottom 1 4 3 2 through its edges 1-4, 4-3, 3-2, 2-1.
        const int edges[][2] = {{1, 4}, {4, 3}, {3, 2}, {2, 1}};
        for (int e = 0; e < 4; ++e)
            setEdgeVertices(topology, e + 1, {edges[e][0], edges[e][1]});
        // The row starts with edge 2-1 and then runs 1-4, 4-3, 3-2: the same loop as the bottom,
        // entered at another corner, so the normal must not depend on the starting edge.
        setFaceEdges(topology, kEdgesOnly, {4, 1, 2, 3});
        // An FtoV row of length 0 leaves this face with neither vertices nor edges to find its
        // points from.
        topology.resizeFtoV(Id(kNoRows), 0);
    }

    Point normal(const std::vector<int>& faces) {
        std::vector<Id> ids;
        for (int f : faces)
            ids.push_back(Id(f));
        return vertexNormal(&geometry, &topology, ids);
    }
};

struct NormalCase {
    const char* name;
    std::vector<int> faces;
    Point expected;
};

TEST(VertexNormal, FacesAroundAVertexGiveTheLeastSquaresUnitNormal) {
    const double r3 = 1 / std::sqrt(3.0), r2 = 1 / std::sqrt(2.0);
    // The crease row tells least squares from averaging. Its unit normals are (0, 0, -1) twice and
    // (0, -1, 0); their sum would lean towards the face counted twice, as (0, -1, -2). The vector
    // (0, -1, -1) has dot product 1 with all three, so it fits exactly and the duplicate adds no
    // weight.
    const std::vector<NormalCase> cases = {
        {"the cube's origin corner", {kBottom, kLeft, kFront}, {-r3, -r3, -r3}},
        {"the corner opposite", {kTop, kRight, kBack}, {r3, r3, r3}},
        {"negative ids are not reversed", {-kBottom, -kLeft, -kFront}, {-r3, -r3, -r3}},
        {"one face: its normal", {kBottom}, {0, 0, -1}},
        {"a face by its edges", {kEdgesOnly}, {0, 0, -1}},
        {"two faces: their bisector", {kBottom, kFront}, {0, -r2, -r2}},
        {"a flat patch of three shapes", {kBottom, kTileA, kTileB}, {0, 0, -1}},
        {"a straight crease", {kBottom, kTileA, kFront}, {0, -r2, -r2}},
        {"a closed surface: the normals cancel", {1, 2, 3, 4, 5, 6}, {0, 0, 0}},
        {"a face without area", {kNoArea}, {0, 0, 0}},
        {"a face without area beside one with", {kNoArea, kBottom}, {0, 0, -1}},
        // Rows of plain length 0 or infinity are zero rows.
        {"squares that underflow", {kUnderflow}, {0, 0, 0}},
        {"squares that underflow beside a face", {kUnderflow, kRight}, {1, 0, 0}},
        {"squares that overflow", {kOverflow}, {0, 0, 0}},
        {"squares that overflow beside a face", {kTop, kOverflow}, {0, 0, 1}},
    };
    Mesh m;
    for (const NormalCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(near(c.expected, m.normal(c.faces)));
    }
    // Faces without area give exactly zero.
    EXPECT_TRUE(sameBits(Point(0, 0, 0), m.normal({kNoArea, kUnderflow, kOverflow})));
}

// What a call threw: its message, and which handler caught it.
struct Caught {
    std::string message;
    bool byCoreHandler = false;
    bool invalidIndex = false;
};

// Handlers are tried from top to bottom, so the more specific types come first and the last one
// sees only a Vorn::Exception that is not a VornCore::Exception. If nothing is thrown the message
// stays empty, which matches no row of the table below.
Caught caught(Mesh& m, const std::vector<int>& faces) {
    Caught c;
    try {
        m.normal(faces);
    } catch (const InvalidIndex& e) {
        c = {e.what(), true, true};
    } catch (const VornCore::Exception& e) {
        c = {e.what(), true, false};
    } catch (const Vorn::Exception& e) {
        c = {e.what(), false, false};
    }
    return c;
}

TEST(VertexNormal, UnsolvableListsThrowTheBaseExceptionAndFaceErrorsPassThrough) {
    struct Refused {
        const char* name;
        std::vector<int> faces;
        const char* message;
        bool byCoreHandler;
        bool invalidIndex;
    };
    // In two rows a sound face comes first, so one bad face must fail the whole list. Compare
    // kOverflow, whose area vector is still finite and merely counts as a zero row, with
    // kInfinite, whose area vector is not finite and is refused.
    const std::vector<Refused> cases = {
        {"no faces", {}, "Cannot find vertex normal", false, false},
        {"an infinite area vector",
         {kBottom, kInfinite},
         "Cannot find vertex normal",
         false,
         false},
        {"a face of two vertices",
         {kBottom, kTwoVertices},
         "faceArea:  less than 3 vertices",
         true,
         false},
        {"a face without rows", {kNoRows}, "faceCoord:  insufficient information", true, false},
        {"a vertex without coordinates", {kMissingPoint}, "Invalid Index 99", true, true},
    };
    Mesh m;
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        const Caught thrown = caught(m, c.faces);
        EXPECT_EQ(c.message, thrown.message);
        EXPECT_EQ(c.byCoreHandler, thrown.byCoreHandler);
        EXPECT_EQ(c.invalidIndex, thrown.invalidIndex);
    }
}

// A list the solver's int row count cannot hold is refused before anything
// is allocated for it.
TEST(VertexNormal, RowCountsBeyondTheSolversIntAreRefused) {
    const std::size_t limit = static_cast<std::size_t>(INT_MAX);
    EXPECT_EQ(0, detail::vertexNormalRows(0));
    EXPECT_EQ(3, detail::vertexNormalRows(3));
    EXPECT_EQ(INT_MAX, detail::vertexNormalRows(limit));
    // With a 64-bit size_t, a bare conversion to int would typically turn these counts into a
    // negative number or, worse, a plausible one: UINT32_MAX + 3 is 2^32 + 2, which truncates to
    // 2. The check therefore has to happen before narrowing.
    for (std::size_t count :
         {limit + 1, std::size_t(UINT32_MAX), std::size_t(UINT32_MAX) + 3, std::size_t(SIZE_MAX)}) {
        SCOPED_TRACE(std::to_string(count));
        std::string message;
        bool byCoreHandler = false;
        try {
            detail::vertexNormalRows(count);
        } catch (const VornCore::Exception&) {
            byCoreHandler = true;
        } catch (const Vorn::Exception& e) {
            message = e.what();
        }
        EXPECT_EQ("Cannot find vertex normal", message);
        EXPECT_FALSE(byCoreHandler);
    }
}

// Random corners: the apex at the origin and a fan of triangles around it.
// The normal has unit length and, for a fan tilted evenly around an axis,
// is that axis.
TEST(VertexNormal, RandomCornersGiveAUnitNormalAndSymmetricOnesTheirAxis) {
    // The fixed seed makes a failing run number repeatable with the same standard library.
    std::mt19937 random(15);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const std::size_t runs = VornTest::runLength(500, 20);
    for (std::size_t run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const int n = std::uniform_int_distribution<int>(1, 8)(random);
        GeometryData geometry;
        TopologyData topology;
        geometry.setPoint(Id(1), Point(0, 0, 0));
        std::vector<Id> randomFaces, symmetric;
        // unit gives -1 to 1, so the height lies between 0.2 and 1.2 and the symmetric fan is
        // never flat.
        const double height = 0.2 + 0.5 * (unit(random) + 1.0);
        for (int k = 0; k < n; ++k) {
            geometry.setPoint(Id(2 + k), Point(unit(random), unit(random), unit(random)));
            geometry.setPoint(Id(20 + k), Point(std::cos(6.283185307179586 * k / n),
                                                std::sin(6.283185307179586 * k / n), -height));
        }
        for (int k = 0; k < n; ++k) {
            // The modulo closes the fan: with n = 3 the last triangle is 1, 4, 2. Random rim
            // points use ids from 2 and symmetric ones from 20, so with n at most 8 they do not
            // collide.
            setFaceVertices(topology, 1 + k, {1, 2 + k, 2 + (k + 1) % n});
            randomFaces.push_back(Id(1 + k));
            setFaceVertices(topology, 20 + k, {1, 20 + k, 20 + (k + 1) % n});
            symmetric.push_back(Id(20 + k));
        }
        const Point normal = vertexNormal(&geometry, &topology, randomFaces);
        const double length = std::sqrt(normal.dot(normal));
        // Length 0 is legitimate for small n: one face repeats its rim point and has no area, and
        // two faces are the same triangle with opposite windings, so their normals cancel.
        EXPECT_TRUE(length == 0.0 || near(1.0, length, 1e-14)) << length;
        // For the same reason the symmetric fan has an axis to find only from three triangles on.
        // Its rim runs counter-clockwise seen from above, below the apex, which makes that axis
        // +z.
        if (n >= 3) {
            EXPECT_TRUE(near(Point(0, 0, 1), vertexNormal(&geometry, &topology, symmetric)));
        }
    }
}

} // namespace
