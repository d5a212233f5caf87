/*
 * Checks the cell volume, the cell centroid, the call that returns both, and the point lists they
 * rest on, over the different ways a cell can be stored. A table of operations puts the overloads
 * behind common signatures, so a test can loop over it and collect the output in a Result whose
 * initial sentinels show what was written. One mesh stores the same unit cube four ways, where the
 * right answers are known; the other holds perturbed shapes, whose measures are compared with the
 * functions that take points. Failure tests catch the exception, compare its message and then
 * check the outputs for stray writes. Each test builds its own data, so changing a mesh in one
 * does not affect another.
 */
#include "geometry/CellMeasures.h"
#include "core/Exception.h"
#include "core/Id.h"
#include "geometry/FaceCoordinates.h"
#include "geometry/GeometryData.h"
#include "geometry/PolyhedronMeasures.h"
#include "geometry/PrismHexahedronMeasures.h"
#include "geometry/TetrahedronPyramidMeasures.h"
#include "geometry/Vector.h"
#include "topology/CellTopology.h"
#include "topology/CellVertices.h"
#include "topology/ConstTopologyData.h"
#include "topology/TopologyData.h"

#include "MeasureTestSupport.h"
#include "support/RunLength.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace VornCore;
using namespace MeasureTest;

namespace {

// Serves as a volume threshold. Ordered comparisons with NaN are false, so `v > m` and `!(v <= m)`
// disagree for it; two forms that agree here also branch the same way.
const double kNan = std::numeric_limits<double>::quiet_NaN();
// Sentinel far outside the volumes of these meshes, which stay below 2, so an output left alone
// can't pass for a computed one.
const double kUnwrittenVolume = 12345.5;
const Point kUnwritten(12345.5, -12345.5, 0.25);

// Output slots of one operation. An operation that yields just one of the two leaves the other at
// its sentinel, so results can still be compared whole.
struct Result {
    double volume = kUnwrittenVolume;
    Point centroid = kUnwritten;
};
bool sameResult(const Result& a, const Result& b) {
    return MeasureTest::sameBits(a.volume, b.volume) &&
           MeasureTest::sameBits(a.centroid, b.centroid);
}
// Compares with a fresh Result, so a single changed coordinate is enough to fail. Used after an
// expected exception to show that no output was touched before the throw.
bool unwritten(const Result& r) { return sameResult(r, Result()); }

// One general measure in its cell, CellVertices, vertex-list and face point
// list forms; `minVolume` goes to those that take one.
struct Operation {
    // Also the prefix of the expected error messages and the key by which the tests pick the half
    // of Result to check, so it has to match the library's own spelling.
    std::string name;
    std::function<void(GeometryData*, TopologyData*, const Id&, double, Result&)> cell;
    std::function<void(GeometryData*, const CellVertices&, double, Result&)> row;
    std::function<void(GeometryData*, std::vector<std::vector<Id>>&, double, Result&)> lists;
    std::function<void(FacePoints&, double, Result&)> body;
};

// Built on the first call and shared by reference from then on. An entry added here joins every
// loop over the table, and the tests' comparisons with "cellVolume" and "cellCentroid" then decide
// which outputs are expected of it.
const std::vector<Operation>& operations() {
    static const std::vector<Operation> ops = {
        {"cellVolume",
         [](GeometryData* g, TopologyData* t, const Id& c, double, Result& r) {
             // The threshold is left unnamed because the volume takes none; r.centroid keeps its
             // sentinel.
             r.volume = cellVolume(g, t, c);
         },
         [](GeometryData* g, const CellVertices& v, double, Result& r) {
             r.volume = cellVolume(g, v);
         },
         [](GeometryData* g, std::vector<std::vector<Id>>& f, double, Result& r) {
             r.volume = cellVolume(g, f);
         },
         [](FacePoints& f, double, Result& r) { r.volume = cellVolume(f); }},
        {"cellCentroid",
         [](GeometryData* g, TopologyData* t, const Id& c, double m, Result& r) {
             r.centroid = cellCentroid(g, t, c, m);
         },
         [](GeometryData* g, const CellVertices& v, double m, Result& r) {
             r.centroid = cellCentroid(g, v, m);
         },
         [](GeometryData* g, std::vector<std::vector<Id>>& f, double m, Result& r) {
             r.centroid = cellCentroid(g, f, m);
         },
         [](FacePoints& f, double m, Result& r) { r.centroid = cellCentroid(f, m); }},
        {"cellVolumeCentroid",
         [](GeometryData* g, TopologyData* t, const Id& c, double m, Result& r) {
             // Both outputs are passed by reference, so a write made before an exception would
             // show in r. The two operations above assign a return value instead and can't touch r
             // when the call throws.
             cellVolumeCentroid(g, t, c, r.volume, r.centroid, m);
         },
         [](GeometryData* g, const CellVertices& v, double m, Result& r) {
             cellVolumeCentroid(g, v, r.volume, r.centroid, m);
         },
         [](GeometryData* g, std::vector<std::vector<Id>>& f, double m, Result& r) {
             cellVolumeCentroid(g, f, r.volume, r.centroid, m);
         },
         [](FacePoints& f, double m, Result& r) {
             cellVolumeCentroid(f, r.volume, r.centroid, m);
         }},
    };
    return ops;
}

// The unit cube over vertices 1 ... 8, stored four ways:
// cell 1 a HEXAHEDRON row, cell 2 a POLYHEDRON coded row, cell 3 a CtoF row
// over FtoV faces 1 ... 6, cell 4 a CtoF row over faces 7 ... 12 known by
// their edges. In cells 3 and 4 face `flipped` is stored reversed and
// referenced negated; the EtoV rows alternate their direction and the FtoE
// rows negate every other edge.
struct CubeMesh {
    GeometryData geometry;
    TopologyData topology;
    std::vector<std::vector<int>> faces; // vertex cycles, outward
    // By default 1, 2, -3, 4, 5, 6: the sign undoes the reversed storage of face 3. Kept so that
    // tests can negate or permute it and store it again.
    std::vector<int> cubeFaceRow;        // cell 3's CtoF row, raw
    std::vector<int> edgeFaceRow;        // cell 4's
    // Edge number by its two vertices, smaller id first. Neighbouring faces run through their
    // common edge in opposite directions, and the sorted key lets both find the same number.
    std::map<std::pair<int, int>, int> edges;

