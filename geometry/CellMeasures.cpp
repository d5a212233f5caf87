/*
 * Measures mesh cells by routing each request either to a closed formula for the cell's shape or
 * to the general polyhedral routine on face point lists. A request naming a cell first goes
 * through cellSource, which picks the vertex row when there is one and the face row otherwise. The
 * vertex row route switches on the shape code and loads just the corner points that shape needs.
 * The face route builds point lists with cellCoordinates and passes them to the overloads that
 * take points alone. Volume, centroid and the combined call share this structure and differ in the
 * formulas and error texts they use.
 */
#include "geometry/CellMeasures.h"

#include "core/Exception.h"
#include "geometry/CellMeasureForms.h"
#include "geometry/FaceCoordinates.h"
#include "geometry/PointLists.h"
#include "geometry/PrismHexahedronMeasures.h"
#include "geometry/TetrahedronPyramidMeasures.h"
#include "geometry/VertexPoints.h"
#include "topology/CellTopology.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace VornCore {

namespace {

using Point = Vector<3, double>;

// Lets the shared helpers below throw with the name of the operation that called them, so each
// helper is written once for all three measures.
struct Messages {
    const char* insufficient;
    const char* unknownShape;
};

const Messages kVolume = {"cellVolume:  insufficient information",
                          "cellVolume:  not a recognized cell topology"};
const Messages kCentroid = {"cellCentroid:  insufficient information",
                            "cellCentroid:  not a recognized cell topology"};
const Messages kVolumeCentroid = {"cellVolumeCentroid:  insufficient information",
                                  "cellVolumeCentroid:  not a recognized cell topology"};

// The points of the row's first N ids; `insufficient` for a shorter row.
template <unsigned int N>
VertexPoints<N> shapePoints(const GeometryData* geometry, const CellVertices& row,
                            const Messages& messages) {
    // The row is handed on as a bare pointer with no length, so its size must be tested here
    // before any id is read. For N = 8, a row of 7 ids throws, while a row of 10 passes and its
    // last two ids are ignored.
    if (row.size() < N) throw Exception(messages.insufficient);
    VORNCORE_ASSERT(geometry != nullptr, "a cell measure needs the mesh's coordinates");
    return VertexPoints<N>(*geometry, row.ptr());
}

// How a cell of a mesh is to be measured: through its vertex row, or through
// the face point lists of its faces.
enum class Source { VertexRow, Faces };

Source cellSource(const TopologyData* topology, const Id& cell, const Messages& messages) {
    VORNCORE_ASSERT(topology != nullptr, "a cell measure needs the mesh's topology");
    // The order decides which result a cell with both rows gets: the vertex row wins. The choice
    // is final, so a vertex row with an unrecognized code ends in the unknownShape exception even
    // if the cell also has faces.
    if (topology->existsCtoV(cell)) return Source::VertexRow;
    if (topology->existsCtoF(cell)) return Source::Faces;
    throw Exception(messages.insufficient);
}

// Call this only after cellSource has returned Source::Faces. The topology pointer is dereferenced
// and the face row fetched here without a further test.
FacePointList facesOfCell(GeometryData* geometry, TopologyData* topology, const Id& cell) {
    FacePointList faces;
    cellCoordinates(geometry, topology, topology->getCtoF(cell), faces);
    return faces;
}

// The faces keep the winding in which the caller lists their ids, unlike in facesOfCell, where the
// sign of a face id can turn a face round.
FacePointList listFaces(GeometryData* geometry, std::vector<std::vector<Id>>& faceVertices) {
    FacePointList faces;
    cellCoordinates(geometry, faceVertices, faces);
    return faces;
}

} // namespace

double cellVolume(GeometryData* geometry, TopologyData* topology, const Id& cell) {
    if (cellSource(topology, cell, kVolume) == Source::VertexRow) {
        const CellVertices cellVertices(topology->getCtoV(cell));
        return cellVolume(geometry, cellVertices);
    }
    FacePointList faces = facesOfCell(geometry, topology, cell);
    // With the point lists as its only argument, this call resolves to the polyhedral overload,
    // not back to one of the overloads in this namespace that take a geometry pointer.
    return cellVolume(faces);
}

double cellVolume(GeometryData* geometry, const CellVertices& cellVertices) {
    switch (cellVertices.topology()) {
    case HEXAHEDRON: {
        const VertexPoints<8> p = shapePoints<8>(geometry, cellVertices, kVolume);
        return hexahedronVolume(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
    }
    case PRISM: {
        const VertexPoints<6> p = shapePoints<6>(geometry, cellVertices, kVolume);
        return prismVolume(p[0], p[1], p[2], p[3], p[4], p[5]);
    }
    case TETRAHEDRON: {
        const VertexPoints<4> p = shapePoints<4>(geometry, cellVertices, kVolume);
        return tetrahedronVolume(p[0], p[1], p[2], p[3]);
    }
    case PYRAMID: {
        const VertexPoints<5> p = shapePoints<5>(geometry, cellVertices, kVolume);
        return pyramidVolume(p[0], p[1], p[2], p[3], p[4]);
    }
    // This case skips shapePoints because a polyhedron has no fixed corner count to check against.
    // The whole row goes to the polyhedral form, which does its own checking.
    case POLYHEDRON:
        return polyhedronVolume(geometry, cellVertices);
    }
    // Reached only when no case matches, since each case returns. A newly added shape code lands
    // here until it has a case in this switch and in the two matching switches for the centroid
    // and the combined call.
    throw Exception(kVolume.unknownShape);
}

double cellVolume(GeometryData* geometry, std::vector<std::vector<Id>>& faces) {
    FacePointList points = listFaces(geometry, faces);
    return cellVolume(points);
}

Point cellCentroid(GeometryData* geometry, TopologyData* topology, const Id& cell,
                   double minVolume) {
    if (cellSource(topology, cell, kCentroid) == Source::VertexRow) {
        const CellVertices cellVertices(topology->getCtoV(cell));
        return cellCentroid(geometry, cellVertices, minVolume);
    }
    FacePointList faces = facesOfCell(geometry, topology, cell);
    return cellCentroid(faces, minVolume);
}

Point cellCentroid(GeometryData* geometry, const CellVertices& cellVertices, double minVolume) {
    switch (cellVertices.topology()) {
    case HEXAHEDRON: {
        const VertexPoints<8> p = shapePoints<8>(geometry, cellVertices, kCentroid);
        return hexahedronCentroid(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], minVolume);
    }
    case PRISM: {
        const VertexPoints<6> p = shapePoints<6>(geometry, cellVertices, kCentroid);
        return prismCentroid(p[0], p[1], p[2], p[3], p[4], p[5], minVolume);
    }
    case TETRAHEDRON: {
        const VertexPoints<4> p = shapePoints<4>(geometry, cellVertices, kCentroid);
        return tetrahedronCentroid(p[0], p[1], p[2], p[3]);
    }
    case PYRAMID: {
        const VertexPoints<5> p = shapePoints<5>(geometry, cellVertices, kCentroid);
        return pyramidCentroid(p[0], p[1], p[2], p[3], p[4], minVolume);
    }
    case POLYHEDRON:
        return polyhedronCentroid(geometry, cellVertices, minVolume);
    }
    throw Exception(kCentroid.unknownShape);
}

