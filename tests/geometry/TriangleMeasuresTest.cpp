/*
 * Checks which three vertices a face yields and the measures taken from them. Topology rows are
 * filled by hand, triangleVertices turns them into three ids, and the id forms of area, centroid
 * and coordinates must then give the very bits of the point forms. The point forms are checked in
 * turn against known triangles, degenerate, tiny and huge ones, and the geometric laws that random
 * triangles obey. Where a refusal must leave outputs alone, they are loaded with marker values
 * first, so an early write shows up.
 */
#include "geometry/TriangleMeasures.h"
#include "core/Exception.h"
#include "core/Id.h"
#include "geometry/GeometryData.h"
#include "geometry/TrianglePrimitives.h"
#include "geometry/Vector.h"
#include "topology/FaceVertices.h"
#include "topology/TopologyData.h"

#include "MeasureTestSupport.h"
#include "support/RowTestHelpers.h"
#include "support/RunLength.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace VornCore;
using namespace MeasureTest;
using VornTest::raws;

namespace {

// No case uses this id, so finding it in an output after a call shows that nothing was assigned
// there.
const Id kUnwritten(12345);

// Face 1 stored by the rows given: an FtoV row when `faceVertices` is not
// empty, an FtoE row when `faceEdges` is not, and EtoV rows (edge id, row).
struct VerticesCase {
    const char* name;
    std::vector<int> faceVertices;
    std::vector<int> faceEdges;
    std::vector<std::pair<int, std::vector<int>>> edges;
    std::vector<int> expected; // a, b, c raw, or empty when it throws
    const char* error;         // the text after "triangleVertices:  ", or ""
};

const std::vector<VerticesCase>& verticesCases() {
    // The result starts with the vertex shared by the first two edges, then the other end of the
    // second edge, then the other end of the first. Here edges 5-7 and 7-9 share 7, so the answer
    // is 7, 9, 5 and not 5, 7, 9.
    const std::vector<std::pair<int, std::vector<int>>> cycle = {
        {1, {5, 7}}, {2, {7, 9}}, {3, {9, 5}}};
    // The cases fix a precedence. An existing vertex row decides alone, even if its count is wrong
    // and the edges are good. Without it there must be three edges, each with a row, and that is
    // settled before the first two rows are tested for two entries and a common vertex. The third
    // edge needs a row, but its contents are not read. The table is built on the first call and
    // copies cycle at that moment.
    static const std::vector<VerticesCase> cases = {
        {"vertex row, signs kept", {-4, 5, -6}, {}, {}, {-4, 5, -6}, ""},
        {"vertex row of two", {4, 5}, {}, {}, {}, "less than 3 vertices"},
        {"vertex row of four wins over three edges",
         {4, 5, 6, 8},
         {1, 2, 3},
         cycle,
         {},
         "more than 3 vertices"},
        {"vertex row of three wins over a bad edge row", {4, 5, 6}, {1, 2}, cycle, {4, 5, 6}, ""},
        {"no rows", {}, {}, cycle, {}, "insufficient information"},
        {"two edges", {}, {1, 2}, cycle, {}, "less than 3 edges"},
        {"four edges", {}, {1, 2, 3, 1}, cycle, {}, "more than 3 edges"},
        {"edges 5-7, 7-9, 9-5 give the cycle from the shared vertex",
         {},
         {1, 2, 3},
         cycle,
         {7, 9, 5},
         ""},
        {"edge 1 reversed", {}, {1, 2, 3}, {{1, {5, 7}}, {2, {9, 7}}, {3, {9, 5}}}, {7, 9, 5}, ""},
        {"first entries shared",
         {},
         {1, 2, 3},
         {{1, {7, 5}}, {2, {7, 9}}, {3, {9, 5}}},
         {7, 9, 5},
         ""},
        {"first with second shared",
         {},
         {1, 2, 3},
         {{1, {7, 5}}, {2, {9, 7}}, {3, {9, 5}}},
         {7, 9, 5},
         ""},
        {"second entries shared",
         {},
         {1, 2, 3},
         {{1, {5, 7}}, {2, {9, 7}}, {3, {9, 5}}},
         {7, 9, 5},
         ""},
        // Both of edge 0's vertices are in edge 1: the first match is 5 with
        // edge 1's second entry.
        {"the first match wins",
         {},
         {1, 2, 3},
         {{1, {5, 7}}, {2, {7, 5}}, {3, {9, 5}}},
         {5, 7, 7},
         ""},
        {"the shared vertex keeps its sign, the others are magnitudes",
         {},
         {1, 2, 3},
         {{1, {5, -7}}, {2, {7, -9}}, {3, {9, 5}}},
         {-7, 9, 5},
         ""},
        {"a negative shared vertex matched by magnitude",
         {},
         {1, 2, 3},
         {{1, {-7, 5}}, {2, {-9, 7}}, {3, {9, 5}}},
         {-7, 9, 5},
         ""},
        {"edge signs are ignored", {}, {-1, -2, 3}, cycle, {7, 9, 5}, ""},
        {"edge 2's row is not read",
         {},
         {1, 2, 3},
         {{1, {5, 7}}, {2, {7, 9}}, {3, {100, 200}}},
         {7, 9, 5},
         ""},
        {"edge 2 of one entry is not read",
         {},
         {1, 2, 3},
         {{1, {5, 7}}, {2, {7, 9}}, {3, {100}}},
         {7, 9, 5},
         ""},
        {"rows beyond two entries are read to two",
         {},
         {1, 2, 3},
         {{1, {5, 7, 9}}, {2, {7, 9, 5}}, {3, {9, 5}}},
         {7, 9, 5},
         ""},
        // |q0| + |q1| would overflow a signed 32-bit sum.
        {"the largest magnitudes",
         {},
         {1, 2, 3},
         {{1, {2147483646, 2147483645}}, {2, {2147483645, 2147483644}}, {3, {2147483644, 1}}},
         {2147483645, 2147483644, 2147483646},
         ""},
        {"edges 0 and 1 share no vertex",
         {},
         {1, 2, 3},
         {{1, {5, 7}}, {2, {8, 9}}, {3, {9, 5}}},
         {},
         "incorrect information"},
        {"edge 0 without a row",
         {},
         {1, 2, 3},
         {{2, {7, 9}}, {3, {9, 5}}},
         {},
         "insufficient information"},
        {"edge 1 without a row",
         {},
         {1, 2, 3},
         {{1, {5, 7}}, {3, {9, 5}}},
         {},
         "insufficient information"},
        {"edge 2 without a row",
         {},
         {1, 2, 3},
         {{1, {5, 7}}, {2, {7, 9}}},
         {},
         "insufficient information"},
        {"edge 0 of one entry",
         {},
         {1, 2, 3},
         {{1, {5}}, {2, {7, 9}}, {3, {9, 5}}},
         {},
         "incorrect information"},
        {"edge 1 of one entry",
         {},
         {1, 2, 3},
         {{1, {5, 7}}, {2, {7}}, {3, {9, 5}}},
         {},
         "incorrect information"},
        {"every edge is tested for a row before one is read",
         {},
         {1, 2, 3},
         {{1, {5}}, {2, {7, 9}}},
         {},
         "insufficient information"},
        {"edge id 0", {}, {0, 2, 3}, cycle, {}, "insufficient information"},
    };
    return cases;
}

void store(const VerticesCase& c, TopologyData& topology) {
    // An empty list stores no row at all, which differs from a row that exists with no entries;
    // the tests for such rows build them by hand.
    if (!c.faceVertices.empty()) setFaceVertices(topology, 1, c.faceVertices);
    if (!c.faceEdges.empty()) setFaceEdges(topology, 1, c.faceEdges);
    for (const auto& edge : c.edges)
        setEdgeVertices(topology, edge.first, edge.second);
}

std::vector<int> verticesOf(const TopologyData& topology, const Id& face, Thrown& thrown) {
    Id a = kUnwritten, b = kUnwritten, c = kUnwritten;
    thrown = thrownBy([&] { triangleVertices(&topology, face, a, b, c); });
    return {a.getRaw(), b.getRaw(), c.getRaw()};
}

TEST(TriangleVertices, TheVertexRowOrTheFirstTwoEdgesGiveTheThreeVerticesOrTheirMessage) {
    for (const VerticesCase& c : verticesCases()) {
        SCOPED_TRACE(c.name);
        TopologyData topology;
        store(c, topology);
        Thrown thrown;
        const std::vector<int> got = verticesOf(topology, Id(1), thrown);
        // An empty expected list marks a refusal. The full text is compared, and the three markers
        // must still be there, so triangleVertices may not store a vertex before it knows that it
        // can deliver three.
        if (c.expected.empty()) {
            EXPECT_EQ(std::string("triangleVertices:  ") + c.error, thrown.message);
            EXPECT_FALSE(thrown.invalidIndex);
            const int unwritten = kUnwritten.getRaw();
            EXPECT_EQ((std::vector<int>{unwritten, unwritten, unwritten}), got);
        } else {
            EXPECT_EQ("", thrown.message);
            EXPECT_EQ(c.expected, got);
        }
    }
}

// Face 1 over the edges 5-7, 7-9, 9-5, their EtoV rows stored in `mode` of
// `width` slots.
void storeFixedEdges(TopologyData& topology, TopologyData::StorageMode mode, int width) {
    topology.setEtoVStorage(mode, width);
    setFaceEdges(topology, 1, {1, 2, 3});
    setEdgeVertices(topology, 1, {5, 7});
    setEdgeVertices(topology, 2, {7, 9});
    setEdgeVertices(topology, 3, {9, 5});
}

TEST(TriangleVertices, FixedEdgeRowsOfFewerThanTwoEntriesAreIncorrectInformation) {
    Thrown thrown;
    {
        // Wide fixed rows read their first two slots.
        TopologyData topology;
        storeFixedEdges(topology, TopologyData::FIXED, 3);
        EXPECT_EQ((std::vector<int>{7, 9, 5}), verticesOf(topology, Id(1), thrown));
    }
    {
        // Rows of width 1 hold one vertex each, which is all that may be read.
        TopologyData topology;
        topology.setEtoVStorage(TopologyData::FIXED, 1);
        setFaceEdges(topology, 1, {1, 2, 3});
        // The braces make a row of one entry, so the edges hold 5, 6 and 7. Reading a second entry
        // would leave the row.
        for (int e = 1; e <= 3; ++e)
            setEdgeVertices(topology, e, {4 + e});
        verticesOf(topology, Id(1), thrown);
        EXPECT_EQ("triangleVertices:  incorrect information", thrown.message);
    }
    {
        // A blank-terminated row that ends after one entry, or at once, exists
        // but has no second vertex.
        TopologyData topology;
        storeFixedEdges(topology, TopologyData::FIXED_BLANK_TERMINATED, 2);
        // Taking 9 out of the row 7, 9 leaves 7 alone in two slots. The assertion after it makes
        // sure that the call meets a short row and not a missing one, which would give the other
        // message, insufficient information.
        topology.removeEtoV(Id(2), Id(9));
        ASSERT_EQ(1u, topology.getEtoV(Id(2)).size());
        verticesOf(topology, Id(1), thrown);
        EXPECT_EQ("triangleVertices:  incorrect information", thrown.message);
        // Erasing empties the row, but in this mode it still counts as existing, as the two
        // assertions confirm. That is why the message speaks of incorrect and not of insufficient
        // information.
        topology.eraseEtoV(Id(1));
        ASSERT_TRUE(topology.existsEtoV(Id(1)));
        ASSERT_EQ(0u, topology.getEtoV(Id(1)).size());
        verticesOf(topology, Id(1), thrown);
        EXPECT_EQ("triangleVertices:  incorrect information", thrown.message);
    }
}

TEST(TriangleVertices, ABlankTerminatedVertexRowExistsEvenWhenEmpty) {
    TopologyData topology;
    setFaceEdges(topology, 1, {1, 2, 3});
    setEdgeVertices(topology, 1, {5, 7});
    setEdgeVertices(topology, 2, {7, 9});
    setEdgeVertices(topology, 3, {9, 5});
    topology.setFtoVStorage(TopologyData::FIXED_BLANK_TERMINATED, 4);
    // Face 1 now has a vertex row without entries, and that row takes precedence: the three
    // complete edges, which would give 7, 9, 5, do not help.
    topology.eraseFtoV(Id(1));
    Thrown thrown;
    verticesOf(topology, Id(1), thrown);
    EXPECT_EQ("triangleVertices:  less than 3 vertices", thrown.message);
}

const int kVertices = 20;

Point pointOf(int v) {
    // The magnitude makes v and -v name one point, and v must not be 0 because of the division. x
    // and y follow a parabola, so ids of three different magnitudes never lie on one line and span
    // a real area. Example: 4 and -4 both give (4, 1, 0.25).
    const double a = std::abs(v);
    return Point(a, a * a * 0.25 - 3.0, 1.0 / a);
}

void fillGeometry(GeometryData& geometry) {
    for (int v = 1; v <= kVertices; ++v)
        geometry.setPoint(Id(v), pointOf(v));
}

// Every id form of area, centroid and both, through one call.
struct Measured {
    Point area = Point(-1, -2, -3);
    Point centroid = Point(-4, -5, -6);
    Point pairArea = Point(-7, -8, -9);
    Point pairCentroid = Point(-10, -11, -12);
};

struct Form {
    const char* name;
    std::function<void(const GeometryData&, const TopologyData&, Measured&)> call;
};

// The forms on face 1, on a row of face 1's FtoV entries, and on three ids.
std::vector<Form> forms(const std::vector<int>& row) {
    // The lambdas below hold their own copy of ids because they are called after this function has
    // returned. The last form reads ids[0] to ids[2], so it may be called just for rows of three
    // or more.
    const std::vector<Id> ids(row.begin(), row.end());
    return {
        {"face",
         [](const GeometryData& g, const TopologyData& t, Measured& m) {
             m.area = triangleArea(&g, &t, Id(1));
             m.centroid = triangleCentroid(&g, &t, Id(1));
             triangleAreaCentroid(&g, &t, Id(1), m.pairArea, m.pairCentroid);
         }},
        {"FaceVertices",
         [ids](const GeometryData& g, const TopologyData&, Measured& m) {
             const FaceVertices face(static_cast<unsigned int>(ids.size()), ids.data());
             m.area = triangleArea(&g, face);
             m.centroid = triangleCentroid(&g, face);
             // This form takes a non-const pointer, hence the cast. It is legal here because the
             // geometry objects in the tests are not const themselves.
             triangleAreaCentroid(const_cast<GeometryData*>(&g), face, m.pairArea, m.pairCentroid);
         }},
        {"three ids",
         [ids](const GeometryData& g, const TopologyData&, Measured& m) {
             m.area = triangleArea(&g, ids[0], ids[1], ids[2]);
             m.centroid = triangleCentroid(&g, ids[0], ids[1], ids[2]);
             triangleAreaCentroid(&g, ids[0], ids[1], ids[2], m.pairArea, m.pairCentroid);
         }},
    };
}

TEST(TriangleMeasures, EveryIdFormMeasuresThePointsOfItsVerticesInOrder) {
    GeometryData geometry;
    fillGeometry(geometry);
    // The second row turns the same triangle round and gives one id a minus sign. The order of the
    // vertices can change the last bits of a sum, which is what a comparison of bits makes
    // visible.
    for (const std::vector<int>& row : {std::vector<int>{3, 8, 14}, {-14, 3, 8}}) {
        TopologyData topology;
        setFaceVertices(topology, 1, row);
        const Point a = pointOf(row[0]), b = pointOf(row[1]), c = pointOf(row[2]);
        for (const Form& form : forms(row)) {
            SCOPED_TRACE(form.name);
            Measured m;
            form.call(geometry, topology, m);
            EXPECT_TRUE(sameBits(triangleArea(a, b, c), m.area));
            EXPECT_TRUE(sameBits(triangleCentroid(a, b, c), m.centroid));
            EXPECT_TRUE(sameBits(m.area, m.pairArea));
            EXPECT_TRUE(sameBits(m.centroid, m.pairCentroid));
        }
    }

    // The face known by its edges: vertices 7, 9, 5 in this order.
    TopologyData topology;
    setFaceEdges(topology, 1, {1, 2, 3});
    setEdgeVertices(topology, 1, {5, 7});
    setEdgeVertices(topology, 2, {9, 7});
    setEdgeVertices(topology, 3, {9, 5});
    Measured m;
    // Entry 0 is the face form, which looks at the topology and not at the row handed to forms.
    // Edge 2 is stored backwards as 9, 7, yet 7 is still found as the shared vertex and stays
    // first.
    forms({7, 9, 5})[0].call(geometry, topology, m);
    EXPECT_TRUE(sameBits(triangleArea(pointOf(7), pointOf(9), pointOf(5)), m.area));
    EXPECT_TRUE(sameBits(triangleCentroid(pointOf(7), pointOf(9), pointOf(5)), m.centroid));
    Point a, b, c;
    triangleCoordinates(&geometry, &topology, Id(1), a, b, c);
    EXPECT_TRUE(sameBits(pointOf(7), a));
    EXPECT_TRUE(sameBits(pointOf(9), b));
    EXPECT_TRUE(sameBits(pointOf(5), c));
}

TEST(TriangleMeasures, AnIdWithoutCoordinatesIsRefusedFirstInReadOrderAndNothingIsWritten) {
    GeometryData geometry;
    fillGeometry(geometry); // 1 ... 20
    struct Case {
        std::vector<int> row;
        std::string message;
    };
    // Each row is read from left to right and the first id without a point is named: in 3, 21, 0
    // the 3 is fine, so 21 is reported and 0 is not reached. A negative id is shown with its sign,
    // while 0 and 2147483647 have the text (invalid) in place of a number.
    const std::vector<Case> cases = {
        {{3, 21, 0}, "Invalid Index 21"},
        {{-25, 3, 21}, "Invalid Index -25"},
        {{3, 8, 0}, "Invalid Index (invalid)"},
        {{2147483647, 3, 8}, "Invalid Index (invalid)"},
        // Inside the allocated block but beyond the stored points.
        {{3, 8, 100}, "Invalid Index 100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TopologyData topology;
        setFaceVertices(topology, 1, c.row);
        for (const Form& form : forms(c.row)) {
            SCOPED_TRACE(form.name);
            Measured m;
            const Thrown thrown = thrownBy([&] { form.call(geometry, topology, m); });
            EXPECT_TRUE(thrown.invalidIndex);
            EXPECT_EQ(c.message, thrown.message);
            const Measured unwritten;
            EXPECT_TRUE(sameBits(unwritten.area, m.area));
            EXPECT_TRUE(sameBits(unwritten.pairArea, m.pairArea));
            EXPECT_TRUE(sameBits(unwritten.pairCentroid, m.pairCentroid));
        }
        // In the row 3, 8, 100 the first two ids do have points, so a and b stay untouched only if
        // the three points are looked up before the first is assigned.
        Point a(1, 1, 1), b(2, 2, 2), cc(3, 3, 3);
        const Thrown thrown =
            thrownBy([&] { triangleCoordinates(&geometry, &topology, Id(1), a, b, cc); });
        EXPECT_EQ(c.message, thrown.message);
        EXPECT_TRUE(sameBits(Point(1, 1, 1), a));
        EXPECT_TRUE(sameBits(Point(2, 2, 2), b));
        EXPECT_TRUE(sameBits(Point(3, 3, 3), cc));
    }

    // From the edges, b and c are magnitudes: the id refused is 21, not -21.
    TopologyData topology;
    setFaceEdges(topology, 1, {1, 2, 3});
    setEdgeVertices(topology, 1, {3, -8});
    setEdgeVertices(topology, 2, {8, -21});
    setEdgeVertices(topology, 3, {21, 3});
    Point a, b, c;
    EXPECT_EQ("Invalid Index 21",
              thrownBy([&] { triangleCoordinates(&geometry, &topology, Id(1), a, b, c); }).message);
}

TEST(TriangleMeasures, RowFormsRefuseOtherThanThreeIdsBeforeReadingAPoint) {
    GeometryData geometry;
    fillGeometry(geometry);
    // The four ids of the second row have no points, so a lookup made before the count is tested
    // would give an Invalid Index text instead. The empty row passes a count of 0.
    for (const std::vector<int>& row : {std::vector<int>{1, 2}, {30, 31, 32, 33}, {}}) {
        const std::vector<Id> ids(row.begin(), row.end());
        const FaceVertices face(static_cast<unsigned int>(ids.size()), ids.data());
        Point area, centroid;
        EXPECT_EQ("triangleArea:  not a triangular face",
                  thrownBy([&] { triangleArea(&geometry, face); }).message);
        EXPECT_EQ("triangleCentroid:  not a triangular face",
                  thrownBy([&] { triangleCentroid(&geometry, face); }).message);
        EXPECT_EQ("triangleAreaCentroid:  not a triangular face",
                  thrownBy([&] { triangleAreaCentroid(&geometry, face, area, centroid); }).message);
    }
}

TEST(TriangleMeasures, FaceFormsThrowTheMessagesOfTriangleVertices) {
    GeometryData geometry;
    fillGeometry(geometry);
    TopologyData topology;
    // These four vertices have points, so the count is the one thing to refuse. The expected text
    // names triangleVertices and not the function called: the exception passes through unchanged.
    setFaceVertices(topology, 1, {1, 2, 3, 4});
    Point a, b, c;
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"triangleArea", [&] { triangleArea(&geometry, &topology, Id(1)); }},
        {"triangleCentroid", [&] { triangleCentroid(&geometry, &topology, Id(1)); }},
        {"triangleAreaCentroid", [&] { triangleAreaCentroid(&geometry, &topology, Id(1), a, b); }},
        {"triangleCoordinates", [&] { triangleCoordinates(&geometry, &topology, Id(1), a, b, c); }},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(call.first);
        EXPECT_EQ("triangleVertices:  more than 3 vertices", thrownBy(call.second).message);
    }
}

