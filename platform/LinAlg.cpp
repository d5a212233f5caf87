/*
 * Inverts a matrix by row operations done on two arrays in step: what turns a into an upper
 * triangle U is repeated on ainv, which starts as the identity. Back substitution then works on
 * ainv alone and only reads U from a. The failure paths overwrite the whole of ainv with NaN, so
 * no half-built inverse is left behind.
 */
#include "platform/LinAlg.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

namespace VornLinAlg {

namespace {

void fillNaN(double* ainv, std::size_t count) noexcept {
    for (std::size_t i = 0; i < count; ++i)
        ainv[i] = std::numeric_limits<double>::quiet_NaN();
}

void swapRows(double* m, std::size_t n, std::size_t r, std::size_t s) noexcept {
    for (std::size_t j = 0; j < n; ++j)
        std::swap(m[r * n + j], m[s * n + j]);
}

} // namespace

void luinv(double* a, double* ainv, int order) noexcept {
    if (order <= 0) return;
    const std::size_t n = static_cast<std::size_t>(order);
    const std::size_t count = n * n;
    for (std::size_t i = 0; i < count; ++i) {
        if (!std::isfinite(a[i])) {
            fillNaN(ainv, count);
            return;
        }
    }
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            ainv[i * n + j] = i == j ? 1.0 : 0.0;

    // Forward elimination: a becomes U, ainv becomes L^-1 P.
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t pivot = k;
        double largest = std::fabs(a[k * n + k]);
        for (std::size_t i = k + 1; i < n; ++i) {
            const double candidate = std::fabs(a[i * n + k]);
            // The strict comparison keeps the upper row on a tie, so equal candidates cause no
            // exchange.
            if (candidate > largest) {
                largest = candidate;
                pivot = i;
            }
        }
        // Earlier row updates can overflow, so the pivot may be infinite or NaN although the input
        // was finite.
        if (largest == 0.0 || !std::isfinite(largest)) {
            fillNaN(ainv, count);
            return;
        }
        if (pivot != k) {
            swapRows(a, n, k, pivot);
            swapRows(ainv, n, k, pivot);
        }
        const double diagonal = a[k * n + k];
        for (std::size_t i = k + 1; i < n; ++i) {
            const double factor = a[i * n + k] / diagonal;
            if (factor == 0.0) continue;
            a[i * n + k] = 0.0;
            for (std::size_t j = k + 1; j < n; ++j)
                a[i * n + j] -= factor * a[k * n + j];
            // The full width is needed here: row exchanges can put the ones of ainv in any column.
            for (std::size_t j = 0; j < n; ++j)
                ainv[i * n + j] -= factor * ainv[k * n + j];
        }
    }

    // Back substitution, row by row from the bottom.
    for (std::size_t k = n; k-- > 0;) {
        // Rows below k are already rows of the inverse. For U = (2 1; 0 4) and ainv the identity,
        // row 1 becomes (0, 0.25), then row 0 becomes ((1, 0) - 1 * (0, 0.25)) / 2 = (0.5,
        // -0.125).
        for (std::size_t i = k + 1; i < n; ++i) {
            const double factor = a[k * n + i];
            if (factor == 0.0) continue;
            for (std::size_t j = 0; j < n; ++j)
                ainv[k * n + j] -= factor * ainv[i * n + j];
        }
        const double diagonal = a[k * n + k];
        for (std::size_t j = 0; j < n; ++j)
            ainv[k * n + j] /= diagonal;
    }

    for (std::size_t i = 0; i < count; ++i) {
        if (!std::isfinite(ainv[i])) {
            fillNaN(ainv, count);
            return;
        }
    }
}

} // namespace VornLinAlg