Point cellCentroid(GeometryData* geometry, std::vector<std::vector<Id>>& faces, double minVolume) {
    FacePointList points = listFaces(geometry, faces);
    return cellCentroid(points, minVolume);
}

void cellVolumeCentroid(GeometryData* geometry, TopologyData* topology, const Id& cell,
                        double& volume, Point& centroid, double minVolume) {
    if (cellSource(topology, cell, kVolumeCentroid) == Source::VertexRow) {
        const CellVertices cellVertices(topology->getCtoV(cell));
        cellVolumeCentroid(geometry, cellVertices, volume, centroid, minVolume);
        // Needed because the function returns nothing: without it, control would run on into the
        // face route, for a cell that may have no face row, and overwrite the outputs.
        return;
    }
    FacePointList faces = facesOfCell(geometry, topology, cell);
    cellVolumeCentroid(faces, volume, centroid, minVolume);
}

void cellVolumeCentroid(GeometryData* geometry, const CellVertices& cellVertices, double& volume,
                        Point& centroid, double minVolume) {
    switch (cellVertices.topology()) {
    case HEXAHEDRON: {
        const VertexPoints<8> p = shapePoints<8>(geometry, cellVertices, kVolumeCentroid);
        hexahedronVolumeCentroid(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], volume, centroid,
                                 minVolume);
        // The return in each case stops a finished result from falling through into the next
        // shape's formula or the final throw.
        return;
    }
    case PRISM: {
        const VertexPoints<6> p = shapePoints<6>(geometry, cellVertices, kVolumeCentroid);
        prismVolumeCentroid(p[0], p[1], p[2], p[3], p[4], p[5], volume, centroid, minVolume);
        return;
    }
    case TETRAHEDRON: {
        const VertexPoints<4> p = shapePoints<4>(geometry, cellVertices, kVolumeCentroid);
        tetrahedronVolumeCentroid(p[0], p[1], p[2], p[3], volume, centroid);
        return;
    }
    case PYRAMID: {
        const VertexPoints<5> p = shapePoints<5>(geometry, cellVertices, kVolumeCentroid);
        pyramidVolumeCentroid(p[0], p[1], p[2], p[3], p[4], volume, centroid, minVolume);
        return;
    }
    case POLYHEDRON:
        polyhedronVolumeCentroid(geometry, cellVertices, volume, centroid, minVolume);
        return;
    }
    throw Exception(kVolumeCentroid.unknownShape);
}

void cellVolumeCentroid(GeometryData* geometry, std::vector<std::vector<Id>>& faces, double& volume,
                        Point& centroid, double minVolume) {
    FacePointList points = listFaces(geometry, faces);
    cellVolumeCentroid(points, volume, centroid, minVolume);
}

void cellCoordinates(GeometryData* geometry, TopologyData* topology,
                     const ConstCellFaces& cellFaces, FacePointList& faces) {
    // Swapping in a new vector discards the old lists along with their contents, so each slot
    // starts empty whatever the caller passed. If the allocation throws, the caller's lists are
    // still unchanged. An empty row leaves an empty result.
    FacePointList(cellFaces.size()).swap(faces);
    for (uint32_t i = 0; i < cellFaces.size(); ++i) {
        faceCoordinates(geometry, topology, cellFaces[i], faces[i]);
        // Reversal has to follow the read, as it works on the points just stored. A list p0, p1,
        // p2, p3 becomes p3, p2, p1, p0, which flips the winding and with it the direction of the
        // face's area vector. A raw value of zero or above keeps the order.
        if (cellFaces[i].getRaw() < 0) std::reverse(faces[i].begin(), faces[i].end());
    }
}

void cellCoordinates(GeometryData* geometry, std::vector<std::vector<Id>>& faceVertices,
                     FacePointList& faces) {
    VORNCORE_ASSERT(geometry != nullptr, "a cell's points need the mesh's coordinates");
    // One slot is made per input list before reading, so list f of the result matches list f of
    // the input even when some list holds no ids.
    FacePointList(faceVertices.size()).swap(faces);
    for (std::size_t f = 0; f < faceVertices.size(); ++f)
        readIdListPoints(*geometry, faceVertices[f], faces[f]);
}

} // namespace VornCore
