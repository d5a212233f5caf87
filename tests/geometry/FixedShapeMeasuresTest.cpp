/*
 * Checks the volume and centroid functions of four cell shapes by wrapping them in Shape records,
 * so that one loop can run over several shapes. Expected values come from worked cases, affine
 * images of the unit cells and a closed surface model summed from outward faces. Other tests cover
 * the volume threshold, flat cells, outputs that overwrite inputs, renumbered corners and, for
 * prism and hexahedron, the exact bits. Random cells use fixed seeds and mild distortion, because
 * the relative tolerances and the tiny positive thresholds need volumes well above zero.
 */
#include "geometry/PrismHexahedronMeasures.h"
#include "geometry/TetrahedronPyramidMeasures.h"
#include "geometry/Vector.h"

#include "support/RunLength.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace VornCore;
using Point = Vector<3, double>;
using Points = std::vector<Point>;

namespace {

// As a threshold this makes any ordered comparison false, so the cases below expect it to leave
// the weighted centroid in place.
const double kNan = std::numeric_limits<double>::quiet_NaN();

// The four shapes behind one interface, so that tables of cases cover all of
// them. The tetrahedron has no threshold: its minVolume is ignored.
struct Shape {
    std::string name;
    // Number of points a cell must supply. The lambdas index p without a check, so a shorter list
    // would read past its end. unitCell also picks its shape by this number.
    unsigned n;
    std::function<double(const Points&)> volume;
    // Writes volume and centroid through the two references; the last argument is the threshold
    // minVolume.
    std::function<void(const Points&, double&, Point&, double)> volumeCentroid;
    std::function<Point(const Points&, double)> centroid;
    // Faces counter-clockwise seen from outside, for the reference model.
    std::vector<std::vector<int>> faces;
};

// Returns the same static object on each call, so its address identifies the shape.
// ThresholdIsStrict relies on that when it compares pointers to skip the tetrahedron.
const Shape& tetrahedron() {
    static const Shape s{
        "tetrahedron",
        4,
        [](const Points& p) { return tetrahedronVolume(p[0], p[1], p[2], p[3]); },
        [](const Points& p, double& v, Point& c, double) {
            tetrahedronVolumeCentroid(p[0], p[1], p[2], p[3], v, c);
        },
        [](const Points& p, double) { return tetrahedronCentroid(p[0], p[1], p[2], p[3]); },
        {{0, 1, 3}, {2, 0, 3}, {1, 2, 3}, {0, 2, 1}}};
    return s;
}

// Points 0 to 3 run round the base and 4 is the apex. The base face is listed as 0, 3, 2, 1
// because it is seen from below, which reverses its sense of turning.
const Shape& pyramid() {
    static const Shape s{
        "pyramid",
        5,
        [](const Points& p) { return pyramidVolume(p[0], p[1], p[2], p[3], p[4]); },
        [](const Points& p, double& v, Point& c, double m) {
            pyramidVolumeCentroid(p[0], p[1], p[2], p[3], p[4], v, c, m);
        },
        [](const Points& p, double m) { return pyramidCentroid(p[0], p[1], p[2], p[3], p[4], m); },
        {{0, 1, 4}, {3, 0, 4}, {2, 3, 4}, {1, 2, 4}, {0, 3, 2, 1}}};
    return s;
}

// Points 0 to 2 form one triangle and 3 to 5 the opposite one, with k + 3 facing k. The three
// quadrilaterals join them, and the two triangles turn in opposite senses so that both normals
// point outwards.
const Shape& prism() {
    static const Shape s{
        "prism",
        6,
        [](const Points& p) { return prismVolume(p[0], p[1], p[2], p[3], p[4], p[5]); },
        [](const Points& p, double& v, Point& c, double m) {
            prismVolumeCentroid(p[0], p[1], p[2], p[3], p[4], p[5], v, c, m);
        },
        [](const Points& p, double m) {
            return prismCentroid(p[0], p[1], p[2], p[3], p[4], p[5], m);
        },
        {{0, 3, 5, 2}, {0, 1, 4, 3}, {1, 2, 5, 4}, {0, 2, 1}, {3, 4, 5}}};
    return s;
}

// Points 0 to 3 run round the bottom and 4 to 7 round the top, with k + 4 above k. A face listed
// the wrong way round would subtract its share in surfaceVolumeCentroid.
const Shape& hexahedron() {
    static const Shape s{
        "hexahedron",
        8,
        [](const Points& p) {
            return hexahedronVolume(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
        },
        [](const Points& p, double& v, Point& c, double m) {
            hexahedronVolumeCentroid(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], v, c, m);
        },
        [](const Points& p, double m) {
            return hexahedronCentroid(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], m);
        },
        {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 4, 7, 3}, {2, 6, 5, 1}, {0, 1, 5, 4}, {2, 3, 7, 6}}};
    return s;
}

