#ifndef VORNCORE_GEOMETRY_TETRAHEDRONSUM_H
#define VORNCORE_GEOMETRY_TETRAHEDRONSUM_H

#include "geometry/TetrahedronPyramidMeasures.h"
#include "geometry/Vector.h"
#include "platform/Config.h"

namespace VornCore {

// The volume-weighted centroid of a cell split into tetrahedra, summed in the
// order the tetrahedra are given: the first sets volume = vol and
// W = cen * vol, each further one adds vol and cen * vol, with vol and cen
// the tetrahedron's tetrahedronVolume and tetrahedronCentroid. A sum begun
// empty starts from volume 0 and W = (0, 0, 0) and adds every tetrahedron.
class VORNCORE_API TetrahedronSum {
public:
    TetrahedronSum() noexcept : _volume(0.0), _weighted() {}
    TetrahedronSum(const Vector<3, double>& a, const Vector<3, double>& b,
                   const Vector<3, double>& c, const Vector<3, double>& d) noexcept
        : _volume(tetrahedronVolume(a, b, c, d)),
          _weighted(tetrahedronCentroid(a, b, c, d) * _volume) {}

    void add(const Vector<3, double>& a, const Vector<3, double>& b, const Vector<3, double>& c,
             const Vector<3, double>& d) noexcept {
        const double v = tetrahedronVolume(a, b, c, d);
        _volume = _volume + v;
        _weighted += tetrahedronCentroid(a, b, c, d) * v;
    }

    double volume() const noexcept { return _volume; }

    // Whether the centroid is the vertex average instead: minVolume above the
    // signed volume (strictly; a NaN never is), or a volume of exactly 0,
    // whose weighted centroid would divide by zero.
    bool fallsBack(double minVolume) const noexcept {
        return minVolume > _volume || _volume == 0.0;
    }

    // W * (1.0 / volume): one division, three multiplications.
    Vector<3, double> weightedCentroid() const noexcept {
        const double r = 1.0 / _volume;
        return _weighted * r;
    }

private:
    double _volume;
    Vector<3, double> _weighted;
};

} // namespace VornCore

#endif
