/*
 * Tests the volume and centroid of polyhedral cells on three levels: decoding a coded row into
 * lists of face points, measuring such lists, and the operations that do both from a cell id, a
 * row or a vector of ids. codedRow builds the rows, and polyhedronCoordinates has to give their
 * faces back. The measures of the lists are checked against values worked out by hand and against
 * the point forms of the fixed shapes. The last tests then use them as the reference, bit for bit,
 * for the three forms of each operation. Outputs start from sentinel values, so a refused call
 * that writes something is noticed.
 */
#include "geometry/PolyhedronMeasures.h"
#include "core/Exception.h"
#include "core/Id.h"
#include "geometry/CellMeasureForms.h"
#include "geometry/GeometryData.h"
#include "geometry/PrismHexahedronMeasures.h"
#include "geometry/TetrahedronPyramidMeasures.h"
#include "geometry/Vector.h"
#include "topology/CellTopology.h"
#include "topology/CellVertices.h"
#include "topology/LocalFaceTables.h"
#include "topology/TopologyData.h"

#include "MeasureTestSupport.h"
#include "support/RunLength.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace VornCore;
using namespace MeasureTest;

namespace {

const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kUnwrittenVolume = 12345.5;
const Point kUnwritten(12345.5, -12345.5, 0.25);
const char* const kInvalid = "polyhedronCoordinates:  invalid polyhedral cell definition";

// Vertices 1 ... 8 at the unit cube's corners, 9 and 10 beside it.
void cubeGeometry(GeometryData& geometry) {
    // Vertex ids start at 1 and the corner list at 0, hence v - 1.
    for (int v = 1; v <= 8; ++v)
        geometry.setPoint(Id(v), cubeCorners()[v - 1]);
    // Together with the corners 2, 3, 6 and 7 these two points form the wedge used by PolyMesh.
    geometry.setPoint(Id(9), Point(2, 0, 0));
    geometry.setPoint(Id(10), Point(2, 1, 0));
}

// The coded row of a cell whose faces are the given vertex lists.
std::vector<int> codedRow(const std::vector<std::vector<int>>& faces) {
    // The first entry is the length of the offset table and also the place where the first face
    // begins. The faces {1, 2, 3} and {4, 5, 6} give 3, 6, 9, 1, 2, 3, 4, 5, 6: face f occupies
    // the entries from row[f] up to, but not including, row[f + 1].
    std::vector<int> row = {static_cast<int>(faces.size()) + 1};
    for (const std::vector<int>& face : faces)
        row.push_back(row.back() + static_cast<int>(face.size()));
    // This has to be a second pass, because the loop above relies on row.back() being the latest
    // offset.
    for (const std::vector<int>& face : faces)
        row.insert(row.end(), face.begin(), face.end());
    return row;
}

// The unit cube over vertices 1 ... 8, faces outward.
std::vector<std::vector<int>> cubeFaceIds() {
    std::vector<std::vector<int>> faces = hexahedronFaces();
    // The table gives positions 0 to 7, which become the ids 1 to 8.
    for (std::vector<int>& face : faces)
        for (int& k : face)
            k += 1;
    return faces;
}

// Offsets and vertices alike become Ids, since a coded row is one list of Ids throughout. The
// values are not checked here, so the tests can build broken rows as well.
std::vector<Id> toIds(const std::vector<int>& raw) {
    return std::vector<Id>(raw.begin(), raw.end());
}

// Builds the expected lists straight from the geometry, without a coded row. A face without
// vertices stays in the result as an empty list.
FacePoints pointsOf(const GeometryData& geometry, const std::vector<std::vector<int>>& faces) {
    FacePoints points;
    for (const std::vector<int>& face : faces) {
        points.emplace_back();
        for (int v : face)
            points.back().push_back(geometry[Id(v)]);
    }
    return points;
}

// Empty faces count too: one that was dropped changes the number of lists and fails the
// comparison.
bool sameFaces(const FacePoints& a, const FacePoints& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t f = 0; f < a.size(); ++f)
        if (!sameBits(a[f], b[f])) return false;
    return true;
}

