/*
 * Converts points of a triangle to barycentric and trilinear coordinates and back, and checks the
 * results, including the conversion that blends both systems. A small right triangle supplies
 * exact expected numbers, and random interior points must survive the round trip. Other tests fix
 * what happens at the limits: points outside the triangle or its plane, weights that do not sum to
 * 1, and divisors that are exactly zero. Refused calls go through one helper that turns the
 * exception into a value to compare.
 */
#include "geometry/TriangleCoordinates.h"
#include "core/Exception.h"
#include "geometry/TriangleMeasures.h"
#include "geometry/Vector.h"
#include "platform/Exception.h"

#include "MeasureTestSupport.h"
#include "support/RunLength.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

using namespace VornCore;
using namespace MeasureTest;

namespace {

// The message of the exception `call` throws, and whether it was exactly the
// base class Vorn::Exception (a VornCore::Exception handler must not catch it).
struct Refusal {
    std::string message;
    bool baseClass = false;
};
// The VornCore handler comes first and prefixes its text, so an exception of that class cannot
// pass for an expected message. The typeid test then tells the exact base class from a class
// derived from it, which the second handler would also catch.
Refusal refusalOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const VornCore::Exception& e) {
        return {std::string("VornCore::Exception: ") + e.what(), false};
    } catch (const Vorn::Exception& e) {
        return {e.what(), typeid(e) == typeid(Vorn::Exception)};
    }
    // A call that returns normally gives an empty message and false, so a missing throw fails both
    // checks of the caller.
    return {};
}

const Point kA(0, 0, 0), kB(1, 0, 0), kC(0, 1, 0);

TEST(TriangleCoordinates, KnownPointsOfTheRightTriangle) {
    const double r2 = std::sqrt(2.0);
    // Each weight is the share of the sub-area opposite its vertex. For p the doubled areas are
    // 0.5 facing kA and 0.25 facing kB and kC, out of 1. The trilinear values equal p's distances
    // from the same sides: 0.5 / r2 from the hypotenuse, 0.25 from each leg.
    const Point p(0.25, 0.25, 0);
    const Point w = computeBaricentricCoordinatesFromReal(kA, kB, kC, p);
    EXPECT_TRUE(near(Point(0.5, 0.25, 0.25), w));
    const Point t = computeTrilinearCoordinatesFromReal(kA, kB, kC, p);
    EXPECT_TRUE(near(Point(0.5 / r2, 0.25, 0.25), t));
    EXPECT_TRUE(near(p, computeRealCoordinatesFromBaricentric(kA, kB, kC, w)));
    EXPECT_TRUE(near(p, computeRealCoordinatesFromTrilinear(kA, kB, kC, t)));
    EXPECT_TRUE(near(p, computeRealCoordinatesFromBlendedBaricentricTrilinear(kA, kB, kC, w, t)));

    // A vertex is (1, 0, 0) of its own.
    EXPECT_TRUE(near(Point(1, 0, 0), computeBaricentricCoordinatesFromReal(kA, kB, kC, kA)));
    EXPECT_TRUE(near(Point(0, 0, 1), computeBaricentricCoordinatesFromReal(kA, kB, kC, kC)));
}

TEST(TriangleCoordinates, UnsignedSubAreasDoNotBringBackAPointOutsideOrOffThePlane) {
    // (1, 1, 0) lies beyond the hypotenuse: its sub-areas are all 1.
    const Point w = computeBaricentricCoordinatesFromReal(kA, kB, kC, Point(1, 1, 0));
    EXPECT_TRUE(near(Point(1.0 / 3, 1.0 / 3, 1.0 / 3), w));
    // Equal weights average the vertices, so (1, 1, 0) comes back as the centroid: without signs,
    // outside and inside look alike.
    EXPECT_TRUE(
        near(Point(1.0 / 3, 1.0 / 3, 0), computeRealCoordinatesFromBaricentric(kA, kB, kC, w)));
    // Off the plane the coordinates are positive and sum to 1, and come back
    // as a point of the plane.
    const Point above = computeBaricentricCoordinatesFromReal(kA, kB, kC, Point(0.25, 0.25, 1));
    EXPECT_GT(std::min(above.x, std::min(above.y, above.z)), 0.0);
    EXPECT_TRUE(near(1.0, above.x + above.y + above.z));
    EXPECT_EQ(0.0, computeRealCoordinatesFromBaricentric(kA, kB, kC, above).z);
    // Collinear vertices with the point off their line still answer.
    const Point flat = computeBaricentricCoordinatesFromReal(Point(0, 0, 0), Point(1, 0, 0),
                                                             Point(2, 0, 0), Point(0, 1, 0));
    // Seen from (0, 1, 0), the bases 1-2, 2-0 and 0-1 have lengths 1, 2 and 1 at height 1, so the
    // doubled areas 1, 2, 1 are divided by 4.
    EXPECT_TRUE(near(Point(0.25, 0.5, 0.25), flat));
}