    // `flipped` counts from 0 while face ids count from 1, so the default 2 reverses faces 3 and
    // 9. With -1 no index matches and nothing is reversed.
    explicit CubeMesh(int flipped = 2) {
        for (int v = 1; v <= 8; ++v)
            geometry.setPoint(Id(v), cubeCorners()[v - 1]);
        const int hexahedron[] = {1, 2, 3, 4, 5, 6, 7, 8};
        topology.setCtoV(Id(1), HEXAHEDRON, 8, hexahedron);
        // The cycles come with corners counted from 0 and are raised by one to become vertex ids.
        faces = hexahedronFaces();
        for (std::vector<int>& face : faces)
            for (int& k : face)
                k += 1;
        // A coded row starts with one offset per face plus a closing one, then lists the vertices.
        // Six faces need seven offsets, so the first face starts at position 7; with four vertices
        // each the offsets are 7, 11, 15, 19, 23, 27, 31, and the last equals the row's length, 7
        // + 24 = 31.
        std::vector<int> coded = {7};
        for (std::size_t f = 0; f < faces.size(); ++f)
            coded.push_back(coded.back() + 4);
        for (const std::vector<int>& face : faces)
            coded.insert(coded.end(), face.begin(), face.end());
        topology.setCtoV(Id(2), POLYHEDRON, static_cast<int>(coded.size()), coded.data());

        for (int f = 0; f < 6; ++f) {
            // A copy, so that `faces` keeps the outward cycles even for the face stored reversed.
            std::vector<int> cycle = faces[f];
            if (f == flipped) std::reverse(cycle.begin(), cycle.end());
            setFaceVertices(topology, f + 1, cycle);
            // The negative sign makes up for the reversal above; without it this face would count
            // as pointing inward.
            cubeFaceRow.push_back(f == flipped ? -(f + 1) : f + 1);
            std::vector<int> edgeRow;
            for (std::size_t k = 0; k < 4; ++k) {
                // The modulus closes the cycle: the fourth edge joins the last vertex to the
                // first.
                const int a = cycle[k], b = cycle[(k + 1) % 4];
                const std::pair<int, int> key(std::min(a, b), std::max(a, b));
                // Edges are numbered from 1 in the order they are first met, and the size is read
                // before the insertion that would change it. Face 1 runs 1 4 3 2, so edges 1-4,
                // 3-4, 2-3 and 1-2 become numbers 1 to 4.
                if (edges.count(key) == 0) {
                    const int e = static_cast<int>(edges.size()) + 1;
                    edges[key] = e;
                    // Even edges are stored from the larger vertex to the smaller, so a face can't
                    // be put together by trusting the stored direction: edge 2 is kept as 4, 3.
                    if (e % 2 == 0)
                        setEdgeVertices(topology, e, {key.second, key.first});
                    else
                        setEdgeVertices(topology, e, {key.first, key.second});
                }
                // The signs go by position in the face, not by the edge's direction, and so carry
                // no usable orientation. Face 7 gets the row 1, -2, 3, -4.
                edgeRow.push_back(k % 2 == 0 ? edges[key] : -edges[key]);
            }
            // Faces 7 to 12 get edge rows but no vertex rows, which forces their points to be
            // found by walking the edges.
            setFaceEdges(topology, f + 7, edgeRow);
            edgeFaceRow.push_back(f == flipped ? -(f + 7) : f + 7);
        }
        setCellFaces(3, cubeFaceRow);
        setCellFaces(4, edgeFaceRow);
    }

