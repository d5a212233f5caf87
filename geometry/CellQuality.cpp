/*
 * Rates the shape of a cell by comparing each face's area vector with the offset from the cell
 * centre to that face's centroid. forEachFace computes these pairs and hands them to a visitor,
 * and each metric gathers them into its own sums or arrays. The overloads taking a mesh first
 * build the face point lists through cellCoordinates, then call the overload on points.
 */
#include "geometry/CellQuality.h"

#include "core/Exception.h"
#include "geometry/CellMeasures.h"
#include "geometry/FaceMeasures.h"
#include "geometry/PointLists.h"
#include "geometry/PolyhedronMeasures.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace VornCore {

namespace {

using Point = Vector<3, double>;

const char* const kValidityInsufficient = "cellFaceValidity:  insufficient information";
const char* const kOrthogonalityInsufficient = "cellOrthogonality:  insufficient information";
const char* const kInterpolationInsufficient = "cellInterpolationMetric:  insufficient information";

double length(const Point& v) noexcept { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

Point cellCentre(FacePointList& faces) {
    double volume = 0.0;
    Point centre;
    cellVolumeCentroid(faces, volume, centre, 1e-30);
    return centre;
}

// Calls visit(A_f, d_f) for every face f in order.
template <class Visit> void forEachFace(FacePointList& faces, Visit&& visit) {
    // The centre depends on all faces together, so it is found once before the loop. Visiting in
    // list order matters to cellInterpolationMetric, which stores the pairs by a running index.
    const Point centre = cellCentre(faces);
    for (const PointList& face : faces) {
        Point area, centroid;
        faceAreaCentroid(face, area, centroid, 1e-30);
        visit(area, centroid - centre);
    }
}

FacePointList cellFaces(GeometryData* geometry, TopologyData* topology, const Id& cell,
                        const char* insufficient) {
    VORNCORE_ASSERT(topology != nullptr, "a cell metric needs the mesh's topology");
    // Tested before getCtoF so that a cell without a face row fails with the calling metric's own
    // message.
    if (!topology->existsCtoF(cell)) throw Exception(insufficient);
    FacePointList faces;
    cellCoordinates(geometry, topology, topology->getCtoF(cell), faces);
    return faces;
}

} // namespace

double cellFaceValidity(FacePointList& faces) {
    double all = 0.0;
    double negative = 0.0;
    forEachFace(faces, [&](const Point& area, const Point& offset) {
        // Positive when the area vector points away from the centre. Products of 3, 2 and -1 give
        // all = 6 and negative = 1, for a rating of 5/6.
        const double x = area.dot(offset);
        all = all + std::fabs(x);
        if (x < 0.0) negative = negative + std::fabs(x);
    });
    if (all < 1e-30) return 0.0;
    return 1.0 - negative / all;
}

double cellFaceValidity(GeometryData* geometry, TopologyData* topology, const Id& cell) {
    FacePointList faces = cellFaces(geometry, topology, cell, kValidityInsufficient);
    return cellFaceValidity(faces);
}

double cellFaceValidity(GeometryData* geometry, TopologyData* topology,
                        const ConstCellFaces& cellFaces) {
    FacePointList faces;
    cellCoordinates(geometry, topology, cellFaces, faces);
    return cellFaceValidity(faces);
}

double cellOrthogonality(FacePointList& faces) {
    double numerator = 0.0;
    double denominator = 0.0;
    forEachFace(faces, [&](const Point& area, const Point& offset) {
        numerator = numerator + area.dot(offset);
        // The dot product cannot exceed the product of lengths, so apart from rounding the ratio
        // stays within -1 and 1. Large or distant faces weigh more: a face whose vectors are 60
        // degrees apart adds half as much above as below.
        denominator = denominator + length(area) * length(offset);
    });
    if (denominator < 1e-30) return 0.0;
    return numerator / denominator;
}

double cellOrthogonality(GeometryData* geometry, TopologyData* topology, const Id& cell) {
    FacePointList faces = cellFaces(geometry, topology, cell, kOrthogonalityInsufficient);
    return cellOrthogonality(faces);
}

double cellInterpolationMetric(FacePointList& faces, const bool& flag) {
    const std::size_t n = faces.size();
    // a_f in the first n entries, d_f in the last n.
    PointList vectors(2 * n);
    // Both pointers refer to the single buffer, so vectors must not be resized while they are in
    // use.
    Point* const a = vectors.data();
    Point* const d = vectors.data() + n;
    std::size_t f = 0;
    forEachFace(faces, [&](const Point& area, const Point& offset) {
        a[f] = area;
        d[f] = offset;
        ++f;
    });
    if (flag) {
        for (std::size_t k = 0; k < n; ++k) {
            d[k].normalize();
            a[k].normalize();
        }
    }

    // S is symmetric, so six sums hold all nine entries.
    double sxx = 0.0, sxy = 0.0, sxz = 0.0, syy = 0.0, syz = 0.0, szz = 0.0;
    for (std::size_t j = 0; j < n; ++j) {
        Point v;
        for (std::size_t k = 0; k < n; ++k)
            v += d[k] * a[k].dot(d[j]);
        sxx = sxx + v.x * v.x;
        sxy = sxy + v.x * v.y;
        sxz = sxz + v.x * v.z;
        syy = syy + v.y * v.y;
        syz = syz + v.y * v.z;
        szz = szz + v.z * v.z;
    }

    const double trace = sxx + syy + szz;
    // The sum of the principal 2 by 2 minors. With it, trace * trace - 2 * i2 is the squared
    // Frobenius norm of S, and (i2 * i2 - 2 * trace * det) / (det * det) is that of its inverse.
    const double i2 = sxx * syy + syy * szz + sxx * szz - sxy * sxy - syz * syz - sxz * sxz;
    const double det = sxx * (syy * szz - syz * syz) - sxy * (sxy * szz - syz * sxz) +
                       sxz * (sxy * syz - syy * sxz);
    if (det == 0.0) return 0.0;
    // For a unit cube with the flag false, S is 0.5 times the identity: trace 1.5, i2 0.75, det
    // 0.125. The factors are 6 and 1.5, so q = 9, r = 3 and the rating is 1.
    const double q = ((trace * trace - 2.0 * i2) / det) * ((i2 * i2 - 2.0 * trace * det) / det);
    // Rounding can push q below zero, where the square root would give NaN. The argument order
    // also matters: std::max returns its first argument when q is NaN, so the rating becomes 0.
    const double r = std::sqrt(std::max(0.0, q));
    if (r == 0.0) return 0.0;
    return 3.0 / r;
}

double cellInterpolationMetric(GeometryData* geometry, TopologyData* topology, const Id& cell,
                               const bool& flag) {
    FacePointList faces = cellFaces(geometry, topology, cell, kInterpolationInsufficient);
    return cellInterpolationMetric(faces, flag);
}

} // namespace VornCore