TEST(TriangleCoordinates, BarycentricWeightsAreUsedAsGiven) {
    const Point a(1, 2, 3), b(-1, 0, 4), c(2, 2, -2);
    // No division by the weight sum takes place: (1, 1, 1) gives a + b + c = (2, 4, 5), not the
    // centroid. The bits can be compared because these small integers add and multiply without
    // rounding.
    EXPECT_TRUE(
        sameBits(a + b + c, computeRealCoordinatesFromBaricentric(a, b, c, Point(1, 1, 1))));
    EXPECT_TRUE(sameBits(a * 2, computeRealCoordinatesFromBaricentric(a, b, c, Point(2, 0, 0))));
}

TEST(TriangleCoordinates, TheBlendIsTrilinearAtTheIncenterAndBarycentricOnAnEdge) {
    const Point a(0, 0, 0), b(4, 0, 0), c(1, 3, 0);
    // w sums to 1, while the w * 4 passed below sums to 4; both must name the same point once the
    // blend has normalized its weights.
    const Point w(0.2, 0.3, 0.5);
    // Equal trilinear coordinates: beta = 1, the incenter whatever w is.
    EXPECT_TRUE(
        near(triangleIncenter(a, b, c),
             computeRealCoordinatesFromBlendedBaricentricTrilinear(a, b, c, w, Point(1, 1, 1))));
    EXPECT_TRUE(near(triangleIncenter(a, b, c),
                     computeRealCoordinatesFromTrilinear(a, b, c, Point(2, 2, 2))));
    // A zero trilinear coordinate: beta = 0, w alone, normalized first.
    EXPECT_TRUE(near(
        computeRealCoordinatesFromBaricentric(a, b, c, w),
        computeRealCoordinatesFromBlendedBaricentricTrilinear(a, b, c, w * 4, Point(0, 1, 1))));
    EXPECT_TRUE(near(a, computeRealCoordinatesFromBlendedBaricentricTrilinear(
                            a, b, c, Point(2, 0, 0), Point(1, 0, 1))));
}

struct RefusalCase {
    const char* name;
    std::function<void()> call;
    const char* message;
};