    // Replaces the cell's row. The erase has to come first because appending would otherwise
    // extend the old row when a test sets the same cell again. The sign of an entry goes in as the
    // separate orientation flag.
    void setCellFaces(int cell, const std::vector<int>& row) {
        topology.eraseCtoF(Id(cell));
        for (int f : row)
            topology.appendCtoF(Id(cell), Id(std::abs(f)), f > 0);
    }
};

TEST(CellMeasures, TheUnitCubeMeasuresTheSameFromItsVertexRowCodedRowAndFaces) {
    CubeMesh mesh;
    for (const Operation& op : operations())
        for (int cell = 1; cell <= 4; ++cell)
            for (double minVolume : {1e-30, 0.0}) {
                SCOPED_TRACE(op.name + " of cell " + std::to_string(cell));
                Result r;
                op.cell(&mesh.geometry, &mesh.topology, Id(cell), minVolume, r);
                // Looks just at the outputs the operation sets; the other one still holds its
                // sentinel and would fail the comparison.
                if (op.name != "cellCentroid") {
                    EXPECT_TRUE(near(1.0, r.volume)) << r.volume;
                }
                if (op.name != "cellVolume") {
                    EXPECT_TRUE(near(Point(0.5, 0.5, 0.5), r.centroid));
                }
            }
}

TEST(CellMeasures, CellsKnownByTheirFacesFollowTheSignsAndNotTheOrderOfTheirFaceRow) {
    CubeMesh mesh;
    // A fixed seed, so that a failing shuffle can be repeated.
    std::mt19937 random(8);
    for (int cell : {3, 4}) {
        SCOPED_TRACE("cell " + std::to_string(cell));
        std::vector<int> row = cell == 3 ? mesh.cubeFaceRow : mesh.edgeFaceRow;
        // Every face the other way round.
        std::vector<int> negated = row;
        for (int& f : negated)
            f = -f;
        mesh.setCellFaces(cell, negated);
        EXPECT_TRUE(near(-1.0, cellVolume(&mesh.geometry, &mesh.topology, Id(cell))));
        double volume;
        Point centroid;
        // The volume here is -1, which lies below a threshold like 1e-30 but above -2. The
        // centroid must come out the same as for the outward cube, since negating every face
        // changes the sign of the volume and not the body.
        cellVolumeCentroid(&mesh.geometry, &mesh.topology, Id(cell), volume, centroid, -2.0);
        EXPECT_TRUE(near(-1.0, volume));
        EXPECT_TRUE(near(Point(0.5, 0.5, 0.5), centroid));
        // The top face negated: it lies away from the reference point (a
        // corner of the first face, z = 0), so its third of the volume
        // changes sign.
        std::vector<int> one = row;
        // The three faces meeting at the reference corner contribute nothing and the other three a
        // third each, so the sum becomes 1/3 + 1/3 - 1/3 = 1/3 in place of 1.
        one[1] = -one[1];
        mesh.setCellFaces(cell, one);
        EXPECT_TRUE(near(1.0 / 3, cellVolume(&mesh.geometry, &mesh.topology, Id(cell))));
        // Any order of the faces.
        for (int shuffle = 0; shuffle < 20; ++shuffle) {
            // Shuffles the original signed row, which the two cases above left alone by working on
            // copies. Each sign moves along with its face, so the orientation is kept.
            std::shuffle(row.begin(), row.end(), random);
            mesh.setCellFaces(cell, row);
            EXPECT_TRUE(near(1.0, cellVolume(&mesh.geometry, &mesh.topology, Id(cell))));
            cellVolumeCentroid(&mesh.geometry, &mesh.topology, Id(cell), volume, centroid, 1e-30);
            EXPECT_TRUE(near(1.0, volume));
            EXPECT_TRUE(near(Point(0.5, 0.5, 0.5), centroid));
        }
    }
}

// Cells 1 ... 5: a tetrahedron, a pyramid, a prism, a hexahedron and a
// negatively oriented tetrahedron over perturbed corners, vertex ids
// scrambled and partly negated; cell 6 the perturbed hexahedron as a coded
// polyhedron.
struct ShapeMesh {
    GeometryData geometry;
    TopologyData topology;
    // The last row holds the vertices of the first with the leading two exchanged, which turns the
    // tetrahedron inside out: before perturbation the volumes are 1/6 and -1/6. The signs on some
    // ids must not matter for finding coordinates.
    std::vector<std::vector<int>> rows = {{3, -1, 2, 4},
                                          {5, 6, -7, 8, 9},
                                          {10, 11, -12, 13, 14, 15},
                                          {16, 17, 18, -19, 20, 21, 22, 23},
                                          {1, 3, 2, 4}};
    std::vector<CellTopology> shapes = {TETRAHEDRON, PYRAMID, PRISM, HEXAHEDRON, TETRAHEDRON};