// Calling the functions here builds their statics on first use, so this table does not depend on
// the order in which globals are initialised.
const Shape* const kShapes[] = {&tetrahedron(), &pyramid(), &prism(), &hexahedron()};

// The reference shapes of unit size: volume 1/6, 1/3, 1/2, 1.
Points unitCell(const Shape& shape) {
    // Point counts differ between the four shapes, so n is enough to choose the cell; anything but
    // 4, 5 or 6 gets the cube.
    if (shape.n == 4) return {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    if (shape.n == 5) return {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}};
    if (shape.n == 6) return {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
    return {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
}

// Plain mean of the vertices, the centroid expected when a volume lies below the threshold. The
// list must not be empty, since the factor 1.0 / 0 is infinite.
Point average(const Points& p) {
    Point sum;
    for (const Point& q : p)
        sum += q;
    return sum * (1.0 / p.size());
}

// Reference model: the cell as a closed surface of triangles, each
// quadrilateral split into four around its centre, measured by tetrahedra
// from the first vertex (the divergence theorem). A decomposition of its own,
// independent of the apex the library uses.
void surfaceVolumeCentroid(const Shape& shape, const Points& p, double& volume, Point& centroid) {
    // Measuring from a vertex of the cell makes triangles that touch p[0] contribute nothing, as
    // one edge vector is zero.
    const Point o = p[0];
    volume = 0;
    Point weighted;
    auto add = [&](const Point& a, const Point& b, const Point& c) {
        // Signed volume of the tetrahedron o, a, b, c, positive when the face turns
        // counter-clockwise seen from outside. For the unit tetrahedron just the face 1, 2, 3
        // counts: its triple product is 1, which gives 1/6.
        const double v = (a - o).dot((b - o).cross(c - o)) / 6.0;
        volume += v;
        // A tetrahedron's centroid is the mean of its four corners, hence 0.25. The signed weight
        // lets pieces outside the cell cancel.
        weighted += (o + a + b + c) * (0.25 * v);
    };
    for (const std::vector<int>& face : shape.faces) {
        if (face.size() == 3) {
            add(p[face[0]], p[face[1]], p[face[2]]);
            continue;
        }
        // The four corners of a distorted cell need not lie in one plane, so the split around
        // their mean fixes which surface is measured, without favouring either diagonal.
        const Point centre = (p[face[0]] + p[face[1]] + p[face[2]] + p[face[3]]) * 0.25;
        for (std::size_t k = 0; k < 4; ++k)
            add(p[face[k]], p[face[(k + 1) % 4]], centre);
    }
    // Needs a nonzero volume; the caller checks that the volume is well above zero before it uses
    // the centroid.
    centroid = weighted * (1.0 / volume);
}

// The tolerance is absolute and applies to each coordinate separately, not to the distance between
// the points.
void expectNear(const Point& expected, const Point& actual, double tolerance) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Exact comparison without tolerance. Positive and negative zero count as equal and a NaN fails,
// unlike in sameBits.
void expectSame(const Point& expected, const Point& actual) {
    EXPECT_EQ(expected.x, actual.x);
    EXPECT_EQ(expected.y, actual.y);
    EXPECT_EQ(expected.z, actual.z);
}

// One row of the table: a cell, the threshold passed to it and the expected results. The tolerance
// covers the centroid alone; volumes are compared within 1e-14.
struct KnownCase {
    const Shape* shape;
    Points points;
    double minVolume;
    double volume;
    Point centroid;
    double tolerance;
};

TEST(FixedShapeMeasures, KnownCellsHaveTheirVolumeAndCentroid) {
    // Replaces corner (1, 1, 1) of the unit cube. The move adds (0.3 + 0.2 + 0.4) / 4 = 0.225 to
    // the volume, and the vertex average becomes (4.3, 4.2, 4.4) / 8 = (0.5375, 0.525, 0.55).
    const Point moved(1.3, 1.2, 1.4);
    const Points cubeMoved = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                              {0, 0, 1}, {1, 0, 1}, moved,     {0, 1, 1}};
    // Exchanging bottom and top keeps the geometry but reverses the orientation, so the volume
    // becomes -1.225.
    const Points cubeMovedInsideOut = {cubeMoved[4], cubeMoved[5], cubeMoved[6], cubeMoved[7],
                                       cubeMoved[0], cubeMoved[1], cubeMoved[2], cubeMoved[3]};
    const Points pyramidBase = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}};
    // Walking the base the other way round turns the volume negative while the set of points stays
    // the same.
    const Points pyramidReversed = {pyramidBase[0], pyramidBase[3], pyramidBase[2], pyramidBase[1],
                                    pyramidBase[4]};
    const Points mirroredTetrahedron = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
    const Points box = {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0},
                        {0, 0, 4}, {2, 0, 4}, {2, 3, 4}, {0, 3, 4}};
    // The threshold compares signed volumes. The reversed pyramid has -1/3, which is below 0 and
    // gives the average with z = 1/5, but above -1 and so gives the weighted centroid with z =
    // 1/4. The moved cube's weighted centroid is written to six decimals, hence its tolerance of
    // 5e-7, half a unit of the last one.
    const KnownCase cases[] = {
        {&tetrahedron(), unitCell(tetrahedron()), 0, 1.0 / 6, {0.25, 0.25, 0.25}, 1e-15},
        {&tetrahedron(), mirroredTetrahedron, 0, -1.0 / 6, {0.25, 0.25, 0.25}, 1e-15},
        // No threshold: a tetrahedron's centroid is its vertex average.
        {&tetrahedron(), mirroredTetrahedron, 5, -1.0 / 6, {0.25, 0.25, 0.25}, 1e-15},
        {&pyramid(), pyramidBase, 0, 1.0 / 3, {0.5, 0.5, 0.25}, 1e-15},
        {&pyramid(), pyramidBase, 1, 1.0 / 3, {0.5, 0.5, 0.2}, 1e-15},
        {&pyramid(), pyramidReversed, 0, -1.0 / 3, {0.5, 0.5, 0.2}, 1e-15},
        // The weighted sum and the volume change sign together.
        {&pyramid(), pyramidReversed, -1, -1.0 / 3, {0.5, 0.5, 0.25}, 1e-15},
        {&pyramid(), pyramidBase, kNan, 1.0 / 3, {0.5, 0.5, 0.25}, 1e-15},
        {&prism(), unitCell(prism()), 0, 0.5, {1.0 / 3, 1.0 / 3, 0.5}, 1e-15},
        {&prism(), unitCell(prism()), 1, 0.5, average(unitCell(prism())), 1e-15},
        {&hexahedron(), unitCell(hexahedron()), 0, 1, {0.5, 0.5, 0.5}, 1e-15},
        {&hexahedron(), unitCell(hexahedron()), kNan, 1, {0.5, 0.5, 0.5}, 1e-15},
        {&hexahedron(), box, 0, 24, {1, 1.5, 2}, 1e-14},
        {&hexahedron(), cubeMoved, 0, 1.225, {0.563648, 0.552636, 0.574660}, 5e-7},
        {&hexahedron(), cubeMoved, 2, 1.225, {0.5375, 0.525, 0.55}, 1e-15},
        {&hexahedron(), cubeMovedInsideOut, 0, -1.225, {0.5375, 0.525, 0.55}, 1e-15},
        {&hexahedron(), cubeMovedInsideOut, -2, -1.225, {0.563648, 0.552636, 0.574660}, 5e-7},
    };
    for (const KnownCase& c : cases) {
        SCOPED_TRACE(c.shape->name + " with minVolume " + std::to_string(c.minVolume));
        EXPECT_NEAR(c.volume, c.shape->volume(c.points), 1e-14);
        double volume = 0;
        Point centroid;
        c.shape->volumeCentroid(c.points, volume, centroid, c.minVolume);
        EXPECT_NEAR(c.volume, volume, 1e-14);
        expectNear(c.centroid, centroid, c.tolerance);
        // The centroid function must return exactly what the combined function wrote, so any
        // rounding difference between the two fails here.
        expectSame(centroid, c.shape->centroid(c.points, c.minVolume));
    }
}

