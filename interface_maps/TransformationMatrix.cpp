#include "interface_maps/TransformationMatrix.h"

#include "platform/LinAlg.h"

#include <cmath>

TransformationMatrix::TransformationMatrix() noexcept : _elements() {}

TransformationMatrix::TransformationMatrix(const double (&elements)[16]) noexcept {
    for (int i = 0; i < 16; ++i)
        _elements[i] = elements[i];
}

TransformationMatrix TransformationMatrix::identity() noexcept {
    TransformationMatrix m;
    for (int i = 0; i < 4; ++i)
        m(i, i) = 1.0;
    return m;
}

TransformationMatrix TransformationMatrix::inverse() const noexcept {
    double scratch[16];
    for (int i = 0; i < 16; ++i)
        scratch[i] = _elements[i];
    TransformationMatrix result;
    VornLinAlg::luinv(scratch, result._elements, 4);
    return result;
}

bool TransformationMatrix::isEqual(const TransformationMatrix& other,
                                   double tolerance) const noexcept {
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(_elements[i] - other._elements[i]) <= tolerance)) return false;
    return true;
}

TransformationMatrix operator*(const TransformationMatrix& a,
                               const TransformationMatrix& b) noexcept {
    TransformationMatrix c;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += a(i, k) * b(k, j);
            c(i, j) = sum;
        }
    }
    return c;
}