// The row is kept as raw numbers, so it can hold offsets and ids that codedRow would not produce.
// `faces` is not used for a row that must be refused.
struct CodedCase {
    const char* name;
    std::vector<int> row;
    std::vector<std::vector<int>> faces; // the vertex lists, when the row is lawful
    bool lawful;
};

std::vector<CodedCase> codedCases() {
    const std::vector<int> cube = codedRow(cubeFaceIds());
    std::vector<int> negatedOffsets = cube;
    // The cube's offsets are 7, 11, 15, 19, 23, 27 and 31, and every second one is negated. The
    // faces must come out the same, so the sign of an offset carries no meaning.
    for (int k = 0; k < 7; k += 2)
        negatedOffsets[k] = -negatedOffsets[k];
    std::vector<int> longer = cube;
    // The last offset is 31 and entries from there on belong to no face. Read as vertices, 0 and
    // INT_MAX would be refused.
    longer.insert(longer.end(), {0, 99999, INT_MAX, INT_MIN});
    // This leaves 30 entries where the last offset asks for 31.
    const std::vector<int> shorter(cube.begin(), cube.end() - 1);
    std::vector<int> negatedIds = cube;
    // Starts behind the seven offsets. A negative id names the same vertex, so the expected faces
    // are those of the plain cube.
    for (std::size_t k = 7; k < negatedIds.size(); k += 3)
        negatedIds[k] = -negatedIds[k];
    std::vector<std::vector<int>> negatedIdFaces = cubeFaceIds();
    // {3, 6, 5, 1, 2, 3} would need a second face from 6 back to 5, and {3, 5, 9, 1, 2, 3, 4} has
    // 7 entries where its faces end at 9. In {3, 2, 4, 1} the first face would start at 3 and end
    // at 2, inside the table. INT_MIN has no positive counterpart in an int, so its sign cannot
    // simply be dropped.
    return {
        {"no faces", {1}, {}, true},
        {"no faces, negated", {-1}, {}, true},
        {"no faces, longer", {1, 5, 6}, {}, true},
        {"the cube, exactly as long as its last offset", cube, cubeFaceIds(), true},
        {"the cube with entries behind its last face", longer, cubeFaceIds(), true},
        {"the cube with negated offsets", negatedOffsets, cubeFaceIds(), true},
        {"the cube with negated vertex ids", negatedIds, negatedIdFaces, true},
        {"an empty face between equal offsets",
         {4, 4, 7, 10, 1, 2, 3, 4, 5, 6},
         {{}, {1, 2, 3}, {4, 5, 6}},
         true},
        {"a face of two vertices", {3, 5, 8, 1, 2, 3, 4, 5}, {{1, 2}, {3, 4, 5}}, true},
        // Rows refused before anything is read.
        {"an empty row", {}, {}, false},
        {"a first offset of 0", {0, 1, 2}, {}, false},
        {"a first offset of 0 alone", {0}, {}, false},
        {"a row shorter than its offset table", {7, 11, 15}, {}, false},
        {"a row one entry short of its last offset", shorter, {}, false},
        {"a last offset beyond the row", {3, 5, 9, 1, 2, 3, 4}, {}, false},
        {"decreasing offsets", {3, 6, 5, 1, 2, 3}, {}, false},
        {"a first face inside the offset table", {3, 2, 4, 1}, {}, false},
        {"the smallest first offset", {INT_MIN, 1}, {}, false},
        {"the largest first offset", {INT_MAX, 1}, {}, false},
    };
}

