// The least-squares solve under the vertex normal.
#include "platform/LinAlg.h"

#include "support/AllocationCounter.h"
#include "support/RunLength.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using Vec3 = std::array<double, 3>;

const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
// Marks an output slot the solver has not written. It is an ordinary finite number because
// untouched() compares with ==, which a NaN would fail even when left alone.
const double kUnwritten = 12345.5;

double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const Vec3& a) { return std::sqrt(dot(a, a)); }
// Needs a non-zero vector: a zero length would divide 0 by 0 and give NaN in each component.
Vec3 unit(const Vec3& a) {
    const double l = norm(a);
    return {a[0] / l, a[1] / l, a[2] / l};
}

// A system A x = b of `rows` rows.
struct System {
    std::vector<double> a; // rows x 3, row-major
    std::vector<double> b;
    // The row count comes from b alone, so a must hold exactly three entries for each entry of b.
    int rows() const { return static_cast<int>(b.size()); }
};

// What one call did: its answer, the solution (kUnwritten where nothing was
// written) and whether b came back unchanged.
struct Solved {
    bool ok = false;
    Vec3 x = {kUnwritten, kUnwritten, kUnwritten};
    bool rightSideKept = true;
};

// Works on copies because the solver takes both arrays through non-const pointers; a may come back
// changed, b may not. The memcmp compares bits, so a kept NaN counts as unchanged while 0 turned
// into -0 counts as a change.
Solved solve(const System& system, double tolerance = 1e-6) {
    std::vector<double> a = system.a;
    std::vector<double> b = system.b;
    Solved s;
    s.ok = VornLinAlg::solveUsingSVDCMP(a.data(), b.data(), system.rows(), tolerance, s.x.data());
    for (std::size_t i = 0; i < b.size(); ++i)
        if (std::memcmp(&b[i], &system.b[i], sizeof(double)) != 0) s.rightSideKept = false;
    return s;
}

bool untouched(const Vec3& x) {
    return x[0] == kUnwritten && x[1] == kUnwritten && x[2] == kUnwritten;
}

::testing::AssertionResult near(const Vec3& expected, const Vec3& actual, double tolerance) {
    // The tolerance is absolute for expected vectors shorter than 1 and relative to their length
    // above that. For (1, 1e7, 0) and 1e-14, each component may be off by about 1e-7.
    const double scale = std::max(1.0, norm(expected));
    // Written as a negated <= so that a NaN component fails; a plain > would let it pass.
    for (int j = 0; j < 3; ++j)
        if (!(std::fabs(expected[j] - actual[j]) <= tolerance * scale))
            return ::testing::AssertionFailure()
                   << "expected (" << expected[0] << ", " << expected[1] << ", " << expected[2]
                   << "), got (" << actual[0] << ", " << actual[1] << ", " << actual[2] << ")";
    return ::testing::AssertionSuccess();
}

struct SmallCase {
    const char* name;
    System system;
    double tolerance;
    Vec3 expected;
};

TEST(LeastSquares, SmallSystemsGiveTheirMinimumNormLeastSquaresSolution) {
    // The expected values follow by hand. One row (1, 2, 2) with right side 3 gives the row times
    // 3/9. Three rows (0, 0, 2) with 1, 2, 3 ask for 2z equal to the mean 2, so z = 1. Where a
    // direction is unconstrained or its singular value is dropped, the solution has no part along
    // it: with 1e-7 dropped, y is 0 and not 1e7.
    const std::vector<SmallCase> cases = {
        {"one row: the multiple of the row", {{1, 2, 2}, {3}}, 1e-6, {1.0 / 3, 2.0 / 3, 2.0 / 3}},
        {"two orthogonal rows", {{1, 0, 0, 0, 1, 0}, {1, 1}}, 1e-6, {1, 1, 0}},
        {"three rows of one vector: the mean",
         {{0, 0, 2, 0, 0, 2, 0, 0, 2}, {1, 2, 3}},
         1e-6,
         {0, 0, 1}},
        {"one row twice, inconsistent", {{1, 0, 0, 1, 0, 0}, {1, 3}}, 1e-6, {2, 0, 0}},
        {"square and regular", {{2, 0, 0, 0, 0, 4, 0, 1, 0}, {2, 8, -3}}, 1e-6, {1, -3, 2}},
        {"a singular value below the tolerance is taken as zero",
         {{1, 0, 0, 0, 1e-7, 0}, {1, 1}},
         1e-6,
         {1, 0, 0}},
        {"a singular value above it is kept", {{1, 0, 0, 0, 1e-5, 0}, {1, 1}}, 1e-6, {1, 1e5, 0}},
        {"tolerance 0 keeps every non-zero one", {{1, 0, 0, 0, 1e-7, 0}, {1, 1}}, 0.0, {1, 1e7, 0}},
        {"tolerance above 1 drops them all", {{1, 0, 0, 0, 2, 0}, {1, 1}}, 2.0, {0, 0, 0}},
        {"all-zero matrix", {{0, 0, 0, 0, 0, 0}, {1, 1}}, 1e-6, {0, 0, 0}},
        {"zero right side", {{1, 2, 3, 4, 5, 6}, {0, 0}}, 1e-6, {0, 0, 0}},
    };
    for (const SmallCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Solved s = solve(c.system, c.tolerance);
        EXPECT_TRUE(s.ok);
        EXPECT_TRUE(s.rightSideKept);
        EXPECT_TRUE(near(c.expected, s.x, 1e-14));
    }
    // Columns already orthogonal take no rotation: the answer is exact.
    const Solved dropped = solve({{1, 0, 0, 0, 1e-7, 0}, {1, 1}});
    EXPECT_TRUE(dropped.x[0] == 1.0 && dropped.x[1] == 0.0 && dropped.x[2] == 0.0);
}

