// A small host program: it makes ids, keeps per-entity data in a storage,
// renumbers the data after some entities were dropped, and stores the cells
// of a small mixed mesh, derives their faces and compacts the mesh, and keeps
// the mesh in a container that renumbers everything stored for its cells.
#include <container/IdController.h>
#include <container/MeshContainer3d.h>
#include <container/Subset.h>
#include <container/SubsetData.h>
#include <container/TypeManager.h>
#include <core/CompressionData.h>
#include <core/Exception.h>
#include <core/Id.h>
#include <core/StorageGroup.h>
#include <core/VectorStorage.h>
#include <geometry/CellMeasureForms.h>
#include <geometry/CellMeasures.h>
#include <geometry/CellQuality.h>
#include <geometry/FaceMeasures.h>
#include <geometry/GeometryData.h>
#include <geometry/PointDistances.h>
#include <geometry/TriangleMeasures.h>
#include <geometry/Vector.h>
#include <geometry/VertexNormal.h>
#include <interface_maps/InterfaceMaps.h>
#include <interface_maps/TransformationMatrix.h>
#include <topology/CellFacesFromCellVertices.h>
#include <topology/CellTopology.h>
#include <topology/CellVertices.h>
#include <topology/ConstTopologyData.h>
#include <topology/FaceVertices.h>
#include <topology/TopologyData.h>
#include <topology/TopologyDataIO.h>
#include <topology/TopologyDataIterator.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

using namespace VornCore;