double length(const Point& u) { return std::sqrt(u.dot(u)); }

// The expected point measures of one triangle.
struct MeasureCase {
    const char* name;
    Point a, b, c;
    double perimeter;
    Point normal, incenter, circumcenter;
    double circumradius, distortion, meanRatio;
};

TEST(TriangleMeasures, PointMeasuresOfKnownTriangles) {
    const double r2 = std::sqrt(2.0);
    // The inradius is twice the area over the perimeter: for legs of 1 that is 1 / (2 + r2), about
    // 0.293, and the incenter lies that far from both legs.
    const double inset = 1 / (2 + r2);
    const double h = std::sqrt(3.0) / 2;
    const Point third(1.0 / 3, 1.0 / 3, 0);
    // For the collinear row the incenter still comes from the side lengths: opposite 0, 1, 3 they
    // are 2, 3, 1, so x = (2 * 0 + 3 * 1 + 1 * 3) / 6 = 1. The circumradius 4 / 3 is the distance
    // from a to the centroid that stands in for the circumcenter.
    const std::vector<MeasureCase> cases = {
        {"right triangle",
         {0, 0, 0},
         {1, 0, 0},
         {0, 1, 0},
         2 + r2,
         {0, 0, 1},
         {inset, inset, 0},
         {0.5, 0.5, 0},
         std::sqrt(0.5),
         0.769800358919501,
         h},
        {"right triangle reversed",
         {0, 0, 0},
         {0, 1, 0},
         {1, 0, 0},
         2 + r2,
         {0, 0, -1},
         {inset, inset, 0},
         {0.5, 0.5, 0},
         std::sqrt(0.5),
         0.769800358919501,
         h},
        {"equilateral",
         {0, 0, 0},
         {2, 0, 0},
         {1, 2 * h, 0},
         6,
         {0, 0, 1},
         {1, h * 2 / 3, 0},
         {1, h * 2 / 3, 0},
         2 / std::sqrt(3.0),
         1,
         1},
        {"equilateral off the axes",
         {1, 0, 0},
         {0, 1, 0},
         {0, 0, 1},
         3 * r2,
         {1 / std::sqrt(3.0), 1 / std::sqrt(3.0), 1 / std::sqrt(3.0)},
         third + Point(0, 0, 1.0 / 3),
         third + Point(0, 0, 1.0 / 3),
         std::sqrt(2.0 / 3),
         1,
         1},
        // Three points on a line: no normal, no circumcenter (the centroid
        // instead), no quality.
        {"collinear",
         {0, 0, 0},
         {1, 0, 0},
         {3, 0, 0},
         6,
         {0, 0, 0},
         {1, 0, 0},
         {4.0 / 3, 0, 0},
         4.0 / 3,
         0,
         0},
        // The incenter of three coincident points is their centroid, not 0 / 0.
        {"coincident",
         {2, -1, 5},
         {2, -1, 5},
         {2, -1, 5},
         0,
         {0, 0, 0},
         {2, -1, 5},
         {2, -1, 5},
         0,
         0,
         0},
        {"all at the origin",
         {0, 0, 0},
         {0, 0, 0},
         {0, 0, 0},
         0,
         {0, 0, 0},
         {0, 0, 0},
         {0, 0, 0},
         0,
         0,
         0},
    };
    for (const MeasureCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(near(c.perimeter, trianglePerimeter(c.a, c.b, c.c)));
        EXPECT_TRUE(near(c.normal, triangleNormal(c.a, c.b, c.c)));
        EXPECT_TRUE(near(c.incenter, triangleIncenter(c.a, c.b, c.c)));
        EXPECT_TRUE(near(c.circumcenter, triangleCircumcenter(c.a, c.b, c.c)));
        EXPECT_TRUE(near(c.circumradius, triangleCircumradius(c.a, c.b, c.c)));
        EXPECT_TRUE(near(c.distortion, triangleDistortionFactor(c.a, c.b, c.c)));
        EXPECT_TRUE(near(c.meanRatio, triangleMeanRatio(c.a, c.b, c.c)));
        // Quality 1 shares the expected value because it differs from the mean ratio in the order
        // of summation, which shows in the last bits at most. A tolerant comparison would also
        // accept a value just above 1, hence the exact bounds that follow.
        EXPECT_TRUE(near(c.meanRatio, triangleQuality1(c.a, c.b, c.c)));
        // The ratios never exceed 1: an equilateral triangle scores exactly 1.
        EXPECT_LE(triangleDistortionFactor(c.a, c.b, c.c), 1.0);
        EXPECT_LE(triangleMeanRatio(c.a, c.b, c.c), 1.0);
        EXPECT_LE(triangleQuality1(c.a, c.b, c.c), 1.0);
        EXPECT_TRUE(finite(triangleIncenter(c.a, c.b, c.c)));
    }
}

