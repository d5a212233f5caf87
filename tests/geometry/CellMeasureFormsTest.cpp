/*
 * Checks that twelve volume and centroid operations give one answer whichever way the cell is
 * handed over: by cell id, by vertex row, by separate vertex ids or by points. Macros wrap each
 * operation in a table entry of four callables, and the tests loop over that table, so an entry
 * added there is covered by each loop. The point form, fed from a small mesh with a fixed random
 * seed, is the reference the other three must match bit for bit. The refusal tests compare exact
 * messages and check that the result still holds its start values. The last two tests cover the
 * helpers that read points by vertex id.
 */
#include "geometry/CellMeasureForms.h"
#include "core/Exception.h"
#include "core/Id.h"
#include "geometry/GeometryData.h"
#include "geometry/Vector.h"
#include "geometry/VertexPoints.h"
#include "topology/CellTopology.h"
#include "topology/CellVertices.h"
#include "topology/TopologyData.h"

#include "MeasureTestSupport.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace VornCore;
using MeasureTest::Thrown;
using MeasureTest::thrownBy;
using Point = Vector<3, double>;

namespace {

// A NaN limit makes every ordering comparison false, so forms that phrased the minVolume test
// differently, one with < and another with a negated >=, would give different results here.
const double kNan = std::numeric_limits<double>::quiet_NaN();
// Start value of the result fields. It only has to be a number that no cell of the small mesh can
// produce, since a field still holding it counts as never written.
const double kUnwritten = 12345.5;

// What an operation hands out; fields it does not write keep kUnwritten.
struct Result {
    double volume = kUnwritten;
    Point centroid{kUnwritten, kUnwritten, kUnwritten};
};

using MeasureTest::sameBits;
// The using-declaration above puts the double and Point overloads in this scope. Without it this
// overload would hide them, and the call on the two volumes would not compile.
bool sameBits(const Result& a, const Result& b) {
    return sameBits(a.volume, b.volume) && sameBits(a.centroid, b.centroid);
}
// True only while the volume and all three coordinates keep the start value, so a single changed
// field makes it false.
bool unwritten(const Result& r) { return sameBits(r, Result()); }

// One of the twelve operations in its four forms. `minVolume` is passed to
// the forms that take one.
struct Operation {
    // Taken from the operation's own identifier by the macros. The tests build the expected "CtoV
    // not defined" message from it, so it has to be the name the library reports.
    std::string name;
    CellTopology shape;
    // How many vertices the shape takes. It bounds the loops that fill points, shorten rows and
    // place bad ids, and selects the ARGS macro.
    unsigned n;
    std::string notShape; // the CellVertices form's message
    // The only form that needs the topology, because it looks up the vertex row itself. It can
    // therefore fail in three ways: no row, a row of another shape, or a vertex without
    // coordinates.
    std::function<void(GeometryData*, TopologyData*, const Id&, double, Result&)> cell;
    std::function<void(GeometryData*, const CellVertices&, double, Result&)> row;
    // Carries no shape code and no count, so the tests expect only vertex id failures from it.
    std::function<void(GeometryData*, const Id*, double, Result&)> ids;
    std::function<void(const Point*, double, Result&)> points;
};

// The ARGS macros spell an array out as separate arguments, each one extending the shorter one.
// The operation macros paste their n onto the name, so n must be a plain literal 4, 5, 6 or 8; a
// constant's name would paste into a macro that does not exist.
#define ARGS4(a) a[0], a[1], a[2], a[3]
#define ARGS5(a) ARGS4(a), a[4]
#define ARGS6(a) ARGS5(a), a[5]
#define ARGS8(a) ARGS6(a), a[6], a[7]
#define NO_MIN
// The leading comma belongs to the macro, so that NO_MIN can expand to nothing and leave a call
// without a trailing comma. The m is the parameter name in the lambdas below, and renaming it
// there breaks this.
#define WITH_MIN , m

// For operations that return the volume and take no limit: minVolume is accepted and dropped so
// that all entries share one signature. The message has two spaces after the colon, for example
// "prismVolume:  not a prism", and the tests compare it exactly.
#define VOLUME_OP(op, code, n, word)                                                               \
    Operation {                                                                                    \
#op, code, n, #op ":  not " word,                                                          \
            [](GeometryData* g, TopologyData* t, const Id& c, double, Result& r) {                 \
                r.volume = op(g, t, c);                                                            \
            },                                                                                     \
            [](GeometryData* g, const CellVertices& v, double, Result& r) { r.volume = op(g, v); }, \
            [](GeometryData* g, const Id* i, double, Result& r) { r.volume = op(g, ARGS##n(i)); }, \
            [](const Point* p, double, Result& r) { r.volume = op(ARGS##n(p)); }       \
    }

// For operations that return the centroid. With NO_MIN nothing uses m, hence the maybe_unused. The
// assignment happens only after the call returns, so a call that throws leaves the result at its
// start value.
#define CENTROID_OP(op, code, n, word, MIN)                                                        \
    Operation {                                                                                    \
#op, code, n, #op ":  not " word,                                                          \
            [](GeometryData* g, TopologyData* t, const Id& c, [[maybe_unused]] double m,           \
               Result& r) { r.centroid = op(g, t, c MIN); },                                       \
            [](GeometryData* g, const CellVertices& v, [[maybe_unused]] double m, Result& r) {     \
                r.centroid = op(g, v MIN);                                                         \
            },                                                                                     \
            [](GeometryData* g, const Id* i, [[maybe_unused]] double m, Result& r) {               \
                r.centroid = op(g, ARGS##n(i) MIN);                                                \
            },                                                                                     \
            [](const Point* p, [[maybe_unused]] double m, Result& r) {                             \
                r.centroid = op(ARGS##n(p) MIN);                                                   \
            }       \
    }

// For operations that write through reference arguments. The result's own fields are passed in, so
// the unwritten checks after a refusal show that the library stored nothing before it threw; the
// returning operations cannot show that.
#define VOLUME_CENTROID_OP(op, code, n, word, MIN)                                                 \
    Operation {                                                                                    \
#op, code, n, #op ":  not " word,                                                          \
            [](GeometryData* g, TopologyData* t, const Id& c, [[maybe_unused]] double m,           \
               Result& r) { op(g, t, c, r.volume, r.centroid MIN); },                              \
            [](GeometryData* g, const CellVertices& v, [[maybe_unused]] double m, Result& r) {     \
                op(g, v, r.volume, r.centroid MIN);                                                \
            },                                                                                     \
            [](GeometryData* g, const Id* i, [[maybe_unused]] double m, Result& r) {               \
                op(g, ARGS##n(i), r.volume, r.centroid MIN);                                       \
            },                                                                                     \
            [](const Point* p, [[maybe_unused]] double m, Result& r) {                             \
                op(ARGS##n(p), r.volume, r.centroid MIN);                                          \
            }       \
    }

const std::vector<Operation>& operations() {
    // Built once, on the first call. The tetrahedron entries use NO_MIN, so the limits the tests
    // pass have no effect on them, while the other centroid entries forward the limit.
    static const std::vector<Operation> ops = {
        VOLUME_OP(tetrahedronVolume, TETRAHEDRON, 4, "a tetrahedron"),
        CENTROID_OP(tetrahedronCentroid, TETRAHEDRON, 4, "a tetrahedron", NO_MIN),
        VOLUME_CENTROID_OP(tetrahedronVolumeCentroid, TETRAHEDRON, 4, "a tetrahedron", NO_MIN),
        VOLUME_OP(pyramidVolume, PYRAMID, 5, "a pyramid"),
        CENTROID_OP(pyramidCentroid, PYRAMID, 5, "a pyramid", WITH_MIN),
        VOLUME_CENTROID_OP(pyramidVolumeCentroid, PYRAMID, 5, "a pyramid", WITH_MIN),
        VOLUME_OP(prismVolume, PRISM, 6, "a prism"),
        CENTROID_OP(prismCentroid, PRISM, 6, "a prism", WITH_MIN),
        VOLUME_CENTROID_OP(prismVolumeCentroid, PRISM, 6, "a prism", WITH_MIN),
        VOLUME_OP(hexahedronVolume, HEXAHEDRON, 8, "a hexahedron"),
        CENTROID_OP(hexahedronCentroid, HEXAHEDRON, 8, "a hexahedron", WITH_MIN),
        VOLUME_CENTROID_OP(hexahedronVolumeCentroid, HEXAHEDRON, 8, "a hexahedron", WITH_MIN),
    };
    return ops;
}

// Vertex ids of each shape, scrambled: the hexahedron's is the row 9, 4, 7,
// 1, 3, 2, 8, 5 over a perturbed unit cube.
const std::vector<int>& vertexIds(CellTopology shape) {
    // The ids within a row differ and lie between 1 and 15, the vertices the mesh gives
    // coordinates. Rows share some of them: 11 is in the tetrahedron and the pyramid, 14 in the
    // pyramid and the prism.
    static const std::vector<int> tetrahedron = {13, 10, 11, 6};
    static const std::vector<int> pyramid = {12, 14, 2, 15, 11};
    static const std::vector<int> prism = {3, 10, 14, 7, 1, 12};
    static const std::vector<int> hexahedron = {9, 4, 7, 1, 3, 2, 8, 5};
    switch (shape) {
    case TETRAHEDRON:
        return tetrahedron;
    case PYRAMID:
        return pyramid;
    case PRISM:
        return prism;
    // Any other shape code also ends up here, so callers should pass only the four in kShapes.
    default:
        return hexahedron;
    }
}

// The shape's reference corners, in local vertex order.
std::vector<Point> corners(CellTopology shape) {
    switch (shape) {
    case TETRAHEDRON:
        return {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    case PYRAMID:
        return {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}};
    case PRISM:
        return {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
    default:
        // Corner k goes to the k-th id of the hexahedron's row, so id 9 starts at (0, 0, 0) and id
        // 5 at (0, 1, 1). The order here and in vertexIds must change together.
        return {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    }
}

// The order fixes the cell ids: position 0 becomes cell 1 and position 3 cell 4. The mesh, cellOf
// and the loop over wrong shapes all rely on it.
const CellTopology kShapes[] = {TETRAHEDRON, PYRAMID, PRISM, HEXAHEDRON};

// Cells 1 to 4: the four shapes (tetrahedron, pyramid, prism, hexahedron)
// over vertices 1 to 15, each vertex of a cell at its perturbed corner.
struct Mesh {
    GeometryData geometry;
    TopologyData topology;

    // With `negated`, every second id of a row is stored with a minus sign. The coordinates do not
    // depend on it, so both meshes hold the same points and must give the same measures.
    explicit Mesh(bool negated = false) {
        // The fixed seed makes each mesh of a run identical, which lets a test build a fresh one
        // and still expect the same numbers.
        std::mt19937 random(99);
        std::uniform_real_distribution<double> jitter(-0.15, 0.15);
        // Every vertex first lands within 0.15 of the origin on each axis. Those outside the
        // hexahedron's row stay there, so the tetrahedron (13, 10, 11, 6) is tiny while the
        // hexahedron is close to a unit cube.
        for (int v = 1; v <= 15; ++v)
            geometry.setPoint(Id(v), Point(jitter(random), jitter(random), jitter(random)));
        int cell = 1;
        for (CellTopology shape : kShapes) {
            std::vector<int> row = vertexIds(shape);
            const std::vector<Point> c = corners(shape);
            for (std::size_t k = 0; k < row.size(); ++k) {
                // Shapes share vertices: only the hexahedron's get the corners.
                if (shape == HEXAHEDRON) geometry[Id(row[k])] += c[k];
                // Comes after the corner has been added, so the geometry is addressed with the
                // positive id and only the stored row carries the sign. The hexahedron's row
                // becomes -9, 4, -7, 1, -3, 2, -8, 5.
                if (negated && k % 2 == 0) row[k] = -row[k];
            }
            const int n = static_cast<int>(row.size());
            topology.setCtoV(Id(cell++), shape, n, row.data());
        }
    }
};

// Cell ids are the position in kShapes plus one, so PRISM gives 3. A shape not listed there gives
// 0, which is no cell of the mesh.
int cellOf(CellTopology shape) {
    int cell = 1;
    for (CellTopology s : kShapes) {
        if (s == shape) return cell;
        ++cell;
    }
    return 0;
}

// The point form on the points of the shape's vertex ids, in row order.
Result pointForm(const Operation& op, const GeometryData& g, double minVolume) {
    // Eight is the largest n in the table; smaller shapes leave the tail unused.
    Point p[8];
    // Reads the positive ids of the table, not the mesh's row, so the reference result does not
    // depend on the storage mode or on negated ids.
    const std::vector<int>& ids = vertexIds(op.shape);
    for (unsigned k = 0; k < op.n; ++k)
        p[k] = g.getPoint(Id(ids[k]));
    Result r;
    op.points(p, minVolume, r);
    return r;
}

struct Storage {
    const char* name;
    TopologyData::StorageMode mode;
};

TEST(CellMeasureForms, EveryFormGivesThePointFormsResultBitForBitWithoutAllocating) {
    const Storage storages[] = {{"ragged", TopologyData::RAGGED},
                                {"fixed", TopologyData::FIXED},
                                {"fixed blank-terminated", TopologyData::FIXED_BLANK_TERMINATED}};
    for (bool negated : {false, true}) {
        Mesh mesh(negated);
        for (const Storage& storage : storages) {
            // Converts the filled mesh in place. The width of 8 is what the hexahedron needs; the
            // shorter rows get blanks behind their ids, which the forms must not read as vertices.
            mesh.topology.setCtoVStorage(storage.mode, 8);
            for (const Operation& op : operations()) {
                // 1e30 lies far above every volume: the vertex average.
                for (double minVolume : {1e-30, 0.0, -1.0, 1e30, kNan}) {
                    SCOPED_TRACE(op.name + ", " + storage.name + (negated ? ", negated ids" : "") +
                                 ", minVolume " + std::to_string(minVolume));
                    const Result expected = pointForm(op, mesh.geometry, minVolume);
                    const Id cell(cellOf(op.shape));
                    // Fetched after the storage switch, so the row and id forms work on the row as
                    // the current mode presents it.
                    const CellVertices row(mesh.topology.getCtoV(cell));
                    Result byCell, byRow, byIds;
                    // Declared outside the block because the count must be taken while the scope
                    // is alive, whereas the checks, which may allocate themselves, have to run
                    // after it has ended.
                    std::size_t allocations;
                    {
                        VornTest::AllocationScope scope;
                        op.cell(&mesh.geometry, &mesh.topology, cell, minVolume, byCell);
                        op.row(&mesh.geometry, row, minVolume, byRow);
                        // Passes the stored ids, negative ones included, so this form also has to
                        // resolve -9 to vertex 9.
                        op.ids(&mesh.geometry, row.ptr(), minVolume, byIds);
                        allocations = scope.count();
                    }
                    EXPECT_EQ(0u, allocations);
                    EXPECT_TRUE(sameBits(expected, byCell));
                    EXPECT_TRUE(sameBits(expected, byRow));
                    EXPECT_TRUE(sameBits(expected, byIds));
                    // Guards the three comparisons above: if no form wrote anything, they would
                    // all agree on the start values.
                    EXPECT_FALSE(unwritten(expected));
                }
            }
        }
    }
}

TEST(CellMeasureForms, MinVolumeAboveTheVolumeGivesTheVertexAverageInEveryForm) {
    Mesh mesh;
    const Id hexahedron(cellOf(HEXAHEDRON));
    // The sum starts from a default-constructed Point and so counts on that being the zero vector.
    // The factor 0.125 below is one over the hexahedron's eight vertices.
    Point average;
    for (int v : vertexIds(HEXAHEDRON))
        average += mesh.geometry.getPoint(Id(v));
    average = average * 0.125;
    Result weighted, fallback;
    // The cell's volume is near 1, so a limit of 1e-30 lies below it and gives the weighted
    // centroid, and 1e30 lies above it and gives the average.
    hexahedronVolumeCentroid(&mesh.geometry, &mesh.topology, hexahedron, weighted.volume,
                             weighted.centroid, 1e-30);
    hexahedronVolumeCentroid(&mesh.geometry, &mesh.topology, hexahedron, fallback.volume,
                             fallback.centroid, 1e30);
    // A tolerance instead of equality, since the library need not add and scale the vertices in
    // the same order as this test.
    EXPECT_NEAR(average.x, fallback.centroid.x, 1e-15);
    EXPECT_NEAR(average.y, fallback.centroid.y, 1e-15);
    EXPECT_NEAR(average.z, fallback.centroid.z, 1e-15);
    // Shows that the two limits really take different paths. On an exact unit cube both centroids
    // would be (0.5, 0.5, 0.5); the perturbed corners pull them apart.
    EXPECT_GT(std::fabs(weighted.centroid.x - average.x), 1e-6);
    // The volume is the computed one either way.
    EXPECT_EQ(weighted.volume, fallback.volume);
}

TEST(CellMeasureForms, CellsWithoutAVertexRowGetTheCellFormsMessage) {
    Mesh mesh;
    // Row 6 stays empty (ragged) below row 7, which was appended without a type.
    mesh.topology.appendCtoV(Id(7), Id(1));
    // Covers an id of zero, the extreme values, the empty row 6, the first id past the last row
    // with either sign, and one far outside. Each must be refused in the same words.
    const Id missing[] = {Id(0), Id::max, Id(INT32_MIN), Id(6), Id(8), Id(-8), Id(100000)};
    for (const Operation& op : operations())
        for (const Id& cell : missing) {
            SCOPED_TRACE(op.name + " of cell " + std::to_string(cell.getRaw()));
            Result r;
            const Thrown thrown =
                thrownBy([&] { op.cell(&mesh.geometry, &mesh.topology, cell, 0, r); });
            EXPECT_EQ(op.name + ": CtoV not defined", thrown.message);
            // Separates a missing cell from a vertex without coordinates, which the later tests
            // expect to arrive with this flag set.
            EXPECT_FALSE(thrown.invalidIndex);
            EXPECT_TRUE(unwritten(r));
        }
}

TEST(CellMeasureForms, CellsOfAnotherShapeGetTheRowFormsMessage) {
    Mesh mesh;
    // A coded polyhedron (four triangles), a row appended without a type, and
    // for each shape a typed row one id short.
    const int polyhedron[] = {5, 8, 11, 14, 17, 1, 3, 2, 1, 2, 4, 2, 3, 4, 1, 4, 3};
    // The first five numbers are offsets counted from 0: face one is entries 5 to 7 (1, 3, 2),
    // face two 8 to 10 (1, 2, 4), and 17 is the end. With 17 entries the row is long enough for
    // any operation, so only its shape code can get it refused.
    mesh.topology.setCtoV(Id(5), POLYHEDRON, 17, polyhedron);
    // Eight ids are enough for every shape, so this row is refused for its missing type and not
    // for its length.
    for (int v : {1, 2, 3, 4, 5, 6, 7, 8})
        mesh.topology.appendCtoV(Id(6), Id(v));
    int cell = 7;
    for (CellTopology shape : kShapes) {
        const std::vector<int>& ids = vertexIds(shape);
        // Cells 7 to 10 carry the right code but too few ids: cell 7 is a tetrahedron of three,
        // cell 10 a hexahedron of seven.
        mesh.topology.setCtoV(Id(cell++), shape, static_cast<int>(ids.size()) - 1, ids.data());
    }
    for (const Operation& op : operations())
        for (int c = 1; c <= 10; ++c) {
            const bool shortRow = c >= 7;
            // The bound on c comes before the array access and keeps the index within kShapes for
            // cells 5 and 6. For tetrahedronVolume only cell 1 is skipped; cells 2 to 10 must all
            // be refused.
            const bool ownShape = !shortRow && c <= 4 && kShapes[c - 1] == op.shape;
            if (ownShape) continue;
            SCOPED_TRACE(op.name + " of cell " + std::to_string(c));
            const CellVertices row(mesh.topology.getCtoV(Id(c)));
            Result byCell, byRow;
            const Thrown fromCell =
                thrownBy([&] { op.cell(&mesh.geometry, &mesh.topology, Id(c), 0, byCell); });
            const Thrown fromRow = thrownBy([&] { op.row(&mesh.geometry, row, 0, byRow); });
            EXPECT_EQ(op.notShape, fromCell.message);
            EXPECT_EQ(op.notShape, fromRow.message);
            EXPECT_FALSE(fromCell.invalidIndex);
            EXPECT_TRUE(unwritten(byCell));
            EXPECT_TRUE(unwritten(byRow));
        }
}

TEST(CellMeasureForms, RowsShorterThanTheShapeAreRefusedBeforeAnyRead) {
    GeometryData empty; // any read would throw InvalidIndex
    const Id ids[8] = {Id(1), Id(2), Id(3), Id(4), Id(5), Id(6), Id(7), Id(8)};
    for (const Operation& op : operations())
        for (unsigned count = 0; count < op.n; ++count) {
            SCOPED_TRACE(op.name + " of " + std::to_string(count) + " ids");
            // The shape code matches the operation, so the count alone must cause the refusal. A
            // count of zero comes with a null pointer, which must not be followed.
            const CellVertices row(count, count == 0 ? nullptr : ids, op.shape);
            Result r;
            EXPECT_EQ(op.notShape, thrownBy([&] { op.row(&empty, row, 0, r); }).message);
            EXPECT_TRUE(unwritten(r));
        }
    // The example of four ids with the hexahedron's code.
    const CellVertices four(4, ids, HEXAHEDRON);
    // The expected text is written out here instead of coming from the table, which pins the exact
    // wording independently of the macros.
    EXPECT_EQ("hexahedronVolume:  not a hexahedron",
              thrownBy([&] { hexahedronVolume(&empty, four); }).message);
}

TEST(CellMeasureForms, LongerRowsIgnoreTheIdsBeyondTheShape) {
    Mesh mesh;
    const std::vector<int>& tetra = vertexIds(TETRAHEDRON);
    // Garbage after the four ids: blanks, zero and ids without coordinates.
    const Id row[8] = {Id(tetra[0]), Id(tetra[1]), Id(tetra[2]), Id(tetra[3]),
                       Id::max,      Id(0),        Id(99999),    Id(INT32_MIN)};
    // The row claims eight ids under a four-vertex code. An operation that checked the whole row
    // would throw on the fifth id, so equality with the four-id call shows that only the first
    // four count.
    const CellVertices cellVertices(8, row, TETRAHEDRON);
    EXPECT_EQ(tetrahedronVolume(&mesh.geometry, cellVertices),
              tetrahedronVolume(&mesh.geometry, row[0], row[1], row[2], row[3]));
}

TEST(CellMeasureForms, FixedRowsEndingInBlanksMeetTheRowOrTheIdCheck) {
    // A hexahedron row of width 8 holding seven ids: fixed rows show the
    // blank and refuse it as an id; blank-terminated rows are one id short.
    Mesh mesh;
    const std::vector<int>& ids = vertexIds(HEXAHEDRON);
    mesh.topology.setCtoV(Id(5), HEXAHEDRON, 7, ids.data());
    for (const Operation& op : operations()) {
        // The other shapes would refuse this row for its code in both modes and never reach the
        // blank.
        if (op.shape != HEXAHEDRON) continue;
        SCOPED_TRACE(op.name);
        Result r;
        mesh.topology.setCtoVStorage(TopologyData::FIXED, 8);
        Thrown thrown = thrownBy([&] { op.cell(&mesh.geometry, &mesh.topology, Id(5), 0, r); });
        // In fixed mode the row counts eight entries, so it passes the length check; the first
        // seven ids have coordinates, and the blank in the eighth place is the one reported.
        EXPECT_EQ("Invalid Index (invalid)", thrown.message);
        EXPECT_TRUE(thrown.invalidIndex);
        mesh.topology.setCtoVStorage(TopologyData::FIXED_BLANK_TERMINATED, 8);
        thrown = thrownBy([&] { op.cell(&mesh.geometry, &mesh.topology, Id(5), 0, r); });
        // Here the row ends at the blank and counts seven, so the length check refuses it before
        // any vertex is read.
        EXPECT_EQ(op.notShape, thrown.message);
        EXPECT_TRUE(unwritten(r));
    }
}

struct BadId {
    Id id;
    const char* message;
};

TEST(CellMeasureForms, VertexIdsWithoutCoordinatesAreRefusedWithTheFirstFailingId) {
    Mesh mesh; // vertices 1 to 15; the block reaches far beyond
    // Ids that could name a vertex are reported with their sign, as in "Invalid Index -16"; zero
    // and the extreme values are reported as "(invalid)". The positive ones range from just past
    // the last vertex, 15, to far beyond it.
    const BadId bad[] = {
        {Id(16), "Invalid Index 16"},
        {Id(-16), "Invalid Index -16"},
        {Id(16383), "Invalid Index 16383"},
        {Id(40000), "Invalid Index 40000"},
        {Id(0), "Invalid Index (invalid)"},
        {Id::max, "Invalid Index (invalid)"},
        {Id(-0x7fffffff), "Invalid Index (invalid)"},
        {Id(INT32_MIN), "Invalid Index (invalid)"},
    };
    for (const Operation& op : operations())
        for (const BadId& b : bad)
            for (unsigned at = 0; at < op.n; ++at) {
                SCOPED_TRACE(op.name + ": " + b.message + " at " + std::to_string(at));
                // A later bad id must not be the one reported.
                Id row[8] = {Id(1), Id(-2), Id(3), Id(4), Id(5), Id(6), Id(7), Id(8)};
                row[at] = b.id;
                // Plants a second bad id right behind the first. With 16 at position 1 the row
                // starts 1, 16, -20, and a form that checked in another order would report -20.
                // The guard keeps the write within the shape's ids.
                if (at + 1 < op.n) row[at + 1] = Id(-20);
                Result byIds, byRow;
                const Thrown fromIds = thrownBy([&] { op.ids(&mesh.geometry, row, 0, byIds); });
                // Has the right code and the full count, so the row check passes and the bad id is
                // what surfaces.
                const CellVertices cellVertices(op.n, row, op.shape);
                const Thrown fromRow =
                    thrownBy([&] { op.row(&mesh.geometry, cellVertices, 0, byRow); });
                EXPECT_EQ(b.message, fromIds.message);
                EXPECT_TRUE(fromIds.invalidIndex);
                EXPECT_EQ(b.message, fromRow.message);
                EXPECT_TRUE(fromRow.invalidIndex);
                EXPECT_TRUE(unwritten(byIds));
                EXPECT_TRUE(unwritten(byRow));
            }
}

TEST(CellMeasureForms, AnEmptyGeometryRefusesTheFirstVertex) {
    GeometryData empty;
    Mesh mesh;
    for (const Operation& op : operations()) {
        SCOPED_TRACE(op.name);
        const Id cell(cellOf(op.shape));
        const Id first = mesh.topology.getCtoV(cell)[0];
        Result r;
        const Thrown thrown = thrownBy([&] { op.cell(&empty, &mesh.topology, cell, 0, r); });
        // The first id is read from the stored row, so the hexahedron has to report 9 and the
        // tetrahedron 13.
        EXPECT_EQ("Invalid Index " + std::to_string(first.getRaw()), thrown.message);
        EXPECT_TRUE(unwritten(r));
    }
}

TEST(VertexPoints, ReadsEveryPointOrLeavesTheListAsItWas) {
    GeometryData g;
    for (int v = 1; v <= 5; ++v)
        g.setPoint(Id(v), Point(v, 2.0 * v, -v));
    std::vector<Point> points = {Point(7, 7, 7)};
    const Id good[] = {Id(3), Id(-1), Id(5)};
    // Point v has x = v and z = -v, so a coordinate tells which vertex was read. Id(-1) must give
    // x = 1, and the one-element list must grow to three.
    readVertexPoints(g, good, 3, points);
    ASSERT_EQ(3u, points.size());
    EXPECT_EQ(3, points[0].x);
    EXPECT_EQ(1, points[1].x);
    EXPECT_EQ(-5, points[2].z);

    const Id bad[] = {Id(2), Id(4), Id(-6), Id(0)};
    // The third id is the first one without a point, so -6 is named and not the 0 behind it. The
    // list keeps the three points of the read before.
    EXPECT_EQ("Invalid Index -6", thrownBy([&] { readVertexPoints(g, bad, 4, points); }).message);
    ASSERT_EQ(3u, points.size());
    EXPECT_EQ(3, points[0].x);

    // Compares addresses: the helper hands out the geometry's own point, not a copy, and ignores
    // the sign of the id.
    EXPECT_EQ(&g.getPoint(Id(4)), &vertexPoint(g, Id(-4)));
    EXPECT_EQ("Invalid Index 6", thrownBy([&] { vertexPoint(g, Id(6)); }).message);
    // Uses only the first two of the three ids. Its elements are also the geometry's own points,
    // as the address checks show.
    const VertexPoints<2> two(g, good);
    EXPECT_EQ(&g.getPoint(Id(3)), &two[0]);
    EXPECT_EQ(&g.getPoint(Id(1)), &two[1]);
}

TEST(VertexPoints, AListWithRoomIsReusedWithoutAllocatingAndOnlyAfterEveryCheck) {
    GeometryData g;
    for (int v = 1; v <= 5; ++v)
        g.setPoint(Id(v), Point(v, 2.0 * v, -v));
    std::vector<Point> points(6, Point(7, 7, 7));
    // Kept to prove that shrinking the list from six points to two leaves it in the same memory.
    const Point* storage = points.data();
    const Id good[] = {Id(5), Id(-2)};
    {
        VornTest::AllocationScope scope;
        readVertexPoints(g, good, 2, points);
        EXPECT_EQ(0u, scope.count());
    }
    ASSERT_EQ(2u, points.size());
    EXPECT_EQ(storage, points.data());
    EXPECT_EQ(5, points[0].x);
    EXPECT_EQ(2, points[1].x);

    // A refused id late in the list leaves the earlier points unwritten.
    const Id bad[] = {Id(1), Id(3), Id(9)};
    // Ids 1 and 3 are good, so a reader that stored points while still checking would have
    // replaced 5 and 2 with 1 and 3 before it met 9.
    EXPECT_EQ("Invalid Index 9", thrownBy([&] { readVertexPoints(g, bad, 3, points); }).message);
    ASSERT_EQ(2u, points.size());
    EXPECT_EQ(5, points[0].x);
    EXPECT_EQ(2, points[1].x);

    // Without room: a new list of exactly the length, or none at all.
    std::vector<Point> small = {Point(7, 7, 7)};
    EXPECT_EQ("Invalid Index 9", thrownBy([&] { readVertexPoints(g, bad, 3, small); }).message);
    ASSERT_EQ(1u, small.size());
    EXPECT_EQ(7, small[0].x);
    // The same array with a count of 2 stops before the bad 9, so this read succeeds and has to
    // replace the one-element list.
    readVertexPoints(g, bad, 2, small);
    EXPECT_EQ(2u, small.capacity());
    EXPECT_EQ(3, small[1].x);
}

} // namespace
