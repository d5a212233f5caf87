/*
 * Measures prisms and hexahedra given by their corner points. A cell is cut into tetrahedra that
 * share one corner as apex, p5 for the prism and p7 for the hexahedron, with quadrilateral faces
 * split into triangles around their mean point so that warped faces are handled too. The volume
 * functions add up face terms, while the centroid functions collect the same pieces in a
 * TetrahedronSum and choose between its weighted centroid and the plain corner mean.
 */
#include "geometry/PrismHexahedronMeasures.h"

#include "geometry/TetrahedronPyramidMeasures.h"
#include "geometry/TetrahedronSum.h"
#include "geometry/TrianglePrimitives.h"

namespace VornCore {

namespace {

using Point = Vector<3, double>;

// A face term of the volume: (A . (C - apex)) / 3.
double faceTerm(const Point& area, const Point& centre, const Point& apex) noexcept {
    return area.dot(centre - apex) / 3.0;
}

// The centre of a hexahedron face, its points summed in traversal order.
Point faceCentre(const Point& a, const Point& b, const Point& c, const Point& d) noexcept {
    return (a + b + c + d) * 0.25;
}

// The volume term of a face a, b, c, d with centre `centre` none of whose
// edges touches the apex: all four edges, in traversal order.
inline double fullFaceTerm(const Point& a, const Point& b, const Point& c, const Point& d,
                           const Point& centre, const Point& apex) noexcept {
    return faceTerm(triangleArea(b, centre, a) + triangleArea(c, centre, b) +
                        triangleArea(d, centre, c) + triangleArea(a, centre, d),
                    centre, apex);
}

// The same face's four tetrahedra, in traversal order.
inline void addFullFace(TetrahedronSum& sum, const Point& a, const Point& b, const Point& c,
                        const Point& d, const Point& centre, const Point& apex) noexcept {
    // The order start, centre, end, apex has the same sense as p0, p1, p2, p5 in the prism, so the
    // pieces of a regular cell add up instead of cancelling.
    sum.add(a, centre, b, apex);
    sum.add(b, centre, c, apex);
    sum.add(c, centre, d, apex);
    sum.add(d, centre, a, apex);
}

} // namespace

double prismVolume(const Point& p0, const Point& p1, const Point& p2, const Point& p3,
                   const Point& p4, const Point& p5) noexcept {
    // Another order of addition can change the last bits; prismVolumeCentroid uses the same one.
    const Point c1 = (p1 + p0 + p4 + p3) * 0.25;
    const Point c2 = (p3 + p0 + p5 + p2) * 0.25;
    const Point c3 = (p2 + p1 + p5 + p4) * 0.25;
    // The base is a single tetrahedron, and the triangle p3, p4, p5 holds the apex, so it adds
    // nothing and is left out. For height 1 and a base with unit legs meeting at p0, the four
    // terms are 1/6 + 1/3 + 0 + 0 = 0.5.
    double volume = tetrahedronVolume(p0, p1, p2, p5);
    volume = volume + fullFaceTerm(p0, p1, p4, p3, c1, p5);
    // The edges that end in p5 are omitted: their triangles with c2 contain the apex, so their
    // area vectors are perpendicular to c2 - p5. The two kept triangles add zero on a flat face
    // but can count on a warped one.
    volume = volume + faceTerm(triangleArea(p3, c2, p0) + triangleArea(p0, c2, p2), c2, p5);
    volume = volume + faceTerm(triangleArea(p2, c3, p1) + triangleArea(p1, c3, p4), c3, p5);
    return volume;
}

void prismVolumeCentroid(const Point& p0, const Point& p1, const Point& p2, const Point& p3,
                         const Point& p4, const Point& p5, double& volume, Point& centroid,
                         double minVolume) noexcept {
    const Point c1 = (p1 + p0 + p4 + p3) * 0.25;
    const Point c2 = (p3 + p0 + p5 + p2) * 0.25;
    const Point c3 = (p2 + p1 + p5 + p4) * 0.25;
    TetrahedronSum sum(p0, p1, p2, p5);
    addFullFace(sum, p0, p1, p4, p3, c1, p5);
    sum.add(p0, c2, p3, p5);
    sum.add(p2, c2, p0, p5);
    sum.add(p1, c3, p2, p5);
    sum.add(p4, c3, p1, p5);
    const Point m = sum.fallsBack(minVolume) ? (p0 + p1 + p2 + p3 + p4 + p5) * 0.16666666666666666
                                             : sum.weightedCentroid();
    // The corners are references, so writing the outputs last lets centroid refer to one of them.
    volume = sum.volume();
    centroid = m;
}

Point prismCentroid(const Point& p0, const Point& p1, const Point& p2, const Point& p3,
                    const Point& p4, const Point& p5, double minVolume) noexcept {
    double volume;
    Point centroid;
    prismVolumeCentroid(p0, p1, p2, p3, p4, p5, volume, centroid, minVolume);
    return centroid;
}

double hexahedronVolume(const Point& p0, const Point& p1, const Point& p2, const Point& p3,
                        const Point& p4, const Point& p5, const Point& p6,
                        const Point& p7) noexcept {
    double volume = 0.0;
    // The three faces that avoid p7 use all four edges; the three through p7 drop the two edges
    // meeting there. In a unit cube the first kind adds 1/3 each and the second 0.
    volume = volume + fullFaceTerm(p0, p3, p2, p1, faceCentre(p0, p3, p2, p1), p7);
    {
        const Point c = faceCentre(p4, p5, p6, p7);
        volume = volume + faceTerm(triangleArea(p5, c, p4) + triangleArea(p6, c, p5), c, p7);
    }
    volume = volume + fullFaceTerm(p0, p1, p5, p4, faceCentre(p0, p1, p5, p4), p7);
    {
        const Point c = faceCentre(p2, p3, p7, p6);
        volume = volume + faceTerm(triangleArea(p3, c, p2) + triangleArea(p2, c, p6), c, p7);
    }
    {
        const Point c = faceCentre(p0, p4, p7, p3);
        volume = volume + faceTerm(triangleArea(p4, c, p0) + triangleArea(p0, c, p3), c, p7);
    }
    volume = volume + fullFaceTerm(p1, p2, p6, p5, faceCentre(p1, p2, p6, p5), p7);
    return volume;
}

void hexahedronVolumeCentroid(const Point& p0, const Point& p1, const Point& p2, const Point& p3,
                              const Point& p4, const Point& p5, const Point& p6, const Point& p7,
                              double& volume, Point& centroid, double minVolume) noexcept {
    const Point c1 = faceCentre(p0, p3, p2, p1);
    // The same split and face order as in hexahedronVolume: 3 * 4 + 3 * 2 = 18 tetrahedra, the
    // first one given to the constructor.
    TetrahedronSum sum(p0, c1, p3, p7);
    sum.add(p3, c1, p2, p7);
    sum.add(p2, c1, p1, p7);
    sum.add(p1, c1, p0, p7);
    const Point c2 = faceCentre(p4, p5, p6, p7);
    sum.add(p4, c2, p5, p7);
    sum.add(p5, c2, p6, p7);
    const Point c3 = faceCentre(p0, p1, p5, p4);
    addFullFace(sum, p0, p1, p5, p4, c3, p7);
    const Point c4 = faceCentre(p2, p3, p7, p6);
    // The edges p3-p7 and p7-p6 would give tetrahedra with p7 twice, which have no volume.
    sum.add(p2, c4, p3, p7);
    sum.add(p6, c4, p2, p7);
    const Point c5 = faceCentre(p0, p4, p7, p3);
    sum.add(p0, c5, p4, p7);
    sum.add(p3, c5, p0, p7);
    const Point c6 = faceCentre(p1, p2, p6, p5);
    addFullFace(sum, p1, p2, p6, p5, c6, p7);
    const Point m = sum.fallsBack(minVolume) ? (p0 + p1 + p2 + p3 + p4 + p5 + p6 + p7) * 0.125
                                             : sum.weightedCentroid();
    volume = sum.volume();
    centroid = m;
}

Point hexahedronCentroid(const Point& p0, const Point& p1, const Point& p2, const Point& p3,
                         const Point& p4, const Point& p5, const Point& p6, const Point& p7,
                         double minVolume) noexcept {
    double volume;
    Point centroid;
    hexahedronVolumeCentroid(p0, p1, p2, p3, p4, p5, p6, p7, volume, centroid, minVolume);
    return centroid;
}

} // namespace VornCore
