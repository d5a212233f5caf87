/*
 * Exercises reading an edge's two end vertices from its EtoV row, turning them into points, and
 * measuring positions along the segment between two points. The vertex tests build a small
 * topology per table entry; the coordinate test puts the vertex lookup in front of a GeometryData
 * lookup, so a short row and a vertex without a point fail with different messages. The
 * projection, centre and direction functions take plain points and need no mesh. Throwing calls go
 * through thrownBy, which leaves the output arguments open to inspection afterwards.
 */
#include "geometry/EdgeMeasures.h"
#include "core/Exception.h"
#include "core/Id.h"
#include "geometry/GeometryData.h"
#include "geometry/Vector.h"
#include "topology/TopologyData.h"

#include "MeasureTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace VornCore;
using namespace MeasureTest;

namespace {

// No case's row holds this id, so an output that still has it after a throw was not written.
const Id kUnwritten(12345);

struct VerticesCase {
    const char* name;
    TopologyData::StorageMode mode;
    // Slots per row in the two fixed modes; the ragged cases give 0.
    int width;
    std::vector<int> row;      // edge 2's row; edge 1 has (1, 2) so that rows exist
    int edge;                  // the edge asked for
    std::vector<int> expected; // first, second raw; empty when it throws
};

TEST(EdgeVertices, TheFirstTwoEntriesOfTheRowAsStoredOrInsufficientInformation) {
    const TopologyData::StorageMode ragged = TopologyData::RAGGED;
    const TopologyData::StorageMode fixed = TopologyData::FIXED;
    const TopologyData::StorageMode blankEnded = TopologyData::FIXED_BLANK_TERMINATED;
    const std::vector<VerticesCase> cases = {
        {"signs kept", ragged, 0, {7, -3}, 2, {7, -3}},
        {"a longer row is read to two", ragged, 0, {7, -3, 9}, 2, {7, -3}},
        {"edge 0", ragged, 0, {7, -3}, 0, {}},
        {"an edge beyond the relation", ragged, 0, {7, -3}, 3, {}},
        {"an edge of the largest magnitude", ragged, 0, {7, -3}, 2147483647, {}},
        {"an empty ragged row", ragged, 0, {}, 2, {}},
        {"a ragged row of one entry", ragged, 0, {7}, 2, {}},
        {"a fixed row of one slot", fixed, 1, {7}, 2, {}},
        {"a fixed row shows its blank second slot", fixed, 3, {7}, 2, {7, Id::max.getRaw()}},
        {"a blank-terminated row of one entry", blankEnded, 3, {7}, 2, {}},
        {"a blank-terminated row without entries", blankEnded, 3, {}, 2, {}},
        {"a blank-terminated row of three", blankEnded, 3, {-4, 6, 8}, 2, {-4, 6}},
    };
    // The one-entry row {7} in three slots shows what the mode changes: FIXED hands out the blank
    // as second vertex, while FIXED_BLANK_TERMINATED ends the row after 7 and the edge is refused.
    for (const VerticesCase& c : cases) {
        SCOPED_TRACE(c.name);
        TopologyData topology;
        topology.setEtoVStorage(c.mode, c.width);
        // A single vertex fits even the case whose rows have one slot.
        setEdgeVertices(topology, 1, {1});
        if (c.row.empty())
            topology.eraseEtoV(Id(2));
        else
            setEdgeVertices(topology, 2, c.row);
        Id first = kUnwritten, second = kUnwritten;
        const Thrown thrown = thrownBy([&] { edgeVertices(&topology, Id(c.edge), first, second); });
        if (c.expected.empty()) {
            EXPECT_EQ("edgeVertices:  insufficient information", thrown.message);
            // The row's length is checked before either output is written: a row {7} must not
            // leave 7 in `first`.
            EXPECT_EQ(kUnwritten.getRaw(), first.getRaw());
            EXPECT_EQ(kUnwritten.getRaw(), second.getRaw());
        } else {
            EXPECT_EQ("", thrown.message);
            EXPECT_EQ(c.expected, (std::vector<int>{first.getRaw(), second.getRaw()}));
        }
    }
}

TEST(EdgeCoordinates, ThePointsOfBothVerticesTheFirstWrittenBeforeTheSecondIsRead) {
    GeometryData geometry;
    geometry.setPoint(Id(3), Point(1, 2, 3));
    geometry.setPoint(Id(7), Point(4, 5, 6));
    TopologyData topology;
    setEdgeVertices(topology, 1, {7, -3});
    setEdgeVertices(topology, 2, {-3, 8});
    setEdgeVertices(topology, 3, {0, 3});
    setEdgeVertices(topology, 4, {5});

    Point a, b;
    // Row (7, -3): the sign plays no part in the coordinate lookup, so b becomes vertex 3's point.
    edgeCoordinates(&geometry, &topology, Id(1), a, b);
    EXPECT_TRUE(sameBits(Point(4, 5, 6), a));
    EXPECT_TRUE(sameBits(Point(1, 2, 3), b));

    a = b = Point(-1, -1, -1);
    // Vertex -3 resolves and is stored in a, then 8 has no point, so b keeps its old value.
    Thrown thrown = thrownBy([&] { edgeCoordinates(&geometry, &topology, Id(2), a, b); });
    EXPECT_TRUE(thrown.invalidIndex);
    EXPECT_EQ("Invalid Index 8", thrown.message);
    EXPECT_TRUE(sameBits(Point(1, 2, 3), a));
    EXPECT_TRUE(sameBits(Point(-1, -1, -1), b));

    a = b = Point(-1, -1, -1);
    // Vertex 0 is the first of the row, so the failure comes before a is written.
    thrown = thrownBy([&] { edgeCoordinates(&geometry, &topology, Id(3), a, b); });
    EXPECT_EQ("Invalid Index (invalid)", thrown.message);
    EXPECT_TRUE(sameBits(Point(-1, -1, -1), a));

    // A row that is too short fails in the vertex lookup, under that function's prefix and not as
    // an index error. Edge 9, which has no row, is reported the same way.
    thrown = thrownBy([&] { edgeCoordinates(&geometry, &topology, Id(4), a, b); });
    EXPECT_EQ("edgeVertices:  insufficient information", thrown.message);
    EXPECT_FALSE(thrown.invalidIndex);
    thrown = thrownBy([&] { edgeCoordinates(&geometry, &topology, Id(9), a, b); });
    EXPECT_EQ("edgeVertices:  insufficient information", thrown.message);
}

struct ProjectionCase {
    const char* name;
    Point a, b, point;
    Point projected;
    // Both are the parameter from a (0) to b (1); ratio is clamped to that range and extended is
    // not. For the point (3, 1, 0) over (0, 0, 0) to (2, 0, 0) it is 6 / 4 = 1.5, clamped to 1.
    double ratio, extended;
};

TEST(EdgeMeasures, ProjectionsOntoTheSegmentAndItsLine) {
    const Point o(0, 0, 0), e(2, 0, 0);
    const std::vector<ProjectionCase> cases = {
        {"over the middle", o, e, {1, 5, 0}, {1, 0, 0}, 0.5, 0.5},
        {"before a", o, e, {-1, 1, 0}, o, 0.0, -0.5},
        {"beyond b", o, e, {3, 1, 0}, e, 1.0, 1.5},
        {"exactly over a", o, e, {0, 5, 0}, o, 0.0, 0.0},
        {"exactly over b", o, e, {2, -5, 1}, e, 1.0, 1.0},
        {"reversed segment", e, o, {0.5, 1, 0}, {0.5, 0, 0}, 0.75, 0.75},
        {"a skew segment", {1, 1, 1}, {2, 3, 3}, {2, 3, 3}, {2, 3, 3}, 1.0, 1.0},
        // A segment of zero length: a, 0.0 and 0.0 (the line has no
        // direction to measure along).
        {"zero length", {1, 2, 3}, {1, 2, 3}, {5, 5, 5}, {1, 2, 3}, 0.0, 0.0},
        {"zero length at the point", {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, 0.0, 0.0},
    };
    for (const ProjectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(near(c.projected, edgeProjectPoint(c.a, c.b, c.point)));
        // Exact comparison works because the inputs give small exact dot products: the reversed
        // segment yields 3 / 4 = 0.75.
        EXPECT_EQ(c.ratio, edgeProjectRatio(c.a, c.b, c.point));
        EXPECT_EQ(c.extended, edgeProjectRatioExtended(c.a, c.b, c.point));
    }
}

// Comparisons with NaN are false, so a clamp's outcome depends on how its tests are written. This
// fixes both outcomes: the projection stays on the segment at a, while the ratio passes the NaN on
// to the caller.
TEST(EdgeMeasures, ANaNParameterGivesAFromTheProjectionButNaNFromTheRatio) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Point a(0, 0, 0), b(2, 0, 0), point(nan, 0, 0);
    EXPECT_TRUE(sameBits(a, edgeProjectPoint(a, b, point)));
    EXPECT_TRUE(std::isnan(edgeProjectRatio(a, b, point)));
}

TEST(EdgeMeasures, CenterAndDirection) {
    const Point a(0, 0, 0), b(2, 0, 0);
    EXPECT_TRUE(sameBits(Point(1, 0, 0), edgeCenter(a, b)));
    EXPECT_TRUE(sameBits(Point(1, 0, 0), edgeDirectional(a, b)));
    EXPECT_TRUE(sameBits(Point(-1, 0, 0), edgeDirectional(b, a)));
    // Coinciding ends give the zero vector, not the NaN of a division by zero.
    EXPECT_TRUE(sameBits(Point(0, 0, 0), edgeDirectional(b, b)));
    EXPECT_TRUE(sameBits(Point(0.5, -1, 2.5), edgeCenter(Point(1, -2, 3), Point(0, 0, 2))));
    // The difference (3, 0, -4) has length 5; 0.6 and 0.8 have no exact binary form, hence the
    // tolerance.
    EXPECT_TRUE(near(Point(0.6, 0, -0.8), edgeDirectional(Point(1, 1, 1), Point(4, 1, -3))));
    // The direction's length is a plain square root: squares of 1e-200
    // underflow and the direction is taken as none.
    EXPECT_TRUE(sameBits(Point(0, 0, 0), edgeDirectional(a, Point(1e-200, 0, 0))));
}

} // namespace