TEST(TriangleCoordinates, DivisionsByAnExactZeroThrowTheBaseExceptionInsteadOfInfinities) {
    const char* const zeroArea = "Cannot compute baricentric coordinates on zero area triangle";
    const char* const trilinear = "Cannot compute real coordinates from trilinear coordinates";
    const char* const blended = "Cannot compute real coordinates from blended coordinates";
    // These four points lie on the x axis, so their cross products are exactly zero and no
    // rounding residue hides the zero area.
    const Point o(0, 0, 0), x1(1, 0, 0), x2(2, 0, 0), x3(3, 0, 0);
    const double r2 = std::sqrt(2.0); // la of the right triangle, exactly
    const std::vector<RefusalCase> cases = {
        {"barycentric: the point on the vertices' line",
         [&] { computeBaricentricCoordinatesFromReal(o, x1, x2, x3); }, zeroArea},
        {"barycentric: three coincident points",
         [&] { computeBaricentricCoordinatesFromReal(x1, x1, x1, x1); }, zeroArea},
        {"trilinear: the barycentric refusal passes through",
         [&] { computeTrilinearCoordinatesFromReal(o, x1, x2, x3); }, zeroArea},
        {"trilinear: a zero side (b = c)",
         [&] { computeTrilinearCoordinatesFromReal(o, x1, x1, Point(0, 1, 0)); }, zeroArea},
        {"trilinear: a zero side (a = b)",
         [&] { computeTrilinearCoordinatesFromReal(x1, x1, o, Point(0, 1, 0)); }, zeroArea},
        {"real from trilinear: all zero",
         [&] { computeRealCoordinatesFromTrilinear(kA, kB, kC, Point(0, 0, 0)); }, trilinear},
        {"real from trilinear: weighted sum zero",
         [&] { computeRealCoordinatesFromTrilinear(kA, kB, kC, Point(0, 1, -1)); }, trilinear},
        {"blend: s = 0",
         [&] {
             computeRealCoordinatesFromBlendedBaricentricTrilinear(kA, kB, kC, Point(1, 0, 0),
                                                                   Point(1, -1, 0));
         },
         blended},
        {"blend: weighted trilinear sum zero",
         [&] {
             // Weighted by the side lengths the sum is r2 * 1 + 1 * 0 + 1 * -r2 = 0, which needs
             // r2 to match the computed length to the last bit; the plain sum 1 - r2 is not zero.
             computeRealCoordinatesFromBlendedBaricentricTrilinear(kA, kB, kC, Point(1, 0, 0),
                                                                   Point(1, 0, -r2));
         },
         blended},
        {"blend: the blended weights sum to zero",
         [&] {
             // The zero among the trilinear values makes beta 0, so w decides alone, and its sum 1
             // - 1 + 0 leaves nothing to divide by.
             computeRealCoordinatesFromBlendedBaricentricTrilinear(kA, kB, kC, Point(1, -1, 0),
                                                                   Point(1, 1, 0));
         },
         blended},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Refusal refusal = refusalOf(c.call);
        EXPECT_EQ(c.message, refusal.message);
        EXPECT_TRUE(refusal.baseClass);
    }
    // The barycentric conversion of the zero-side triangle still answers.
    EXPECT_TRUE(
        near(Point(0, 0.5, 0.5), computeBaricentricCoordinatesFromReal(o, x1, x1, Point(0, 1, 0))));
}

TEST(TriangleCoordinates, RandomPointsInsideComeBackFromEveryCoordinateSystem) {
    std::mt19937 random(114);
    std::uniform_real_distribution<double> coordinate(-1, 1);
    std::uniform_real_distribution<double> unit(0, 1);
    const auto randomPoint = [&] {
        return Point(coordinate(random), coordinate(random), coordinate(random));
    };
    const std::size_t runs = VornTest::runLength(20000, 100);
    std::size_t done = 0;
    while (done < runs) {
        const Point a = randomPoint(), b = randomPoint(), c = randomPoint();
        const double longest =
            std::max(std::max((b - a).dot(b - a), (c - b).dot(c - b)), (a - c).dot(a - c));
        const Point doubled = (b - a).cross(c - a);
        // Thin triangles are drawn again because dividing by a small area magnifies rounding. Both
        // sides of the test are areas: a right triangle with legs of 1 has 1 against 0.02 and
        // stays.
        if (std::sqrt(doubled.dot(doubled)) < 1e-2 * longest) continue;
        ++done;
        double u = unit(random), v = unit(random);
        // Folds the unit square onto the triangle: u = 0.8, v = 0.7 would fall outside and becomes
        // 0.2, 0.3.
        if (u + v > 1) {
            u = 1 - u;
            v = 1 - v;
        }
        // Written as weights this is (1 - u - v) a + u b + v c, which gives the barycentric
        // coordinates expected below.
        const Point p = a + (b - a) * u + (c - a) * v;
        const double tolerance = 1e-12 * std::sqrt(longest);
        const Point w = computeBaricentricCoordinatesFromReal(a, b, c, p);
        const Point t = computeTrilinearCoordinatesFromReal(a, b, c, p);
        const Point back[3] = {
            computeRealCoordinatesFromBaricentric(a, b, c, w),
            computeRealCoordinatesFromTrilinear(a, b, c, t),
            computeRealCoordinatesFromBlendedBaricentricTrilinear(a, b, c, w, t),
        };
        EXPECT_NEAR(1 - u - v, w.x, 1e-12);
        EXPECT_NEAR(u, w.y, 1e-12);
        EXPECT_NEAR(v, w.z, 1e-12);
        for (const Point& q : back) {
            EXPECT_NEAR(p.x, q.x, tolerance);
            EXPECT_NEAR(p.y, q.y, tolerance);
            EXPECT_NEAR(p.z, q.z, tolerance);
        }
        if (::testing::Test::HasFailure()) break;
    }
}

} // namespace