TEST(PolyhedronCoordinates, CodedRowsGiveTheirFacesOrAreRefusedUnchangedInBothForms) {
    GeometryData geometry;
    cubeGeometry(geometry);
    for (const CodedCase& c : codedCases()) {
        SCOPED_TRACE(c.name);
        std::vector<Id> row = toIds(c.row);
        // The vector is passed as a modifiable object. The copy shows that decoding leaves its
        // entries alone, negated offsets included.
        const std::vector<Id> original = row;
        // The output is not empty at the start: a lawful row must replace these two faces, even by
        // none at all, and a refused row must leave them as they are.
        const FacePoints before = {{Point(7, 7, 7)}, {}};
        // An empty row arrives as a null pointer with the count 0, so its length has to be tested
        // before the first offset is read.
        const CellVertices cellVertices(static_cast<unsigned>(row.size()),
                                        row.empty() ? nullptr : row.data(), POLYHEDRON);
        FacePoints byRow = before, byVector = before;
        const Thrown fromRow =
            thrownBy([&] { polyhedronCoordinates(&geometry, cellVertices, byRow); });
        const Thrown fromVector =
            thrownBy([&] { polyhedronCoordinates(&geometry, row, byVector); });
        if (c.lawful) {
            EXPECT_EQ("", fromRow.message);
            EXPECT_EQ("", fromVector.message);
            const FacePoints expected = pointsOf(geometry, c.faces);
            EXPECT_TRUE(sameFaces(expected, byRow));
            EXPECT_TRUE(sameFaces(expected, byVector));
        } else {
            EXPECT_EQ(kInvalid, fromRow.message);
            EXPECT_EQ(kInvalid, fromVector.message);
            EXPECT_TRUE(sameFaces(before, byRow));
            EXPECT_TRUE(sameFaces(before, byVector));
        }
        EXPECT_EQ(original, row);
    }
}

TEST(PolyhedronCoordinates, TheRowFormTestsTheCodeFirst) {
    GeometryData geometry;
    cubeGeometry(geometry);
    const std::vector<Id> readable = toIds(codedRow({{1, 2, 3}, {1, 4, 2}}));
    const std::vector<Id> refused = toIds({0, 1});
    for (int code : {0, int(HEXAHEDRON), int(TETRAHEDRON), 254}) {
        SCOPED_TRACE("code " + std::to_string(code));
        // One row can be decoded, the other cannot, and an empty one follows below. The message is
        // the same for the three, so the code is tested before the contents.
        for (const std::vector<Id>* row : {&readable, &refused}) {
            FacePoints faces;
            const CellVertices cellVertices(static_cast<unsigned>(row->size()), row->data(),
                                            static_cast<CellTopology>(code));
            EXPECT_EQ(
                "polyhedronCoordinates:  not a polyhedron",
                thrownBy([&] { polyhedronCoordinates(&geometry, cellVertices, faces); }).message);
        }
        const CellVertices empty(0, nullptr, static_cast<CellTopology>(code));
        FacePoints faces;
        EXPECT_EQ("polyhedronCoordinates:  not a polyhedron",
                  thrownBy([&] { polyhedronCoordinates(&geometry, empty, faces); }).message);
    }
}

TEST(PolyhedronCoordinates, VerticesWithoutCoordinatesAreRefusedWithTheFirstFailingId) {
    GeometryData geometry;
    cubeGeometry(geometry); // vertices 1 ... 10
    struct Bad {
        std::vector<std::vector<int>> faces;
        const char* message;
    };
    // In the first row both -11 and 12 have no coordinates. -11 is named because the faces are
    // read in the order of the row, and it keeps its sign. 0 and INT_MAX are reported as
    // (invalid), while 16384 is an ordinary id without a point.
    const Bad cases[] = {
        {{{1, 2, 3}, {4, -11, 12}}, "Invalid Index -11"},
        {{{1, 0, 3}}, "Invalid Index (invalid)"},
        {{{1, 2}, {3, 4, INT_MAX}}, "Invalid Index (invalid)"},
        {{{16384, 1, 2}}, "Invalid Index 16384"},
    };
    for (const Bad& bad : cases) {
        SCOPED_TRACE(bad.message);
        std::vector<Id> row = toIds(codedRow(bad.faces));
        FacePoints faces;
        const Thrown thrown = thrownBy([&] { polyhedronCoordinates(&geometry, row, faces); });
        EXPECT_TRUE(thrown.invalidIndex);
        EXPECT_EQ(bad.message, thrown.message);
    }
}

