/*
 * Finds the corner points of a mesh cell, or the face point lists of a polyhedron, and passes them
 * to the functions that compute volume and centroid. Control runs down through overloads of one
 * name: a cell is looked up in the topology to give its vertex row, the row is checked against the
 * shape and turned into points, and the points go to the arithmetic. Vertex ids given directly
 * join at the point-reading step and skip the topology and the shape check. The file keeps no
 * state of its own, and failures leave by exception, before the measure functions are reached.
 */
#include "geometry/CellMeasureForms.h"

#include "core/Exception.h"
#include "geometry/PointLists.h"
#include "geometry/PolyhedronMeasures.h"
#include "geometry/VertexPoints.h"
#include "topology/CellTopology.h"

namespace VornCore {

namespace {

// The cell's vertex row and code, borrowed; `noRow` when it has none.
CellVertices cellRow(const TopologyData* topology, const Id& cell, const char* noRow) {
    // Tested first because the next two statements go through this pointer.
    VORNCORE_ASSERT(topology != nullptr, "a cell form needs the mesh's topology");
    // The lookup must come before getCtoV, which is asked only for a cell known to have a row. The
    // text comes from the caller so that the message names the public operation, not this helper.
    if (!topology->existsCtoV(cell)) throw Exception(noRow);
    // The result refers to the topology's own storage, so it must not be kept across a change to
    // that topology. The cell forms use it for a single nested call and then drop it.
    return CellVertices(topology->getCtoV(cell));
}

// The points of the row's first N ids; `notShape` unless the row is of
// `shape` with at least N ids.
template <unsigned int N>
VertexPoints<N> rowPoints(const GeometryData* geometry, const CellVertices& row, CellTopology shape,
                          const char* notShape) {
    // The size test also protects the read below, which takes N ids from a bare pointer. With N =
    // 4, a tetrahedron row of 3 ids throws, one of 4 passes, and one of 5 passes with its last id
    // unused. A wrong code and a short row give the same message.
    if (row.topology() != shape || row.size() < N) throw Exception(notShape);
    VORNCORE_ASSERT(geometry != nullptr, "a cell measure needs the mesh's coordinates");
    // Only a pointer is handed over, without the row's length, so N is the sole bound on how many
    // ids are read.
    return VertexPoints<N>(*geometry, row.ptr());
}

// Serves the vertex-id forms, which have no row and hence no shape code to compare: the caller's
// choice of function decides the shape. The array must hold at least N ids, which is not tested
// here. N has to be written out at the call, as it cannot be deduced from a pointer.
template <unsigned int N> VertexPoints<N> idPoints(const GeometryData* geometry, const Id* ids) {
    VORNCORE_ASSERT(geometry != nullptr, "a cell measure needs the mesh's coordinates");
    return VertexPoints<N>(*geometry, ids);
}

// The face point lists of a polyhedron's row; `notShape` for another code.
FacePointList polyhedronFaces(GeometryData* geometry, const CellVertices& row,
                              const char* notShape) {
    // Only the code is tested. A polyhedron has no fixed number of vertices, so there is no N to
    // hold the row's length against, as rowPoints does.
    if (row.topology() != POLYHEDRON) throw Exception(notShape);
    FacePointList faces;
    // Fills the list from the coded row. If it throws, the partly built list is destroyed here and
    // the caller never gets to measure it.
    polyhedronCoordinates(geometry, row, faces);
    return faces;
}

} // namespace

// The overloads of this name are told apart by their arguments: two select the vertex row form,
// three this one, four points the arithmetic, and five the vertex-id form.
double tetrahedronVolume(GeometryData* geometry, TopologyData* topology, const Id& cell) {
    const CellVertices cellVertices =
        cellRow(topology, cell, "tetrahedronVolume: CtoV not defined");
    // Passing the row instead of the cell is what selects the next overload down, where the shape
    // is checked. A cell of another shape therefore gets past the lookup and fails there.
    return tetrahedronVolume(geometry, cellVertices);
}

double tetrahedronVolume(GeometryData* geometry, const CellVertices& cellVertices) {
    const VertexPoints<4> p =
        rowPoints<4>(geometry, cellVertices, TETRAHEDRON, "tetrahedronVolume:  not a tetrahedron");
    // The arguments are now points, not ids, and there is no geometry in front, so this reaches
    // the arithmetic and does not call back into this file.
    return tetrahedronVolume(p[0], p[1], p[2], p[3]);
}

double tetrahedronVolume(GeometryData* geometry, const Id& id0, const Id& id1, const Id& id2,
                         const Id& id3) {
    // Gathers the separate arguments into one contiguous array, as the points are read through a
    // pointer. The order must stay that of the parameters, since p[i] is the point of the i-th id
    // and the arithmetic takes its corners by position.
    const Id ids[] = {id0, id1, id2, id3};
    const VertexPoints<4> p = idPoints<4>(geometry, ids);
    return tetrahedronVolume(p[0], p[1], p[2], p[3]);
}

// Unlike the centroids of the other shapes, the tetrahedron's takes no minVolume, in this form or
// in the ones below it.
Vector<3, double> tetrahedronCentroid(GeometryData* geometry, TopologyData* topology,
                                      const Id& cell) {
    const CellVertices cellVertices =
        cellRow(topology, cell, "tetrahedronCentroid: CtoV not defined");
    return tetrahedronCentroid(geometry, cellVertices);
}

Vector<3, double> tetrahedronCentroid(GeometryData* geometry, const CellVertices& cellVertices) {
    // The shape and length are checked before any coordinate is read, so a row that fails both
    // ways, by shape and by a bad id, reports the shape.
    const VertexPoints<4> p = rowPoints<4>(geometry, cellVertices, TETRAHEDRON,
                                           "tetrahedronCentroid:  not a tetrahedron");
    return tetrahedronCentroid(p[0], p[1], p[2], p[3]);
}

// Ids are not compared with one another. A repeated id just gives the same point twice, and the
// flattened tetrahedron goes on to the arithmetic as it is.
Vector<3, double> tetrahedronCentroid(GeometryData* geometry, const Id& id0, const Id& id1,
                                      const Id& id2, const Id& id3) {
    const Id ids[] = {id0, id1, id2, id3};
    const VertexPoints<4> p = idPoints<4>(geometry, ids);
    return tetrahedronCentroid(p[0], p[1], p[2], p[3]);
}

// Looks up the row and reads the four points once for both results, where separate calls for
// volume and centroid would do each twice.
void tetrahedronVolumeCentroid(GeometryData* geometry, TopologyData* topology, const Id& cell,
                               double& volume, Vector<3, double>& centroid) {
    const CellVertices cellVertices =
        cellRow(topology, cell, "tetrahedronVolumeCentroid: CtoV not defined");
    tetrahedronVolumeCentroid(geometry, cellVertices, volume, centroid);
}

void tetrahedronVolumeCentroid(GeometryData* geometry, const CellVertices& cellVertices,
                               double& volume, Vector<3, double>& centroid) {
    const VertexPoints<4> p = rowPoints<4>(geometry, cellVertices, TETRAHEDRON,
                                           "tetrahedronVolumeCentroid:  not a tetrahedron");
    // The first statement that can write volume or centroid. An exception from the row check or
    // the point reading leaves the caller's variables as they were.
    tetrahedronVolumeCentroid(p[0], p[1], p[2], p[3], volume, centroid);
}

void tetrahedronVolumeCentroid(GeometryData* geometry, const Id& id0, const Id& id1, const Id& id2,
                               const Id& id3, double& volume, Vector<3, double>& centroid) {
    const Id ids[] = {id0, id1, id2, id3};
    const VertexPoints<4> p = idPoints<4>(geometry, ids);
    tetrahedronVolumeCentroid(p[0], p[1], p[2], p[3], volume, centroid);
}

// Follows the same three steps as the tetrahedron, with N = 5 and the code PYRAMID.
double pyramidVolume(GeometryData* geometry, TopologyData* topology, const Id& cell) {
    const CellVertices cellVertices = cellRow(topology, cell, "pyramidVolume: CtoV not defined");
    return pyramidVolume(geometry, cellVertices);
}

double pyramidVolume(GeometryData* geometry, const CellVertices& cellVertices) {
    const VertexPoints<5> p =
        rowPoints<5>(geometry, cellVertices, PYRAMID, "pyramidVolume:  not a pyramid");
    return pyramidVolume(p[0], p[1], p[2], p[3], p[4]);
}

double pyramidVolume(GeometryData* geometry, const Id& id0, const Id& id1, const Id& id2,
                     const Id& id3, const Id& id4) {
    const Id ids[] = {id0, id1, id2, id3, id4};
    const VertexPoints<5> p = idPoints<5>(geometry, ids);
    return pyramidVolume(p[0], p[1], p[2], p[3], p[4]);
}

// The threshold is only carried along here. It is neither compared nor checked for sign, so its
// effect is decided entirely by the point form.
Vector<3, double> pyramidCentroid(GeometryData* geometry, TopologyData* topology, const Id& cell,
                                  double minVolume) {
    const CellVertices cellVertices = cellRow(topology, cell, "pyramidCentroid: CtoV not defined");
    return pyramidCentroid(geometry, cellVertices, minVolume);
}

Vector<3, double> pyramidCentroid(GeometryData* geometry, const CellVertices& cellVertices,
                                  double minVolume) {
    const VertexPoints<5> p =
        rowPoints<5>(geometry, cellVertices, PYRAMID, "pyramidCentroid:  not a pyramid");
    return pyramidCentroid(p[0], p[1], p[2], p[3], p[4], minVolume);
}

// Called with seven arguments, against six for the point form, which has no geometry in front.
// That difference, along with the types, keeps the call below from selecting this function again.
Vector<3, double> pyramidCentroid(GeometryData* geometry, const Id& id0, const Id& id1,
                                  const Id& id2, const Id& id3, const Id& id4, double minVolume) {
    const Id ids[] = {id0, id1, id2, id3, id4};
    const VertexPoints<5> p = idPoints<5>(geometry, ids);
    return pyramidCentroid(p[0], p[1], p[2], p[3], p[4], minVolume);
}

void pyramidVolumeCentroid(GeometryData* geometry, TopologyData* topology, const Id& cell,
                           double& volume, Vector<3, double>& centroid, double minVolume) {
    const CellVertices cellVertices =
        cellRow(topology, cell, "pyramidVolumeCentroid: CtoV not defined");
    pyramidVolumeCentroid(geometry, cellVertices, volume, centroid, minVolume);
}

void pyramidVolumeCentroid(GeometryData* geometry, const CellVertices& cellVertices, double& volume,
                           Vector<3, double>& centroid, double minVolume) {
    const VertexPoints<5> p =
        rowPoints<5>(geometry, cellVertices, PYRAMID, "pyramidVolumeCentroid:  not a pyramid");
    // The outputs stand between the points and minVolume, while pyramidCentroid has minVolume
    // directly after the points. The order has to be kept when a call is copied from one to the
    // other.
    pyramidVolumeCentroid(p[0], p[1], p[2], p[3], p[4], volume, centroid, minVolume);
}

void pyramidVolumeCentroid(GeometryData* geometry, const Id& id0, const Id& id1, const Id& id2,
                           const Id& id3, const Id& id4, double& volume,
                           Vector<3, double>& centroid, double minVolume) {
    const Id ids[] = {id0, id1, id2, id3, id4};
    const VertexPoints<5> p = idPoints<5>(geometry, ids);
    pyramidVolumeCentroid(p[0], p[1], p[2], p[3], p[4], volume, centroid, minVolume);
}

double prismVolume(GeometryData* geometry, TopologyData* topology, const Id& cell) {
    const CellVertices cellVertices = cellRow(topology, cell, "prismVolume: CtoV not defined");
    return prismVolume(geometry, cellVertices);
}

// A prism row needs six ids. A hexahedron row has more than enough, yet is refused by its code, so
// a longer row of another shape is not cut down to a prism.
double prismVolume(GeometryData* geometry, const CellVertices& cellVertices) {
    const VertexPoints<6> p =
        rowPoints<6>(geometry, cellVertices, PRISM, "prismVolume:  not a prism");
    return prismVolume(p[0], p[1], p[2], p[3], p[4], p[5]);
}

double prismVolume(GeometryData* geometry, const Id& id0, const Id& id1, const Id& id2,
                   const Id& id3, const Id& id4, const Id& id5) {
    // Six ids for N = 6: the array's length follows from its initialiser, while N is written by
    // hand in the next line, so both have to change together.
    const Id ids[] = {id0, id1, id2, id3, id4, id5};
    const VertexPoints<6> p = idPoints<6>(geometry, ids);
    return prismVolume(p[0], p[1], p[2], p[3], p[4], p[5]);
}

Vector<3, double> prismCentroid(GeometryData* geometry, TopologyData* topology, const Id& cell,
                                double minVolume) {
    const CellVertices cellVertices = cellRow(topology, cell, "prismCentroid: CtoV not defined");
    return prismCentroid(geometry, cellVertices, minVolume);
}

// Reached from the cell form above, or directly by a caller that already holds the row and can
// spare the topology lookup.
Vector<3, double> prismCentroid(GeometryData* geometry, const CellVertices& cellVertices,
                                double minVolume) {
    const VertexPoints<6> p =
        rowPoints<6>(geometry, cellVertices, PRISM, "prismCentroid:  not a prism");
    return prismCentroid(p[0], p[1], p[2], p[3], p[4], p[5], minVolume);
}

Vector<3, double> prismCentroid(GeometryData* geometry, const Id& id0, const Id& id1, const Id& id2,
                                const Id& id3, const Id& id4, const Id& id5, double minVolume) {
    const Id ids[] = {id0, id1, id2, id3, id4, id5};
    const VertexPoints<6> p = idPoints<6>(geometry, ids);
    return prismCentroid(p[0], p[1], p[2], p[3], p[4], p[5], minVolume);
}

// The message passed to cellRow carries this operation's own name, so a missing row is reported
// for the combined call and not for prismVolume or prismCentroid.
void prismVolumeCentroid(GeometryData* geometry, TopologyData* topology, const Id& cell,
                         double& volume, Vector<3, double>& centroid, double minVolume) {
    const CellVertices cellVertices =
        cellRow(topology, cell, "prismVolumeCentroid: CtoV not defined");
    prismVolumeCentroid(geometry, cellVertices, volume, centroid, minVolume);
}

void prismVolumeCentroid(GeometryData* geometry, const CellVertices& cellVertices, double& volume,
                         Vector<3, double>& centroid, double minVolume) {
    const VertexPoints<6> p =
        rowPoints<6>(geometry, cellVertices, PRISM, "prismVolumeCentroid:  not a prism");
    prismVolumeCentroid(p[0], p[1], p[2], p[3], p[4], p[5], volume, centroid, minVolume);
}

// No topology is involved, so the six ids need not belong to an existing cell. They only have to
// name points that the geometry holds.
void prismVolumeCentroid(GeometryData* geometry, const Id& id0, const Id& id1, const Id& id2,
                         const Id& id3, const Id& id4, const Id& id5, double& volume,
                         Vector<3, double>& centroid, double minVolume) {
    const Id ids[] = {id0, id1, id2, id3, id4, id5};
    const VertexPoints<6> p = idPoints<6>(geometry, ids);
    prismVolumeCentroid(p[0], p[1], p[2], p[3], p[4], p[5], volume, centroid, minVolume);
}

double hexahedronVolume(GeometryData* geometry, TopologyData* topology, const Id& cell) {
    const CellVertices cellVertices = cellRow(topology, cell, "hexahedronVolume: CtoV not defined");
    return hexahedronVolume(geometry, cellVertices);
}

// Eight ids are needed. A row coded HEXAHEDRON with seven throws the same message as a row of
// another shape, so the text alone does not tell which test failed.
double hexahedronVolume(GeometryData* geometry, const CellVertices& cellVertices) {
    const VertexPoints<8> p =
        rowPoints<8>(geometry, cellVertices, HEXAHEDRON, "hexahedronVolume:  not a hexahedron");
    return hexahedronVolume(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
}

double hexahedronVolume(GeometryData* geometry, const Id& id0, const Id& id1, const Id& id2,
                        const Id& id3, const Id& id4, const Id& id5, const Id& id6, const Id& id7) {
    const Id ids[] = {id0, id1, id2, id3, id4, id5, id6, id7};
    const VertexPoints<8> p = idPoints<8>(geometry, ids);
    // Eight points in the order of the parameters. Swapping two of them would still compile, as
    // they share one type, but would describe a different solid.
    return hexahedronVolume(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
}

Vector<3, double> hexahedronCentroid(GeometryData* geometry, TopologyData* topology, const Id& cell,
                                     double minVolume) {
    const CellVertices cellVertices =
        cellRow(topology, cell, "hexahedronCentroid: CtoV not defined");
    return hexahedronCentroid(geometry, cellVertices, minVolume);
}

Vector<3, double> hexahedronCentroid(GeometryData* geometry, const CellVertices& cellVertices,
                                     double minVolume) {
    const VertexPoints<8> p =
        rowPoints<8>(geometry, cellVertices, HEXAHEDRON, "hexahedronCentroid:  not a hexahedron");
    return hexahedronCentroid(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], minVolume);
}

// Takes ten arguments: the geometry, eight ids and the threshold. The call below drops the
// geometry and has nine, which selects the point form.
Vector<3, double> hexahedronCentroid(GeometryData* geometry, const Id& id0, const Id& id1,
                                     const Id& id2, const Id& id3, const Id& id4, const Id& id5,
                                     const Id& id6, const Id& id7, double minVolume) {
    const Id ids[] = {id0, id1, id2, id3, id4, id5, id6, id7};
    const VertexPoints<8> p = idPoints<8>(geometry, ids);
    return hexahedronCentroid(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], minVolume);
}

void hexahedronVolumeCentroid(GeometryData* geometry, TopologyData* topology, const Id& cell,
                              double& volume, Vector<3, double>& centroid, double minVolume) {
    const CellVertices cellVertices =
        cellRow(topology, cell, "hexahedronVolumeCentroid: CtoV not defined");
    hexahedronVolumeCentroid(geometry, cellVertices, volume, centroid, minVolume);
}

// One reading of the eight points serves both outputs, and both are left to the point form to
// write.
void hexahedronVolumeCentroid(GeometryData* geometry, const CellVertices& cellVertices,
                              double& volume, Vector<3, double>& centroid, double minVolume) {
    const VertexPoints<8> p = rowPoints<8>(geometry, cellVertices, HEXAHEDRON,
                                           "hexahedronVolumeCentroid:  not a hexahedron");
    hexahedronVolumeCentroid(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], volume, centroid,
                             minVolume);
}