TEST(FixedShapeMeasures, TetrahedronChangesSignWithEveryExchangeOfTwoPoints) {
    // Coordinates of 0 and 1 make the products exact, which allows the comparison with -1.0 / 6 to
    // go without a tolerance.
    const Points p = unitCell(tetrahedron());
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) {
            Points q = p;
            std::swap(q[i], q[j]);
            EXPECT_EQ(-1.0 / 6, tetrahedronVolume(q[0], q[1], q[2], q[3])) << i << j;
        }
    // The fourth point lies in the plane z = 0 of the other three, so the volume must be exactly
    // zero and not just small.
    EXPECT_EQ(0.0, tetrahedronVolume(p[0], p[1], p[2], Point(0.3, 0.4, 0)));
}

TEST(FixedShapeMeasures, ThresholdIsStrict) {
    for (const Shape* shape : kShapes) {
        if (shape == &tetrahedron()) continue;
        SCOPED_TRACE(shape->name);
        const Points p = unitCell(*shape);
        // The volume computed here is used as the threshold below, instead of the nominal 1/6,
        // 1/3, 1/2 or 1, because the boundary has to be hit to the last bit.
        double volume = 0;
        Point weighted;
        shape->volumeCentroid(p, volume, weighted, 0);
        // minVolume equal to the computed volume keeps the weighted centroid.
        double again = 0;
        Point centroid;
        shape->volumeCentroid(p, again, centroid, volume);
        expectSame(weighted, centroid);
        // Just above it, the vertex average.
        shape->volumeCentroid(p, again, centroid, std::nextafter(volume, 2.0));
        // The nextafter call raised the threshold by the smallest possible step. The pyramid shows
        // the switch plainly: z drops from 0.25 to 0.2.
        expectNear(average(p), centroid, 1e-15);
        // The threshold affects the choice of centroid, not the volume that is reported.
        EXPECT_EQ(volume, again);
    }
}

