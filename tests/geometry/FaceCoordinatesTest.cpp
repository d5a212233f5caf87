/*
 * Exercises turning a face into an ordered list of vertices or of their points, either copied from
 * its FtoV row or walked through its FtoE row and the EtoV rows of those edges. faceVertices and
 * faceCoordinates mostly run on the same mesh, because they must agree on the list and on the kind
 * of fault while using different message prefixes. Hand-made cases fix the walk's rules and its
 * refusals; further tests cover precedence of rows, blanks, vertices without points and
 * allocations. Random polygons are then compared with a list derived from the same rules.
 */
#include "geometry/FaceCoordinates.h"
#include "core/Exception.h"
#include "core/Id.h"
#include "geometry/GeometryData.h"
#include "geometry/Vector.h"
#include "topology/TopologyData.h"

#include "MeasureTestSupport.h"
#include "support/AllocationCounter.h"
#include "support/RowTestHelpers.h"
#include "support/RunLength.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace VornCore;
using namespace MeasureTest;
using VornTest::raws;

namespace {

// Vertices above this have no point, which the tests of missing coordinates rely on with 41 and
// 50.
const int kVertices = 40;

// A distinct point for every vertex 1 ... kVertices.
Point pointOf(int v) {
    // A negated vertex id stands for the same point, so the sign is dropped. Vertex 4 and vertex
    // -4 both give (4, 8, 3).
    const double a = std::abs(v);
    return Point(a, a * a * 0.5, 7.0 - a);
}

void fillGeometry(GeometryData& geometry) {
    for (int v = 1; v <= kVertices; ++v)
        geometry.setPoint(Id(v), pointOf(v));
}

struct Mode {
    const char* name;
    TopologyData::StorageMode mode;
};
// Fixed rows without their blank ends read exactly like ragged ones.
const Mode kModes[] = {{"ragged", TopologyData::RAGGED},
                       {"blank-terminated", TopologyData::FIXED_BLANK_TERMINATED}};

// Face 1 with an FtoE row over edges whose EtoV rows are given; an edge
// listed without a row has none.
struct WalkCase {
    const char* name;
    std::vector<std::pair<int, std::vector<int>>> edges; // edge id, EtoV row
    std::vector<int> faceEdges;                          // FtoE row, raw
    // Left empty for a fault, where the outputs are checked to be empty instead.
    std::vector<int> expected;                           // the list, raw
    // Holds the text after the prefix, so one entry serves both the "faceVertices:  " and the
    // "faceCoord:  " message.
    const char* error;                                   // "" or the message's text
};

// The walk starts with the vertex shared by the first two edges, signed as the first edge stores
// it. Each following edge adds the end that is not the previous vertex, as a magnitude, and the
// first edge's other end closes the list. Edges (1, 2), (2, 3), (3, 4), (4, 1) thus give 2, 3, 4,
// 1. From three edges on, the last edge adds nothing: its entries may be anything, but an edge
// beyond the EtoV rows is still refused.
const std::vector<WalkCase>& walkCases() {
    // Static, so the table is built once although the test asks for it again in each storage mode.
    static const std::vector<WalkCase> cases = {
        {"a quadrilateral in order",
         {{1, {1, 2}}, {2, {2, 3}}, {3, {3, 4}}, {4, {4, 1}}},
         {1, 2, 3, 4},
         {2, 3, 4, 1},
         ""},
        {"its first edge stored the other way",
         {{1, {2, 1}}, {2, {2, 3}}, {3, {3, 4}}, {4, {4, 1}}},
         {1, 2, 3, 4},
         {2, 3, 4, 1},
         ""},
        {"every edge stored the other way",
         {{1, {2, 1}}, {2, {3, 2}}, {3, {4, 3}}, {4, {1, 4}}},
         {1, 2, 3, 4},
         {2, 3, 4, 1},
         ""},
        {"negated edge ids",
         {{1, {1, 2}}, {2, {2, 3}}, {3, {3, 4}}, {4, {4, 1}}},
         {-1, 2, -3, -4},
         {2, 3, 4, 1},
         ""},
        {"the edges started elsewhere",
         {{1, {1, 2}}, {2, {2, 3}}, {3, {3, 4}}, {4, {4, 1}}},
         {4, 1, 2, 3},
         {1, 2, 3, 4},
         ""},
        {"the edges listed backwards",
         {{1, {1, 2}}, {2, {2, 3}}, {3, {3, 4}}, {4, {4, 1}}},
         {4, 3, 2, 1},
         {4, 3, 2, 1},
         ""},
        {"a triangle", {{1, {1, 2}}, {2, {3, 2}}, {3, {3, 1}}}, {1, 2, 3}, {2, 3, 1}, ""},
        {"two edges", {{1, {1, 2}}, {2, {2, 3}}}, {1, 2}, {2, 3, 1}, ""},
        {"two edges sharing both ends take A[0]",
         {{1, {1, 2}}, {2, {2, 1}}},
         {1, 2},
         {1, 2, 2},
         ""},
        {"one edge as stored", {{4, {-4, 6}}}, {4}, {-4, 6}, ""},
        {"the shared vertex keeps its stored sign (A[1])",
         {{1, {1, -2}}, {2, {2, 3}}, {3, {3, 1}}},
         {1, 2, 3},
         {-2, 3, 1},
         ""},
        {"the shared vertex keeps its stored sign (A[0])",
         {{1, {-1, 2}}, {2, {3, -1}}, {3, {3, 2}}},
         {1, 2, 3},
         {-1, 3, 2},
         ""},
        {"later entries are magnitudes",
         {{1, {-1, -2}}, {2, {-3, -2}}, {3, {-4, -3}}, {4, {-1, -4}}},
         {1, 2, 3, 4},
         {-2, 3, 4, 1},
         ""},
        {"the last edge of a quadrilateral is not read",
         {{1, {1, 2}}, {2, {2, 3}}, {3, {3, 4}}, {4, {17, 18}}},
         {1, 2, 3, 4},
         {2, 3, 4, 1},
         ""},
        {"a one-entry last edge of a quadrilateral is not read",
         {{1, {1, 2}}, {2, {2, 3}}, {3, {3, 4}}, {4, {4}}},
         {1, 2, 3, 4},
         {2, 3, 4, 1},
         ""},
        {"a one-entry last edge of a triangle is not read",
         {{1, {1, 2}}, {2, {2, 3}}, {3, {3}}},
         {1, 2, 3},
         {2, 3, 1},
         ""},
        {"a hexagon",
         {{1, {1, 2}}, {2, {3, 2}}, {3, {3, 4}}, {4, {5, 4}}, {5, {5, 6}}, {6, {1, 6}}},
         {1, 2, 3, 4, 5, 6},
         {2, 3, 4, 5, 6, 1},
         ""},
        // Faults of the row.
        {"first two edges share no vertex",
         {{1, {1, 2}}, {2, {3, 4}}},
         {1, 2},
         {},
         "incorrect information"},
        {"edges out of order around the face",
         {{1, {1, 2}}, {2, {2, 3}}, {3, {3, 4}}, {4, {4, 1}}},
         {1, 3, 2, 4},
         {},
         "incorrect information"},
        {"a third edge without the previous vertex",
         {{1, {1, 2}}, {2, {2, 3}}, {3, {3, 4}}, {4, {4, 1}}},
         {1, 2, 4, 3},
         {},
         "incorrect information"},
        {"a fifth edge of a hexagon without the previous vertex",
         {{1, {1, 2}}, {2, {2, 3}}, {3, {3, 4}}, {4, {4, 5}}, {5, {9, 6}}, {6, {6, 1}}},
         {1, 2, 3, 4, 5, 6},
         {},
         "incorrect information"},
        {"a one-entry edge alone", {{1, {4}}}, {1}, {}, "insufficient information"},
        {"a one-entry first of two edges",
         {{1, {1}}, {2, {1, 2}}},
         {1, 2},
         {},
         "insufficient information"},
        {"a one-entry second of two edges",
         {{1, {1, 2}}, {2, {2}}},
         {1, 2},
         {},
         "insufficient information"},
        {"a one-entry first edge of four",
         {{1, {2}}, {2, {2, 3}}, {3, {3, 4}}, {4, {4, 1}}},
         {1, 2, 3, 4},
         {},
         "insufficient information"},
        {"a one-entry second edge of four",
         {{1, {1, 2}}, {2, {2}}, {3, {3, 4}}, {4, {4, 1}}},
         {1, 2, 3, 4},
         {},
         "insufficient information"},
        {"a one-entry third edge of four",
         {{1, {1, 2}}, {2, {2, 3}}, {3, {3}}, {4, {4, 1}}},
         {1, 2, 3, 4},
         {},
         "insufficient information"},
        {"an edge beyond the EtoV rows, listed last",
         {{1, {1, 2}}, {2, {2, 3}}, {3, {3, 4}}},
         {1, 2, 3, 30},
         {},
         "insufficient information"},
        {"an edge beyond the EtoV rows, listed first",
         {{1, {1, 2}}, {2, {2, 3}}, {3, {3, 1}}},
         {30, 1, 2},
         {},
         "insufficient information"},
    };
    return cases;
}

// The mesh of one case: face 1 holds the case's FtoE row, relations stored
// in `mode`.
void buildCase(const WalkCase& c, TopologyData::StorageMode mode, TopologyData& topology) {
    // Eight slots hold the table's longest face, six edges, and two slots hold both ends of an
    // edge. The storage is chosen before the rows are written.
    topology.setFtoEStorage(mode, 8);
    topology.setEtoVStorage(mode, 2);
    for (const auto& edge : c.edges)
        setEdgeVertices(topology, edge.first, edge.second);
    setFaceEdges(topology, 1, c.faceEdges);
}

// Gives the points expected for a raw vertex list. Signs vanish in pointOf, so callers can pass a
// list with or without them.
PointList pointsOf(const std::vector<int>& vertices) {
    PointList points;
    for (int v : vertices)
        points.push_back(pointOf(v));
    return points;
}

TEST(FaceCoordinates, TheEdgeWalkGivesTheFacesCycleOrTheMessageOfItsFault) {
    GeometryData geometry;
    fillGeometry(geometry);
    for (const Mode& mode : kModes)
        for (const WalkCase& c : walkCases()) {
            SCOPED_TRACE(std::string(c.name) + ", " + mode.name);
            TopologyData topology;
            buildCase(c, mode.mode, topology);
            // Earlier contents are dropped, also when the walk fails.
            std::vector<Id> vertices = {Id(99), Id(98)};
            // Five old points are more than a triangle needs and fewer than a hexagon needs, so
            // leftovers would show in either direction.
            PointList points(5, Point(-1, -1, -1));
            const Thrown byVertices = thrownBy([&] { faceVertices(&topology, Id(1), vertices); });
            // Runs on the same topology as faceVertices, so each case also pins that both
            // functions accept or refuse the same faces.
            const Thrown byPoints =
                thrownBy([&] { faceCoordinates(&geometry, &topology, Id(1), points); });
            if (*c.error == '\0') {
                EXPECT_EQ("", byVertices.message);
                EXPECT_EQ("", byPoints.message);
                EXPECT_EQ(c.expected, raws(vertices));
                EXPECT_TRUE(sameBits(pointsOf(c.expected), points));
            } else {
                EXPECT_EQ(std::string("faceVertices:  ") + c.error, byVertices.message);
                // Faults of the walk carry the prefix of the function called; the text of
                // faceVertices is not passed through.
                EXPECT_EQ(std::string("faceCoord:  ") + c.error, byPoints.message);
                // No partial list may remain. With the edges listed 1, 2, 4, 3 the first two
                // already determine vertices 2 and 3 before the third one fails.
                EXPECT_TRUE(vertices.empty());
                EXPECT_TRUE(points.empty());
            }
        }
}

TEST(FaceCoordinates, AVertexRowWinsAndIsCopiedWithItsSigns) {
    GeometryData geometry;
    fillGeometry(geometry);
    TopologyData topology;
    setFaceVertices(topology, 1, {5, -7, 9});
    setFaceEdges(topology, 1, {1, 2});
    setEdgeVertices(topology, 1, {1, 2});
    setEdgeVertices(topology, 2, {3, 4}); // would be refused by the walk
    std::vector<Id> vertices;
    faceVertices(&topology, Id(1), vertices);
    EXPECT_EQ((std::vector<int>{5, -7, 9}), raws(vertices));
    PointList points;
    // The face id is negated here: its magnitude picks the row, and the direction of the list does
    // not change. The stored -7 yields the point of vertex 7.
    faceCoordinates(&geometry, &topology, Id(-1), points);
    EXPECT_TRUE(sameBits(pointsOf({5, 7, 9}), points));
    // A two-vertex row is copied as it is too: the walk's counts do not apply.
    setFaceVertices(topology, 2, {3, 4});
    faceVertices(&topology, Id(2), vertices);
    EXPECT_EQ((std::vector<int>{3, 4}), raws(vertices));
}

TEST(FaceCoordinates, FacesWithoutUsableRowsAreInsufficientInformation) {
    GeometryData geometry;
    fillGeometry(geometry);
    TopologyData topology;
    setFaceVertices(topology, 3, {1, 2, 3});
    topology.appendFtoE(Id(5), Id(1), true); // face 4 stays an empty ragged row
    setEdgeVertices(topology, 1, {1, 2});
    // Three groups: ids that name no face (0, Id::max, and INT32_MIN, whose magnitude does not fit
    // an int); faces 2 and 4, which lie within a relation but have no entries; and 6, -6 and 1000,
    // which lie beyond both relations. All must end in the same message.
    const Id faces[] = {Id(0), Id::max, Id(INT32_MIN), Id(2), Id(4), Id(6), Id(-6), Id(1000)};
    for (const Id& face : faces) {
        SCOPED_TRACE("face " + std::to_string(face.getRaw()));
        // Both outputs start filled, so the emptiness checked below proves that they are cleared
        // even when the face is refused at once.
        std::vector<Id> vertices = {Id(1)};
        PointList points(2);
        EXPECT_EQ("faceVertices:  insufficient information",
                  thrownBy([&] { faceVertices(&topology, face, vertices); }).message);
        EXPECT_EQ("faceCoord:  insufficient information",
                  thrownBy([&] { faceCoordinates(&geometry, &topology, face, points); }).message);
        EXPECT_TRUE(vertices.empty());
        EXPECT_TRUE(points.empty());
    }
}

TEST(FaceCoordinates, FixedRowsShowTheirBlanksToTheWalk) {
    GeometryData geometry;
    fillGeometry(geometry);
    TopologyData topology;
    setEdgeVertices(topology, 1, {1, 2});
    setEdgeVertices(topology, 2, {2, 3});
    setEdgeVertices(topology, 3, {3, 1});
    // Written before the storage mode is changed. The calls below switch modes on the same data,
    // so the entries have to survive each conversion.
    setFaceEdges(topology, 1, {1, 2, 3});
    topology.appendFtoE(Id(3), Id(1), true); // face 2 has no entries
    std::vector<Id> vertices;
    PointList points;

    // Every slot of a fixed FtoE row is an edge: the blanks have no EtoV row.
    topology.setFtoEStorage(TopologyData::FIXED, 4);
    // Three edges in four slots leave one blank, which plain FIXED storage presents as a fourth
    // edge.
    EXPECT_EQ("faceCoord:  insufficient information",
              thrownBy([&] { faceCoordinates(&geometry, &topology, Id(1), points); }).message);

    // Read up to the first blank, the row is the triangle, and a row without
    // entries gives an empty list.
    topology.setFtoEStorage(TopologyData::FIXED_BLANK_TERMINATED, 4);
    faceVertices(&topology, Id(1), vertices);
    EXPECT_EQ((std::vector<int>{2, 3, 1}), raws(vertices));
    vertices.assign(3, Id(5));
    points.assign(3, Point());
    // An entry-less row succeeds here with an empty list, whereas an empty ragged row is refused
    // as insufficient information. Callers that convert storage see this difference.
    faceVertices(&topology, Id(2), vertices);
    faceCoordinates(&geometry, &topology, Id(2), points);
    EXPECT_TRUE(vertices.empty());
    EXPECT_TRUE(points.empty());

    // A fixed EtoV row reads its first two slots only; a one-vertex edge shows
    // a blank as its second vertex, which has no coordinates.
    topology.setEtoVStorage(TopologyData::FIXED, 3);
    faceVertices(&topology, Id(1), vertices);
    EXPECT_EQ((std::vector<int>{2, 3, 1}), raws(vertices));
    setEdgeVertices(topology, 4, {7});
    topology.appendFtoE(Id(4), Id(4), true);
    // Face 4 has a single edge, so its EtoV row is copied as it stands: vertex 7, then the blank.
    faceVertices(&topology, Id(4), vertices);
    EXPECT_EQ((std::vector<int>{7, Id::max.getRaw()}), raws(vertices));
    const Thrown thrown = thrownBy([&] { faceCoordinates(&geometry, &topology, Id(4), points); });
    EXPECT_TRUE(thrown.invalidIndex);
    EXPECT_EQ("Invalid Index (invalid)", thrown.message);
    // Vertex 7 does have a point, but the failure on the second entry leaves nothing of it in the
    // output.
    EXPECT_TRUE(points.empty());
}

TEST(FaceCoordinates, VerticesWithoutCoordinatesAreRefusedAfterTheTopologyChecks) {
    GeometryData geometry;
    fillGeometry(geometry); // vertices 1 ... 40
    TopologyData topology;
    // Two entries have no point, -41 and 0. The earlier one is reported, with the sign the row
    // stores.
    setFaceVertices(topology, 1, {2, -41, 3, 0});
    setEdgeVertices(topology, 1, {1, 2});
    setEdgeVertices(topology, 2, {2, -41});
    setEdgeVertices(topology, 3, {41, 50});
    setEdgeVertices(topology, 4, {50, 1});
    // The walk turns the stored -41 into a magnitude, so the message for this face names 41,
    // unlike the copied row of face 1.
    setFaceEdges(topology, 2, {1, 2, 3, 4}); // 2, 41, 50, 1
    setFaceEdges(topology, 3, {1, 2, 4, 3}); // 2, 41, then a bad third edge
    setEdgeVertices(topology, 5, {2, 3});
    setEdgeVertices(topology, 6, {0, 2});
    setFaceEdges(topology, 4, {5, 6}); // 2, 0, 3
    PointList points(3);
    Thrown thrown = thrownBy([&] { faceCoordinates(&geometry, &topology, Id(1), points); });
    EXPECT_TRUE(thrown.invalidIndex);
    EXPECT_EQ("Invalid Index -41", thrown.message);
    EXPECT_TRUE(points.empty());
    // The failed call emptied the list; it is refilled so that the next check of emptiness means
    // something.
    points.resize(3);
    thrown = thrownBy([&] { faceCoordinates(&geometry, &topology, Id(2), points); });
    EXPECT_TRUE(thrown.invalidIndex);
    EXPECT_EQ("Invalid Index 41", thrown.message);
    EXPECT_TRUE(points.empty());
    // Face 3 has two faults: vertex 41 has no point, and its third edge (50, 1) does not contain
    // 41. The topology fault is reported, so the whole row is walked before any coordinate is
    // read.
    thrown = thrownBy([&] { faceCoordinates(&geometry, &topology, Id(3), points); });
    EXPECT_FALSE(thrown.invalidIndex);
    EXPECT_EQ("faceCoord:  incorrect information", thrown.message);
    thrown = thrownBy([&] { faceCoordinates(&geometry, &topology, Id(4), points); });
    // Edges (2, 3) and (0, 2) share vertex 2, and the second one's other end is 0, which is not a
    // valid id.
    EXPECT_EQ("Invalid Index (invalid)", thrown.message);
    // faceVertices reads no coordinates.
    std::vector<Id> vertices;
    faceVertices(&topology, Id(2), vertices);
    EXPECT_EQ((std::vector<int>{2, 41, 50, 1}), raws(vertices));
}

TEST(FaceCoordinates, TheOutputIsReservedToItsFinalLengthOnce) {
    GeometryData geometry;
    fillGeometry(geometry);
    TopologyData topology;
    // Edge e joins e to its successor and edge 6 is (6, 1), which closes the hexagon.
    for (int e = 1; e <= 6; ++e)
        setEdgeVertices(topology, e, {e, e % 6 + 1});
    setFaceEdges(topology, 1, {1});
    setFaceEdges(topology, 2, {1, 2});
    setFaceEdges(topology, 3, {1, 2, 3, 4, 5, 6});
    setFaceVertices(topology, 4, {1, 2, 3, 4, 5});
    // The length differs from the number of edges for short faces: one edge gives two vertices and
    // two edges give three. Reserving just the edge count would make those two faces allocate
    // again.
    const std::size_t lengths[] = {2, 3, 6, 5};
    for (int face = 1; face <= 4; ++face) {
        SCOPED_TRACE("face " + std::to_string(face));
        std::vector<Id> vertices;
        PointList points;
        // Opened after the trace string is built, so that the string's own allocation is not
        // counted.
        VornTest::AllocationScope scope;
        faceVertices(&topology, Id(face), vertices);
        faceCoordinates(&geometry, &topology, Id(face), points);
        // One allocation for each output. A temporary vertex list inside faceCoordinates would
        // appear as a third.
        EXPECT_EQ(2u, scope.count());
        EXPECT_EQ(lengths[face - 1], vertices.size());
        // Capacity equal to size shows that the reservation was for the exact length and not a
        // larger estimate.
        EXPECT_EQ(lengths[face - 1], vertices.capacity());
        EXPECT_EQ(lengths[face - 1], points.size());
        EXPECT_EQ(lengths[face - 1], points.capacity());
    }
}

// Random polygons of 1 to 9 edges listed in order around the face, from a
// random first edge, with random edge orientations, vertex signs and edge id
// signs, against the cycle v[1], ..., v[n-1], v[0] (one edge: its row as
// stored; two edges: the path v[1], v[2], v[0]).
TEST(FaceCoordinates, RandomFacesWalkedInEdgeOrderGiveTheirCycleFromTheSecondVertex) {
    GeometryData geometry;
    fillGeometry(geometry);
    // A fixed seed makes the run number in a failure's trace lead to the same face again with the
    // same standard library.
    std::mt19937 random(10);
    const std::size_t runs = VornTest::runLength(2000, 50);
    for (std::size_t run = 0; run < runs; ++run) {
        const int n = std::uniform_int_distribution<int>(1, 9)(random);
        std::vector<int> ids(kVertices);
        for (int k = 0; k < kVertices; ++k)
            ids[k] = k + 1;
        // Taking a prefix of a shuffled list gives vertices that are random yet distinct. A
        // repeated vertex would make the shared end of two edges ambiguous.
        std::shuffle(ids.begin(), ids.end(), random);
        // The face's vertices v[0] ... v[m-1], each with a sign as stored.
        const int m = n <= 2 ? n + 1 : n;
        std::vector<int> v(ids.begin(), ids.begin() + m);
        for (int& x : v)
            if (random() % 3 == 0) x = -x;

        TopologyData topology;
        // Odd runs use fixed storage. Each edge fills both of its EtoV slots, so plain FIXED shows
        // no blank there, but faces have 1 to 9 edges and need blank-terminated rows, or the walk
        // would take the unused slots for edges.
        if (run % 2 == 1) {
            topology.setEtoVStorage(TopologyData::FIXED, 2);
            topology.setFtoEStorage(TopologyData::FIXED_BLANK_TERMINATED, 9);
        }
        std::vector<int> edgeIds(n);
        std::vector<std::vector<int>> rows(n);
        for (int k = 0; k < n; ++k) {
            // For nine edges this runs from 100 down to 44, so the ids stay positive and can be
            // negated below to flip their sign.
            edgeIds[k] = 100 - k * 7; // any distinct ids
            // The modulus brings the last edge of a polygon back to v[0]. On the open paths k + 1
            // stays below m, so nothing wraps.
            std::vector<int> row = {v[k], v[(k + 1) % m]};
            if (random() % 2 == 0) std::swap(row[0], row[1]);
            // Kept as stored, because the expected list takes its first entry, or for one edge the
            // whole list, from the row with its signs.
            rows[k] = row;
            setEdgeVertices(topology, edgeIds[k], row);
        }
        std::vector<int> faceRow;
        for (int k = 0; k < n; ++k)
            faceRow.push_back(random() % 2 == 0 ? edgeIds[k] : -edgeIds[k]);
        setFaceEdges(topology, 1, faceRow);

        std::vector<int> expected;
        if (n == 1) {
            // A lone edge has no neighbour to define a shared vertex, so its row is the answer,
            // order and signs included.
            expected = rows[0];
        } else {
            // v[1] as e[0]'s row stores it, then magnitudes.
            expected.push_back(std::abs(rows[0][0]) == std::abs(v[1]) ? rows[0][0] : rows[0][1]);
            // With v = (5, -9, 3, 8) and a first row of (-9, 5), the list becomes -9, then 3 and 8
            // from this loop, then 5. For two edges m is 3, so the loop adds just v[2].
            for (int k = 2; k < m; ++k)
                expected.push_back(std::abs(v[k]));
            expected.push_back(std::abs(v[0]));
        }
        SCOPED_TRACE("run " + std::to_string(run) + ", " + std::to_string(n) + " edges");
        std::vector<Id> vertices;
        faceVertices(&topology, Id(1), vertices);
        // ASSERT ends the test at the first mismatch, so a broken walk reports one run instead of
        // many.
        ASSERT_EQ(expected, raws(vertices));
        PointList points;
        faceCoordinates(&geometry, &topology, Id(1), points);
        ASSERT_TRUE(sameBits(pointsOf(expected), points));
    }
}

} // namespace