    ShapeMesh() {
        // The seed is fixed, and a shift of at most 0.1 per coordinate is small enough to leave
        // the shapes recognizable while making their faces irregular.
        std::mt19937 random(12);
        std::uniform_real_distribution<double> jitter(-0.1, 0.1);
        const std::vector<std::vector<Point>> corners = {
            {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
            {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}},
            {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}},
            cubeCorners()};
        // Stops at four because the fifth row reuses the vertices of the first and has no corners
        // of its own.
        for (std::size_t c = 0; c < 4; ++c)
            for (std::size_t k = 0; k < rows[c].size(); ++k)
                geometry.setPoint(Id(rows[c][k]),
                                  corners[c][k] +
                                      Point(jitter(random), jitter(random), jitter(random)));
        for (std::size_t c = 0; c < rows.size(); ++c)
            topology.setCtoV(Id(static_cast<int>(c) + 1), shapes[c],
                             static_cast<int>(rows[c].size()), rows[c].data());
        // Same coded layout as in the cube mesh: seven offsets from 7 to 31, then the vertices.
        // The face corners are translated through the hexahedron's row, so cell 6 covers the same
        // points as cell 4, negative id included.
        std::vector<int> coded = {7};
        for (int f = 0; f < 6; ++f)
            coded.push_back(coded.back() + 4);
        for (const std::vector<int>& face : hexahedronFaces())
            for (int k : face)
                coded.push_back(rows[3][k]);
        topology.setCtoV(Id(6), POLYHEDRON, static_cast<int>(coded.size()), coded.data());
    }

    // Takes the index into `rows`, which is one less than the cell id. The points keep the row's
    // order because the point forms give each position a meaning.
    std::vector<Point> points(std::size_t cell) const {
        std::vector<Point> p;
        for (int v : rows[cell])
            p.push_back(geometry[Id(v)]);
        return p;
    }
};

// What the shape's point forms give for the operation.
Result pointForm(const std::string& name, CellTopology shape, const std::vector<Point>& p,
                 double minVolume) {
    // Starts from the sentinels; the fields this operation does not produce keep them, as they do
    // in the result being checked.
    Result r;
    double volume;
    Point centroid;
    switch (shape) {
    case TETRAHEDRON:
        // Neither tetrahedron function takes a threshold, so one branch serves all three
        // operations.
        volume = tetrahedronVolume(p[0], p[1], p[2], p[3]);
        centroid = tetrahedronCentroid(p[0], p[1], p[2], p[3]);
        break;
    case PYRAMID:
        volume = pyramidVolume(p[0], p[1], p[2], p[3], p[4]);
        // The combined form overwrites the volume computed above. The comparison is bitwise, so
        // the expected value has to come from the matching point function and not from a
        // mathematically equal one that may round differently.
        if (name == "cellVolumeCentroid")
            pyramidVolumeCentroid(p[0], p[1], p[2], p[3], p[4], volume, centroid, minVolume);
        else
            centroid = pyramidCentroid(p[0], p[1], p[2], p[3], p[4], minVolume);
        break;
    case PRISM:
        volume = prismVolume(p[0], p[1], p[2], p[3], p[4], p[5]);
        if (name == "cellVolumeCentroid")
            prismVolumeCentroid(p[0], p[1], p[2], p[3], p[4], p[5], volume, centroid, minVolume);
        else
            centroid = prismCentroid(p[0], p[1], p[2], p[3], p[4], p[5], minVolume);
        break;
    default:
        volume = hexahedronVolume(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
        if (name == "cellVolumeCentroid")
            hexahedronVolumeCentroid(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], volume,
                                     centroid, minVolume);
        else
            centroid =
                hexahedronCentroid(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], minVolume);
    }
    // Copies just what the named operation returns, so that the whole Result can be compared.
    if (name != "cellCentroid") r.volume = volume;
    if (name != "cellVolume") r.centroid = centroid;
    return r;
}