// `volume` and `centroid` come from the combined calls, the `plain` pair from the functions that
// give one result alone. The defaults are the sentinels that unwritten() looks for.
struct Body {
    double volume = kUnwrittenVolume;
    Point centroid = kUnwritten;
    double plainVolume = kUnwrittenVolume;
    Point plainCentroid = kUnwritten;
};

// The list is taken as a copy, so the caller's faces stay as they are whatever the three calls do
// with theirs.
Body measure(FacePoints faces, double minVolume) {
    Body b;
    b.plainVolume = cellVolume(faces);
    cellVolumeCentroid(faces, b.volume, b.centroid, minVolume);
    b.plainCentroid = cellCentroid(faces, minVolume);
    return b;
}

TEST(PolyhedronBodies, TheUnitCubeHasVolumeOneAndItsCentreReversedMinusOne) {
    const FacePoints cube = unitCubeFaces();
    const Point centre(0.5, 0.5, 0.5);
    // The average of the points and the weighted centroid of this cube are the same, so the centre
    // is right for each threshold, whichever way it is computed. NaN belongs here because every
    // ordered comparison with it is false.
    for (double minVolume : {1e-30, 0.0, -0.5, kNan}) {
        SCOPED_TRACE("minVolume " + std::to_string(minVolume));
        const Body b = measure(cube, minVolume);
        EXPECT_TRUE(near(1.0, b.plainVolume));
        EXPECT_TRUE(near(1.0, b.volume));
        EXPECT_TRUE(near(centre, b.centroid));
        EXPECT_TRUE(sameBits(b.centroid, b.plainCentroid));
    }
    FacePoints reversed = cube;
    // Turning each face round points its normal inward. That changes the sign of the volume but
    // leaves the centroid in place.
    for (PointList& face : reversed)
        std::reverse(face.begin(), face.end());
    // Below 0 the weighted centroid is the fallback's vertex average; with a
    // threshold below -1 it is the weighted one: the same point here.
    for (double minVolume : {0.0, 1e-30, -2.0}) {
        const Body b = measure(reversed, minVolume);
        EXPECT_TRUE(near(-1.0, b.plainVolume));
        EXPECT_TRUE(near(-1.0, b.volume));
        EXPECT_TRUE(near(centre, b.centroid));
    }
    // The fallback averages the 24 listed points, each corner three times.
    const Body fallback = measure(cube, 1e30);
    // 1e30 is far above the volume 1, so the centroid comes from the fallback while the volume is
    // still the true one.
    EXPECT_TRUE(near(1.0, fallback.volume));
    EXPECT_TRUE(near(centre, fallback.centroid));
}

