#ifndef VORNCORE_TESTS_GEOMETRY_MEASURETESTSUPPORT_H
#define VORNCORE_TESTS_GEOMETRY_MEASURETESTSUPPORT_H

// Helpers shared by the tests of the face and cell measures: exceptions as
// text, bitwise and relative comparisons of points, the unit cube as faces,
// and writers of face and edge rows.

#include "core/Exception.h"
#include "core/Id.h"
#include "geometry/Vector.h"
#include "topology/LocalFaceTables.h"
#include "topology/TopologyData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace MeasureTest {

using namespace VornCore;
using Point = Vector<3, double>;
using PointList = std::vector<Point>;
using FacePoints = std::vector<PointList>;

// The message of the exception `call` throws and whether it was an
// InvalidIndex; "" when it throws none.
struct Thrown {
    std::string message;
    bool invalidIndex = false;
};
template <class Call> Thrown thrownBy(Call&& call) {
    try {
        call();
    } catch (const InvalidIndex& e) {
        return {e.what(), true};
    } catch (const Exception& e) {
        return {e.what(), false};
    }
    return {};
}

inline bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
inline bool sameBits(const Point& a, const Point& b) {
    return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z);
}
inline bool sameBits(const PointList& a, const PointList& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (!sameBits(a[k], b[k])) return false;
    return true;
}

inline std::string text(const Point& p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) +
           ")";
}

// Within 1e-12 relative to the larger magnitude (absolute below 1).
inline bool near(double expected, double actual, double tolerance = 1e-12) {
    const double scale = std::max(1.0, std::max(std::fabs(expected), std::fabs(actual)));
    return std::fabs(expected - actual) <= tolerance * scale;
}
inline ::testing::AssertionResult near(const Point& expected, const Point& actual,
                                       double tolerance = 1e-12) {
    if (near(expected.x, actual.x, tolerance) && near(expected.y, actual.y, tolerance) &&
        near(expected.z, actual.z, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "expected " << text(expected) << ", got " << text(actual);
}

inline bool finite(const Point& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The corners of the unit cube in the hexahedron's vertex order.
inline const std::vector<Point>& cubeCorners() {
    static const std::vector<Point> corners = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                               {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    return corners;
}

// The hexahedron's six faces as positions in its vertex row, each counter-
// clockwise seen from outside.
inline std::vector<std::vector<int>> hexahedronFaces() {
    std::vector<std::vector<int>> faces;
    const LocalFaceTable* table = localFaceTable(HEXAHEDRON);
    for (int f = 0; f < table->faceCount; ++f)
        faces.emplace_back(table->faces[f].position, table->faces[f].position + 4);
    return faces;
}

// The unit cube as face point lists, every face outward.
inline FacePoints unitCubeFaces() {
    FacePoints faces;
    for (const std::vector<int>& face : hexahedronFaces()) {
        faces.emplace_back();
        for (int k : face)
            faces.back().push_back(cubeCorners()[k]);
    }
    return faces;
}

// Stores `vertices` as the FtoV row of `face`, raw values as given.
inline void setFaceVertices(TopologyData& topology, int face, const std::vector<int>& vertices) {
    for (int v : vertices)
        topology.appendFtoV(Id(face), Id(v));
}

// Stores `edges` as the FtoE row of `face`: |e|, negated for a negative e.
inline void setFaceEdges(TopologyData& topology, int face, const std::vector<int>& edges) {
    for (int e : edges)
        topology.appendFtoE(Id(face), Id(std::abs(e)), e > 0);
}

inline void setEdgeVertices(TopologyData& topology, int edge, const std::vector<int>& vertices) {
    for (int v : vertices)
        topology.appendEtoV(Id(edge), Id(v));
}

} // namespace MeasureTest

#endif
