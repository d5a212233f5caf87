#include "geometry/CellQuality.h"
#include "core/Exception.h"
#include "core/Id.h"
#include "geometry/GeometryData.h"
#include "geometry/Vector.h"
#include "topology/CellTopology.h"
#include "topology/ConstTopologyData.h"
#include "topology/TopologyData.h"

#include "MeasureTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace VornCore;
using namespace MeasureTest;

namespace {

// The four ratings of one face point list.
struct Ratings {
    double validity;
    double orthogonality;
    double metric;     // interpolation metric, flag false
    double unitMetric; // flag true
};

Ratings rate(FacePoints faces) {
    return {cellFaceValidity(faces), cellOrthogonality(faces),
            cellInterpolationMetric(faces, false), cellInterpolationMetric(faces, true)};
}

::testing::AssertionResult near(const Ratings& expected, const Ratings& actual, double tolerance) {
    const double e[4] = {expected.validity, expected.orthogonality, expected.metric,
                         expected.unitMetric};
    const double a[4] = {actual.validity, actual.orthogonality, actual.metric, actual.unitMetric};
    for (int k = 0; k < 4; ++k)
        if (!MeasureTest::near(e[k], a[k], tolerance))
            return ::testing::AssertionFailure()
                   << "rating " << k << ": expected " << e[k] << ", got " << a[k];
    return ::testing::AssertionSuccess();
}

FacePoints transformed(const FacePoints& faces, const std::function<Point(const Point&)>& f) {
    FacePoints out = faces;
    for (PointList& face : out)
        for (Point& p : face)
            p = f(p);
    return out;
}

FacePoints box(double a, double b, double c) {
    return transformed(unitCubeFaces(),
                       [&](const Point& p) { return Point(a * p.x, b * p.y, c * p.z); });
}

FacePoints reversed(FacePoints faces) {
    for (PointList& face : faces)
        std::reverse(face.begin(), face.end());
    return faces;
}

// For an a x b x c box every face offset is parallel to its area vector and
// M = sum d_k a_k^T is the volume times the identity, so S is V^2 diag(a^2,
// b^2, c^2) / 2 and its Frobenius condition number
// sqrt((a^4 + b^4 + c^4) (a^-4 + b^-4 + c^-4)).
double boxMetric(double a, double b, double c) {
    const double a4 = a * a * a * a, b4 = b * b * b * b, c4 = c * c * c * c;
    return 3.0 / std::sqrt((a4 + b4 + c4) * (1 / a4 + 1 / b4 + 1 / c4));
}

TEST(CellQuality, BoxesRateByTheirProportionsOutwardOrInsideOut) {
    struct BoxCase {
        const char* name;
        FacePoints faces;
        Ratings expected;
    };
    const std::vector<BoxCase> cases = {
        {"unit cube", unitCubeFaces(), {1, 1, 1, 1}},
        // The centroid falls back to the vertex average, still the centre;
        // S does not change when every area vector changes sign.
        {"unit cube inside out", reversed(unitCubeFaces()), {0, -1, 1, 1}},
        {"2 x 1 x 1 box", box(2, 1, 1), {1, 1, 4 / std::sqrt(66.0), 1}},
        {"2 x 1 x 1 box inside out", reversed(box(2, 1, 1)), {0, -1, 4 / std::sqrt(66.0), 1}},
        {"3 x 1 x 1 box", box(3, 1, 1), {1, 1, boxMetric(3, 1, 1), 1}},
        {"1 x 2 x 3 box", box(1, 2, 3), {1, 1, boxMetric(1, 2, 3), 1}},
        {"0.5 x 1 x 4 box", box(0.5, 1, 4), {1, 1, boxMetric(0.5, 1, 4), 1}},
        {"no faces", {}, {0, 0, 0, 0}},
    };
    EXPECT_NEAR(0.4923659639, 4 / std::sqrt(66.0), 1e-10);
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(near(c.expected, rate(c.faces), 1e-12));
    }
}

