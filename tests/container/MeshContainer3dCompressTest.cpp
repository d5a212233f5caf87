// A mixed mesh built in a container with types, CAD links and sets, some
// cells and vertices deleted, cells and then vertices made dense: compared
// with the same mesh written directly in the new numbering.
#include "container/IdController.h"
#include "container/MeshContainer3d.h"
#include "container/MeshToCadMap.h"
#include "container/Subset.h"
#include "container/SubsetData.h"
#include "container/TypeManager.h"
#include "core/CompressionData.h"
#include "core/Exception.h"
#include "core/Id.h"
#include "core/StorageGroup.h"
#include "geometry/CellMeasureForms.h"
#include "geometry/GeometryData.h"
#include "geometry/Vector.h"
#include "platform/FacetVertexTopology.h"
#include "topology/CellFacesFromCellVertices.h"
#include "topology/CellTopology.h"
#include "topology/CellVertices.h"
#include "topology/ConstTopologyData.h"
#include "topology/FaceVertices.h"
#include "topology/TopologyData.h"

#include "SubsetTestHelpers.h"
#include "support/StreamText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace VornCore;
using VornTest::streamText;

namespace {

using Row = std::vector<int>;

// The mesh in plain vectors, indexed by id (index 0 unused). Rows hold raw
// ids; faces and edges take their direction from the first cell or face
// that has them.
struct Model {
    // Every vector starts with a placeholder at index 0, so an id indexes its own entry directly.
    std::vector<Vector<3, double>> points{{}};
    std::vector<bool> stray{false}; // points no cell, face or edge uses
    std::vector<CellTopology> types{CellTopology(0)};
    std::vector<Row> cellVertices{{}};
    // Signed rows: cellFaces, faceCells and faceEdges hold negative ids where the direction is
    // reversed. The vertex rows and vertexCells hold plain positive ids.
    std::vector<Row> cellFaces{{}};
    std::vector<Row> faceVertices{{}};
    std::vector<Row> faceCells{{}};
    std::vector<Row> faceEdges{{}};
    std::vector<Row> edgeVertices{{}};
    std::vector<Row> vertexCells{{}};