namespace {

void printStorage(const char* title, const VectorStorage<int>& storage) {
    std::cout << title << ":";
    for (Id id = Id::firstValid; id <= storage.size(); id = Id(id.getRaw() + 1))
        std::cout << " " << id << "=" << storage[id];
    std::cout << "\n";
}

const char* shapeName(CellTopology type) {
    switch (type) {
    case HEXAHEDRON:
        return "hexahedron";
    case PRISM:
        return "prism";
    case TETRAHEDRON:
        return "tetrahedron";
    case PYRAMID:
        return "pyramid";
    case POLYHEDRON:
        return "polyhedron";
    }
    return "untyped";
}

// The one small mixed mesh this program works on: a hexahedron (1 to 8, a
// unit cube), a prism roof on its top, a pyramid beside it, a tetrahedron on
// the pyramid's outer slope and, on the tetrahedron's outer face, a
// polyhedron shaped as a triangular prism. Each cell is numbered so that its
// faces, as the shape's face table or the coded row gives them, run
// counter-clockwise seen from outside: two cells meeting at a face see it in
// opposite orders, and every volume is positive.
struct MeshCell {
    CellTopology type;
    std::vector<int> vertices; // the coded row for the polyhedron
};

const std::vector<MeshCell>& meshCells() {
    static const std::vector<MeshCell> cells = {
        {HEXAHEDRON, {1, 2, 3, 4, 5, 6, 7, 8}},
        {PRISM, {5, 8, 9, 6, 7, 10}},
        {PYRAMID, {2, 11, 12, 3, 13}},
        {TETRAHEDRON, {11, 12, 13, 14}},
        // The offsets of its five faces and the row length, then the faces:
        // the one it shares with the tetrahedron, the top, three sides.
        {POLYHEDRON, {6,  9,  12, 16, 20, 24, 12, 14, 13, 15, 16, 17,
                      12, 13, 16, 15, 13, 14, 17, 16, 14, 12, 15, 17}},
    };
    return cells;
}

// The points of vertices 1, 2, ... of the mesh.
const std::vector<Vector<3, double>>& meshPoints() {
    static const std::vector<Vector<3, double>> points = {
        {0, 0, 0},     {1, 0, 0},     {1, 1, 0},       {0, 1, 0},       {0, 0, 1},   {1, 0, 1},
        {1, 1, 1},     {0, 1, 1},     {0, 0.5, 1.5},   {1, 0.5, 1.5},   {2, 0, 0},   {2, 1, 0},
        {1.5, 0.5, 1}, {2.5, 0.5, 1}, {2, 1.8, 0.4},   {1.5, 1.3, 1.4}, {2.5, 1.3, 1.4}};
    return points;
}

// Sets the points of every vertex of the mesh.
void storePoints(GeometryData& geometry) {
    const std::vector<Vector<3, double>>& points = meshPoints();
    for (std::size_t v = 0; v < points.size(); ++v)
        geometry.setPoint(Id(static_cast<int32_t>(v + 1)), points[v]);
}

// Stores the first `count` cells of the mesh as cells 1, 2, ...
void storeCells(TopologyData& topology, std::size_t count) {
    const std::vector<MeshCell>& cells = meshCells();
    for (std::size_t c = 0; c < count && c < cells.size(); ++c) {
        const int n = static_cast<int>(cells[c].vertices.size());
        topology.setCtoV(Id(static_cast<int32_t>(c + 1)), cells[c].type, n,
                         cells[c].vertices.data());
    }
}

void printCells(const char* title, const TopologyData& topology) {
    std::cout << title << "\n";
    for (unsigned int c = 1; c <= topology.sizeCtoV(); ++c) {
        const ConstCellVertices row = topology.getCtoV(Id(static_cast<int32_t>(c)));
        std::cout << "    cell " << c << " (" << shapeName(row.topology()) << ", type "
                  << int(row.topology()) << "):";
        for (const Id& vertex : row)
            std::cout << " " << vertex;
        std::cout << "\n";
    }
}

// The four cells of fixed shape, stored in each row layout.
void mixedMesh() {
    std::cout << "Cell-to-vertex rows of the mesh's four fixed-shape cells\n";
    TopologyData topology;
    storeCells(topology, 4);
    printCells("  ragged rows (cell, shape and type code: its vertices):", topology);

    // Fixed rows of the widest cell, read up to the first blank: the same rows.
    topology.setCtoVStorage(TopologyData::FIXED_BLANK_TERMINATED, 8);
    printCells("  fixed rows of width 8 read up to the first blank: the same vertices:", topology);
    // Every slot read: the short rows show their blanks.
    topology.setCtoVStorage(TopologyData::FIXED, 8);
    printCells("  fixed rows of width 8 read whole ((invalid) is a blank slot):", topology);
    topology.setCtoVStorage(TopologyData::RAGGED, 0);

    try {
        topology.setCtoVStorage(TopologyData::FIXED, 4);
    } catch (const Vorn::Exception& e) {
        std::cout << "  fixed rows of width 4 refused: " << e.what() << "\n";
    }
    std::cout << "  cells: " << topology.sizeCtoV() << "\n";
}

// Each cell with its faces (a minus where the cell sees the face in the
// opposite order to the stored one) and each face with its cells, walked
// through the iterators.
void printCellsAndFaces(const TopologyData& topology) {
    std::cout << "    each cell's faces (-f: the cell sees face f reversed):\n";
    for (unsigned int c = 1; c <= topology.sizeCtoV(); ++c) {
        const Id cell(static_cast<int32_t>(c));
        std::cout << "      cell " << c << " (" << shapeName(topology.getCtoV(cell).topology())
                  << "):";
        for (CellFaceIterator it(&topology, cell); !it.done(); ++it)
            std::cout << " " << (it.orientation() ? "" : "-") << (*it).getValue();
        std::cout << "\n";
    }
    std::cout << "    each face's vertices and the cells that have it:\n";
    for (unsigned int f = 1; f <= topology.sizeFtoV(); ++f) {
        const Id face(static_cast<int32_t>(f));
        std::cout << "      face " << f << " " << topology.getFtoV(face) << " of cells";
        for (FaceCellIterator it(&topology, face); !it.done(); ++it)
            std::cout << " " << *it;
        std::cout << "\n";
    }
}

// The whole mesh, its faces derived from the cells' vertex rows, then
// compacted after dropping the prism: the prism's own faces go with it, and
// what referenced it shows an invalid id.
void facesAndCompaction() {
    std::cout << "Faces of the mesh\n";
    TopologyData topology;
    storeCells(topology, meshCells().size());

    // A face is known by its set of vertices; the first cell that has it
    // stores it in its own direction, and a later one records whether it
    // sees the face the same way.
    std::cout << "  each cell's faces derived from its vertex row, in face-number order:\n";
    std::map<std::vector<int>, int> faceIds;
    int shared = 0, opposite = 0;
    for (int c = 1; c <= static_cast<int>(meshCells().size()); ++c) {
        const CellFacesFromCellVertices faces(CellVertices(topology.getCtoV(Id(c))));
        std::cout << "    cell " << c << ":";
        for (int k = 0; k < faces.getNumFaces(); ++k) {
            FaceVertices face;
            faces.getFaceVertices(static_cast<unsigned int>(k), face);
            std::cout << " " << face;
            std::vector<int> key;
            for (const Id& v : face)
                key.push_back(v.getRaw());
            std::sort(key.begin(), key.end());
            const auto found = faceIds.find(key);
            const bool first = found == faceIds.end();
            const int f = first ? static_cast<int>(faceIds.size()) + 1 : found->second;
            bool sameDirection = true;
            if (first) {
                faceIds[key] = f;
                for (const Id& v : face)
                    topology.appendFtoV(Id(f), v);
            } else {
                face.logicalEquality(FaceVertices(topology.getFtoV(Id(f))), &sameDirection);
                ++shared;
                if (!sameDirection) ++opposite;
            }
            topology.appendCtoF(Id(c), Id(f), sameDirection);
            topology.appendFtoC(Id(f), Id(c));
        }
        std::cout << "\n";
    }
    std::cout << "  " << faceIds.size() << " faces; " << opposite << " of the " << shared
              << " shared ones are seen in opposite orders by their two cells\n";
    std::cout << "  the mesh with its faces:\n";
    printCellsAndFaces(topology);

    // Drop cell 2 and number the rest 1..4.
    const int cellCount = static_cast<int>(meshCells().size());
    CompressionData cells;
    cells.initialize(Id(cellCount), Id(cellCount - 1));
    for (int c = 1, next = 1; c <= cellCount; ++c)
        if (c != 2) cells.setCompressedId(Id(c), Id(next++));
    topology.compressCells(cells);

    // Faces that no remaining cell has are dropped as well.
    CompressionData faces;
    std::vector<int> kept;
    const int faceCount = static_cast<int>(topology.sizeFtoC());
    for (int f = 1; f <= faceCount; ++f)
        for (FaceCellIterator it(&topology, Id(f)); !it.done(); ++it)
            if ((*it).isValid()) {
                kept.push_back(f);
                break;
            }
    faces.initialize(Id(faceCount), Id(static_cast<int>(kept.size())));
    for (size_t k = 0; k < kept.size(); ++k)
        faces.setCompressedId(Id(kept[k]), Id(static_cast<int>(k + 1)));
    topology.compressFaces(faces);
    std::cout << "  after dropping cell 2 and its own faces, renumbered ((invalid): the dropped "
                 "cell):\n";
    printCellsAndFaces(topology);
    std::cout << "  the whole topology, relation by relation (row: entries; the relations never "
                 "filled are empty):\n"
              << topology;
}

// The mixed mesh with coordinates: a unit cube, a prism roofing it, a
// pyramid beside it and a tetrahedron leaning on the pyramid, every cell
// numbered so that its volume is positive. Each cell's volume and centroid
// (weighted by volume; the library's callers pass 1e-30 as the threshold
// below which the vertex average is taken instead).
void mixedMeshMeasures() {
    std::cout << "Volumes and centroids of a mixed mesh\n";
    GeometryData geometry;
    storePoints(geometry);
    // The fixed shapes; the polyhedron is measured with the general cells.
    TopologyData topology;
    storeCells(topology, 4);

    const double minVolume = 1e-30;
    for (unsigned int c = 1; c <= topology.sizeCtoV(); ++c) {
        const Id cell(static_cast<int32_t>(c));
        const CellTopology type = topology.getCtoV(cell).topology();
        double volume = 0;
        Vector<3, double> centroid;
        switch (type) {
        case HEXAHEDRON:
            hexahedronVolumeCentroid(&geometry, &topology, cell, volume, centroid, minVolume);
            break;
        case PRISM:
            prismVolumeCentroid(&geometry, &topology, cell, volume, centroid, minVolume);
            break;
        case PYRAMID:
            pyramidVolumeCentroid(&geometry, &topology, cell, volume, centroid, minVolume);
            break;
        case TETRAHEDRON:
            tetrahedronVolumeCentroid(&geometry, &topology, cell, volume, centroid);
            break;
        case POLYHEDRON:
            continue;
        }
        std::cout << "    cell " << c << " (" << shapeName(type) << "): volume " << volume
                  << ", centroid (" << centroid.x << " " << centroid.y << " " << centroid.z
                  << ")\n";
    }

    // A vertex without coordinates is refused, not read.
    try {
        const Vector<3, double> unused =
            tetrahedronCentroid(&geometry, Id(11), Id(12), Id(13), Id(18));
        std::cout << "  unexpected centroid " << unused.x << "\n";
    } catch (const InvalidIndex& e) {
        std::cout << "  a tetrahedron with vertex 18: " << e.what() << "\n";
    }
}

// The mixed mesh again with two more cells: a polyhedron under the cube (its
// bottom split into two triangles) and a pyramid in front of the cube known
// only by its faces, two of them by their edges. Each cell's volume and
// centroid through the general measure, whatever its storage, and the area
// vector of each stored face.
void mixedMeshGeneralMeasures() {
    std::cout << "Volumes and centroids of any cell, and face area vectors\n";
    GeometryData geometry;
    storePoints(geometry);
    // One more vertex, the apex of a pyramid in front of the cube.
    geometry.setPoint(Id(18), Vector<3, double>(0.5, -0.5, 0.5));
    TopologyData topology;
    storeCells(topology, meshCells().size());

    // Cell 6: the cube's front face (stored facing the cube's outside, so
    // referenced negated), two triangles by their vertices and two by their
    // edges.
    const std::vector<std::vector<int>> faceRows = {{1, 2, 6, 5}, {1, 2, 18}, {5, 1, 18}};
    for (size_t f = 0; f < faceRows.size(); ++f)
        for (int v : faceRows[f])
            topology.appendFtoV(Id(static_cast<int>(f) + 1), Id(v));
    const int edges[][2] = {{5, 6}, {5, 18}, {6, 18}, {2, 6}, {2, 18}};
    for (int e = 1; e <= 5; ++e)
        for (int v : edges[e - 1])
            topology.appendEtoV(Id(e), Id(v));
    for (int e : {1, 2, 3})
        topology.appendFtoE(Id(4), Id(e), true); // 6 5 18
    for (int e : {4, 3, 5})
        topology.appendFtoE(Id(5), Id(e), true); // 2 6 18
    topology.appendCtoF(Id(6), Id(1), false);
    for (int f = 2; f <= 5; ++f)
        topology.appendCtoF(Id(6), Id(f), true);

    for (int c = 1; c <= 6; ++c) {
        const Id cell(c);
        double volume = 0;
        Vector<3, double> centroid;
        cellVolumeCentroid(&geometry, &topology, cell, volume, centroid, 1e-30);
        const char* shape = topology.existsCtoV(cell) ? shapeName(topology.getCtoV(cell).topology())
                                                      : "known by its faces";
        std::cout << "    cell " << c << " (" << shape << "): volume " << volume << ", centroid ("
                  << centroid.x << " " << centroid.y << " " << centroid.z << ")\n";
    }
    for (int f = 1; f <= 5; ++f) {
        // Adding (0, 0, 0) prints a component computed as -0 as 0.
        const Vector<3, double> area = faceArea(&geometry, &topology, Id(f)) + Vector<3, double>();
        std::cout << "    face " << f << (topology.existsFtoV(Id(f)) ? " (vertices)" : " (edges)")
                  << ": area (" << area.x << " " << area.y << " " << area.z << ")\n";
    }
    try {
        cellVolume(&geometry, &topology, Id(7));
    } catch (const Exception& e) {
        std::cout << "  cell 7: " << e.what() << "\n";
    }
}

void printVolumes(const char* title, MeshContainer3d& mesh, TypeManager& types) {
    std::cout << title << "\n";
    TopologyData* topology = mesh.getTopologyData();
    for (unsigned int c = 1; c <= topology->sizeCtoV(); ++c) {
        const Id cell(static_cast<int32_t>(c));
        std::cout << "    cell " << c << " (" << shapeName(topology->getCtoV(cell).topology())
                  << ", zone " << types.getCellType(cell) << "): volume "
                  << cellVolume(mesh.getGeometryData(), topology, cell) << "\n";
    }
}

// The mesh's cells in one container: every id drawn from the
// kind's allocator, the kind's storages grown to it before its data is set,
// a zone per cell kept in a storage of the cell group, and a numbered set of
// all cells. Then the prism is dropped and the cells are made dense through
// that set: the same map renumbers the sets, the topology, the cell group's
// storages and the allocator.
void meshInAContainer() {
    std::cout << "The mesh in a container\n";
    MeshContainer3d mesh;
    TypeManager types(&mesh);
    types.setCellTypeTag("zone", true);
    for (const Vector<3, double>& point : meshPoints()) {
        const Id vertex = mesh.getVertexIds()->getNext();
        mesh.getVertexGroup()->resize(vertex);
        mesh.getGeometryData()->setPoint(vertex, point);
    }
    const Id allCells(1);
    for (std::size_t c = 0; c < meshCells().size(); ++c) {
        const Id cell = mesh.getCellIds()->getNext();
        mesh.getCellGroup()->resize(cell);
        const MeshCell& row = meshCells()[c];
        const int n = static_cast<int>(row.vertices.size());
        mesh.getTopologyData()->setCtoV(cell, row.type, n, row.vertices.data());
        types.setCellType(cell, 10 * cell.getRaw());
        mesh.getSubsetData()->getCellSet(allCells, Subset::VECTOR)->add(cell);
    }
    printVolumes("  cells (shape, zone): volume", mesh, types);

    // Dropping cell 2: its row emptied, its entries erased, out of every set,
    // its id released.
    const Id prism(2);
    mesh.getTopologyData()->eraseCtoV(prism);
    mesh.getCellGroup()->erase(prism);
    mesh.getSubsetData()->removeCell(prism);
    mesh.getCellIds()->put(prism);

    CompressionData cells;
    mesh.getSubsetData()->compressCellSets(allCells, cells);
    mesh.getTopologyData()->compressCells(cells);
    mesh.getCellGroup()->compress(cells);
    mesh.getCellIds()->compress(cells);
    printVolumes("  after dropping cell 2, the cells made dense:", mesh, types);
    std::cout << "  the next cell id: " << mesh.getCellIds()->peekNext() << "\n";
    std::cout << "  the dump (points, the twelve relations, the vertex and edge sets):\n";
    mesh.print();
}


// The tetrahedron's first face, stored once by its vertices and once by its
// three edges: its vertices from either row, its area, perimeter and quality
// ratios (1 for an equilateral triangle), and the squared distances from a
// point beside the mesh to the face and to one of its edges.
void triangularFaceMeasures() {
    std::cout << "A triangular face, its quality and the distances to it\n";
    const auto printPoint = [](const Vector<3, double>& p) {
        // Adding (0, 0, 0) prints a component computed as -0 as 0.
        const Vector<3, double> q = p + Vector<3, double>();
        std::cout << "(" << q.x << " " << q.y << " " << q.z << ")";
    };
    GeometryData geometry;
    storePoints(geometry);
    TopologyData topology;
    storeCells(topology, meshCells().size());
    FaceVertices corners;
    CellFacesFromCellVertices(CellVertices(topology.getCtoV(Id(4)))).getFaceVertices(0, corners);

    // Face 1 by its vertex row; face 2 by the edges 1, 2, 3 around it.
    for (const Id& v : corners)
        topology.appendFtoV(Id(1), v);
    for (int e = 0; e < 3; ++e) {
        topology.appendEtoV(Id(e + 1), corners[static_cast<unsigned int>(e)]);
        topology.appendEtoV(Id(e + 1), corners[static_cast<unsigned int>((e + 1) % 3)]);
        topology.appendFtoE(Id(2), Id(e + 1), true);
    }
    for (int f = 1; f <= 2; ++f) {
        Id a, b, c;
        triangleVertices(&topology, Id(f), a, b, c);
        std::cout << "    face " << f << (f == 1 ? " (vertices)" : " (edges)") << ": vertices " << a
                  << " " << b << " " << c << "\n";
    }
    Vector<3, double> pa, pb, pc;
    triangleCoordinates(&geometry, &topology, Id(1), pa, pb, pc);
    std::cout << "    area vector ";
    printPoint(triangleArea(&geometry, &topology, Id(1)));
    std::cout << ", perimeter " << trianglePerimeter(pa, pb, pc) << "\n";
    std::cout << "    mean ratio " << triangleMeanRatio(pa, pb, pc) << ", quality1 "
              << triangleQuality1(pa, pb, pc) << ", distortion factor "
              << triangleDistortionFactor(pa, pb, pc) << "\n";

    const Vector<3, double> point(3, 0.5, 0.2);
    Vector<3, double> closest;
    const double toFace = trianglePointDistanceSquared(pa, pb, pc, point, &closest);
    std::cout << "    point ";
    printPoint(point);
    std::cout << ": squared distance " << toFace << " to the face, closest point ";
    printPoint(closest);
    std::cout << ";\n      " << edgePointDistanceSquared(&geometry, &topology, Id(1), point)
              << " to its edge " << topology.getEtoV(Id(1)) << "\n";

    // An edge row holding one vertex has no second end to measure.
    topology.appendEtoV(Id(4), corners[0]);
    try {
        edgePointDistanceSquared(&geometry, &topology, Id(4), point);
    } catch (const Exception& e) {
        std::cout << "  an edge of one vertex: " << e.what() << "\n";
    }
}

// The mesh made periodic in x with period 1: each vertex whose point lies
// one unit in x from another's is that vertex's periodic image, and so is
// each boundary face whose vertices are the images of another boundary
// face's. The pairs go to an interface map file, which is read back.
void periodicInterfaceMaps() {
    std::cout << "Periodic interface maps of the mesh under a shift by 1 in x\n";
    InterfaceMaps maps;
    TransformationMatrix shift = TransformationMatrix::identity();
    shift(0, 3) = 1;
    const int32_t t = maps.addTransform(shift);

    // Vertex w is the image of v when its point is v's shifted; the map keeps
    // each group as a star around its smallest vertex, images of images
    // under composites of the shift.
    const std::vector<Vector<3, double>>& points = meshPoints();
    std::map<int, int> imageOf;
    for (std::size_t v = 0; v < points.size(); ++v) {
        const Vector<3, double> image = maps.applyTransform(t, points[v]);
        for (std::size_t w = 0; w < points.size(); ++w) {
            const Vector<3, double> d = points[w] - image;
            if (d.x * d.x + d.y * d.y + d.z * d.z > 1e-20) continue;
            const Id dup(static_cast<int32_t>(w + 1)), orig(static_cast<int32_t>(v + 1));
            imageOf[static_cast<int>(v + 1)] = static_cast<int>(w + 1);
            std::cout << "  vertex " << dup << " is the image of vertex " << orig
                      << (maps.addDuplicateVertex(dup, orig, t) == 2 ? " (groups merged)" : "")
                      << "\n";
        }
    }
    std::cout << "  each vertex group from its original, each duplicate with its transform "
                 "index and the shift in x that it applies to the original:\n";
    for (InterfaceMaps::ConstIterator it = maps.beginOriginalVertex(); it != maps.endVertex();
         ++it) {
        std::vector<Id> group;
        maps.getEquivalentVertices(it->orig, group);
        const Vector<3, double>& origin = points[it->orig.getValue() - 1];
        std::cout << "    " << it->orig << ":";
        for (const Id& member : group) {
            const int32_t index = maps.getOriginalVertexTransform(member);
            std::cout << " " << member << " (" << index << ": "
                      << maps.applyTransform(index, origin).x - origin.x << ")";
        }
        std::cout << "\n";
    }

    // The boundary faces, each known by its sorted vertices and seen by one
    // cell; a face whose vertices all have images pairs with the face they
    // make, when that is a boundary face too.
    std::map<std::vector<int>, int> cellsOfFace;
    std::vector<std::vector<int>> faces;
    for (const MeshCell& cell : meshCells()) {
        std::vector<Id> row(cell.vertices.begin(), cell.vertices.end());
        const CellFacesFromCellVertices cellFaces(
            CellVertices(static_cast<unsigned int>(row.size()), row.data(), cell.type));
        for (int k = 0; k < cellFaces.getNumFaces(); ++k) {
            FaceVertices face;
            cellFaces.getFaceVertices(static_cast<unsigned int>(k), face);
            std::vector<int> key;
            for (const Id& v : face)
                key.push_back(v.getRaw());
            std::sort(key.begin(), key.end());
            if (cellsOfFace[key]++ == 0) faces.push_back(key);
        }
    }
    std::map<std::vector<int>, int> boundary;
    for (std::size_t f = 0; f < faces.size(); ++f)
        if (cellsOfFace[faces[f]] == 1) boundary[faces[f]] = static_cast<int>(f + 1);
    for (const auto& face : boundary) {
        std::vector<int> image;
        for (int v : face.first)
            if (imageOf.count(v)) image.push_back(imageOf[v]);
        std::sort(image.begin(), image.end());
        const auto paired = boundary.find(image);
        if (image.size() != face.first.size() || paired == boundary.end()) continue;
        maps.addDuplicateFace(Id(paired->second), Id(face.second), t);
        std::cout << "  face " << paired->second << " is the image of face " << face.second << "\n";
    }
    std::cout << "  " << maps.numVertices() << " vertex pairs, " << maps.numFaces()
              << " face pairs, " << maps.numTransforms() << " transforms (the shift and "
              << "its composites)\n";

    const std::string file =
        (std::filesystem::temp_directory_path() / "vorncore-example-interface-maps.txt").string();
    try {
        maps.writeToFile(file);
        InterfaceMaps read;
        read.readFromFile(file);
        std::cout << "  read back from the file: " << read.numVertices() << " vertex pairs, "
                  << read.numFaces() << " face pairs, " << read.numTransforms()
                  << " transforms; vertex 11 is the image of vertex "
                  << read.getOriginalVertex(Id(11), false) << " under transform "
                  << read.getOriginalVertexTransform(Id(11)) << "\n";
    } catch (const Vorn::Exception& e) {
        std::cout << "  the interface map file: " << e.what() << "\n";
    }
    std::remove(file.c_str());
}

// Each cell of the mesh rated by its faces, and the normal at the cube's
// corner at the origin fitted to the faces around it. The ratings read only
// the cells' face rows, so the faces are derived from the vertex rows and
// stored first: a shared face once, in the direction of its first cell, and
// negated in the row of a cell that sees it the other way.
void cellQualityAndVertexNormal() {
    std::cout << "Quality of each cell, and a vertex normal\n";
    GeometryData geometry;
    storePoints(geometry);
    TopologyData topology;
    storeCells(topology, meshCells().size());
    const int cellCount = static_cast<int>(meshCells().size());
    std::map<std::vector<int>, int> faceIds;
    for (int c = 1; c <= cellCount; ++c) {
        const CellFacesFromCellVertices faces(CellVertices(topology.getCtoV(Id(c))));
        for (int k = 0; k < faces.getNumFaces(); ++k) {
            FaceVertices face;
            faces.getFaceVertices(static_cast<unsigned int>(k), face);
            std::vector<int> key;
            for (const Id& v : face)
                key.push_back(v.getRaw());
            std::sort(key.begin(), key.end());
            const auto found = faceIds.find(key);
            bool sameDirection = true;
            if (found == faceIds.end()) {
                const int f = static_cast<int>(faceIds.size()) + 1;
                faceIds[key] = f;
                for (const Id& v : face)
                    topology.appendFtoV(Id(f), v);
                topology.appendCtoF(Id(c), Id(f), true);
            } else {
                face.logicalEquality(FaceVertices(topology.getFtoV(Id(found->second))),
                                     &sameDirection);
                topology.appendCtoF(Id(c), Id(found->second), sameDirection);
            }
        }
    }

    std::cout << "  face validity, orthogonality, interpolation metric (sizes and directions; "
                 "1 is best):\n";
    for (int c = 1; c <= cellCount; ++c) {
        const Id cell(c);
        std::cout << "    cell " << c << " (" << shapeName(topology.getCtoV(cell).topology())
                  << "): " << cellFaceValidity(&geometry, &topology, cell) << ", "
                  << cellOrthogonality(&geometry, &topology, cell) << ", "
                  << cellInterpolationMetric(&geometry, &topology, cell, false) << " and "
                  << cellInterpolationMetric(&geometry, &topology, cell, true) << "\n";
    }

    const Id corner(1);
    std::vector<Id> around;
    std::cout << "  vertex " << corner << " lies on faces";
    for (unsigned int f = 1; f <= topology.sizeFtoV(); ++f) {
        const Id face(static_cast<int32_t>(f));
        if (topology.getFtoV(face).find(corner) < 0) continue;
        around.push_back(face);
        std::cout << " " << face;
    }
    const Vector<3, double> normal = vertexNormal(&geometry, &topology, around);
    std::cout << "; its normal (" << normal.x << " " << normal.y << " " << normal.z << ")\n";
}

} // namespace