void hexahedronVolumeCentroid(GeometryData* geometry, const Id& id0, const Id& id1, const Id& id2,
                              const Id& id3, const Id& id4, const Id& id5, const Id& id6,
                              const Id& id7, double& volume, Vector<3, double>& centroid,
                              double minVolume) {
    const Id ids[] = {id0, id1, id2, id3, id4, id5, id6, id7};
    const VertexPoints<8> p = idPoints<8>(geometry, ids);
    hexahedronVolumeCentroid(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], volume, centroid,
                             minVolume);
}

// The lookup is the same as for the fixed shapes. The paths part only in the row form, where face
// point lists take the place of a fixed set of corners.
double polyhedronVolume(GeometryData* geometry, TopologyData* topology, const Id& cell) {
    const CellVertices cellVertices = cellRow(topology, cell, "polyhedronVolume: CtoV not defined");
    return polyhedronVolume(geometry, cellVertices);
}

// The row is not a plain list of corners, so it cannot go through rowPoints. It is first expanded
// into one point list per face, and the volume is computed from those lists alone.
double polyhedronVolume(GeometryData* geometry, const CellVertices& cellVertices) {
    FacePointList faces =
        polyhedronFaces(geometry, cellVertices, "polyhedronVolume:  not a polyhedron");
    return cellVolume(faces);
}