TEST(CellMeasures, TheVertexRowDispatchGivesTheShapesPointFormsBitForBit) {
    ShapeMesh mesh;
    for (const Operation& op : operations())
        for (std::size_t c = 0; c < mesh.rows.size(); ++c)
            for (double minVolume : {1e-30, 0.0, 1e30, kNan}) {
                SCOPED_TRACE(op.name + " of cell " + std::to_string(c + 1) + ", minVolume " +
                             std::to_string(minVolume));
                const Id cell(static_cast<int>(c) + 1);
                const Result expected =
                    pointForm(op.name, mesh.shapes[c], mesh.points(c), minVolume);
                // The same cell goes in once by id, where the row has to be looked up, and once as
                // the row itself; both must end in the same arithmetic.
                Result byCell, byRow;
                op.cell(&mesh.geometry, &mesh.topology, cell, minVolume, byCell);
                op.row(&mesh.geometry, CellVertices(mesh.topology.getCtoV(cell)), minVolume, byRow);
                EXPECT_TRUE(sameResult(expected, byCell));
                EXPECT_TRUE(sameResult(expected, byRow));
            }
}

TEST(CellMeasures, ATetrahedronsCentroidIsItsVertexAverageWhateverTheThreshold) {
    ShapeMesh mesh;
    // Indices of the two tetrahedra, one of each orientation.
    for (std::size_t c : {0u, 4u}) {
        const std::vector<Point> p = mesh.points(c);
        // Adding in vertex order and scaling at the end matters, because the comparison is bitwise
        // and another order could round differently.
        const Point average = (p[0] + p[1] + p[2] + p[3]) * 0.25;
        const Id cell(static_cast<int>(c) + 1);
        const double volume = cellVolume(&mesh.geometry, &mesh.topology, cell);
        // Confirms that the pair does cover a positive and a negative volume, as the loop below
        // relies on that to try the thresholds on both sides.
        EXPECT_TRUE(c == 0 ? volume > 0 : volume < 0);
        for (double minVolume : {1e30, 0.0, -1e30, kNan}) {
            EXPECT_TRUE(
                sameBits(average, cellCentroid(&mesh.geometry, &mesh.topology, cell, minVolume)));
            Result r;
            cellVolumeCentroid(&mesh.geometry, &mesh.topology, cell, r.volume, r.centroid,
                               minVolume);
            EXPECT_TRUE(sameBits(average, r.centroid));
            EXPECT_TRUE(MeasureTest::sameBits(volume, r.volume));
        }
    }
}

TEST(CellMeasures, APolyhedronRowGivesThePolyhedralBodyOnItsFaces) {
    ShapeMesh mesh;
    const CellVertices row(mesh.topology.getCtoV(Id(6)));
    FacePoints faces;
    // Expands the coded row into point lists once. Running the face point form on them must then
    // match the cell form exactly, which ties the cell form to this same expansion.
    polyhedronCoordinates(&mesh.geometry, row, faces);
    for (const Operation& op : operations())
        for (double minVolume : {1e-30, 1e30}) {
            SCOPED_TRACE(op.name);
            Result expected, byCell;
            op.body(faces, minVolume, expected);
            op.cell(&mesh.geometry, &mesh.topology, Id(6), minVolume, byCell);
            EXPECT_TRUE(sameResult(expected, byCell));
        }
    // The same cell as its hexahedron, within rounding.
    EXPECT_TRUE(near(cellVolume(&mesh.geometry, &mesh.topology, Id(4)),
                     cellVolume(&mesh.geometry, &mesh.topology, Id(6))));
}