TEST(PolyhedronBodies, AnyFaceOrderAndFirstPointGiveTheSameMeasuresWithinRounding) {
    std::mt19937 random(4);
    std::uniform_real_distribution<double> jitter(-0.2, 0.2);
    FacePoints cube = unitCubeFaces();
    // A perturbed cube: faces are not planar, the reference point matters to
    // rounding only.
    for (int corner = 0; corner < 8; ++corner) {
        // Computed once per corner and put into every face that contains it. Separate random moves
        // for the faces would tear the surface open, and the volume would then depend on the
        // reference point.
        const Point moved =
            cubeCorners()[corner] + Point(jitter(random), jitter(random), jitter(random));
        for (PointList& face : cube)
            for (Point& p : face)
                if (sameBits(p, cubeCorners()[corner])) p = moved;
    }
    const Body reference = measure(cube, 1e-30);
    // Sorted at the start, as std::next_permutation must begin with the smallest order to visit
    // all 6! = 720 of them.
    std::vector<int> order = {0, 1, 2, 3, 4, 5};
    int permutations = 0;
    do {
        FacePoints faces;
        for (int f : order) {
            faces.push_back(cube[f]);
            // Start each face at another of its points.
            PointList& face = faces.back();
            // The shift depends on the face and on the permutation, so each face begins at
            // different points during the run. A rotation keeps the direction of the face, and
            // with it the sign of the volume.
            std::rotate(face.begin(), face.begin() + (f + permutations) % 4, face.end());
        }
        const Body b = measure(faces, 1e-30);
        ASSERT_TRUE(near(reference.plainVolume, b.plainVolume)) << permutations;
        ASSERT_TRUE(near(reference.volume, b.volume)) << permutations;
        ASSERT_TRUE(near(reference.centroid, b.centroid)) << permutations;
        ++permutations;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(720, permutations);
}

// The fixed shapes as face point lists through their local face tables,
// against their own point forms: the same closed surface, cut otherwise.
TEST(PolyhedronBodies, FixedShapesAsFacesMatchTheirPointForms) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> jitter(-0.15, 0.15);
    const std::vector<std::pair<CellTopology, std::vector<Point>>> shapes = {
        {TETRAHEDRON, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {PYRAMID, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}}},
        {PRISM, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}}},
        {HEXAHEDRON, cubeCorners()},
    };
    const std::size_t runs = VornTest::runLength(200, 10);
    for (std::size_t run = 0; run < runs; ++run)
        for (const auto& shape : shapes) {
            std::vector<Point> p = shape.second;
            // Each vertex moves before the faces are built from it, so the faces that share it
            // still meet. Faces of four points are in general no longer flat.
            for (Point& q : p)
                q += Point(jitter(random), jitter(random), jitter(random));
            const LocalFaceTable* table = localFaceTable(shape.first);
            FacePoints faces;
            for (int f = 0; f < table->faceCount; ++f) {
                faces.emplace_back();
                // The table gives positions in the shape's vertex row. `size` has to be used,
                // because the tetrahedron, the pyramid and the prism have faces of three points.
                for (int k = 0; k < table->faces[f].size; ++k)
                    faces.back().push_back(p[table->faces[f].position[k]]);
            }
            double volume = 0;
            Point centroid;
            // The tetrahedron's form is the one called without a threshold.
            switch (shape.first) {
            case TETRAHEDRON:
                tetrahedronVolumeCentroid(p[0], p[1], p[2], p[3], volume, centroid);
                break;
            case PYRAMID:
                pyramidVolumeCentroid(p[0], p[1], p[2], p[3], p[4], volume, centroid, 1e-30);
                break;
            case PRISM:
                prismVolumeCentroid(p[0], p[1], p[2], p[3], p[4], p[5], volume, centroid, 1e-30);
                break;
            // Stands for the hexahedron, the one shape of the list that is left.
            default:
                hexahedronVolumeCentroid(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], volume,
                                         centroid, 1e-30);
            }
            SCOPED_TRACE("run " + std::to_string(run) + ", shape " + std::to_string(shape.first));
            const Body b = measure(faces, 1e-30);
            // Guards the comparison: a shape flattened by the random moves would make the centroid
            // sensitive to rounding. The smallest shape, the tetrahedron, starts with a volume of
            // 1/6.
            ASSERT_GT(volume, 0.05);
            EXPECT_TRUE(near(volume, b.plainVolume));
            EXPECT_TRUE(near(volume, b.volume));
            EXPECT_TRUE(near(centroid, b.centroid));
        }
}

TEST(PolyhedronBodies, ShortFacesAddNothingButCountInTheFallback) {
    FacePoints faces = unitCubeFaces();
    const Body cube = measure(faces, 1e-30);
    const Point p(3, 0, 0), q(0, 5, 0);
    // In this place a reference point taken from the first listed face would move from the cube to
    // p, which could change the last bits of the sums.
    faces.insert(faces.begin(), PointList{p, q});
    faces.push_back(PointList{p});
    faces.push_back(PointList{});
    const Body withShort = measure(faces, 1e-30);
    // Equality to the bit is stricter than the tolerance used elsewhere: the short faces may shift
    // neither the sums nor the reference point.
    EXPECT_TRUE(sameBits(cube.plainVolume, withShort.plainVolume));
    EXPECT_TRUE(sameBits(cube.volume, withShort.volume));
    EXPECT_TRUE(sameBits(cube.centroid, withShort.centroid));
    // 24 cube points (each corner three times, summing to 12 per axis) and
    // p, q and p again.
    const Body fallback = measure(faces, 1e30);
    // p is listed twice and adds 6 to the sum over x, q adds 5 to the sum over y.
    EXPECT_TRUE(near(Point((12.0 + 6) / 27, (12.0 + 5) / 27, 12.0 / 27), fallback.centroid));
    EXPECT_TRUE(sameBits(cube.volume, fallback.volume));
}

