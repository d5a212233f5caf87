/*
 * Checks the three-component double vector and the triangle area and centroid functions built on
 * it. Many expectations are exact, because the order of operations is itself under test: some
 * inputs are chosen so that a mathematically equal formula would round differently. The tests
 * share only the two comparison helpers and no state, so they can run in any order.
 */
#include "geometry/Vector.h"
#include "geometry/TrianglePrimitives.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VornCore;
using Point = Vector<3, double>;

namespace {

// Compares with ==, so 0.0 and -0.0 count as equal and a NaN component fails. The expectations are
// non-fatal, so one call can report all three components.
void expectExactly(const Point& expected, const Point& actual) {
    EXPECT_EQ(expected.x, actual.x);
    EXPECT_EQ(expected.y, actual.y);
    EXPECT_EQ(expected.z, actual.z);
}

void expectNear(const Point& expected, const Point& actual, double tolerance) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

TEST(Vector, ComponentsAreReadAndWrittenByIndex) {
    Point p;
    expectExactly(Point(0, 0, 0), p);
    p[0] = 1.5;
    p[1] = -2;
    p[2] = 4;
    expectExactly(Point(1.5, -2, 4), p);
    const Point& c = p;
    EXPECT_EQ(1.5, c[0]);
    EXPECT_EQ(-2, c[1]);
    EXPECT_EQ(4, c[2]);
}

TEST(Vector, ArithmeticIsComponentwise) {
    const Point u(1, 2, 3), w(-4, 0.5, 8);
    expectExactly(Point(-3, 2.5, 11), u + w);
    expectExactly(Point(5, 1.5, -5), u - w);
    expectExactly(Point(-2, -4, -6), u * -2.0);
    Point s = u;
    s += w;
    expectExactly(u + w, s);
    s -= w;
    // Subtracting w restores u exactly because these values are short binary fractions: for x, 1 +
    // -4 = -3 and -3 - -4 = 1. Arbitrary doubles could lose bits on the way.
    expectExactly(u, s);
    EXPECT_EQ(1 * -4 + 2 * 0.5 + 3 * 8, u.dot(w));
}

TEST(Vector, CrossProductIsRightHanded) {
    const Point ex(1, 0, 0), ey(0, 1, 0), ez(0, 0, 1);
    expectExactly(ez, ex.cross(ey));
    expectExactly(ex, ey.cross(ez));
    expectExactly(ey, ez.cross(ex));
    expectExactly(ez * -1.0, ey.cross(ex));
    const Point u(1, 2, 3), w(-4, 0.5, 8);
    expectExactly(Point(2 * 8 - 3 * 0.5, 3 * -4 - 1 * 8, 1 * 0.5 - 2 * -4), u.cross(w));
}

TEST(Vector, DotSumsInComponentOrder) {
    // 1e16 + 1 - 1e16 is 0 summed left to right, 1 in any other order.
    const Point u(1e16, 1, -1e16), ones(1, 1, 1);
    // Near 1e16 adjacent doubles are 2 apart, so 1e16 + 1 rounds back to 1e16 and the last term
    // cancels it.
    EXPECT_EQ(0.0, u.dot(ones));
}

struct MagnitudeCase {
    Point p;
    double length;
};

TEST(Vector, MagnitudeIsOverflowAndUnderflowSafe) {
    // Squaring 1e200 exceeds the double range and squaring 1e-200 gives 0, so a plain root of the
    // summed squares would return infinity or 0 for such rows.
    const MagnitudeCase cases[] = {
        {Point(3, 4, 0), 5},           {Point(0, 0, 0), 0},
        {Point(-3, 0, -4), 5},         {Point(1e200, 1e200, 0), std::sqrt(2.0) * 1e200},
        {Point(1e-200, 0, 0), 1e-200}, {Point(0, -1e-300, 0), 1e-300},
        {Point(1, 2, 2), 3},
    };
    for (const MagnitudeCase& c : cases) {
        SCOPED_TRACE(c.length);
        // The tolerance is relative, so it stays meaningful at 1e-300; for length 0 it is 0 and
        // the result must be exactly 0.
        EXPECT_NEAR(c.length, c.p.magnitude(), 1e-12 * c.length);
    }
}

TEST(Vector, MagnitudeOfAVectorHoldingANaNIsNaN) {
    // The largest and smallest component skip a NaN; with the other
    // components 0 the scale came out 0 and so did the length.
    const double nan = std::nan("");
    const Point cases[] = {
        Point(nan, 0, 0),   Point(0, nan, 0),     Point(0, 0, nan), Point(0, nan, nan),
        Point(nan, 0, nan), Point(nan, nan, nan), Point(1, nan, 0), Point(0, -2, nan),
    };
    for (const Point& p : cases) {
        SCOPED_TRACE(testing::Message() << p.x << " " << p.y << " " << p.z);
        EXPECT_TRUE(std::isnan(p.magnitude()));
    }
}

TEST(Vector, NormalizeScalesToUnitLengthAndReturnsTheOldLength) {
    Point p(0, 3, 4);
    EXPECT_EQ(5, p.normalize());
    expectNear(Point(0, 0.6, 0.8), p, 1e-15);

    Point zero;
    EXPECT_EQ(0, zero.normalize());
    expectExactly(Point(0, 0, 0), zero);

    // Its squares underflow: it becomes zero, while magnitude still sees it.
    Point tiny(1e-200, 0, 0);
    EXPECT_EQ(1e-200, tiny.magnitude());
    EXPECT_EQ(0, tiny.normalize());
    expectExactly(Point(0, 0, 0), tiny);

    // The square, 1e300, is still finite, so unlike the tiny vector this one can be normalized
    // from its plain squares.
    Point big(-1e150, 0, 0);
    EXPECT_EQ(1e150, big.normalize());
    expectExactly(Point(-1, 0, 0), big);
}

TEST(TriangleArea, FollowsTheRightHandRule) {
    const Point a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    // The result's length is the area, half the unit square, and its direction is the normal: a,
    // b, c run counter-clockwise seen from +z.
    expectExactly(Point(0, 0, 0.5), triangleArea(a, b, c));
    // Swapping any two points negates it.
    expectExactly(Point(0, 0, -0.5), triangleArea(b, a, c));
    expectExactly(Point(0, 0, -0.5), triangleArea(a, c, b));
    expectExactly(Point(0, 0, -0.5), triangleArea(c, b, a));
    // Collinear points.
    expectExactly(Point(0, 0, 0), triangleArea(a, b, Point(3, 0, 0)));
}

TEST(TriangleArea, IsHalfTheCrossProductOfTheEdgesFromTheFirstPoint) {
    const Point a(0.3, -1.2, 2.5), b(1.7, 0.4, -0.6), c(-0.9, 2.2, 1.1);
    const Point reference = (b - a).cross(c - a) * 0.5;
    const double scale = reference.magnitude();
    expectNear(reference, triangleArea(a, b, c), 1e-12 * scale);
    // Rotating the points keeps it.
    expectNear(reference, triangleArea(b, c, a), 1e-12 * scale);
    expectNear(reference, triangleArea(c, a, b), 1e-12 * scale);
    // The formula itself: ((c - b) x (a - b)) * 0.5, bit for bit.
    expectExactly((c - b).cross(a - b) * 0.5, triangleArea(a, b, c));
}

TEST(TriangleCentroid, MultipliesTheSumByOneThird) {
    expectExactly(Point(1, 1, 0), triangleCentroid(Point(0, 0, 0), Point(3, 0, 0), Point(0, 3, 0)));
    // A multiplication, not a division: for the sum 5 the two differ.
    const Point sum5 = triangleCentroid(Point(5, 0, 0), Point(0, 0, 0), Point(0, 0, 0));
    // The product rounds to one unit in the last place below 5.0 / 3.0, so rewriting the formula
    // as a division would change results.
    EXPECT_EQ(5 * 0.3333333333333333, sum5.x);
    EXPECT_NE(5.0 / 3.0, sum5.x);
}

} // namespace