TEST(CellMeasures, AVertexRowIsAlwaysPreferredToTheFaceRow) {
    CubeMesh mesh;
    // Cell 1 gets cell 4's faces negated (volume -1): they are not consulted.
    for (int f : mesh.edgeFaceRow)
        mesh.topology.appendCtoF(Id(1), Id(std::abs(f)), f < 0);
    for (const Operation& op : operations()) {
        SCOPED_TRACE(op.name);
        // The row form gets no topology and so can't see the faces. Equality with it shows that
        // the cell form ignored them too.
        Result byCell, byRow;
        op.cell(&mesh.geometry, &mesh.topology, Id(1), 1e-30, byCell);
        op.row(&mesh.geometry, CellVertices(mesh.topology.getCtoV(Id(1))), 1e-30, byRow);
        EXPECT_TRUE(sameResult(byRow, byCell));
    }
}

TEST(CellMeasures, CellsWithoutRowsOrWithAnUnknownCodeAreRefused) {
    CubeMesh mesh;
    // Cell 6 has a vertex row without a type and faces; cell 5 stays an empty
    // ragged row in both relations.
    for (int v = 1; v <= 8; ++v)
        mesh.topology.appendCtoV(Id(6), Id(v));
    for (int f : mesh.cubeFaceRow)
        mesh.topology.appendCtoF(Id(6), Id(std::abs(f)), f > 0);
    for (const Operation& op : operations()) {
        SCOPED_TRACE(op.name);
        // Covers the invalid id, the empty row, ids past the stored cells, a negative id and both
        // ends of the integer range; INT32_MIN has no positive counterpart in 32 bits, so taking
        // its magnitude needs care.
        for (const Id& cell : {Id(0), Id(5), Id(7), Id(-7), Id::max, Id(INT32_MIN), Id(100000)}) {
            Result r;
            const Thrown thrown =
                thrownBy([&] { op.cell(&mesh.geometry, &mesh.topology, cell, 1e-30, r); });
            EXPECT_EQ(op.name + ":  insufficient information", thrown.message);
            EXPECT_TRUE(unwritten(r));
        }
        // Shared by the refusals that follow and checked once after them, so a write by one of
        // them would still be seen.
        Result r;
        EXPECT_EQ(
            op.name + ":  not a recognized cell topology",
            thrownBy([&] { op.cell(&mesh.geometry, &mesh.topology, Id(6), 1e-30, r); }).message);
        for (int code : {0, 1, 15, 254, 256, -1}) {
            // Borrows the eight valid vertices of cell 1, which leaves the code as the one reason
            // for refusal. Two of the codes do not even fit in a byte.
            const CellVertices row(8, mesh.topology.getCtoV(Id(1)).ptr(),
                                   static_cast<CellTopology>(code));
            EXPECT_EQ(op.name + ":  not a recognized cell topology",
                      thrownBy([&] { op.row(&mesh.geometry, row, 1e-30, r); }).message);
        }
        EXPECT_TRUE(unwritten(r));
    }
    // Fixed-width rows exist for every cell below the row count, blank or
    // not: a never-written row has code 0 and keeps the cell from its faces.
    mesh.topology.setCtoVStorage(TopologyData::FIXED, 31);
    // Width 31 holds the longest row, the coded one of cell 2. Cell 3 was measurable by its faces
    // under ragged storage, but its blank vertex row now comes first and is refused for its code.
    EXPECT_EQ("cellVolume:  not a recognized cell topology",
              thrownBy([&] { cellVolume(&mesh.geometry, &mesh.topology, Id(3)); }).message);
}

TEST(CellMeasures, VertexRowsShorterThanTheirShapeAreRefusedBeforeAnyRead) {
    GeometryData empty; // any read would throw InvalidIndex
    const Id ids[8] = {Id(1), Id(2), Id(3), Id(4), Id(5), Id(6), Id(7), Id(8)};
    // The vertex count each shape needs. The loop below tries every smaller count from 0 up, so a
    // tetrahedron is tried with 0, 1, 2 and 3 ids.
    const std::pair<CellTopology, unsigned> shapes[] = {
        {TETRAHEDRON, 4}, {PYRAMID, 5}, {PRISM, 6}, {HEXAHEDRON, 8}};
    for (const Operation& op : operations())
        for (const auto& shape : shapes)
            for (unsigned count = 0; count < shape.second; ++count) {
                SCOPED_TRACE(op.name + ", shape " + std::to_string(shape.first) + " with " +
                             std::to_string(count) + " ids");
                // An empty row comes with a null pointer, so the count must be checked before the
                // ids are touched.
                const CellVertices row(count, count == 0 ? nullptr : ids, shape.first);
                Result r;
                const Thrown thrown = thrownBy([&] { op.row(&empty, row, 1e-30, r); });
                EXPECT_EQ(op.name + ":  insufficient information", thrown.message);
                // With no points stored, a lookup would have raised an index error; its absence
                // shows that the length was checked first.
                EXPECT_FALSE(thrown.invalidIndex);
                EXPECT_TRUE(unwritten(r));
            }
    // A blank-terminated hexahedron row of seven ids through the cell form.
    TopologyData topology;
    const int seven[] = {1, 2, 3, 4, 5, 6, 7};
    // Seven ids in rows of width 8 leave one blank slot. It must end the row and not count as an
    // eighth vertex.
    topology.setCtoV(Id(1), HEXAHEDRON, 7, seven);
    topology.setCtoVStorage(TopologyData::FIXED_BLANK_TERMINATED, 8);
    EXPECT_EQ("cellVolume:  insufficient information",
              thrownBy([&] { cellVolume(&empty, &topology, Id(1)); }).message);
}