TEST(PolyhedronBodies, CellsWithoutVolumeGiveAFiniteAverageForEveryThreshold) {
    const PointList square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // The same square with the opposite normal. The contributions of the two cancel to a volume of
    // 0, and their eight points average to (0.5, 0.5, 0).
    const PointList back(square.rbegin(), square.rend());
    struct Flat {
        const char* name;
        FacePoints faces;
        Point average;
    };
    // Without a single point the average is the origin and not 0 / 0. The short faces list (1, 2,
    // 3), (3, 2, 1) and (2, 2, 2), whose sum (6, 6, 6) divided by 3 gives (2, 2, 2).
    const std::vector<Flat> cells = {
        {"no faces", {}, {0, 0, 0}},
        {"only empty faces", {{}, {}}, {0, 0, 0}},
        {"only short faces", {{{1, 2, 3}, {3, 2, 1}}, {{2, 2, 2}}}, {2, 2, 2}},
        {"a square and its back", {square, back}, {0.5, 0.5, 0}},
    };
    // A volume of 0 is not below a threshold of 0, -1 or NaN, so the comparison alone would let it
    // through to a division by 0. The centroid must be finite all the same.
    for (const Flat& cell : cells)
        for (double minVolume : {0.0, -1.0, kNan, 1e-30}) {
            SCOPED_TRACE(std::string(cell.name) + ", minVolume " + std::to_string(minVolume));
            const Body b = measure(cell.faces, minVolume);
            EXPECT_EQ(0.0, b.plainVolume);
            EXPECT_EQ(0.0, b.volume);
            EXPECT_TRUE(finite(b.centroid));
            EXPECT_TRUE(near(cell.average, b.centroid));
        }
}

TEST(PolyhedronBodies, TheVolumeCentroidOutputsAreReplacedNotAddedTo) {
    FacePoints faces = unitCubeFaces();
    // Results added to these values would give a volume of 101.
    double volume = 100;
    Point centroid(100, 100, 100);
    cellVolumeCentroid(faces, volume, centroid, 1e-30);
    EXPECT_TRUE(near(1.0, volume));
    EXPECT_TRUE(near(Point(0.5, 0.5, 0.5), centroid));
    // The outputs may be points of the list itself.
    double v2;
    // The first point of the first face is both input and output. Its old value is needed until
    // the sums are complete, so the result must match the separate call above to the bit.
    cellVolumeCentroid(faces, v2, faces[0][0], 1e-30);
    EXPECT_TRUE(sameBits(centroid, faces[0][0]));
}

// One polyhedral operation in its three forms.
struct PolyOperation {
    // Also the prefix of the operation's own messages, as in "polyhedronVolume: CtoV not defined".
    std::string name;
    // Like the members below, this stores only the results its operation gives; the others keep
    // their sentinels.
    std::function<void(GeometryData*, TopologyData*, const Id&, Body&)> cell;
    std::function<void(GeometryData*, const CellVertices&, Body&)> row;
    std::function<void(GeometryData*, std::vector<Id>&, Body&)> coded;
    // The reference for the other three: the same measure on faces that are already decoded.
    std::function<void(FacePoints&, Body&)> body;
};

// One threshold for the id forms and the reference alike, so that their results can be compared
// bit for bit.
const double kMin = 1e-30;

