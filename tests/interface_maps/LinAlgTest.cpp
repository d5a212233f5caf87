// The 4x4 inverse under every transform record.
#include "platform/LinAlg.h"

#include "TransformTestHelpers.h"
#include "support/AllocationCounter.h"
#include "support/RunLength.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using MapTest::rigid;

// Computes c = a * b for row-major 4x4 matrices, entry (i, j) sitting at 4 * i + j. c is filled
// while a and b are still being read, so it must not overlap either of them.
void product(const double* a, const double* b, double* c) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[4 * i + k] * b[4 * k + j];
            c[4 * i + j] = sum;
        }
}

// The input is a quarter turn about z followed by the shift (1, 2, 3). Its inverse has the
// transposed rotation, and its shift is minus that transpose times the old shift: (1, 2, 3) turns
// back to (2, -1, 3), hence the -2, 1, -3 in the last column. The comparison uses ==, which also
// takes -0.0 for 0.
TEST(LinAlgTest, QuarterTurnWithIntegerShiftInvertsExactly) {
    double a[16] = {0, -1, 0, 1, 1, 0, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1};
    const double expected[16] = {0, 1, 0, -2, -1, 0, 0, 1, 0, 0, 1, -3, 0, 0, 0, 1};
    double inverse[16];
    VornLinAlg::luinv(a, inverse, 4);
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(inverse[i] == expected[i]) << i << ": " << inverse[i];
}

TEST(LinAlgTest, IdentityAndPermutationsInvertExactly) {
    // The identity, a half turn about x with a shift, and a row exchange that
    // needs pivoting in every column.
    const double cases[][16] = {
        {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
        {1, 0, 0, -4, 0, -1, 0, 5, 0, 0, -1, 6, 0, 0, 0, 1},
        {0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0},
    };
    for (const auto& m : cases) {
        double scratch[16], inverse[16], check[16];
        // The inversion gets a copy, so the product below is taken with the untouched matrix.
        std::copy(m, m + 16, scratch);
        VornLinAlg::luinv(scratch, inverse, 4);
        product(m, inverse, check);
        // Indices 0, 5, 10 and 15 are the diagonal, which is what i % 5 == 0 selects.
        for (int i = 0; i < 16; ++i)
            EXPECT_TRUE(check[i] == (i % 5 == 0 ? 1.0 : 0.0)) << i;
    }
}

TEST(LinAlgTest, RandomRigidTransformsInvertToTheIdentity) {
    // The fixed seed gives the same number sequence on each run, so a failing run number can be
    // reproduced.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> unit(-1, 1);
    const std::size_t runs = VornTest::runLength(2000, 100);
    for (std::size_t run = 0; run < runs; ++run) {
        double ux = unit(rng), uy = unit(rng), uz = unit(rng);
        const double n = std::sqrt(ux * ux + uy * uy + uz * uz);
        // A very short vector would make the division by n below magnify rounding, or divide by
        // zero. Such runs are skipped, not redrawn.
        if (n < 1e-3) continue;
        const TransformationMatrix m = rigid(ux / n, uy / n, uz / n, 3.2 * unit(rng),
                                             50 * unit(rng), 50 * unit(rng), 50 * unit(rng));
        double scratch[16], inverse[16], check[16];
        std::copy(m.data(), m.data() + 16, scratch);
        VornLinAlg::luinv(scratch, inverse, 4);
        product(m.data(), inverse, check);
        for (int i = 0; i < 16; ++i)
            ASSERT_NEAR(check[i], i % 5 == 0 ? 1.0 : 0.0, 1e-12) << run << " " << i;
    }
}

TEST(LinAlgTest, ExactlySingularOrNonFiniteGivesAllNaN) {
    const double nan = std::nan("");
    const double inf = INFINITY;
    const double cases[][16] = {
        {1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, // a zero row
        {1, 2, 0, 0, 2, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, // dependent rows, exact
        {1, 0, 0, nan, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
        {1, 0, 0, 0, 0, inf, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
    };
    // Failure has no return value to test here: it shows as NaN in all sixteen entries, including
    // those a partial elimination could have filled.
    for (const auto& m : cases) {
        double scratch[16], inverse[16];
        std::copy(m, m + 16, scratch);
        VornLinAlg::luinv(scratch, inverse, 4);
        for (int i = 0; i < 16; ++i)
            EXPECT_TRUE(std::isnan(inverse[i])) << i;
    }
}

TEST(LinAlgTest, SingularOnlyUpToRoundingGivesAFiniteAnswer) {
    // Row 1 is row 0 times 0.1 in decimal, not in binary.
    double a[16] = {0.3, 0.7, 0.9, 0, 0.03, 0.07, 0.09, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double inverse[16];
    // Elimination may leave a tiny nonzero pivot here instead of an exact zero. Only finiteness is
    // checked, because the entries of such an inverse carry no useful accuracy.
    VornLinAlg::luinv(a, inverse, 4);
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(inverse[i])) << i;
}

TEST(LinAlgTest, NoOrderWritesNothingAndNothingIsAllocated) {
    double a[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2};
    double inverse[16];
    // 42 is a marker: an order of zero or below must leave each entry as it was.
    for (double& x : inverse)
        x = 42;
    VornTest::AllocationScope scope;
    VornLinAlg::luinv(a, inverse, 0);
    VornLinAlg::luinv(a, inverse, -3);
    for (double x : inverse)
        EXPECT_EQ(x, 42);
    VornLinAlg::luinv(a, inverse, 4);
    EXPECT_EQ(scope.count(), 0u);
    EXPECT_EQ(inverse[0], 0.5);
    EXPECT_EQ(inverse[15], 0.5);
}

TEST(LinAlgTest, OtherOrdersInvertToo) {
    // Column 0 has its only nonzero entry in the last row, so a row exchange is needed before the
    // first division. Entries are packed with a stride of 3, not 4.
    double a[9] = {0, 2, 0, 0, 0, 4, 1, 0, 0};
    double inverse[9];
    VornLinAlg::luinv(a, inverse, 3);
    const double expected[9] = {0, 0, 1, 0.5, 0, 0, 0, 0.25, 0};
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(inverse[i] == expected[i]) << i;
}

} // namespace
