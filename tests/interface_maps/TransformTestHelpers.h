#ifndef VORNCORE_TESTS_INTERFACE_MAPS_TRANSFORMTESTHELPERS_H
#define VORNCORE_TESTS_INTERFACE_MAPS_TRANSFORMTESTHELPERS_H

// Shared by the interface-map tests: rigid transforms, points, and the
// message of a failure.

#include "interface_maps/TransformTable.h"
#include "interface_maps/TransformationMatrix.h"
#include "platform/Exception.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace MapTest {

using VornCore::TransformTable;

// The what() of the Vorn::Exception f throws, or a note that it threw none.
template <class F> std::string messageOf(F&& f) {
    try {
        f();
    } catch (const Vorn::Exception& e) {
        return e.what();
    }
    return "(no exception)";
}

inline TransformationMatrix translation(double x, double y, double z) {
    TransformationMatrix m = TransformationMatrix::identity();
    m(0, 3) = x;
    m(1, 3) = y;
    m(2, 3) = z;
    return m;
}

// A quarter turn about z: x goes to y.
inline TransformationMatrix quarterTurnZ() {
    TransformationMatrix m = TransformationMatrix::identity();
    m(0, 0) = 0;
    m(0, 1) = -1;
    m(1, 0) = 1;
    m(1, 1) = 0;
    return m;
}

// Rotation by `angle` about the unit axis (ux, uy, uz), then a shift.
inline TransformationMatrix rigid(double ux, double uy, double uz, double angle, double tx,
                                  double ty, double tz) {
    const double c = std::cos(angle), s = std::sin(angle), k = 1 - c;
    const double e[16] = {c + ux * ux * k,
                          ux * uy * k - uz * s,
                          ux * uz * k + uy * s,
                          tx,
                          uy * ux * k + uz * s,
                          c + uy * uy * k,
                          uy * uz * k - ux * s,
                          ty,
                          uz * ux * k - uy * s,
                          uz * uy * k + ux * s,
                          c + uz * uz * k,
                          tz,
                          0,
                          0,
                          0,
                          1};
    return TransformationMatrix(e);
}

struct Point {
    double x, y, z;
};

inline Point apply(const TransformationMatrix& m, Point p) {
    return Point{m(0, 3) + m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2) * p.z,
                 m(1, 3) + m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2) * p.z,
                 m(2, 3) + m(2, 0) * p.x + m(2, 1) * p.y + m(2, 2) * p.z};
}

// The matrix of a signed index, the identity for 0.
inline TransformationMatrix matrixOf(const TransformTable& table, int32_t index) {
    return index == 0 ? TransformationMatrix::identity() : table.at(index);
}

} // namespace MapTest

#endif