std::vector<PolyOperation> polyOperations() {
    return {
        {"polyhedronVolume",
         [](GeometryData* g, TopologyData* t, const Id& c, Body& b) {
             b.volume = polyhedronVolume(g, t, c);
         },
         [](GeometryData* g, const CellVertices& v, Body& b) { b.volume = polyhedronVolume(g, v); },
         [](GeometryData* g, std::vector<Id>& r, Body& b) { b.volume = polyhedronVolume(g, r); },
         [](FacePoints& f, Body& b) { b.volume = cellVolume(f); }},
        {"polyhedronCentroid",
         [](GeometryData* g, TopologyData* t, const Id& c, Body& b) {
             b.centroid = polyhedronCentroid(g, t, c, kMin);
         },
         [](GeometryData* g, const CellVertices& v, Body& b) {
             b.centroid = polyhedronCentroid(g, v, kMin);
         },
         [](GeometryData* g, std::vector<Id>& r, Body& b) {
             b.centroid = polyhedronCentroid(g, r, kMin);
         },
         [](FacePoints& f, Body& b) { b.centroid = cellCentroid(f, kMin); }},
        {"polyhedronVolumeCentroid",
         [](GeometryData* g, TopologyData* t, const Id& c, Body& b) {
             polyhedronVolumeCentroid(g, t, c, b.volume, b.centroid, kMin);
         },
         [](GeometryData* g, const CellVertices& v, Body& b) {
             polyhedronVolumeCentroid(g, v, b.volume, b.centroid, kMin);
         },
         [](GeometryData* g, std::vector<Id>& r, Body& b) {
             polyhedronVolumeCentroid(g, r, b.volume, b.centroid, kMin);
         },
         [](FacePoints& f, Body& b) { cellVolumeCentroid(f, b.volume, b.centroid, kMin); }},
    };
}

// The `plain` fields are left out because the operations do not fill them. A result that an
// operation does not give holds the sentinel on both sides and compares equal.
bool sameBody(const Body& a, const Body& b) {
    return sameBits(a.volume, b.volume) && sameBits(a.centroid, b.centroid);
}
// Turns false as soon as one of the two outputs differs from its sentinel.
bool unwritten(const Body& b) { return sameBody(b, Body()); }

// Cell 1: the cube as a coded polyhedron; cell 2: a wedge beside it; cell 3
// a hexahedron row; cell 4: a refused coded row; cell 5: an empty ragged row
// below cell 6, a coded row with a vertex without coordinates.
struct PolyMesh {
    GeometryData geometry;
    TopologyData topology;
    std::vector<std::vector<int>> wedge = {
        {2, 3, 10, 9}, {2, 9, 6}, {3, 7, 10}, {2, 6, 7, 3}, {6, 9, 10, 7}};

    PolyMesh() {
        cubeGeometry(geometry);
        const std::vector<int> cube = codedRow(cubeFaceIds());
        // Two triangles at y = 0 and y = 1 and three quadrilaterals. The offsets are 6, 10, 13,
        // 16, 20 and 24, followed by 18 vertex ids.
        const std::vector<int> wedgeRow = codedRow(wedge);
        const int hexahedron[] = {1, 2, 3, 4, 5, 6, 7, 8};
        // The offsets 3, 5, 4 decrease, so this row can be stored but not decoded.
        const int refused[] = {3, 5, 4, 1, 2};
        // Vertex 11 has no coordinates. The row itself is lawful, so the failure comes from
        // reading the points.
        const std::vector<int> missing = codedRow({{1, 2, 3}, {1, 11, 2}});
        topology.setCtoV(Id(1), POLYHEDRON, static_cast<int>(cube.size()), cube.data());
        topology.setCtoV(Id(2), POLYHEDRON, static_cast<int>(wedgeRow.size()), wedgeRow.data());
        topology.setCtoV(Id(3), HEXAHEDRON, 8, hexahedron);
        topology.setCtoV(Id(4), POLYHEDRON, 5, refused);
        topology.setCtoV(Id(6), POLYHEDRON, static_cast<int>(missing.size()), missing.data());
    }
};

