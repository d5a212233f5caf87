#ifndef VORNCORE_GEOMETRY_CELLMEASURES_H
#define VORNCORE_GEOMETRY_CELLMEASURES_H

#include "core/Id.h"
#include "geometry/GeometryData.h"
#include "geometry/PolyhedronMeasures.h"
#include "geometry/Vector.h"
#include "platform/Config.h"
#include "topology/CellVertices.h"
#include "topology/ConstTopologyData.h"
#include "topology/TopologyData.h"

#include <vector>

namespace VornCore {

// The volume, centroid and volume with centroid of a cell of any shape, and
// the face point lists of a cell given by its faces. The face point list
// forms of the three measures are the bodies of PolyhedronMeasures.h.
//
// - Cell form (geometry, topology, cell, ...): the CellVertices form on the
//   cell's vertex row whenever topology->existsCtoV(cell), whatever its code;
//   else, when topology->existsCtoF(cell), the body on cellCoordinates of the
//   cell's CtoF row (whose "faceCoord:  ..." messages and InvalidIndex pass
//   through); else Exception "<op>:  insufficient information" (two blanks).
// - CellVertices form (geometry, cellVertices, ...): by code, the point forms
//   of HEXAHEDRON (8 ids), PRISM (6), TETRAHEDRON (4: its centroid is always
//   the vertex average, minVolume unused) and PYRAMID (5) on the row's first
//   ids, read through the checked helper (VertexPoints.h: InvalidIndex of the
//   first id without coordinates); Exception "<op>:  insufficient
//   information" for a shorter row, before any read. POLYHEDRON: the
//   polyhedral CellVertices forms (CellMeasureForms.h), which may throw
//   "polyhedronCoordinates:  invalid polyhedral cell definition". Any other
//   code: Exception "<op>:  not a recognized cell topology".
// - Vertex-list form (geometry, faces of vertex ids, ...): the body on the
//   second cellCoordinates.
// - <op> is "cellVolume", "cellCentroid" or "cellVolumeCentroid". Results are
//   exactly those of the shape's point form or of the body. Outputs are
//   written only after every check and read.
// - geometry and topology must not be null.

VORNCORE_API double cellVolume(GeometryData* geometry, TopologyData* topology, const Id& cell);
VORNCORE_API double cellVolume(GeometryData* geometry, const CellVertices& cellVertices);
VORNCORE_API double cellVolume(GeometryData* geometry, std::vector<std::vector<Id>>& faces);

VORNCORE_API Vector<3, double> cellCentroid(GeometryData* geometry, TopologyData* topology,
                                            const Id& cell, double minVolume);
VORNCORE_API Vector<3, double> cellCentroid(GeometryData* geometry,
                                            const CellVertices& cellVertices, double minVolume);
VORNCORE_API Vector<3, double> cellCentroid(GeometryData* geometry,
                                            std::vector<std::vector<Id>>& faces, double minVolume);

VORNCORE_API void cellVolumeCentroid(GeometryData* geometry, TopologyData* topology, const Id& cell,
                                     double& volume, Vector<3, double>& centroid, double minVolume);
VORNCORE_API void cellVolumeCentroid(GeometryData* geometry, const CellVertices& cellVertices,
                                     double& volume, Vector<3, double>& centroid, double minVolume);
VORNCORE_API void cellVolumeCentroid(GeometryData* geometry, std::vector<std::vector<Id>>& faces,
                                     double& volume, Vector<3, double>& centroid, double minVolume);

// `faces` is emptied and resized to one list per entry of the cell's CtoF row;
// list i becomes faceCoordinates (FaceCoordinates.h) of entry i, reversed
// whole when the entry's raw value is negative (the cell sees the face the
// other way round). Exceptions of faceCoordinates pass through, the lists
// before the failing face filled.
VORNCORE_API void cellCoordinates(GeometryData* geometry, TopologyData* topology,
                                  const ConstCellFaces& cellFaces,
                                  std::vector<std::vector<Vector<3, double>>>& faces);

// `faces` is emptied and resized to one list per list of `faceVertices`; list
// f becomes the points of list f's ids in order, through the checked helper
// (InvalidIndex of the first id without coordinates, the lists before it
// filled). Signs are ignored: nothing is reversed.
VORNCORE_API void cellCoordinates(GeometryData* geometry,
                                  std::vector<std::vector<Id>>& faceVertices,
                                  std::vector<std::vector<Vector<3, double>>>& faces);

} // namespace VornCore

#endif