TEST(CellMeasures, TheMessagesOfThePointListsReachTheCellMeasures) {
    CubeMesh mesh;
    TopologyData& t = mesh.topology;
    // Cell 5: a refused coded row. Cell 6: a hexahedron with a vertex
    // without coordinates. Cells 7 ... 10 by faces: one without rows, one
    // whose walk fails, one with an edge of one vertex, one with a vertex
    // without coordinates.
    const int refused[] = {3, 5, 4, 1, 2};
    // Read as a coded row, the leading 3 announces three offsets, 3, 5, 4, for two faces. The
    // second face would start at 5 and end at 4, and the last offset does not match the length 5.
    t.setCtoV(Id(5), POLYHEDRON, 5, refused);
    const int beyond[] = {1, 2, 3, 4, 5, 6, 7, 9};
    // The row has its full eight ids, so it passes the length check and fails just when the
    // coordinates of vertex 9 are looked up.
    t.setCtoV(Id(6), HEXAHEDRON, 8, beyond);
    setEdgeVertices(t, 20, {1, 2});
    setEdgeVertices(t, 21, {3, 4});
    setEdgeVertices(t, 22, {5});
    // Edges 1-2 and 3-4 share no vertex, so there is no way to walk from one to the other.
    setFaceEdges(t, 20, {20, 21});
    setFaceEdges(t, 21, {20, 22});
    // The negative id must show up in the message as it was stored, sign included.
    setFaceVertices(t, 22, {1, 2, -9});
    // A good face comes first, so the failure on face 19 arises partway through the row.
    t.appendCtoF(Id(7), Id(1), true);
    t.appendCtoF(Id(7), Id(19), true); // no rows
    t.appendCtoF(Id(8), Id(20), false);
    t.appendCtoF(Id(9), Id(21), true);
    t.appendCtoF(Id(10), Id(22), true);
    struct Expected {
        int cell;
        std::string message; // "" for the operation's "insufficient information"
        bool invalidIndex;
    };
    const Expected cases[] = {
        {5, "polyhedronCoordinates:  invalid polyhedral cell definition", false},
        {6, "Invalid Index 9", true},
        {7, "faceCoord:  insufficient information", false},
        {8, "faceCoord:  incorrect information", false},
        {9, "faceCoord:  insufficient information", false},
        {10, "Invalid Index -9", true},
    };
    for (const Operation& op : operations())
        for (const Expected& e : cases) {
            SCOPED_TRACE(op.name + " of cell " + std::to_string(e.cell));
            Result r;
            const Thrown thrown =
                thrownBy([&] { op.cell(&mesh.geometry, &t, Id(e.cell), 1e-30, r); });
            // The text comes from the function that hit the problem and carries its name, not the
            // operation's; the cell measures pass it on unchanged.
            EXPECT_EQ(e.message, thrown.message);
            EXPECT_EQ(e.invalidIndex, thrown.invalidIndex);
            EXPECT_TRUE(unwritten(r));
        }
    // A blank of a fixed CtoF row is a face like any other: it has no rows.
    t.setCtoFStorage(TopologyData::FIXED, 7);
    // Width 7 leaves one blank after the six faces of cell 3. Unlike in a blank-terminated row, it
    // is taken as an entry and fails for lack of rows.
    EXPECT_EQ("faceCoord:  insufficient information",
              thrownBy([&] { cellVolume(&mesh.geometry, &t, Id(3)); }).message);
}