int main() {
    std::cout << "Ids\n";
    const Id face(5), reversed(5u, false);
    std::cout << "  face " << face << ", reversed " << reversed
              << ", same entity: " << std::boolalpha << (face == reversed)
              << ", identical: " << face.identical(reversed) << "\n";
    std::cout << "  unset id: " << Id() << ", valid: " << Id().isValid() << "\n";

    std::cout << "Vector storage\n";
    VectorStorage<int> material;
    for (int i = 1; i <= 6; ++i)
        material.set(Id(i), 10 * i);
    printStorage("  materials of cells 1..6", material);

    // Cells 2 and 5 were deleted: keep 1, 3, 4, 6 as 1..4.
    CompressionData map;
    map.initialize(Id(6), Id(4));
    int next = 1;
    for (int old : {1, 3, 4, 6})
        map.setCompressedId(Id(old), Id(next++));
    material.compress(map);
    printStorage("  after dropping cells 2 and 5", material);

    VectorStorage<Id> newToOld;
    map.buildInverseMap(newToOld);
    std::cout << "  new to old:";
    for (Id id = Id::firstValid; id <= newToOld.size(); id = Id(id.getRaw() + 1))
        std::cout << " " << id << "<-" << newToOld[id];
    std::cout << "\n";

    try {
        material.erase(Id(9));
    } catch (const Exception& e) {
        std::cout << "  erasing cell 9: " << e.what() << "\n";
    }

    mixedMesh();
    facesAndCompaction();
    mixedMeshMeasures();
    mixedMeshGeneralMeasures();
    triangularFaceMeasures();
    cellQualityAndVertexNormal();
    periodicInterfaceMaps();
    meshInAContainer();
    return 0;
}