// An independent model of the first two ratings for cells of planar convex
// faces: the face area vector and centroid from the fan around the first
// point, and the cell centroid given.
Ratings modelRatings(const FacePoints& faces, const Point& centre) {
    double all = 0, negative = 0, numerator = 0, denominator = 0;
    for (const PointList& face : faces) {
        Point area, weighted;
        double total = 0;
        for (std::size_t i = 1; i + 1 < face.size(); ++i) {
            const Point t = (face[i] - face[0]).cross(face[i + 1] - face[0]) * 0.5;
            const double w = std::sqrt(t.dot(t));
            area += t;
            weighted += (face[0] + face[i] + face[i + 1]) * (w / 3);
            total += w;
        }
        const Point d = weighted * (1 / total) - centre;
        const double x = area.dot(d);
        all += std::fabs(x);
        if (x < 0) negative += -x;
        numerator += x;
        denominator += std::sqrt(area.dot(area)) * std::sqrt(d.dot(d));
    }
    return {1 - negative / all, numerator / denominator, 0, 0};
}

// A pyramid over a trapezoid, whose vertex mean (2, 1, 0) is not its area
// centroid (2, 8/9, 0), with its apex off centre: its faces in outward order.
const Point kApex(1.5, 0.8, 1.5);
FacePoints pyramidFaces() {
    const Point b0(0, 0, 0), b1(4, 0, 0), b2(3, 2, 0), b3(1, 2, 0), apex = kApex;
    return {{b0, b3, b2, b1}, {b0, b1, apex}, {b1, b2, apex}, {b2, b3, apex}, {b3, b0, apex}};
}

TEST(CellQuality, InsideOutCellsTakeTheAverageOfEveryListedPoint) {
    // Outward: the volume centroid, a quarter of the way up from the base's
    // centroid to the apex.
    const Point base(2, 8.0 / 9, 0);
    const Point volumeCentroid = base + (kApex - base) * 0.25;
    // Inside out: the apex is listed in four faces, so it counts four times
    // among the sixteen listed points, each base corner three times.
    const Point baseSum(8, 4, 0);
    const Point listedAverage = baseSum * (3.0 / 16) + kApex * (4.0 / 16);
    const Ratings outward = rate(pyramidFaces());
    const Ratings insideOut = rate(reversed(pyramidFaces()));
    const Ratings outwardModel = modelRatings(pyramidFaces(), volumeCentroid);
    const Ratings insideOutModel = modelRatings(reversed(pyramidFaces()), listedAverage);
    EXPECT_NEAR(outwardModel.validity, outward.validity, 1e-12);
    EXPECT_NEAR(outwardModel.orthogonality, outward.orthogonality, 1e-12);
    EXPECT_NEAR(insideOutModel.validity, insideOut.validity, 1e-12);
    EXPECT_NEAR(insideOutModel.orthogonality, insideOut.orthogonality, 1e-12);
    // The volume centroid, or the apex averaged in once, would give other
    // values.
    for (const Point& other : {volumeCentroid, (baseSum + kApex) * 0.2})
        EXPECT_GT(std::fabs(modelRatings(reversed(pyramidFaces()), other).orthogonality -
                            insideOut.orthogonality),
                  1e-3);
}

Point rotation(const Point& p) {
    // A fixed rotation: about z by 0.7, then about x by -1.9.
    const double a = 0.7, b = -1.9;
    const Point q(std::cos(a) * p.x - std::sin(a) * p.y, std::sin(a) * p.x + std::cos(a) * p.y,
                  p.z);
    return Point(q.x, std::cos(b) * q.y - std::sin(b) * q.z, std::sin(b) * q.y + std::cos(b) * q.z);
}