TEST(TriangleMeasures, TheRatiosOfATriangleWithANaNCoordinateAreNaN) {
    // The clamp to 1 must not turn a NaN into the score of an equilateral
    // triangle, whichever vertex and component holds it.
    const double nan = std::nan("");
    const Point good[] = {Point(0, 0, 0), Point(1, 0, 0), Point(0.5, 0.8, 0)};
    for (int vertex = 0; vertex < 3; ++vertex) {
        for (int component = 0; component < 3; ++component) {
            SCOPED_TRACE(testing::Message() << "vertex " << vertex << " component " << component);
            Point p[3] = {good[0], good[1], good[2]};
            p[vertex][component] = nan;
            // A clamp such as std::min(1.0, q) returns 1.0 for a NaN, since comparisons with NaN
            // are false. Each of the nine placements must therefore come out as NaN and not as a
            // perfect score.
            EXPECT_TRUE(std::isnan(triangleDistortionFactor(p[0], p[1], p[2])));
            EXPECT_TRUE(std::isnan(triangleMeanRatio(p[0], p[1], p[2])));
            EXPECT_TRUE(std::isnan(triangleQuality1(p[0], p[1], p[2])));
        }
    }
}

TEST(TriangleMeasures, TheRatiosOfTinyAndHugeTrianglesUseTheScaledAreaLength) {
    // The area vector of an equilateral triangle of side 1e100 (1e-100) has
    // components whose squares overflow (underflow): only the scaled
    // Vector::magnitude keeps its length, and the ratios at 1.
    const Point a(0, 0, 0), b(1, 0, 0), c(0.5, std::sqrt(3.0) / 2, 0);
    // At 1e100 the area vector is about 0.43e200 long and its square would be near 1.9e399, above
    // the largest double of about 1.8e308; the squared sides, 1e200, still fit. At 1e-100 the
    // square falls to 0.
    for (double scale : {1e-100, 1e100}) {
        SCOPED_TRACE(scale);
        EXPECT_TRUE(near(1.0, triangleMeanRatio(a * scale, b * scale, c * scale)));
        EXPECT_TRUE(near(1.0, triangleQuality1(a * scale, b * scale, c * scale)));
    }
}

