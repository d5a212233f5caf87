/*
 * Computes the signed volume and centroid of a four-sided pyramid by fanning its base around the
 * average of the base points. The volume alone takes one summed area vector, while the centroid
 * path accumulates four tetrahedra in a TetrahedronSum.
 */
#include "geometry/TetrahedronPyramidMeasures.h"

#include "geometry/TetrahedronSum.h"
#include "geometry/TrianglePrimitives.h"

namespace VornCore {

namespace {

Vector<3, double> baseCentre(const Vector<3, double>& p0, const Vector<3, double>& p1,
                             const Vector<3, double>& p2, const Vector<3, double>& p3) noexcept {
    return (p1 + p0 + p2 + p3) * 0.25;
}

} // namespace

double pyramidVolume(const Vector<3, double>& p0, const Vector<3, double>& p1,
                     const Vector<3, double>& p2, const Vector<3, double>& p3,
                     const Vector<3, double>& p4) noexcept {
    const Vector<3, double> c = baseCentre(p0, p1, p2, p3);
    // The four fan triangles share c, so c - p4 serves as the height vector for all of them. With
    // a unit square base and the apex at height 1, area is (0, 0, -1) and c - p4 has z = -1, which
    // gives 1 / 3.
    const Vector<3, double> area = triangleArea(p3, c, p0) + triangleArea(p2, c, p3) +
                                   triangleArea(p1, c, p2) + triangleArea(p0, c, p1);
    return area.dot(c - p4) / 3.0;
}

void pyramidVolumeCentroid(const Vector<3, double>& p0, const Vector<3, double>& p1,
                           const Vector<3, double>& p2, const Vector<3, double>& p3,
                           const Vector<3, double>& p4, double& volume, Vector<3, double>& centroid,
                           double minVolume) noexcept {
    const Vector<3, double> c = baseCentre(p0, p1, p2, p3);
    TetrahedronSum sum(p0, c, p3, p4);
    sum.add(p3, c, p2, p4);
    sum.add(p2, c, p1, p4);
    sum.add(p1, c, p0, p4);
    // Only the chosen branch is evaluated, so a zero volume never reaches the reciprocal in
    // weightedCentroid. A minVolume of 0 also sends an inverted pyramid of volume -1/3 to the
    // vertex average.
    const Vector<3, double> m =
        sum.fallsBack(minVolume) ? (p0 + p1 + p2 + p3 + p4) * 0.2 : sum.weightedCentroid();
    volume = sum.volume();
    centroid = m;
}

Vector<3, double> pyramidCentroid(const Vector<3, double>& p0, const Vector<3, double>& p1,
                                  const Vector<3, double>& p2, const Vector<3, double>& p3,
                                  const Vector<3, double>& p4, double minVolume) noexcept {
    double volume;
    Vector<3, double> centroid;
    pyramidVolumeCentroid(p0, p1, p2, p3, p4, volume, centroid, minVolume);
    return centroid;
}

} // namespace VornCore
