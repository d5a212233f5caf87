#ifndef VORNCORE_INTERFACE_MAPS_TRANSFORMATIONMATRIX_H
#define VORNCORE_INTERFACE_MAPS_TRANSFORMATIONMATRIX_H

#include "platform/Config.h"

// A rigid transformation as 4x4 doubles, row-major: element (r, c) at 4r + c.
// Points are column vectors, so p maps to M (p.x, p.y, p.z, 1): the upper-left
// 3x3 block rotates, rows 0 to 2 of column 3 translate. Matrices read from a
// file have row 3 = (0, 0, 0, 1); nothing else relies on row 3.
class VORNCORE_API TransformationMatrix {
public:
    // All zeros.
    TransformationMatrix() noexcept;
    // From 16 row-major elements.
    explicit TransformationMatrix(const double (&elements)[16]) noexcept;

    static TransformationMatrix identity() noexcept;

    // Unchecked: r and c lie in 0..3.
    double& operator()(int r, int c) noexcept {
        VORNCORE_ASSERT(r >= 0 && r < 4 && c >= 0 && c < 4, "matrix element out of range");
        return _elements[4 * r + c];
    }
    double operator()(int r, int c) const noexcept {
        VORNCORE_ASSERT(r >= 0 && r < 4 && c >= 0 && c < 4, "matrix element out of range");
        return _elements[4 * r + c];
    }
    double* data() noexcept { return _elements; }
    const double* data() const noexcept { return _elements; }

    // Through VornLinAlg::luinv on a scratch copy: exact for quarter turns
    // and integer shifts, all NaN for an exactly singular matrix.
    TransformationMatrix inverse() const noexcept;

    // Every element within `tolerance` (inclusive) of the other's.
    bool isEqual(const TransformationMatrix& other, double tolerance) const noexcept;

private:
    double _elements[16];
};

// C(i, j) = sum over k of A(i, k) B(k, j), accumulated in k order 0 to 3: the
// product applies B first, then A.
VORNCORE_API TransformationMatrix operator*(const TransformationMatrix& a,
                                            const TransformationMatrix& b) noexcept;

#endif