TEST(TriangleMeasures, TheCircumcenterFallsBackToTheCentroidBelowAnAbsoluteDeterminant) {
    // The determinant of a right triangle of legs h is h^4: 1e-28 for
    // h = 1e-7, 1e-32 for h = 1e-8, below the threshold 1e-30 however well
    // shaped the triangle is.
    for (double h : {1e-7, 1e-8}) {
        SCOPED_TRACE(h);
        const Point a(0, 0, 0), b(h, 0, 0), c(0, h, 0);
        // The limit 5e-8 lies between the two sizes: h = 1e-7 must give the middle of the
        // hypotenuse, h = 1e-8 the centroid (h / 3, h / 3). The tolerance shrinks with h, so these
        // two answers stay far apart.
        const Point expected = h > 5e-8 ? Point(h / 2, h / 2, 0) : triangleCentroid(a, b, c);
        const Point o = triangleCircumcenter(a, b, c);
        EXPECT_NEAR(expected.x, o.x, 1e-12 * h);
        EXPECT_NEAR(expected.y, o.y, 1e-12 * h);
        EXPECT_EQ(0.0, o.z);
        // The radius is measured from a to the point returned, so in the fallback it is the
        // distance to the centroid, about 0.47 h, and not the true 0.71 h.
        EXPECT_NEAR(length(a - expected), triangleCircumradius(a, b, c), 1e-12 * h);
    }
}