// A hexahedron with every corner moved a little, faces outward.
FacePoints perturbedHexahedron() {
    const std::vector<Point> moves = {
        {0.05, -0.03, 0.02}, {-0.04, 0.06, 0.01},  {0.02, 0.03, -0.05},  {-0.06, -0.02, 0.04},
        {0.03, 0.05, -0.02}, {-0.02, -0.04, 0.06}, {0.04, -0.06, -0.03}, {-0.05, 0.02, 0.03}};
    FacePoints faces;
    for (const std::vector<int>& face : hexahedronFaces()) {
        faces.emplace_back();
        for (int k : face)
            faces.back().push_back(cubeCorners()[k] + moves[k]);
    }
    return faces;
}

TEST(CellQuality, RatingsDoNotChangeUnderRotationTranslationAndUniformScaling) {
    const std::vector<std::pair<const char*, FacePoints>> cells = {
        {"perturbed hexahedron", perturbedHexahedron()},
        {"pyramid", pyramidFaces()},
        {"1 x 2 x 3 box", box(1, 2, 3)}};
    struct Motion {
        const char* name;
        std::function<Point(const Point&)> apply;
    };
    const std::vector<Motion> motions = {
        {"rotation", rotation},
        {"translation", [](const Point& p) { return p + Point(3, -7, 11); }},
        {"rotation and translation", [](const Point& p) { return rotation(p) + Point(-5, 2, 1); }},
        {"scaling by 1e-3", [](const Point& p) { return p * 1e-3; }},
        {"scaling by 0.1", [](const Point& p) { return p * 0.1; }},
        {"scaling by 10", [](const Point& p) { return p * 10.0; }},
        {"scaling by 1e3", [](const Point& p) { return p * 1e3; }},
    };
    for (const auto& cell : cells) {
        const Ratings reference = rate(cell.second);
        EXPECT_LT(reference.metric, 1.0);
        for (const Motion& m : motions) {
            SCOPED_TRACE(std::string(cell.first) + ", " + m.name);
            EXPECT_TRUE(near(reference, rate(transformed(cell.second, m.apply)), 1e-11));
        }
    }
}

TEST(CellQuality, AFaceOfFewerThanThreePointsIsRefused) {
    FacePoints faces = unitCubeFaces();
    faces.push_back({{0, 0, 0}, {1, 0, 0}});
    const std::string message = "faceAreaCentroid:  less than 3 vertices";
    EXPECT_EQ(message, thrownBy([&] { cellFaceValidity(faces); }).message);
    EXPECT_EQ(message, thrownBy([&] { cellOrthogonality(faces); }).message);
    EXPECT_EQ(message, thrownBy([&] { cellInterpolationMetric(faces, false); }).message);
    EXPECT_EQ(message, thrownBy([&] { cellInterpolationMetric(faces, true); }).message);
}

// Two unit cubes side by side along x, cells 1 and 2, over FtoV faces: the
// face x = 1 is stored once, outward for cube 1, and cube 2 references it
// negated. Cell 3 has only a vertex row; cell 4 a face whose vertex has no
// coordinates; cell 5 a face without rows.
struct TwoCubes {
    GeometryData geometry;
    TopologyData topology;