Vector<3, double> polyhedronCentroid(GeometryData* geometry, TopologyData* topology, const Id& cell,
                                     double minVolume) {
    const CellVertices cellVertices =
        cellRow(topology, cell, "polyhedronCentroid: CtoV not defined");
    return polyhedronCentroid(geometry, cellVertices, minVolume);
}

Vector<3, double> polyhedronCentroid(GeometryData* geometry, const CellVertices& cellVertices,
                                     double minVolume) {
    // The lists are built anew in each call and freed on return. Code that needs the volume as
    // well does better with polyhedronVolumeCentroid, which builds them once.
    FacePointList faces =
        polyhedronFaces(geometry, cellVertices, "polyhedronCentroid:  not a polyhedron");
    return cellCentroid(faces, minVolume);
}

void polyhedronVolumeCentroid(GeometryData* geometry, TopologyData* topology, const Id& cell,
                              double& volume, Vector<3, double>& centroid, double minVolume) {
    const CellVertices cellVertices =
        cellRow(topology, cell, "polyhedronVolumeCentroid: CtoV not defined");
    polyhedronVolumeCentroid(geometry, cellVertices, volume, centroid, minVolume);
}

void polyhedronVolumeCentroid(GeometryData* geometry, const CellVertices& cellVertices,
                              double& volume, Vector<3, double>& centroid, double minVolume) {
    FacePointList faces =
        polyhedronFaces(geometry, cellVertices, "polyhedronVolumeCentroid:  not a polyhedron");
    // Reached only with complete face lists, so a wrong code, a malformed row or a bad id leaves
    // volume and centroid untouched.
    cellVolumeCentroid(faces, volume, centroid, minVolume);
}

} // namespace VornCore