// A refusal must leave x alone even when the trouble shows only in the computed solution, so the
// solver can't write components to x before it knows that all of them are finite.
TEST(LeastSquares, RefusedSystemsWriteNothingAndKeepTheRightSide) {
    struct Refused {
        const char* name;
        System system;
        // Given apart from b's length, because a negative count can't be expressed by the size of
        // a vector.
        int rows;
        double tolerance = 1e-6;
    };
    // The out-of-range case has finite input, but its solution 1e300 / 1e-300 = 1e600 exceeds the
    // largest double. The NaN tolerance is refused although the system itself is regular.
    const std::vector<Refused> cases = {
        {"no rows", {{}, {}}, 0},
        {"negative row count", {{1, 0, 0}, {1}}, -1},
        {"NaN in the matrix", {{1, 0, 0, 0, kNan, 0}, {1, 1}}, 2},
        {"infinity in the matrix", {{1, 0, kInf, 0, 1, 0}, {1, 1}}, 2},
        {"minus infinity in the matrix", {{-kInf, 0, 0}, {1}}, 1},
        {"NaN in the right side", {{1, 0, 0, 0, 1, 0}, {1, kNan}}, 2},
        {"infinity in the right side", {{1, 0, 0, 0, 1, 0}, {kInf, 1}}, 2},
        {"a solution beyond the range", {{1e-300, 0, 0}, {1e300}}, 1},
        {"a NaN tolerance", {{1, 0, 0}, {1}}, 1, kNan},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> a = c.system.a;
        std::vector<double> b = c.system.b;
        Vec3 x = {kUnwritten, kUnwritten, kUnwritten};
        EXPECT_FALSE(
            VornLinAlg::solveUsingSVDCMP(a.data(), b.data(), c.rows, c.tolerance, x.data()));
        EXPECT_TRUE(untouched(x));
        // NaN never equals itself, so a NaN that stayed in b needs the second half of the
        // condition.
        for (std::size_t i = 0; i < b.size(); ++i)
            EXPECT_TRUE(b[i] == c.system.b[i] || (std::isnan(b[i]) && std::isnan(c.system.b[i])));
    }
    // Null pointers with no rows are never read.
    double x[3] = {kUnwritten, kUnwritten, kUnwritten};
    EXPECT_FALSE(VornLinAlg::solveUsingSVDCMP(nullptr, nullptr, 0, 1e-6, x));
    EXPECT_EQ(kUnwritten, x[0]);
}