TEST(PolyhedralMeasures, EveryFormGivesTheBodysResultOnTheCodedRowsFaces) {
    PolyMesh mesh;
    for (const PolyOperation& op : polyOperations())
        for (int c : {1, 2}) {
            SCOPED_TRACE(op.name + " of cell " + std::to_string(c));
            const CellVertices row(mesh.topology.getCtoV(Id(c)));
            // A modifiable copy, as the coded form takes a vector that is not const.
            std::vector<Id> coded(row.begin(), row.end());
            FacePoints faces;
            polyhedronCoordinates(&mesh.geometry, coded, faces);
            Body expected, byCell, byRow, byCoded;
            op.body(faces, expected);
            op.cell(&mesh.geometry, &mesh.topology, Id(c), byCell);
            op.row(&mesh.geometry, row, byRow);
            op.coded(&mesh.geometry, coded, byCoded);
            // Without this check four bodies that nobody wrote would compare equal and the test
            // would pass.
            EXPECT_FALSE(unwritten(expected));
            EXPECT_TRUE(sameBody(expected, byCell));
            EXPECT_TRUE(sameBody(expected, byRow));
            EXPECT_TRUE(sameBody(expected, byCoded));
        }
    // The wedge: a prism of volume 1/2 with its centroid a third of the way.
    double volume;
    Point centroid;
    polyhedronVolumeCentroid(&mesh.geometry, &mesh.topology, Id(2), volume, centroid, kMin);
    // The triangle (1, 0, 0), (2, 0, 0), (1, 0, 1) has the area 1/2 and runs 1 along y. Its
    // centroid is at x = (1 + 2 + 1) / 3 and z = 1/3, half way along y.
    EXPECT_TRUE(near(0.5, volume));
    EXPECT_TRUE(near(Point(1 + 1.0 / 3, 0.5, 1.0 / 3), centroid));
}

TEST(PolyhedralMeasures, EachFailureHasItsMessageAndWritesNoOutput) {
    PolyMesh mesh;
    for (const PolyOperation& op : polyOperations()) {
        SCOPED_TRACE(op.name);
        GeometryData* g = &mesh.geometry;
        TopologyData* t = &mesh.topology;
        // Ids without a usable row: 0, the gap before cell 6, the id behind the last cell with
        // either sign, and the two extremes. Each gets a fresh Body, so a write is traced to its
        // id.
        for (const Id& cell : {Id(0), Id(5), Id(7), Id(-7), Id::max, Id(INT32_MIN)}) {
            Body b;
            EXPECT_EQ(op.name + ": CtoV not defined",
                      thrownBy([&] { op.cell(g, t, cell, b); }).message);
            EXPECT_TRUE(unwritten(b));
        }
        Body b;
        EXPECT_EQ(op.name + ":  not a polyhedron",
                  thrownBy([&] { op.cell(g, t, Id(3), b); }).message);
        // A readable coded row with another code.
        const CellVertices cube(mesh.topology.getCtoV(Id(1)));
        // The vertices are still those of the cube; the code alone decides.
        const CellVertices asTetrahedron(cube.size(), cube.ptr(), TETRAHEDRON);
        EXPECT_EQ(op.name + ":  not a polyhedron",
                  thrownBy([&] { op.row(g, asTetrahedron, b); }).message);
        // Failures of the decoding keep the message of polyhedronCoordinates, without the name of
        // the operation.
        EXPECT_EQ(kInvalid, thrownBy([&] { op.cell(g, t, Id(4), b); }).message);
        std::vector<Id> refused = toIds({3, 5, 4, 1, 2});
        EXPECT_EQ(kInvalid, thrownBy([&] { op.coded(g, refused, b); }).message);
        std::vector<Id> empty;
        EXPECT_EQ(kInvalid, thrownBy([&] { op.coded(g, empty, b); }).message);
        // -6 reaches cell 6, since the sign does not count in the lookup, and the call then fails
        // on vertex 11 in the second face.
        const Thrown missing = thrownBy([&] { op.cell(g, t, Id(-6), b); });
        EXPECT_TRUE(missing.invalidIndex);
        EXPECT_EQ("Invalid Index 11", missing.message);
        // The same Body went through each refused call since the loop over the ids, so a write by
        // one of them shows here.
        EXPECT_TRUE(unwritten(b));
    }
}

} // namespace