// Every point in the plane z = 0: each tetrahedron of the sum is exactly 0.
Points flatten(Points p) {
    // The list was passed by value, so the caller's cell keeps its heights.
    for (Point& q : p)
        q.z = 0;
    return p;
}

TEST(FixedShapeMeasures, FlatCellWithoutAPositiveThresholdGivesItsVertexAverage) {
    for (const Shape* shape : kShapes) {
        const Points flat = flatten(unitCell(*shape));
        // A volume of 0 is not below 0, -1 or NaN, so for these a threshold comparison alone would
        // lead to a division by zero. With 1e-12 the threshold itself selects the average.
        for (double minVolume : {0.0, -1.0, kNan, 1e-12}) {
            SCOPED_TRACE(shape->name + " with minVolume " + std::to_string(minVolume));
            EXPECT_EQ(0.0, shape->volume(flat));
            // Starts at 1 so that the check for zero below proves that the function wrote the
            // output.
            double volume = 1;
            Point centroid;
            shape->volumeCentroid(flat, volume, centroid, minVolume);
            EXPECT_EQ(0.0, volume);
            expectNear(average(flat), centroid, 1e-15);
            expectNear(average(flat), shape->centroid(flat, minVolume), 1e-15);
        }
    }
}

TEST(FixedShapeMeasures, OutputsMayAliasTheInputPoints) {
    Points p = unitCell(hexahedron());
    // Scaling and shifting puts p[0] at (1, 0, 0) and the centroid at (2, 1, 1), so the output
    // differs from the input it replaces in every coordinate.
    for (Point& q : p)
        q = q * 2.0 + Point(1, 0, 0);
    double volume = 0;
    Point expected;
    hexahedronVolumeCentroid(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], volume, expected, 0);
    // p[0] is read as a corner and written as the result. Storing a partial sum there before the
    // last read of the corner would change the answer, so it must equal the result obtained
    // without aliasing.
    hexahedronVolumeCentroid(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], volume, p[0], 0);
    expectSame(expected, p[0]);

    Points t = unitCell(pyramid());
    // The same with the apex, the last point passed, as the output.
    pyramidVolumeCentroid(t[0], t[1], t[2], t[3], t[4], volume, t[4], 0);
    expectSame(Point(0.5, 0.5, 0.25), t[4]);
}