// Regular systems whose rotations a test of orthogonality to one rounding
// unit keeps disturbing each other without end; written exactly.
TEST(LeastSquares, RegularSystemsThatRoundingKeepsFromSettlingFinelyAreSolved) {
    const std::vector<System> systems = {
        {{-0x1.1a0037f8be36ap-2, 0x1.3f46228632566p-1, -0x1.22cfbf20653cp-6, 0x1.de416be9c5da3p-3,
          0x1.05decc47fd9ecp-2, 0x1.bc7045bec1f71p-4, -0x1.06829616afab6p-2, -0x1.e58419bbd9477p-2,
          0x1.8d886585364f8p-3},
         {-0x1.8f3899a42e2d4p-1, 0x1.0f11b2b561dp-3, -0x1.6d01bc7d74dd6p-1}},
        {{-0x1.271bde221e22p-1, -0x1.bfbdd8579b5ecp-3, -0x1.bf4cf3162d4ap-6, 0x1.eea592da93c4ep-2,
          -0x1.ee0beec5dd0cep-3, 0x1.628b0cda81bdbp-2},
         {-0x1.c98fe6409605p-4, -0x1.59a16e9fe3abcp-3}},
    };
    for (const System& system : systems) {
        SCOPED_TRACE(std::to_string(system.rows()) + " rows");
        const Solved s = solve(system);
        ASSERT_TRUE(s.ok);
        // Both have independent rows: A x = b, and two rows leave x in their
        // plane.
        std::vector<Vec3> rows;
        for (int i = 0; i < system.rows(); ++i) {
            rows.push_back({system.a[3 * i], system.a[3 * i + 1], system.a[3 * i + 2]});
            EXPECT_NEAR(system.b[i], dot(rows.back(), s.x), 1e-14);
        }
        // Two rows leave a line of solutions, all meeting A x = b, so the residual check can't
        // tell them apart. The shortest one has no part along the cross product n of the rows.
        // With three independent rows the solution is unique and needs no such check.
        if (rows.size() == 2) {
            const Vec3 n = {rows[0][1] * rows[1][2] - rows[0][2] * rows[1][1],
                            rows[0][2] * rows[1][0] - rows[0][0] * rows[1][2],
                            rows[0][0] * rows[1][1] - rows[0][1] * rows[1][0]};
            EXPECT_NEAR(0.0, dot(unit(n), s.x), 1e-14);
        }
    }
}

// Squares of entries near the ends of the range would overflow or underflow;
// the answer scales with the system instead.
TEST(LeastSquares, SystemsNearTheEndsOfTheRangeScaleTheirSolution) {
    // The four equations agree: x = (1, 0, 2) gives 1, 2, 3 and 4. The reference is therefore an
    // ordinary solution with no residual.
    const System base = {{1, 2, 0, 0, 1, 1, 1, 0, 1, 2, 1, 1}, {1, 2, 3, 4}};
    const Solved reference = solve(base);
    ASSERT_TRUE(reference.ok);
    // Scaling A and b must scale x by scaleB / scaleA and nothing else. This also ties the
    // tolerance to the size of the matrix: an absolute cutoff of 1e-6 would drop every singular
    // value at scale 1e-300.
    for (double scaleA : {1e-300, 1e-200, 1e-160, 1.0, 1e160, 1e200, 1e300})
        for (double scaleB : {1e-300, 1e-160, 1.0, 1e160, 1e300}) {
            const double ratio = scaleB / scaleA;
            // Skips pairs whose solution would leave the range of normal doubles or come close to
            // its ends. 1e300 over 1e-300 overflows to infinity, while 1e-300 over 1e-300 is 1 and
            // stays in, although both inputs are tiny.
            if (!(ratio > 1e-290 && ratio < 1e290)) continue;
            SCOPED_TRACE(std::to_string(scaleA) + " " + std::to_string(scaleB));
            System scaled = base;
            for (double& v : scaled.a)
                v *= scaleA;
            for (double& v : scaled.b)
                v *= scaleB;
            const Solved s = solve(scaled);
            ASSERT_TRUE(s.ok);
            // Dividing by the ratio brings the solution back to the reference's scale, so one
            // bound fits every pair.
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(reference.x[j], s.x[j] / ratio, 1e-13 * norm(reference.x));
        }
}

TEST(LeastSquares, SolvingAllocatesNothing) {
    std::vector<double> a = {1, 2, 0, 0, 1, 1, 1, 0, 1, 2, 1, 1};
    std::vector<double> b = {1, 2, 3, 4};
    double x[3];
    // Opened after the vectors are filled, so that their own allocations stay out of the count.
    const VornTest::AllocationScope scope;
    EXPECT_TRUE(VornLinAlg::solveUsingSVDCMP(a.data(), b.data(), 4, 1e-6, x));
    EXPECT_EQ(0u, scope.count());
}

