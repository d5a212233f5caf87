#ifndef VORNCORE_GEOMETRY_VECTOR_H
#define VORNCORE_GEOMETRY_VECTOR_H

#include "platform/Config.h"

#include <algorithm>
#include <cmath>
#include <limits>

// A point or vector of Dim components of type T; only three doubles are used.
//
// A plain value: no identity, no heap memory. Every operation evaluates its
// formula in the order written (sums run x, y, z), so that results are
// reproducible to the bit on one platform; the geometry's sign conventions
// rest on the operand order of `cross`.
template <int Dim, class T> class Vector;

template <class T> class VORNCORE_API Vector<3, T> {
public:
    constexpr Vector() noexcept = default;
    constexpr Vector(T x_, T y_, T z_) noexcept : x(x_), y(y_), z(z_) {}

    // Component i: 0 is x, 1 is y, 2 is z. Unchecked: i must be 0, 1 or 2.
    T& operator[](int i) noexcept {
        VORNCORE_ASSERT(i >= 0 && i < 3, "a vector has the components 0, 1 and 2");
        return i == 0 ? x : (i == 1 ? y : z);
    }
    const T& operator[](int i) const noexcept {
        VORNCORE_ASSERT(i >= 0 && i < 3, "a vector has the components 0, 1 and 2");
        return i == 0 ? x : (i == 1 ? y : z);
    }

    Vector operator+(const Vector& w) const noexcept { return Vector(x + w.x, y + w.y, z + w.z); }
    Vector operator-(const Vector& w) const noexcept { return Vector(x - w.x, y - w.y, z - w.z); }
    // Each component multiplied by s.
    Vector operator*(T s) const noexcept { return Vector(x * s, y * s, z * s); }
    Vector& operator+=(const Vector& w) noexcept {
        x = x + w.x;
        y = y + w.y;
        z = z + w.z;
        return *this;
    }
    Vector& operator-=(const Vector& w) noexcept {
        x = x - w.x;
        y = y - w.y;
        z = z - w.z;
        return *this;
    }

    // x w.x + y w.y + z w.z, summed in this order.
    T dot(const Vector& w) const noexcept { return x * w.x + y * w.y + z * w.z; }
    // (y w.z - z w.y, z w.x - x w.z, x w.y - y w.x): right-handed.
    Vector cross(const Vector& w) const noexcept {
        return Vector(y * w.z - z * w.y, z * w.x - x * w.z, x * w.y - y * w.x);
    }

    // The length, scaled by the largest |component| first so that the squares
    // neither overflow nor underflow near the limits of the range. NaN when a
    // component is NaN.
    T magnitude() const noexcept {
        const T largest = std::max(x, std::max(y, z));
        const T smallest = std::min(x, std::min(y, z));
        const T s = std::max(std::fabs(largest), std::fabs(smallest));
        if (s == T(0)) {
            // max and min pass over a NaN, so s is 0 also for (0, NaN, 0):
            // such a vector has no length, not the length 0.
            if (std::isnan(x) || std::isnan(y) || std::isnan(z))
                return std::numeric_limits<T>::quiet_NaN();
            return T(0);
        }
        const T a = x / s;
        const T b = y / s;
        const T c = z / s;
        return s * std::sqrt(a * a + b * b + c * c);
    }

    // Scales to unit length in place and returns the length before. The
    // length is computed without scaling: a vector whose squares all
    // underflow, such as (1e-200, 0, 0), becomes (0, 0, 0) and gives 0.
    T normalize() noexcept {
        const T length = std::sqrt(x * x + y * y + z * z);
        if (length == T(0)) {
            x = T(0);
            y = T(0);
            z = T(0);
            return T(0);
        }
        x = x / length;
        y = y / length;
        z = z / length;
        return length;
    }

    T x = T();
    T y = T();
    T z = T();
};

#endif
