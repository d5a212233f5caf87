#ifndef VORNCORE_GEOMETRY_VECTOR_H
#define VORNCORE_GEOMETRY_VECTOR_H

#include "platform/Config.h"

// A point or vector of Dim components of type T; only three doubles are used.
template <int Dim, class T> class Vector;

template <class T> class VORNCORE_API Vector<3, T> {
public:
    constexpr Vector() noexcept = default;
    constexpr Vector(T x_, T y_, T z_) noexcept : x(x_), y(y_), z(z_) {}

    T x = T();
    T y = T();
    T z = T();
};

#endif