// Random systems A = U S V^T of `rank` given by orthonormal U (rows x rank)
// and V (3 x rank) and singular values spread by less than 100. Built from
// the factors, A's other singular values are rounding noise, as they are in
// systems of one or two faces, a flat patch or a straight crease.
struct RandomSystem {
    System system;
    std::vector<Vec3> rowSpace;  // V's columns
    // Empty at rank 3, where x is unique and has no null-space part to check.
    std::vector<Vec3> nullSpace; // the rest of an orthonormal basis
};

// Three independent normal draws favour no direction, so the vector can be normalized to a random
// unit vector. The braces evaluate the draws from left to right, which keeps the sequence
// repeatable for a seed.
Vec3 randomVector(std::mt19937& random) {
    std::normal_distribution<double> normal;
    return {normal(random), normal(random), normal(random)};
}

// Needs rank to be at most 3 and at most rows. There are only `rows` orthonormal columns of that
// length; asked for more, the loop that builds U would keep rejecting leftovers of rounding size
// and not end.
RandomSystem randomSystem(std::mt19937& random, int rows, int rank) {
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    // V and its complement: Gram-Schmidt of three random vectors.
    std::vector<Vec3> basis;
    while (basis.size() < 3) {
        Vec3 v = randomVector(random);
        for (const Vec3& e : basis) {
            const double p = dot(v, e);
            for (int j = 0; j < 3; ++j)
                v[j] -= p * e[j];
        }
        // A short remainder means v lay almost in the span of the earlier vectors. Normalizing it
        // would magnify the rounding error and spoil the orthogonality, so another vector is
        // drawn.
        if (norm(v) > 1e-3) basis.push_back(unit(v));
    }
    // U: Gram-Schmidt of random columns of `rows` entries.
    std::normal_distribution<double> normal;
    std::vector<std::vector<double>> u;
    while (static_cast<int>(u.size()) < rank) {
        std::vector<double> c(rows);
        for (double& e : c)
            e = normal(random);
        for (const std::vector<double>& e : u) {
            double p = 0;
            for (int i = 0; i < rows; ++i)
                p += c[i] * e[i];
            for (int i = 0; i < rows; ++i)
                c[i] -= p * e[i];
        }
        double l = 0;
        for (double e : c)
            l += e * e;
        l = std::sqrt(l);
        // The same rejection as for V; the loop counts accepted columns, so a rejected one is
        // simply drawn again.
        if (l < 1e-3) continue;
        for (double& e : c)
            e /= l;
        u.push_back(c);
    }
    const double scale = std::pow(10.0, 6.0 * uniform(random) - 3.0);
    std::vector<double> sigma(rank);
    // The singular values lie between 1 and 99 times a scale from 1e-3 to 1e3. Their ratios stay
    // far above the solver's default tolerance of 1e-6, while the rounding noise of the other
    // singular values stays far below it, so the rank the solver sees is the one asked for.
    for (double& s : sigma)
        s = scale * (1.0 + 98.0 * uniform(random));

    RandomSystem r;
    r.system.a.assign(3 * rows, 0.0);
    // Sums the outer products: entry (i, j) is the sum over k of u[k][i] * sigma[k] * basis[k][j].
    // The sum accumulates, hence the zeros assigned before it.
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < rank; ++k)
                r.system.a[3 * i + j] += u[k][i] * sigma[k] * basis[k][j];
    // b is drawn independently of A, so with more rows than rank it generally has no exact
    // solution and a true least-squares residual remains.
    const double scaleB = std::pow(10.0, 6.0 * uniform(random) - 3.0);
    for (int i = 0; i < rows; ++i)
        r.system.b.push_back(scaleB * normal(random));
    // The first `rank` basis vectors went into A; the others are orthogonal to its rows and span
    // its null space.
    r.rowSpace.assign(basis.begin(), basis.begin() + rank);
    r.nullSpace.assign(basis.begin() + rank, basis.end());
    return r;
}