struct Affine {
    // Indexed by row, then column: row i yields coordinate i of the image.
    double a[3][3];
    Point shift;
    Point operator()(const Point& p) const {
        return Point(a[0][0] * p.x + a[0][1] * p.y + a[0][2] * p.z,
                     a[1][0] * p.x + a[1][1] * p.y + a[1][2] * p.z,
                     a[2][0] * p.x + a[2][1] * p.y + a[2][2] * p.z) +
               shift;
    }
    // Factor by which the map multiplies signed volumes, expanded along the first row. The shift
    // plays no part, as a translation keeps volumes.
    double det() const {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
               a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    }
};

Affine randomAffine(std::mt19937& random) {
    std::uniform_real_distribution<double> small(-0.3, 0.3), shift(-5, 5), scale(0.5, 3);
    Affine f;
    const double s = scale(random);
    // Before scaling, a diagonal entry is at least 0.7 and the two others in its row add up to at
    // most 0.6. The matrix is therefore strictly diagonally dominant with a positive diagonal, so
    // its determinant is positive and images keep their orientation.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            f.a[i][j] = s * ((i == j ? 1.0 : 0.0) + small(random));
    // The order in which these arguments draw their numbers is unspecified. Expected and computed
    // values both come from the finished map, so any order serves.
    f.shift = Point(shift(random), shift(random), shift(random));
    return f;
}

TEST(FixedShapeMeasures, AffineImagesScaleTheVolumeAndMapTheCentroid) {
    std::mt19937 random(20240611);
    const std::size_t runs = VornTest::runLength(200, 20);
    for (std::size_t run = 0; run < runs; ++run) {
        const Affine f = randomAffine(random);
        for (const Shape* shape : kShapes) {
            SCOPED_TRACE(shape->name + " run " + std::to_string(run));
            const Points unit = unitCell(*shape);
            double unitVolume = 0;
            Point unitCentroid;
            shape->volumeCentroid(unit, unitVolume, unitCentroid, 0);
            Points p;
            for (const Point& q : unit)
                p.push_back(f(q));
            // A linear map scales every volume by its determinant, so the unit cell's own result
            // predicts that of the image.
            const double volume = unitVolume * f.det();
            const double scale = std::fabs(volume);
            EXPECT_NEAR(volume, shape->volume(p), 1e-12 * scale);
            double v = 0;
            Point c;
            // Far below any volume that these maps can produce, so the weighted centroid is
            // chosen, which an affine map carries along with the cell.
            shape->volumeCentroid(p, v, c, 1e-30);
            EXPECT_NEAR(volume, v, 1e-12 * scale);
            // Rounding grows with the size of the coordinates: 10 allows for shifts of up to 5,
            // and the cube root turns the volume into a length of the cell.
            expectNear(f(unitCentroid), c, 1e-12 * (10 + std::cbrt(scale)));
        }
    }
}

// A cell with every vertex moved by up to `amount` of its unit size.
Points perturbed(const Shape& shape, std::mt19937& random, double amount) {
    // The bound holds for each coordinate, so with 0.2 a vertex can move by up to 0.2 times the
    // square root of 3, about 0.35.
    std::uniform_real_distribution<double> d(-amount, amount);
    Points p = unitCell(shape);
    for (Point& q : p)
        q += Point(d(random), d(random), d(random));
    return p;
}

TEST(FixedShapeMeasures, PerturbedCellsMatchTheClosedSurfaceModel) {
    std::mt19937 random(77);
    const std::size_t runs = VornTest::runLength(300, 30);
    for (std::size_t run = 0; run < runs; ++run)
        for (const Shape* shape : kShapes) {
            SCOPED_TRACE(shape->name + " run " + std::to_string(run));
            const Points p = perturbed(*shape, random, 0.2);
            double volume = 0;
            Point centroid;
            surfaceVolumeCentroid(*shape, p, volume, centroid);
            // Stops the test on a tiny, negative or NaN volume, since the tolerances below are
            // multiples of it and must be positive.
            ASSERT_GT(volume, 0.01);
            EXPECT_NEAR(volume, shape->volume(p), 1e-12 * volume);
            double v = 0;
            Point c;
            shape->volumeCentroid(p, v, c, 1e-30);
            EXPECT_NEAR(volume, v, 1e-12 * volume);
            expectNear(centroid, c, 1e-12);
            expectSame(c, shape->centroid(p, 1e-30));
        }
}