TEST(CellCoordinates, AFaceRowGivesEachFacesPointsReversedWhereItsIdIsNegative) {
    CubeMesh mesh(-1); // no face stored reversed
    // Mixes faces known by vertices (1, 3, 6) with faces known by edges (9, 12), and gives each
    // kind a negative entry.
    const std::vector<int> row = {3, -1, 9, -12, 6};
    mesh.setCellFaces(4, row);
    // Filled with more lists than needed and with wrong points, so leftovers would show if the
    // call appended to its output or failed to shrink it.
    FacePoints faces(9, PointList(2, Point(5, 5, 5)));
    cellCoordinates(&mesh.geometry, &mesh.topology, mesh.topology.getCtoF(Id(4)), faces);
    ASSERT_EQ(row.size(), faces.size());
    for (std::size_t i = 0; i < row.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(row[i]));
        PointList expected;
        faceCoordinates(&mesh.geometry, &mesh.topology, Id(row[i]), expected);
        // faceCoordinates returns the stored order even for a negative id; turning it round is
        // what cellCoordinates adds.
        if (row[i] < 0) std::reverse(expected.begin(), expected.end());
        EXPECT_TRUE(sameBits(expected, faces[i]));
    }
    // Face 1 as stored is 1 4 3 2; seen from cell 4 it runs 2 3 4 1.
    EXPECT_TRUE(sameBits(
        PointList({cubeCorners()[1], cubeCorners()[2], cubeCorners()[3], cubeCorners()[0]}),
        faces[1]));
    // An empty row gives no lists.
    cellCoordinates(&mesh.geometry, &mesh.topology, ConstCellFaces(), faces);
    EXPECT_TRUE(faces.empty());
}

TEST(CellCoordinates, VertexListsGiveTheirPointsInOrderWhateverTheSigns) {
    CubeMesh mesh;
    std::vector<std::vector<Id>> lists = {
        {Id(1), Id(-2), Id(3)}, {}, {Id(-8), Id(7), Id(6), Id(5)}};
    // Stale content again: five lists must shrink to three, and the old points must not survive,
    // not even in the list that ends up empty.
    FacePoints faces(5, PointList(3, Point(5, 5, 5)));
    cellCoordinates(&mesh.geometry, lists, faces);
    ASSERT_EQ(3u, faces.size());
    const std::vector<Point>& c = cubeCorners();
    EXPECT_TRUE(sameBits(PointList({c[0], c[1], c[2]}), faces[0]));
    EXPECT_TRUE(faces[1].empty());
    EXPECT_TRUE(sameBits(PointList({c[7], c[6], c[5], c[4]}), faces[2]));

    // Id 0 is the invalid id and is reported by a word in place of its number. The valid vertex
    // before it does not prevent the refusal.
    lists[1] = {Id(2), Id(0)};
    const Thrown thrown = thrownBy([&] { cellCoordinates(&mesh.geometry, lists, faces); });
    EXPECT_TRUE(thrown.invalidIndex);
    EXPECT_EQ("Invalid Index (invalid)", thrown.message);
}

TEST(CellMeasures, TheVertexListFormsGiveTheBodyOnTheirPoints) {
    CubeMesh mesh;
    std::vector<std::vector<Id>> lists;
    for (const std::vector<int>& face : mesh.faces)
        lists.emplace_back(face.begin(), face.end());
    // Face 4, second vertex. In a vertex list the order alone gives the orientation, so the volume
    // checked below stays 1.
    lists[3][1] = Id(-lists[3][1].getRaw()); // signs are ignored
    FacePoints faces;
    cellCoordinates(&mesh.geometry, lists, faces);
    for (const Operation& op : operations()) {
        SCOPED_TRACE(op.name);
        Result expected, byLists;
        op.body(faces, 1e-30, expected);
        op.lists(&mesh.geometry, lists, 1e-30, byLists);
        // Both sides start from the same points, so the match has to be exact and not just within
        // rounding.
        EXPECT_TRUE(sameResult(expected, byLists));
        if (op.name != "cellCentroid") {
            EXPECT_TRUE(near(1.0, byLists.volume));
        }
        std::vector<std::vector<Id>> bad = lists;
        // Vertex 77 has no coordinates and sits at the end of the last face, so the failure comes
        // as late as it can; the outputs must still be untouched. Working on a copy keeps `lists`
        // good for the next operation.
        bad[5].push_back(Id(77));
        Result r;
        EXPECT_EQ("Invalid Index 77",
                  thrownBy([&] { op.lists(&mesh.geometry, bad, 1e-30, r); }).message);
        EXPECT_TRUE(unwritten(r));
    }
}

} // namespace