TEST(TriangleMeasures, QualityOneAndTheMeanRatioSumTheSquaredSidesInTheirOwnOrders) {
    // A triangle whose three squared sides give different sums in the two
    // orders: (A + B) + C and (C + B) + A.
    const Point a(0, 0, 0), b(1, 0, 0), c(0.5, 1e-8, 0);
    // Two squared sides are 0.25 plus 2^-53 after rounding and the third is 1. Adding the small
    // ones first carries both tiny parts to 1.5 + 2^-52; starting from 1 loses each of them as a
    // tie rounded to even, and the sum is 1.5.
    const double ac = (a - c).dot(a - c), cb = (c - b).dot(c - b), ba = (b - a).dot(b - a);
    const double area = triangleArea(a, b, c).magnitude();
    const double mean = area * 6.928203230275509 / (ac + cb + ba);
    const double quality = area * 6.928203230275509 / ((ba + cb) + ac);
    ASSERT_FALSE(sameBits(mean, quality));
    EXPECT_TRUE(sameBits(mean, triangleMeanRatio(a, b, c)));
    EXPECT_TRUE(sameBits(quality, triangleQuality1(a, b, c)));
}

// The distance from p to the line through u and v.
double lineDistance(const Point& p, const Point& u, const Point& v) {
    // The cross product has the area of the parallelogram on e and p - u, and dividing by the
    // length of e leaves its height. For p = (0, 2, 0) and a line from the origin to (4, 0, 0)
    // that is 8 / 4 = 2. u and v must differ, or the result is 0 / 0.
    const Point e = v - u;
    return std::sqrt(e.cross(p - u).dot(e.cross(p - u))) / std::sqrt(e.dot(e));
}