    // The four counts are sizes less the placeholder, so each is also the highest id in use of its
    // kind.
    int cells() const { return int(types.size()) - 1; }
    int faces() const { return int(faceVertices.size()) - 1; }
    int edges() const { return int(edgeVertices.size()) - 1; }
    int vertices() const { return int(points.size()) - 1; }
};

// Points, stray flags and the vertex-to-cell rows must grow together, since all three are indexed
// by the id returned here.
int addVertex(Model& m, const Vector<3, double>& p, bool stray) {
    m.points.push_back(p);
    m.stray.push_back(stray);
    m.vertexCells.emplace_back();
    return m.vertices();
}

// Adds one cell and derives its faces and edges, reusing those that earlier cells made. faceIds
// and edgeIds carry that knowledge from call to call, so one pair of maps must serve the whole
// model. Faces come from the library's own table for the cell type, which keeps the model's face
// order the same as the container's.
void addCell(Model& m, CellTopology type, const Row& vertices, std::map<Row, int>& faceIds,
             std::map<std::pair<int, int>, int>& edgeIds) {
    m.types.push_back(type);
    m.cellVertices.push_back(vertices);
    m.cellFaces.emplace_back();
    // Read only after the push to types, because the cell's id is the new count.
    const int cell = m.cells();
    for (int v : vertices)
        m.vertexCells[size_t(v)].push_back(cell);
    std::vector<Id> ids(vertices.begin(), vertices.end());
    const CellFacesFromCellVertices faces(
        CellVertices(static_cast<unsigned int>(ids.size()), ids.data(), type));
    for (int k = 0; k < faces.getNumFaces(); ++k) {
        FaceVertices fv;
        faces.getFaceVertices(static_cast<unsigned int>(k), fv);
        Row face;
        for (const Id& v : fv)
            face.push_back(v.getRaw());
        // Two cells list a common face from different starting vertices or in opposite directions;
        // sorting makes both give the same key. A quadrilateral never matches the triangles that
        // cut the same square, so where a pyramid cube meets a tetrahedron cube each face keeps a
        // single cell.
        Row key = face;
        std::sort(key.begin(), key.end());
        const auto found = faceIds.find(key);
        const bool first = found == faceIds.end();
        int f = first ? 0 : found->second;
        if (first) {
            // The unsorted row is stored, so the first cell fixes the direction of the face. All
            // three face vectors grow before faces() is read as the new id.
            m.faceVertices.push_back(face);
            m.faceCells.emplace_back();
            m.faceEdges.emplace_back();
            f = m.faces();
            faceIds[key] = f;
            for (size_t i = 0; i < face.size(); ++i) {
                // The modulo closes the loop: a face {1, 6, 9, 3} gives the edges 1-6, 6-9, 9-3
                // and 3-1.
                const int a = face[i], b = face[(i + 1) % face.size()];
                // Smaller vertex first, so that an edge walked in either direction finds the same
                // id.
                const std::pair<int, int> ekey(std::min(a, b), std::max(a, b));
                auto e = edgeIds.find(ekey);
                if (e == edgeIds.end()) {
                    m.edgeVertices.push_back({a, b});
                    e = edgeIds.emplace(ekey, m.edges()).first;
                }
                const int edge = e->second;
                // Positive when the face walks the edge as stored, negative otherwise. With {6, 9}
                // stored, a face going from 9 to 6 gets the negated id. An edge made just above is
                // always positive.
                m.faceEdges[size_t(f)].push_back(m.edgeVertices[size_t(edge)][0] == a ? edge
                                                                                      : -edge);
            }
        }
        // The same sign is written on both sides: the first cell holds +f and the face holds
        // +cell, while a later cell holds -f and the face holds -cell.
        m.cellFaces[size_t(cell)].push_back(first ? f : -f);
        m.faceCells[size_t(f)].push_back(first ? cell : -cell);
    }
}

// A strip of unit cubes along x, cut in turn into a hexahedron, two prisms,
// six pyramids around a centre point and five tetrahedra. Every third
// vertex is followed by a stray point.
Model buildModel(int cubes) {
    Model m;
    // Maps a grid position to its vertex id; the two differ because stray points take ids in
    // between.
    std::map<std::array<int, 3>, int> grid;
    for (int x = 0; x <= cubes; ++x)
        for (int y = 0; y <= 1; ++y)
            for (int z = 0; z <= 1; ++z) {
                grid[{x, y, z}] = addVertex(m, Vector<3, double>(x, y + 0.5 * x, z), false);
                // The count includes the strays themselves, so after vertices 3, 6 and 9 the
                // strays get ids 4, 7 and 10. With 8 cubes there are 36 grid vertices and 17
                // strays, the last with id 52. Dropping them therefore shifts nearly every vertex
                // by a different amount.
                if (m.vertices() % 3 == 0) addVertex(m, Vector<3, double>(-x, -y, 7 + z), true);
            }
    std::map<Row, int> faceIds;
    std::map<std::pair<int, int>, int> edgeIds;
    for (int i = 0; i < cubes; ++i) {
        auto v = [&](int dx, int y, int z) { return grid[{i + dx, y, z}]; };
        // a to d go round the z = 0 side and e to h lie above them in the same order. For the
        // first cube they are 1, 6, 9, 3 and 2, 8, 11, 5.
        const int a = v(0, 0, 0), b = v(1, 0, 0), c = v(1, 1, 0), d = v(0, 1, 0);
        const int e = v(0, 0, 1), f = v(1, 0, 1), g = v(1, 1, 1), h = v(0, 1, 1);
        // Four cubes give 1 + 2 + 6 + 5 = 14 cells, so the 8 cubes of the test give 28.
        switch (i % 4) {
        case 0:
            addCell(m, HEXAHEDRON, {a, b, c, d, e, f, g, h}, faceIds, edgeIds);
            break;
        case 1:
            addCell(m, PRISM, {a, b, c, e, f, g}, faceIds, edgeIds);
            addCell(m, PRISM, {a, c, d, e, g, h}, faceIds, edgeIds);
            break;
        case 2: {
            // Centres are added after the whole grid, so they take the highest ids, 54 and 55 for
            // 8 cubes, and no stray follows them.
            const int centre = addVertex(m, Vector<3, double>(i + 0.5, 0.5, 0.5), false);
            const Row bases[] = {{a, d, c, b}, {e, f, g, h}, {a, b, f, e},
                                 {b, c, g, f}, {c, d, h, g}, {d, a, e, h}};
            for (Row base : bases) {
                base.push_back(centre);
                addCell(m, PYRAMID, base, faceIds, edgeIds);
            }
            break;
        }
        default:
            addCell(m, TETRAHEDRON, {b, a, c, f}, faceIds, edgeIds);
            addCell(m, TETRAHEDRON, {d, c, a, h}, faceIds, edgeIds);
            addCell(m, TETRAHEDRON, {e, f, h, a}, faceIds, edgeIds);
            addCell(m, TETRAHEDRON, {g, h, f, c}, faceIds, edgeIds);
            addCell(m, TETRAHEDRON, {a, c, f, h}, faceIds, edgeIds);
            break;
        }
    }
    return m;
}

// What every entity carries, from its id in the model.
int zoneOf(int cell) { return 100 + (cell * 3) % 7; }
// Only some faces and vertices get a type, so entities without one have to stay that way after the
// move.
bool faceTyped(int face) { return face % 3 == 0; }
int faceTypeOf(int face) { return 10 + face; }
bool vertexTyped(int vertex) { return vertex % 2 == 1; }
int vertexTypeOf(int vertex) { return -vertex; }
Cad::FacetVertexTopology recordOf(int vertex) {
    Cad::FacetVertexTopology r;
    // Every fourth vertex has entity 0 while its other fields are still set: vertex 8 gives entity
    // 0, type 2, u = 4 and v = -2.
    r.entity = vertex % 4 == 0 ? 0u : uint32_t(vertex);
    r.type = uint32_t(vertex % 3);
    r.u = 0.5 * vertex;
    r.v = -0.25 * vertex;
    return r;
}
bool edgeLinked(int edge) { return edge % 2 == 0; }
unsigned edgeCadOf(int edge) { return 1000u + unsigned(edge); }
bool faceLinked(int face) { return face % 4 != 1; }
unsigned faceCadOf(int face) { return 2000u + unsigned(face); }
// Numbered sets: two of cells and two of vertices, one of each mode.
const int cellSetIds[] = {1, 3};
const int vertexSetIds[] = {1, 2};
// Both sets lose members to the deletions: set 1 loses cells 12 and 27, set 3 loses cells 2 and 7.
bool inCellSet(int set, int cell) { return set == 1 ? cell % 3 == 0 : cell <= 10; }
bool inVertexSet(int set, int vertex, bool stray) {
    // Set 2 holds every stray, so all of those members must go, while set 1 contains just a few,
    // such as 13 and 25.
    return set == 1 ? vertex % 4 == 1 : stray || vertex % 5 == 0;
}
Subset::Mode cellSetMode(int set) { return set == 1 ? Subset::SET : Subset::VECTOR; }
Subset::Mode vertexSetMode(int set) { return set == 1 ? Subset::VECTOR : Subset::SET; }

const char* const zoneTag = "zone";
const char* const faceTag = "boundary";
const char* const vertexTag = "kind";

// Old id to new id of one kind, 0 for a dropped id.
struct Numbering {
    std::vector<int> to;
    static Numbering identity(int n) {
        Numbering r;
        for (int i = 0; i <= n; ++i)
            r.to.push_back(i);
        return r;
    }
    // Keeps the ids not dropped, in ascending order.
    static Numbering keeping(int n, const std::vector<bool>& dropped) {
        // Starts with the entry for index 0, so the loop can append from id 1. With n = 5 and id 2
        // dropped, the table is 0, 1, 0, 2, 3, 4.
        Numbering r{{0}};
        int next = 0;
        for (int i = 1; i <= n; ++i)
            r.to.push_back(dropped[size_t(i)] ? 0 : ++next);
        return r;
    }
    // Looks up the magnitude and puts the sign back, so directions survive renumbering: with the
    // table 0, 1, 0, 2, 3, 4, -3 becomes -2. A dropped id gives 0 whatever its sign.
    int operator()(int raw) const {
        const int n = to[size_t(std::abs(raw))];
        return raw < 0 ? -n : n;
    }
    bool kept(int raw) const { return (*this)(raw) != 0; }
};

// Entries whose target was dropped are left out and the rest keep their order. A negative entry
// passes its sign inside the Id. The row number is already a new id.
void appendRow(TopologyData& t, void (TopologyData::*append)(const Id&, const Id&), int row,
               const Row& entries, const Numbering& entryNumbering) {
    for (int e : entries)
        if (entryNumbering.kept(e)) (t.*append)(Id(row), Id(entryNumbering(e)));
}

// For rows of faces or edges, which are not renumbered; the direction goes in as a flag beside a
// positive id.
void appendOriented(TopologyData& t, void (TopologyData::*append)(const Id&, const Id&, bool),
                    int row, const Row& entries) {
    for (int e : entries)
        (t.*append)(Id(row), Id(std::abs(e)), e > 0);
}

// Writes the model's kept entities under their new ids, drawing every id from
// the kind's allocator and growing the kind's group before its data is set.
// Faces and edges keep their ids.
void write(MeshContainer3d& c, TypeManager& types, const Model& m, const Numbering& cells,
           const Numbering& vertices) {
    // Needs a fresh container: the allocators must hand out 1, 2, 3 and so on for the assertions
    // on the new ids to hold. Values such as types, links and set membership are computed from the
    // old id but stored under the new one.
    TopologyData& t = *c.getTopologyData();
    MeshToCadMap& cad = *c.getMeshToCadMap();
    for (int v = 1; v <= m.vertices(); ++v) {
        if (!vertices.kept(v)) continue;
        const Id id = c.getVertexIds()->getNext();
        ASSERT_EQ(id, Id(vertices(v)));
        c.getVertexGroup()->resize(id);
        c.getGeometryData()->setPoint(id, m.points[size_t(v)]);
        if (vertexTyped(v)) types.setVertexType(id, vertexTypeOf(v));
        cad.setVertex(id, recordOf(v));
    }
    for (int cell = 1; cell <= m.cells(); ++cell) {
        if (!cells.kept(cell)) continue;
        const Id id = c.getCellIds()->getNext();
        ASSERT_EQ(id, Id(cells(cell)));
        c.getCellGroup()->resize(id);
        Row row;
        // No entry can become 0 here, since only strays are dropped and no cell uses a stray.
        for (int v : m.cellVertices[size_t(cell)])
            row.push_back(vertices(v));
        const int n = int(row.size());
        t.setCtoV(id, m.types[size_t(cell)], n, row.data());
        appendOriented(t, &TopologyData::appendCtoF, id.getRaw(), m.cellFaces[size_t(cell)]);
        types.setCellType(id, zoneOf(cell));
    }
    for (int f = 1; f <= m.faces(); ++f) {
        const Id id = c.getFaceIds()->getNext();
        ASSERT_EQ(id, Id(f));
        c.getFaceGroup()->resize(id);
        appendRow(t, &TopologyData::appendFtoV, f, m.faceVertices[size_t(f)], vertices);
        t.resizeFtoC(id, 0); // every face has a row, also one whose cells all went
        // Signs are kept, not worked out again, when a face loses its first cell. The two prisms
        // of the second cube share a face with the row {2, -3}; with cell 2 dropped and 3
        // renumbered to 2, the row becomes {-2}.
        appendRow(t, &TopologyData::appendFtoC, f, m.faceCells[size_t(f)], cells);
        appendOriented(t, &TopologyData::appendFtoE, f, m.faceEdges[size_t(f)]);
        if (faceTyped(f)) types.setFaceType(id, faceTypeOf(f));
        if (faceLinked(f)) cad.setFace(id, faceCadOf(f));
    }
    for (int e = 1; e <= m.edges(); ++e) {
        const Id id = c.getEdgeIds()->getNext();
        ASSERT_EQ(id, Id(e));
        c.getEdgeGroup()->resize(id);
        appendRow(t, &TopologyData::appendEtoV, e, m.edgeVertices[size_t(e)], vertices);
        if (edgeLinked(e)) cad.setEdge(id, edgeCadOf(e));
    }
    for (int v = 1; v <= m.vertices(); ++v)
        if (vertices.kept(v)) {
            // Gives a row to a vertex without cells too, such as a stray in the identity
            // numbering.
            t.resizeVtoC(Id(vertices(v)), 0);
            appendRow(t, &TopologyData::appendVtoC, vertices(v), m.vertexCells[size_t(v)], cells);
        }
    SubsetData& sets = *c.getSubsetData();
    for (int s : cellSetIds) {
        Subset* set = sets.getCellSet(Id(s), cellSetMode(s));
        // Members are added in ascending id order, and dropped cells never enter the reference's
        // sets.
        for (int cell = 1; cell <= m.cells(); ++cell)
            if (cells.kept(cell) && inCellSet(s, cell)) set->add(Id(cells(cell)));
    }
    for (int s : vertexSetIds) {
        Subset* set = sets.getVertexSet(Id(s), vertexSetMode(s));
        for (int v = 1; v <= m.vertices(); ++v)
            if (vertices.kept(v) && inVertexSet(s, v, m.stray[size_t(v)]))
                set->add(Id(vertices(v)));
    }
}

void registerTypes(TypeManager& types) {
    types.setCellTypeTag(zoneTag, true);
    types.setFaceTypeTag(faceTag, true);
    types.setVertexTypeTag(vertexTag, true);
}

// Deletes a cell as a host would: out of the rows that name it, its own rows
// emptied, its storages' entries erased, out of every set, its id released.
void deleteCell(MeshContainer3d& c, int cell) {
    TopologyData& t = *c.getTopologyData();
    const Id id(cell);
    // The cell's own rows tell which face and vertex rows name it, so both loops must run before
    // those rows are erased. Each loop changes a different relation from the one it reads.
    for (const Id& f : t.getCtoF(id))
        t.removeFtoC(f, id);
    for (const Id& v : t.getCtoV(id))
        t.removeVtoC(v, id);
    t.eraseCtoV(id);
    t.eraseCtoF(id);
    c.getCellGroup()->erase(id);
    c.getSubsetData()->removeCell(id);
    // Released last, once the rows, groups and sets above no longer hold the cell.
    c.getCellIds()->put(id);
}

void deleteVertex(MeshContainer3d& c, int vertex) {
    // For strays only: no cell, face or edge names them, so there are no topology rows to clear.
    const Id id(vertex);
    c.getVertexGroup()->erase(id);
    c.getSubsetData()->removeVertex(id);
    c.getVertexIds()->put(id);
}

// Differs from the numbered sets above, so it starts as a set of its own. It is also the upper end
// of the set comparison.
const int masterSet = 9;

// Makes the cells and then the vertices dense through a master set of the
// kind's remaining ids; the map goes to the topology, the group, the
// geometry (vertices) and the allocator.
void compress(MeshContainer3d& c, const Model& m, const std::vector<bool>& deletedCells) {
    SubsetData& sets = *c.getSubsetData();
    Subset* cells = sets.getCellSet(Id(masterSet), Subset::VECTOR);
    for (int cell = 1; cell <= m.cells(); ++cell)
        if (!deletedCells[size_t(cell)]) cells->add(Id(cell));
    // Filled by the next call and read by every call after it, so the sets must be compressed
    // first.
    CompressionData cellMap;
    sets.compressCellSets(Id(masterSet), cellMap);
    c.getTopologyData()->compressCells(cellMap);
    c.getCellGroup()->compress(cellMap);
    c.getCellIds()->compress(cellMap);

    // Built in the other mode than the cell master, so both modes serve as a master set. Strays
    // are left out because they have been deleted by now.
    Subset* vertices = sets.getVertexSet(Id(masterSet), Subset::SET);
    for (int v = 1; v <= m.vertices(); ++v)
        if (!m.stray[size_t(v)]) vertices->add(Id(v));
    CompressionData vertexMap;
    sets.compressVertexSets(Id(masterSet), vertexMap);
    c.getTopologyData()->compressVertices(vertexMap);
    c.getVertexGroup()->compress(vertexMap);
    c.getGeometryData()->compress(vertexMap);
    // No call in this function names the TypeManager or the CAD map, yet the comparison expects
    // types and links to have moved with their entities through these calls.
    c.getVertexIds()->compress(vertexMap);
}

// Raw ids keep their sign, so comparing two such rows checks order and direction as well as
// membership.
std::vector<int> rowOf(const ConstTopologyData& row) {
    std::vector<int> out;
    for (const Id& id : row)
        out.push_back(id.getRaw());
    return out;
}

double volumeOf(MeshContainer3d& c, const Id& cell) {
    GeometryData* g = c.getGeometryData();
    TopologyData* t = c.getTopologyData();
    // Picks the formula from the stored cell type; a topology outside the four that the model
    // builds gives 0.
    switch (t->getCtoV(cell).topology()) {
    case HEXAHEDRON:
        return hexahedronVolume(g, t, cell);
    case PRISM:
        return prismVolume(g, t, cell);
    case PYRAMID:
        return pyramidVolume(g, t, cell);
    case TETRAHEDRON:
        return tetrahedronVolume(g, t, cell);
    default:
        return 0;
    }
}

bool sameRecord(const Cad::FacetVertexTopology& a, const Cad::FacetVertexTopology& b) {
    return a.entity == b.entity && a.type == b.type && a.u == b.u && a.v == b.v;
}

// Every row, point, type, link and set member of `c` against `ref`.
void expectSameMesh(MeshContainer3d& c, TypeManager& ct, MeshContainer3d& ref, TypeManager& rt,
                    const Model& m, int cells, int vertices) {
    // Faces and edges are compared over the full model count because they are never renumbered;
    // only the cell and vertex ids inside their rows change.
    TopologyData& t = *c.getTopologyData();
    TopologyData& r = *ref.getTopologyData();
    EXPECT_EQ(t.sizeCtoV(), unsigned(cells));
    EXPECT_EQ(t.sizeVtoC(), r.sizeVtoC());
    for (int cell = 1; cell <= cells; ++cell) {
        SCOPED_TRACE("cell " + std::to_string(cell));
        const Id id(cell);
        EXPECT_EQ(t.getCtoV(id).topology(), r.getCtoV(id).topology());
        EXPECT_EQ(rowOf(t.getCtoV(id)), rowOf(r.getCtoV(id)));
        EXPECT_EQ(rowOf(t.getCtoF(id)), rowOf(r.getCtoF(id)));
        EXPECT_EQ(ct.getCellType(id), rt.getCellType(id));
        // Exact equality is meant: both sides run the same formula on the same coordinates in the
        // same order. It ties rows to points, so a point left under its old id would show here.
        EXPECT_EQ(volumeOf(c, id), volumeOf(ref, id));
    }
    // The cell types must end at the last dense cell, with no old entry reachable beyond it.
    EXPECT_THROW(ct.getCellType(Id(cells + 1)), InvalidIndex);
    for (int f = 1; f <= m.faces(); ++f) {
        SCOPED_TRACE("face " + std::to_string(f));
        const Id id(f);
        EXPECT_EQ(rowOf(t.getFtoV(id)), rowOf(r.getFtoV(id)));
        EXPECT_EQ(rowOf(t.getFtoC(id)), rowOf(r.getFtoC(id)));
        EXPECT_EQ(rowOf(t.getFtoE(id)), rowOf(r.getFtoE(id)));
        EXPECT_EQ(ct.getFaceType(id), rt.getFaceType(id));
        EXPECT_EQ(c.getMeshToCadMap()->getFace(id), ref.getMeshToCadMap()->getFace(id));
    }
    for (int e = 1; e <= m.edges(); ++e) {
        SCOPED_TRACE("edge " + std::to_string(e));
        const Id id(e);
        EXPECT_EQ(rowOf(t.getEtoV(id)), rowOf(r.getEtoV(id)));
        EXPECT_EQ(c.getMeshToCadMap()->getEdge(id), ref.getMeshToCadMap()->getEdge(id));
    }
    EXPECT_EQ(c.getGeometryData()->getPoints().size(), Id(vertices));
    // Beyond the last vertex too: both answer unmapped there.
    for (int v = 1; v <= vertices + 2; ++v) {
        SCOPED_TRACE("vertex " + std::to_string(v));
        const Id id(v);
        // Rows and points are read only for existing vertices; the type and CAD lookups below also
        // run for the two ids past the end.
        if (v <= vertices) {
            EXPECT_EQ(rowOf(t.getVtoC(id)), rowOf(r.getVtoC(id)));
            const Vector<3, double>& p = c.getGeometryData()->at(id);
            const Vector<3, double>& q = ref.getGeometryData()->at(id);
            EXPECT_TRUE(p.x == q.x && p.y == q.y && p.z == q.z);
        }
        EXPECT_EQ(ct.getVertexType(id), rt.getVertexType(id));
        EXPECT_TRUE(
            sameRecord(c.getMeshToCadMap()->getVertex(id), ref.getMeshToCadMap()->getVertex(id)));
    }
    EXPECT_EQ(c.getMeshToCadMap()->hasCad(), ref.getMeshToCadMap()->hasCad());
    SubsetData& s = *c.getSubsetData();
    SubsetData& q = *ref.getSubsetData();
    for (int set = 1; set <= masterSet; ++set) {
        SCOPED_TRACE("set " + std::to_string(set));
        // Numbers with no set, such as cell set 2, must be absent from both. The assertions also
        // guard the blocks below, which test only one side for null before dereferencing the
        // other.
        ASSERT_EQ(s.getCellSet(Id(set)) == nullptr, q.getCellSet(Id(set)) == nullptr);
        ASSERT_EQ(s.getVertexSet(Id(set)) == nullptr, q.getVertexSet(Id(set)) == nullptr);
        if (const Subset* a = s.getCellSet(Id(set))) {
            EXPECT_EQ(a->getMode(), q.getCellSet(Id(set))->getMode());
            EXPECT_EQ(VornTest::walk(*a), VornTest::walk(*q.getCellSet(Id(set))));
        }
        if (const Subset* a = s.getVertexSet(Id(set))) {
            EXPECT_EQ(a->getMode(), q.getVertexSet(Id(set))->getMode());
            EXPECT_EQ(VornTest::walk(*a), VornTest::walk(*q.getVertexSet(Id(set))));
        }
    }
    EXPECT_EQ(streamText(c), streamText(ref));
}

class MeshContainer3dCompressTest : public testing::TestWithParam<int> {};

TEST_P(MeshContainer3dCompressTest,
       EverythingStoredFollowsItsEntityWhenCellsAndVerticesAreMadeDense) {
    const Model m = buildModel(8);
    std::vector<bool> deletedCells(size_t(m.cells()) + 1, false);
    // Takes cells 2, 7, 12, 17, 22 and 27, which are prisms, pyramids and tetrahedra, so rows of
    // several lengths disappear between kept ones.
    for (int cell = 2; cell <= m.cells(); cell += 5)
        deletedCells[size_t(cell)] = true;
    deletedCells[size_t(m.cells())] = true; // the last one too
    const Numbering cells = Numbering::keeping(m.cells(), deletedCells);
    const Numbering vertices = Numbering::keeping(m.vertices(), m.stray);
    // New ids have no gaps, so the highest one is the number kept: 21 of 28 cells and 38 of 55
    // vertices.
    const int keptCells = *std::max_element(cells.to.begin(), cells.to.end());
    const int keptVertices = *std::max_element(vertices.to.begin(), vertices.to.end());
    // Stops the test if a change to the model leaves too few gaps for the renumbering to mean
    // much; at present 7 cells and 17 vertices are dropped.
    ASSERT_GT(m.cells() - keptCells, 4);
    ASSERT_GT(m.vertices() - keptVertices, 4);

    MeshContainer3d c(GetParam());
    TypeManager types(&c);
    registerTypes(types);
    // The identity numbering writes everything, strays included, so that the deletions and the
    // compress have real work to do.
    write(c, types, m, Numbering::identity(m.cells()), Numbering::identity(m.vertices()));
    for (int cell = 1; cell <= m.cells(); ++cell)
        if (deletedCells[size_t(cell)]) deleteCell(c, cell);
    for (int v = 1; v <= m.vertices(); ++v)
        if (m.stray[size_t(v)]) deleteVertex(c, v);
    compress(c, m, deletedCells);

    MeshContainer3d ref(GetParam());
    TypeManager refTypes(&ref);
    registerTypes(refTypes);
    // The same writer with the dense numberings puts each value straight at its final id, without
    // any delete or compress.
    write(ref, refTypes, m, cells, vertices);
    // The master sets as the compress leaves them: the kind's ids 1..n.
    Subset* allCells = ref.getSubsetData()->getCellSet(Id(masterSet), Subset::VECTOR);
    for (int cell = 1; cell <= keptCells; ++cell)
        allCells->add(Id(cell));
    // VECTOR here although compress() builds its vertex master as a SET: the modes are compared
    // too, so the master is expected to end up as a VECTOR.
    Subset* allVertices = ref.getSubsetData()->getVertexSet(Id(masterSet), Subset::VECTOR);
    for (int v = 1; v <= keptVertices; ++v)
        allVertices->add(Id(v));

    expectSameMesh(c, types, ref, refTypes, m, keptCells, keptVertices);
    // The ids released by deleteCell must not come back: 2 now belongs to a live cell, so the next
    // one has to be 22. Drawing an id changes the allocator, so these checks follow the
    // comparison.
    EXPECT_EQ(c.getCellIds()->getNext(), Id(keptCells + 1));
    EXPECT_EQ(c.getVertexIds()->getNext(), Id(keptVertices + 1));
    EXPECT_EQ(ref.getCellIds()->getNext(), Id(keptCells + 1));
}

// Runs the whole test once for each constructor argument, with the container and its reference
// built alike.
INSTANTIATE_TEST_SUITE_P(EagerAndLazy, MeshContainer3dCompressTest, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("Eager") : std::string("Lazy");
                         });

} // namespace