// A cell near the shape's unit cell: every coordinate moved by up to
// `amplitude`, the offsets drawn from an integer hash and one division, so
// that the points are the same on every platform.
Points hashedCell(const Shape& shape, uint32_t seed, double amplitude) {
    // Starting points lie 97 apart and a hexahedron uses 24 offsets, so neighbouring seeds do not
    // share counter values. Seed 1 uses 98 to 121 there.
    uint32_t n = seed * 97u;
    const auto offset = [&] {
        // The unsigned product wraps modulo 2^32, which the language defines, and the remainder
        // lies in 0 to 1000002. The first step of seed 1 gives 98 * 2654435761, which wraps to
        // 2436666818 and leaves 659510; with amplitude 0.15 the offset is about 0.0478.
        const uint32_t h = (++n * 2654435761u) % 1000003u;
        return (h / 1000003.0 - 0.5) * 2 * amplitude;
    };
    Points p;
    for (const Point& c : unitCell(shape)) {
        // Separate statements fix the order x, y, z. As arguments of one call the compiler could
        // evaluate them in another order, and the pinned bits would no longer match.
        const double dx = offset();
        const double dy = offset();
        const double dz = offset();
        p.push_back(Point(c.x + dx, c.y + dy, c.z + dz));
    }
    return p;
}

// Stricter than ==: zeros of different sign count as different, and a NaN matches a NaN with the
// same bits.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The sums run in the order the header gives: every rounding of them is
// part of the result. The bits were taken once from the written-out sums;
// the volume and the volume with centroid differ in their last bits on
// several of these cells, as separate sums may.
TEST(FixedShapeMeasures, PrismAndHexahedronResultsKeepTheirExactBits) {
    struct Pinned {
        const Shape* shape;
        uint32_t seed;
        double amplitude;
        double volume[2]; // of the volume alone, of the volume with centroid
        Point centroid;
    };
    // Hexadecimal literals state a double exactly, with no decimal rounding. Prism seed 3 shows
    // why two volumes are kept: they end in 5dd and 5de, one unit in the last place apart.
    // Reordering a sum or fusing a multiplication with an addition can change these values.
    const Pinned pinned[] = {
        {&prism(),
         1,
         0.15,
         {0x1.dc97df7f5be4ep-2, 0x1.dc97df7f5be4ep-2},
         {0x1.2b8bd336b783bp-2, 0x1.6a5e412e17a29p-2, 0x1.ffb98d1e36c8dp-2}},
        {&prism(),
         2,
         0.15,
         {0x1.c8dc2fc79df3fp-2, 0x1.c8dc2fc79df3fp-2},
         {0x1.4e735c9ca6f92p-2, 0x1.4212d0fcaa631p-2, 0x1.15e0b0ae7dadap-1}},
        {&prism(),
         3,
         0.15,
         {0x1.11a3fb9cf05ddp-1, 0x1.11a3fb9cf05dep-1},
         {0x1.66ab467676a4ap-2, 0x1.50df6052a2497p-2, 0x1.f6a5e8787e53cp-2}},
        {&prism(),
         4,
         0.35,
         {0x1.052d3f3c97c92p-1, 0x1.052d3f3c97c92p-1},
         {0x1.287a0430dfea1p-2, 0x1.7ed9cdaeac9d3p-2, 0x1.9ab24a2b4316p-2}},
        {&hexahedron(),
         1,
         0.15,
         {0x1.ce99c56491f2cp-1, 0x1.ce99c56491f2fp-1},
         {0x1.f53a675faee12p-2, 0x1.0f9385206276ap-1, 0x1.041e2ec2ff4dep-1}},
        {&hexahedron(),
         2,
         0.15,
         {0x1.f483fb1cc5d6ep-1, 0x1.f483fb1cc5d6dp-1},
         {0x1.fe88c99cc71p-2, 0x1.024d093c5fa85p-1, 0x1.15654fe17a266p-1}},
        {&hexahedron(),
         3,
         0.15,
         {0x1.2317f6317f7d1p+0, 0x1.2317f6317f7dp+0},
         {0x1.f889a047c0853p-2, 0x1.eb4c0dbbf954cp-2, 0x1.efa8019bf8b2ap-2}},
        {&hexahedron(),
         4,
         0.35,
         {0x1.f73f772cf5febp-1, 0x1.f73f772cf5febp-1},
         {0x1.dab2af9372241p-2, 0x1.04676b1d98ce4p-1, 0x1.9e5008a48c82ap-2}},
    };
    for (const Pinned& c : pinned) {
        SCOPED_TRACE(c.shape->name + " " + std::to_string(c.seed));
        const Points p = hashedCell(*c.shape, c.seed, c.amplitude);
        EXPECT_TRUE(sameBits(c.volume[0], c.shape->volume(p)));
        double volume = 0;
        Point centroid;
        c.shape->volumeCentroid(p, volume, centroid, 1e-30);
        EXPECT_TRUE(sameBits(c.volume[1], volume));
        const Point alone = c.shape->centroid(p, 1e-30);
        for (int k = 0; k < 3; ++k) {
            // Both ways of getting the centroid are held to the same pinned bits, whereas the
            // volumes have one value for each function.
            EXPECT_TRUE(sameBits(c.centroid[k], centroid[k])) << k;
            EXPECT_TRUE(sameBits(c.centroid[k], alone[k])) << k;
        }
    }
}