// x solves the normal equations A^T (A x - b) = 0 and has no part in A's
// null space, both to 1e-12 of the scale: the minimum-norm least-squares
// solution.
::testing::AssertionResult minimumNormLeastSquares(const RandomSystem& r, const Vec3& x) {
    const System& s = r.system;
    double normA = 0, normB = 0;
    for (double v : s.a)
        normA += v * v;
    for (double v : s.b)
        normB += v * v;
    normA = std::sqrt(normA);
    normB = std::sqrt(normB);
    Vec3 normal = {0, 0, 0};
    for (int i = 0; i < s.rows(); ++i) {
        const Vec3 row = {s.a[3 * i], s.a[3 * i + 1], s.a[3 * i + 2]};
        const double residual = dot(row, x) - s.b[i];
        for (int j = 0; j < 3; ++j)
            normal[j] += row[j] * residual;
    }
    // An upper bound for the size of A^T (A x - b), with Frobenius norms for A. Dividing by it
    // makes the check independent of the scales drawn for A and b.
    const double scale = normA * (normA * norm(x) + normB);
    // Negated like the test in near(), so a NaN solution is reported as a failure.
    if (!(norm(normal) <= 1e-12 * scale))
        return ::testing::AssertionFailure() << "normal equations off by " << norm(normal) / scale;
    for (const Vec3& n : r.nullSpace)
        if (!(std::fabs(dot(n, x)) <= 1e-12 * norm(x)))
            return ::testing::AssertionFailure()
                   << "null-space part " << std::fabs(dot(n, x)) / norm(x);
    return ::testing::AssertionSuccess();
}

TEST(LeastSquares, RandomSystemsOfFullAndDeficientRankGiveTheMinimumNormSolution) {
    std::mt19937 random(12);
    const std::size_t runs = VornTest::runLength(20000, 400);
    for (std::size_t run = 0; run < runs; ++run) {
        const int rows = 1 + static_cast<int>(run % 8);
        // Full rank, then rank 1 and 2 where the rows allow more.
        const int fullRank = std::min(rows, 3);
        // The row count changes with each run and the rank with each block of eight. Run 10 has 3
        // rows and rank 1 + 1 % 3 = 2; run 18 has 3 rows and rank 3. The first 24 runs meet every
        // possible pair of row count and rank.
        const int rank = 1 + static_cast<int>((run / 8) % fullRank);
        const RandomSystem r = randomSystem(random, rows, rank);
        const Solved s = solve(r.system);
        SCOPED_TRACE("run " + std::to_string(run) + ": " + std::to_string(rows) + " rows, rank " +
                     std::to_string(rank));
        ASSERT_TRUE(s.ok);
        ASSERT_TRUE(s.rightSideKept);
        ASSERT_TRUE(minimumNormLeastSquares(r, s.x));
    }
}

// Rows of one or two unit normals repeated with rounding-sized differences:
// the flat patch and the straight crease of a surface.
TEST(LeastSquares, NearlyParallelUnitRowsAreSolvedWithoutFailing) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> tiny(-1e-14, 1e-14);
    const std::size_t runs = VornTest::runLength(5000, 100);
    for (std::size_t run = 0; run < runs; ++run) {
        const int rows = 2 + static_cast<int>(run % 7);
        // Alternates between one and two directions. There are at least two rows, so with two
        // directions both normals occur.
        const int directions = 1 + static_cast<int>(run % 2);
        std::vector<Vec3> normals;
        for (int k = 0; k < directions; ++k)
            normals.push_back(unit(randomVector(random)));
        System system;
        for (int i = 0; i < rows; ++i) {
            Vec3 row = normals[i % directions];
            // The noise gives the matrix extra singular values of about 1e-14, which the default
            // tolerance must drop. Dividing by them would add large arbitrary parts to x.
            for (double& e : row)
                e += tiny(random);
            row = unit(row);
            system.a.insert(system.a.end(), row.begin(), row.end());
            system.b.push_back(1.0);
        }
        const Solved s = solve(system);
        SCOPED_TRACE("run " + std::to_string(run));
        ASSERT_TRUE(s.ok);
        // One direction n: x = n; two: the x with n1 . x = n2 . x = 1 in
        // their plane.
        if (directions == 1) {
            EXPECT_TRUE(near(normals[0], s.x, 1e-9));
        } else {
            const double c = dot(normals[0], normals[1]);
            // For x = k (n1 + n2), n1 . x = k (1 + c), which is 1 for this k, and n2 . x is the
            // same by symmetry. With c = 0.5, k is 2/3.
            const double k = 1.0 / (1.0 + c);
            const Vec3 expected = {k * (normals[0][0] + normals[1][0]),
                                   k * (normals[0][1] + normals[1][1]),
                                   k * (normals[0][2] + normals[1][2])};
            // Near c = 1 or -1 the normals almost coincide up to sign, and the small second
            // singular value magnifies the noise in the rows, or may be dropped. There only the
            // success of the solve is required, not its value.
            if (std::fabs(c) < 0.9) {
                EXPECT_TRUE(near(expected, s.x, 1e-9));
            }
        }
    }
}

} // namespace