    TwoCubes() {
        for (int x = 0; x <= 2; ++x)
            for (int y = 0; y <= 1; ++y)
                for (int z = 0; z <= 1; ++z)
                    geometry.setPoint(Id(vertex(x, y, z)), Point(x, y, z));
        int face = 0;
        std::vector<std::vector<int>> stored;
        for (int cube = 0; cube < 2; ++cube) {
            for (const std::vector<int>& local : hexahedronFaces()) {
                std::vector<int> ids;
                for (int k : local) {
                    const Point& c = cubeCorners()[k];
                    ids.push_back(vertex(cube + int(c.x), int(c.y), int(c.z)));
                }
                std::vector<int> key = ids;
                std::sort(key.begin(), key.end());
                const auto found = std::find(stored.begin(), stored.end(), key);
                if (found != stored.end()) {
                    topology.appendCtoF(Id(cube + 1), Id(int(found - stored.begin()) + 1), false);
                    continue;
                }
                stored.push_back(key);
                setFaceVertices(topology, ++face, ids);
                topology.appendCtoF(Id(cube + 1), Id(face), true);
            }
        }
        const int row[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        topology.setCtoV(Id(3), HEXAHEDRON, 8, row);
        setFaceVertices(topology, 20, {1, 2, 99});
        topology.appendCtoF(Id(4), Id(20), true);
        topology.appendCtoF(Id(5), Id(21), true);
        topology.resizeFtoV(Id(21), 0);
    }
    static int vertex(int x, int y, int z) { return 1 + x + 3 * y + 6 * z; }
};

TEST(CellQuality, CellsRateTheirOutwardFacesWhateverTheStoredDirection) {
    TwoCubes m;
    // The shared face is stored reversed for cube 2.
    EXPECT_LT(m.topology.getCtoF(Id(2))[2].getRaw(), 0);
    const FacePoints first = unitCubeFaces();
    const FacePoints second =
        transformed(unitCubeFaces(), [](const Point& p) { return p + Point(1, 0, 0); });
    for (int cell : {1, 2}) {
        SCOPED_TRACE("cell " + std::to_string(cell));
        const Ratings expected = rate(cell == 1 ? first : second);
        const Id id(cell);
        EXPECT_TRUE(sameBits(expected.validity, cellFaceValidity(&m.geometry, &m.topology, id)));
        EXPECT_TRUE(sameBits(expected.validity,
                             cellFaceValidity(&m.geometry, &m.topology, m.topology.getCtoF(id))));
        EXPECT_TRUE(
            sameBits(expected.orthogonality, cellOrthogonality(&m.geometry, &m.topology, id)));
        EXPECT_TRUE(sameBits(expected.metric,
                             cellInterpolationMetric(&m.geometry, &m.topology, id, false)));
        EXPECT_TRUE(sameBits(expected.unitMetric,
                             cellInterpolationMetric(&m.geometry, &m.topology, id, true)));
        EXPECT_TRUE(near(Ratings{1, 1, 1, 1}, expected, 1e-12));
    }
}

TEST(CellQuality, CellsWithoutAFaceRowAreRefusedWithTheirMessage) {
    TwoCubes m;
    // Cell 3 has a vertex row only, 6 no rows, 0 is not valid.
    for (int cell : {3, 6, 0}) {
        SCOPED_TRACE("cell " + std::to_string(cell));
        const Id id(cell);
        EXPECT_EQ("cellFaceValidity:  insufficient information",
                  thrownBy([&] { cellFaceValidity(&m.geometry, &m.topology, id); }).message);
        EXPECT_EQ("cellOrthogonality:  insufficient information",
                  thrownBy([&] { cellOrthogonality(&m.geometry, &m.topology, id); }).message);
        EXPECT_EQ(
            "cellInterpolationMetric:  insufficient information",
            thrownBy([&] { cellInterpolationMetric(&m.geometry, &m.topology, id, true); }).message);
    }
    // The row form does not ask whether the cell has faces: no faces rate 0.
    EXPECT_EQ(0.0, cellFaceValidity(&m.geometry, &m.topology, ConstCellFaces()));
}

TEST(CellQuality, FaceCoordinateErrorsPassThrough) {
    TwoCubes m;
    using Call = std::function<void(const Id&)>;
    const std::vector<Call> calls = {
        [&](const Id& c) { cellFaceValidity(&m.geometry, &m.topology, c); },
        [&](const Id& c) { cellFaceValidity(&m.geometry, &m.topology, m.topology.getCtoF(c)); },
        [&](const Id& c) { cellOrthogonality(&m.geometry, &m.topology, c); },
        [&](const Id& c) { cellInterpolationMetric(&m.geometry, &m.topology, c, false); },
    };
    for (const Call& call : calls) {
        const Thrown missingPoint = thrownBy([&] { call(Id(4)); });
        EXPECT_TRUE(missingPoint.invalidIndex);
        EXPECT_EQ("Invalid Index 99", missingPoint.message);
        EXPECT_EQ("faceCoord:  insufficient information", thrownBy([&] { call(Id(5)); }).message);
    }
}

} // namespace
