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

// Least-squares solution of A x = b for the rows x 3 row-major matrix A
// (`matrix`) and the `rows` doubles b (`rightSide`), written as three doubles
// to `solution`. With A = U S V^T it is x = sum over the singular values
// s_k > tolerance * s_max (and s_k > 0) of (u_k . b / s_k) v_k: the
// minimum-norm least-squares solution, the singular values up to tolerance
// times the largest taken as zero, so a rank-deficient A (one or two rows,
// rows all parallel or in one plane) has an answer too. An all-zero A gives
// (0, 0, 0).
//
// - Returns true when the solution was written; false, writing nothing, when
//   rows <= 0, the tolerance is NaN, an entry of A or b is not finite, the
//   solution would not be finite, or the decomposition did not converge
//   within its sweep cap.
// - b is not changed; A serves as work space, its contents afterwards
//   unspecified (also after false).
// - One-sided Jacobi rotations of A's three columns in place, after scaling A
//   and b by powers of two (exact) so that their largest entries lie in
//   [0.5, 1): systems near either end of the range solve as well as any
//   other. Nothing is allocated. Never throws.
VORNCORE_API bool solveUsingSVDCMP(double* matrix, double* rightSide, int rows, double tolerance,
                                   double* solution) noexcept;

} // namespace VornLinAlg

#endif
