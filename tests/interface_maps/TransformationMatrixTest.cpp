/*
 * Checks the order of a matrix product, the tolerance of the comparison and the inverse, using
 * entries whose expected results are known without rounding. The helpers build the turns and
 * shifts, and apply carries the origin through a product to show which factor acted first.
 */
#include "interface_maps/TransformationMatrix.h"

#include "TransformTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(TransformationMatrixTest, ProductAppliesTheRightFactorFirst) {
    const TransformationMatrix r = MapTest::quarterTurnZ();
    const TransformationMatrix t = MapTest::translation(1, 0, 0);
    // Shift, then turn: (0, 0, 0) goes to (1, 0, 0), then to (0, 1, 0).
    const MapTest::Point p = MapTest::apply(r * t, {0, 0, 0});
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 1);
    const MapTest::Point q = MapTest::apply(t * r, {0, 0, 0});
    EXPECT_EQ(q.x, 1);
    EXPECT_EQ(q.y, 0);
}

TEST(TransformationMatrixTest, ElementsWithinTheToleranceAreEqual) {
    const TransformationMatrix a = MapTest::translation(1, 2, 3);
    TransformationMatrix b = a;
    b(1, 3) += 0.5e-8;
    EXPECT_TRUE(a.isEqual(b, 1e-8));
    b(1, 3) = 2 + 2e-8;
    EXPECT_FALSE(a.isEqual(b, 1e-8));
    // Exactly the tolerance apart counts as equal.
    TransformationMatrix z, w;
    // 0.25 and 0.125 are exact in binary, so the difference equals the tolerance with no rounding.
    w(3, 0) = 0.25;
    EXPECT_TRUE(z.isEqual(w, 0.25));
    EXPECT_FALSE(z.isEqual(w, 0.125));
    // A NaN element must make the matrices unequal even under a wide tolerance.
    w(3, 0) = std::nan("");
    EXPECT_FALSE(z.isEqual(w, 1.0));
}

TEST(TransformationMatrixTest, DefaultIsZeroAndInverseUsesTheSolver) {
    const TransformationMatrix z;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(z.data()[i], 0);
    // Inverting the singular zero matrix yields NaN and does not throw.
    EXPECT_TRUE(std::isnan(z.inverse()(0, 0)));
    const TransformationMatrix m = MapTest::quarterTurnZ() * MapTest::translation(1, 2, 3);
    EXPECT_TRUE((m * m.inverse()).isEqual(TransformationMatrix::identity(), 0.0));
}

} // namespace
