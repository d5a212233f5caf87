#include "platform/LinAlg.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace VornLinAlg {

namespace {

constexpr std::size_t kColumns = 3;
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
// Three columns converge in a handful of sweeps; the cap only stops a
// decomposition that rounding keeps from settling.
constexpr int kSweepCap = 40;

bool allFinite(const double* values, std::size_t count) noexcept {
    for (std::size_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

double largestMagnitude(const double* values, std::size_t count) noexcept {
    double largest = 0.0;
    for (std::size_t i = 0; i < count; ++i)
        largest = std::fmax(largest, std::fabs(values[i]));
    return largest;
}

// The exponent e with largest * 2^-e in [0.5, 1); largest must be above 0.
int binaryExponent(double largest) noexcept {
    int exponent = 0;
    static_cast<void>(std::frexp(largest, &exponent));
    return exponent;
}

// Sum over the rows of a[i][p] * a[i][q].
double columnDot(const double* a, std::size_t rows, std::size_t p, std::size_t q) noexcept {
    double sum = 0.0;
    for (std::size_t i = 0; i < rows; ++i)
        sum += a[i * kColumns + p] * a[i * kColumns + q];
    return sum;
}

// Columns p and q of the rows x 3 matrix m become c m_p - s m_q and
// s m_p + c m_q.
void rotateColumns(double* m, std::size_t rows, std::size_t p, std::size_t q, double c,
                   double s) noexcept {
    for (std::size_t i = 0; i < rows; ++i) {
        double& mp = m[i * kColumns + p];
        double& mq = m[i * kColumns + q];
        const double oldP = mp;
        const double oldQ = mq;
        mp = c * oldP - s * oldQ;
        mq = s * oldP + c * oldQ;
    }
}

// Rotates the columns of a (rows x 3) and v (3 x 3) until every pair of
// columns of a is orthogonal to rounding; then a = U S and v = V. A column
// whose squared norm is below eps^2 times the squared Frobenius norm is
// rounding noise of a dependent column: no relative test of it would pass,
// so it counts as done. False when a sweep cap is reached.
bool orthogonalizeColumns(double* a, std::size_t rows, double* v) noexcept {
    double frobenius = 0.0;
    for (std::size_t k = 0; k < kColumns; ++k)
        frobenius += columnDot(a, rows, k, k);
    const double negligible = kEpsilon * kEpsilon * frobenius;
    // A dot product of n terms is exact to about n eps of the product of the
    // two norms; a finer test could fail forever.
    const double orthogonal = kEpsilon * static_cast<double>(rows < 4 ? 4 : rows);

    for (int sweep = 0; sweep < kSweepCap; ++sweep) {
        bool rotated = false;
        for (std::size_t p = 0; p + 1 < kColumns; ++p) {
            for (std::size_t q = p + 1; q < kColumns; ++q) {
                const double alpha = columnDot(a, rows, p, p);
                const double beta = columnDot(a, rows, q, q);
                if (alpha < negligible || beta < negligible) continue;
                const double gamma = columnDot(a, rows, p, q);
                if (std::fabs(gamma) <= orthogonal * std::sqrt(alpha) * std::sqrt(beta)) continue;
                // The rotation that makes the two columns orthogonal, its
                // tangent the smaller root of t^2 + 2 zeta t - 1 = 0.
                const double zeta = (beta - alpha) / (2.0 * gamma);
                const double t =
                    std::copysign(1.0, zeta) / (std::fabs(zeta) + std::hypot(1.0, zeta));
                const double c = 1.0 / std::sqrt(1.0 + t * t);
                const double s = c * t;
                rotateColumns(a, rows, p, q, c, s);
                rotateColumns(v, kColumns, p, q, c, s);
                rotated = true;
            }
        }
        if (!rotated) return true;
    }
    return false;
}

void writeSolution(double* solution, const double (&x)[kColumns]) noexcept {
    for (std::size_t j = 0; j < kColumns; ++j)
        solution[j] = x[j];
}

} // namespace

bool solveUsingSVDCMP(double* matrix, double* rightSide, int rowCount, double tolerance,
                      double* solution) noexcept {
    if (rowCount <= 0 || std::isnan(tolerance)) return false;
    const std::size_t rows = static_cast<std::size_t>(rowCount);
    const std::size_t entries = rows * kColumns;
    if (!allFinite(matrix, entries) || !allFinite(rightSide, rows)) return false;

    const double largestA = largestMagnitude(matrix, entries);
    const double largestB = largestMagnitude(rightSide, rows);
    // Ax = 0 and a zero A both have the minimum-norm solution 0.
    if (largestA == 0.0 || largestB == 0.0) {
        const double zero[kColumns] = {0.0, 0.0, 0.0};
        writeSolution(solution, zero);
        return true;
    }

    // A = 2^ea A' and b = 2^eb b' with the largest entries of A' and b' in
    // [0.5, 1), so that x = 2^(eb - ea) x' with A' x' = b'. Scaling by a
    // power of two is exact.
    const int exponentA = binaryExponent(largestA);
    const int exponentB = binaryExponent(largestB);
    for (std::size_t i = 0; i < entries; ++i)
        matrix[i] = std::ldexp(matrix[i], -exponentA);

    double v[kColumns * kColumns] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
    if (!orthogonalizeColumns(matrix, rows, v)) return false;

    // Column k of A' is now u_k s_k.
    double sigma[kColumns];
    double largestSigma = 0.0;
    for (std::size_t k = 0; k < kColumns; ++k) {
        sigma[k] = std::sqrt(columnDot(matrix, rows, k, k));
        largestSigma = std::fmax(largestSigma, sigma[k]);
    }
    const double threshold = tolerance * largestSigma;
    double x[kColumns] = {0.0, 0.0, 0.0};
    for (std::size_t k = 0; k < kColumns; ++k) {
        if (!(sigma[k] > 0.0 && sigma[k] > threshold)) continue;
        double projection = 0.0;
        for (std::size_t i = 0; i < rows; ++i)
            projection += matrix[i * kColumns + k] * std::ldexp(rightSide[i], -exponentB);
        const double coefficient = projection / sigma[k] / sigma[k];
        for (std::size_t j = 0; j < kColumns; ++j)
            x[j] += coefficient * v[j * kColumns + k];
    }
    for (std::size_t j = 0; j < kColumns; ++j)
        x[j] = std::ldexp(x[j], exponentB - exponentA);
    if (!allFinite(x, kColumns)) return false;
    writeSolution(solution, x);
    return true;
}

} // namespace VornLinAlg
