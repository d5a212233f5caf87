/*
 * Builds a least-squares system with one row per face, the face's area vector scaled to unit
 * length, and normalizes the solver's answer. The row count is checked first, then the faces are
 * measured in order, then the system is solved once.
 */
#include "geometry/VertexNormal.h"

#include "geometry/FaceMeasures.h"
#include "platform/LinAlg.h"

#include <cmath>
#include <cstddef>

namespace VornCore {

namespace {

using Point = Vector<3, double>;

double length(const Point& v) noexcept { return std::sqrt(v.dot(v)); }

} // namespace

Point vertexNormal(GeometryData* geometry, TopologyData* topology, const std::vector<Id>& faces) {
    const int rows = detail::vertexNormalRows(faces.size());
    const std::size_t n = faces.size();
    std::vector<double> matrix(3 * n);
    std::vector<double> rightSide(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Point area = faceArea(geometry, topology, faces[i]);
        const double l = length(area);
        // Skipping the division leaves the row at its initial zeros; its equation 0 = 1 then adds
        // the same error for every x.
        if (l != 0.0) {
            matrix[3 * i] = area.x / l;
            matrix[3 * i + 1] = area.y / l;
            matrix[3 * i + 2] = area.z / l;
        }
        rightSide[i] = 1.0;
    }
    double x[3] = {0.0, 0.0, 0.0};
    if (!VornLinAlg::solveUsingSVDCMP(matrix.data(), rightSide.data(), rows, 1e-6, x))
        throw Vorn::Exception("Cannot find vertex normal");
    const Point solution(x[0], x[1], x[2]);
    const double l = length(solution);
    if (l == 0.0) return Point();
    return Point(solution.x / l, solution.y / l, solution.z / l);
}

} // namespace VornCore