TEST(TriangleMeasures, RandomTrianglesHaveTheirCircumcenterAndIncenterWhereTheyBelong) {
    std::mt19937 random(113);
    std::uniform_real_distribution<double> coordinate(-1, 1);
    const auto randomPoint = [&] {
        return Point(coordinate(random), coordinate(random), coordinate(random));
    };
    const std::size_t runs = VornTest::runLength(20000, 100);
    std::size_t measured = 0;
    while (measured < runs) {
        const Point a = randomPoint(), b = randomPoint(), c = randomPoint();
        const double longest =
            std::max(std::max((b - a).dot(b - a), (c - b).dot(c - b)), (a - c).dot(a - c));
        const double doubledArea = length((b - a).cross(c - a));
        // longest is a squared length, so both sides are areas. Flat triangles are skipped without
        // being counted, because their circumcenter depends on dividing by a value that vanishes
        // with the area; the loop still measures the full number of triangles.
        if (doubledArea < 1e-2 * longest) continue;
        ++measured;
        const double size = std::sqrt(longest);

        const Point n = triangleNormal(a, b, c);
        EXPECT_NEAR(1.0, length(n), 1e-15);
        EXPECT_NEAR(0.0, n.dot(b - a), 1e-15 * size);
        EXPECT_NEAR(0.0, n.dot(c - a), 1e-15 * size);
        EXPECT_GT(n.dot(triangleArea(a, b, c)), 0.0);

        const Point o = triangleCircumcenter(a, b, c);
        const double r = triangleCircumradius(a, b, c);
        // The radius enters the tolerance because in a flat obtuse triangle it exceeds the sides
        // many times over, and the rounding of o grows with it.
        const double scale = 1e-12 * (size + r);
        EXPECT_NEAR(r, length(o - a), scale);
        EXPECT_NEAR(r, length(o - b), scale);
        EXPECT_NEAR(r, length(o - c), scale);
        // Equal distance from the vertices holds along a whole line perpendicular to the triangle;
        // this picks the point in its plane.
        EXPECT_NEAR(0.0, n.dot(o - a), scale);

        const Point in = triangleIncenter(a, b, c);
        // The three excenters too are equally far from the side lines, but at larger distances, so
        // comparing with this radius singles out the incenter.
        const double inradius = 2 * (doubledArea / 2) / trianglePerimeter(a, b, c);
        EXPECT_NEAR(inradius, lineDistance(in, b, c), 1e-12 * size);
        EXPECT_NEAR(inradius, lineDistance(in, c, a), 1e-12 * size);
        EXPECT_NEAR(inradius, lineDistance(in, a, b), 1e-12 * size);
        EXPECT_NEAR(0.0, n.dot(in - a), 1e-12 * size);

        // The ratios lie in (0, 1]: they are 1 only for an equilateral one.
        for (double q : {triangleDistortionFactor(a, b, c), triangleMeanRatio(a, b, c),
                         triangleQuality1(a, b, c)}) {
            EXPECT_GT(q, 0.0);
            EXPECT_LE(q, 1.0);
        }
        EXPECT_NEAR(triangleMeanRatio(a, b, c), triangleQuality1(a, b, c), 1e-15);
        if (::testing::Test::HasFailure()) break;
    }
}

} // namespace