using Permutation = std::array<int, 8>;

// The renumberings of the hexahedron by the 48 symmetries of the cube: new
// local vertex k is old vertex perm[k]. `proper` selects the 24 rotations,
// otherwise the 24 reflections.
std::vector<Permutation> cubeSymmetries(bool proper) {
    const Points corners = unitCell(hexahedron());
    const int axes[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    // Sign of each axis permutation in the table above: 1 for an even number of exchanges, -1 for
    // an odd one. The two tables must stay in the same order.
    const int parity[6] = {1, -1, -1, 1, 1, -1};
    std::vector<Permutation> out;
    for (int a = 0; a < 6; ++a)
        for (int signs = 0; signs < 8; ++signs) {
            // Determinant of the symmetry: the permutation's sign, reversed once for each mirrored
            // axis. Six permutations times eight sign patterns give the 48 symmetries, half of
            // them with determinant 1.
            int det = parity[a];
            for (int k = 0; k < 3; ++k)
                if (signs & (1 << k)) det = -det;
            if ((det > 0) != proper) continue;
            Permutation perm;
            for (int v = 0; v < 8; ++v) {
                Point image;
                for (int k = 0; k < 3; ++k) {
                    const double c = corners[v][axes[a][k]];
                    // Mirroring about the middle of the unit cube exchanges 0 and 1. With the axes
                    // in order and x alone mirrored, the finished permutation is 1, 0, 3, 2, 5, 4,
                    // 7, 6, a reflection.
                    image[k] = (signs & (1 << k)) ? 1 - c : c;
                }
                // The coordinates are exactly 0 or 1, so == is reliable, and one corner matches
                // each image; that fills every entry of perm.
                for (int w = 0; w < 8; ++w)
                    if (corners[w].x == image.x && corners[w].y == image.y &&
                        corners[w].z == image.z)
                        perm[v] = w;
            }
            out.push_back(perm);
        }
    return out;
}

TEST(FixedShapeMeasures, HexahedronVolumeIgnoresTranslationAndRotatedNumberings) {
    const std::vector<Permutation> rotations = cubeSymmetries(true);
    const std::vector<Permutation> reflections = cubeSymmetries(false);
    ASSERT_EQ(24u, rotations.size());
    ASSERT_EQ(24u, reflections.size());
    std::mt19937 random(4242);
    const std::size_t runs = VornTest::runLength(100, 10);
    for (std::size_t run = 0; run < runs; ++run) {
        SCOPED_TRACE(run);
        const Points p = perturbed(hexahedron(), random, 0.2);
        const double volume = hexahedronVolume(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
        const Point shift(3.5, -2.25, 7);
        Points moved;
        for (const Point& q : p)
            moved.push_back(q + shift);
        EXPECT_NEAR(volume, hexahedron().volume(moved), 1e-12 * volume);
        for (const std::vector<Permutation>* table : {&rotations, &reflections}) {
            // Rotations keep the orientation and with it the sign; reflections turn the cell
            // inside out and negate the volume.
            const double sign = table == &rotations ? 1 : -1;
            for (const Permutation& perm : *table) {
                Points q;
                for (int k : perm)
                    q.push_back(p[k]);
                EXPECT_NEAR(sign * volume, hexahedron().volume(q), 1e-12 * volume);
                double v = 0;
                Point c;
                // Reflected cells have volumes near -1, so the threshold is set well below that to
                // keep them above it.
                hexahedron().volumeCentroid(q, v, c, -10);
                EXPECT_NEAR(sign * volume, v, 1e-12 * volume);
            }
        }
    }
}

} // namespace
