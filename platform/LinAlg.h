#ifndef VORNCORE_PLATFORM_LINALG_H
#define VORNCORE_PLATFORM_LINALG_H

#include "platform/Config.h"

namespace VornLinAlg {

// Inverse of the n x n row-major matrix `a` into `ainv` (row-major, n * n
// doubles, not overlapping `a`). `a` is used as scratch and left overwritten.
// Gaussian elimination with partial pivoting and row exchanges done in place,
// so nothing is allocated and any n works; matrices whose entries and inverse
// are small integers (the identity, quarter turns, integer shifts) invert
// exactly. When `a` holds a non-finite element, a pivot is exactly 0 or the
// result is not finite, every element of `ainv` is a quiet NaN; a matrix
// singular only up to rounding yields a finite (large) answer. n <= 0 writes
// nothing. Never throws.
VORNCORE_API void luinv(double* a, double* ainv, int n) noexcept;

} // namespace VornLinAlg

#endif
