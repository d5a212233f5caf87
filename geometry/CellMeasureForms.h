#ifndef VORNCORE_GEOMETRY_CELLMEASUREFORMS_H
#define VORNCORE_GEOMETRY_CELLMEASUREFORMS_H

#include "core/Id.h"
#include "geometry/GeometryData.h"
#include "geometry/PrismHexahedronMeasures.h"
#include "geometry/TetrahedronPyramidMeasures.h"
#include "geometry/Vector.h"
#include "platform/Config.h"
#include "topology/CellVertices.h"
#include "topology/TopologyData.h"

namespace VornCore {

// The volume, centroid and volume with centroid of the four fixed shapes and
// of polyhedra, asked for by a cell of a mesh, by a cell's vertex row, or (for
// the fixed shapes) by vertex ids.
// Each form does one step and hands on, with minVolume and the outputs
// unchanged, down to the point forms (TetrahedronPyramidMeasures.h,
// PrismHexahedronMeasures.h): the results are exactly those of the point
// form on the row's (or the arguments') points in order.
//
// - Cell form (geometry, topology, cell, ...): Exception "<op>: CtoV not
//   defined" (one blank) when topology->existsCtoV(cell) is false; otherwise
//   the cell's vertex row and shape code, borrowed without a copy, go to the
//   CellVertices form.
// - CellVertices form (geometry, cellVertices, ...): Exception "<op>:  not a
//   <shape>" (two blanks) when the shape code is not the shape's, or the row
//   holds fewer ids than the shape has vertices; entries beyond those are
//   ignored. A row appended without a type has code 0.
// - Vertex-id form (geometry, id0, ..., ...): the points are read through
//   VertexPoints (VertexPoints.h): InvalidIndex of the first id, in order and
//   as given, that is invalid or lies beyond the coordinates. Row entries are
//   read by magnitude; their signs do not matter.
// - Every check comes before any arithmetic: a throw writes no output.
//   Nothing is allocated, except for the polyhedron below.
// - geometry and topology must not be null.

// Tetrahedron: code TETRAHEDRON, 4 vertices.
VORNCORE_API double tetrahedronVolume(GeometryData* geometry, TopologyData* topology,
                                      const Id& cell);
VORNCORE_API double tetrahedronVolume(GeometryData* geometry, const CellVertices& cellVertices);
VORNCORE_API double tetrahedronVolume(GeometryData* geometry, const Id& id0, const Id& id1,
                                      const Id& id2, const Id& id3);

VORNCORE_API Vector<3, double> tetrahedronCentroid(GeometryData* geometry, TopologyData* topology,
                                                   const Id& cell);
VORNCORE_API Vector<3, double> tetrahedronCentroid(GeometryData* geometry,
                                                   const CellVertices& cellVertices);
VORNCORE_API Vector<3, double> tetrahedronCentroid(GeometryData* geometry, const Id& id0,
                                                   const Id& id1, const Id& id2, const Id& id3);

VORNCORE_API void tetrahedronVolumeCentroid(GeometryData* geometry, TopologyData* topology,
                                            const Id& cell, double& volume,
                                            Vector<3, double>& centroid);
VORNCORE_API void tetrahedronVolumeCentroid(GeometryData* geometry,
                                            const CellVertices& cellVertices, double& volume,
                                            Vector<3, double>& centroid);
VORNCORE_API void tetrahedronVolumeCentroid(GeometryData* geometry, const Id& id0, const Id& id1,
                                            const Id& id2, const Id& id3, double& volume,
                                            Vector<3, double>& centroid);

// Pyramid: code PYRAMID, 5 vertices.
VORNCORE_API double pyramidVolume(GeometryData* geometry, TopologyData* topology, const Id& cell);
VORNCORE_API double pyramidVolume(GeometryData* geometry, const CellVertices& cellVertices);
VORNCORE_API double pyramidVolume(GeometryData* geometry, const Id& id0, const Id& id1,
                                  const Id& id2, const Id& id3, const Id& id4);

VORNCORE_API Vector<3, double> pyramidCentroid(GeometryData* geometry, TopologyData* topology,
                                               const Id& cell, double minVolume);
VORNCORE_API Vector<3, double> pyramidCentroid(GeometryData* geometry,
                                               const CellVertices& cellVertices, double minVolume);
VORNCORE_API Vector<3, double> pyramidCentroid(GeometryData* geometry, const Id& id0, const Id& id1,
                                               const Id& id2, const Id& id3, const Id& id4,
                                               double minVolume);

VORNCORE_API void pyramidVolumeCentroid(GeometryData* geometry, TopologyData* topology,
                                        const Id& cell, double& volume, Vector<3, double>& centroid,
                                        double minVolume);
VORNCORE_API void pyramidVolumeCentroid(GeometryData* geometry, const CellVertices& cellVertices,
                                        double& volume, Vector<3, double>& centroid,
                                        double minVolume);
VORNCORE_API void pyramidVolumeCentroid(GeometryData* geometry, const Id& id0, const Id& id1,
                                        const Id& id2, const Id& id3, const Id& id4, double& volume,
                                        Vector<3, double>& centroid, double minVolume);

// Prism: code PRISM, 6 vertices.
VORNCORE_API double prismVolume(GeometryData* geometry, TopologyData* topology, const Id& cell);
VORNCORE_API double prismVolume(GeometryData* geometry, const CellVertices& cellVertices);
VORNCORE_API double prismVolume(GeometryData* geometry, const Id& id0, const Id& id1, const Id& id2,
                                const Id& id3, const Id& id4, const Id& id5);

VORNCORE_API Vector<3, double> prismCentroid(GeometryData* geometry, TopologyData* topology,
                                             const Id& cell, double minVolume);
VORNCORE_API Vector<3, double> prismCentroid(GeometryData* geometry,
                                             const CellVertices& cellVertices, double minVolume);
VORNCORE_API Vector<3, double> prismCentroid(GeometryData* geometry, const Id& id0, const Id& id1,
                                             const Id& id2, const Id& id3, const Id& id4,
                                             const Id& id5, double minVolume);

VORNCORE_API void prismVolumeCentroid(GeometryData* geometry, TopologyData* topology,
                                      const Id& cell, double& volume, Vector<3, double>& centroid,
                                      double minVolume);
VORNCORE_API void prismVolumeCentroid(GeometryData* geometry, const CellVertices& cellVertices,
                                      double& volume, Vector<3, double>& centroid,
                                      double minVolume);
VORNCORE_API void prismVolumeCentroid(GeometryData* geometry, const Id& id0, const Id& id1,
                                      const Id& id2, const Id& id3, const Id& id4, const Id& id5,
                                      double& volume, Vector<3, double>& centroid,
                                      double minVolume);

// Hexahedron: code HEXAHEDRON, 8 vertices.
VORNCORE_API double hexahedronVolume(GeometryData* geometry, TopologyData* topology,
                                     const Id& cell);
VORNCORE_API double hexahedronVolume(GeometryData* geometry, const CellVertices& cellVertices);
VORNCORE_API double hexahedronVolume(GeometryData* geometry, const Id& id0, const Id& id1,
                                     const Id& id2, const Id& id3, const Id& id4, const Id& id5,
                                     const Id& id6, const Id& id7);

VORNCORE_API Vector<3, double> hexahedronCentroid(GeometryData* geometry, TopologyData* topology,
                                                  const Id& cell, double minVolume);
VORNCORE_API Vector<3, double>
hexahedronCentroid(GeometryData* geometry, const CellVertices& cellVertices, double minVolume);
VORNCORE_API Vector<3, double> hexahedronCentroid(GeometryData* geometry, const Id& id0,
                                                  const Id& id1, const Id& id2, const Id& id3,
                                                  const Id& id4, const Id& id5, const Id& id6,
                                                  const Id& id7, double minVolume);

VORNCORE_API void hexahedronVolumeCentroid(GeometryData* geometry, TopologyData* topology,
                                           const Id& cell, double& volume,
                                           Vector<3, double>& centroid, double minVolume);
VORNCORE_API void hexahedronVolumeCentroid(GeometryData* geometry, const CellVertices& cellVertices,
                                           double& volume, Vector<3, double>& centroid,
                                           double minVolume);
VORNCORE_API void hexahedronVolumeCentroid(GeometryData* geometry, const Id& id0, const Id& id1,
                                           const Id& id2, const Id& id3, const Id& id4,
                                           const Id& id5, const Id& id6, const Id& id7,
                                           double& volume, Vector<3, double>& centroid,
                                           double minVolume);

// Polyhedron: code POLYHEDRON, the coded vertex row (PolyhedronMeasures.h).
// The CellVertices form turns the row into face point lists with
// polyhedronCoordinates, whose "polyhedronCoordinates:  invalid polyhedral
// cell definition" and InvalidIndex pass through, and measures them with the
// face point list bodies; the lists are its only allocation. The row's
// length is not compared with a vertex count. There is no vertex-id form.
VORNCORE_API double polyhedronVolume(GeometryData* geometry, TopologyData* topology,
                                     const Id& cell);
VORNCORE_API double polyhedronVolume(GeometryData* geometry, const CellVertices& cellVertices);

VORNCORE_API Vector<3, double> polyhedronCentroid(GeometryData* geometry, TopologyData* topology,
                                                  const Id& cell, double minVolume);
VORNCORE_API Vector<3, double>
polyhedronCentroid(GeometryData* geometry, const CellVertices& cellVertices, double minVolume);

VORNCORE_API void polyhedronVolumeCentroid(GeometryData* geometry, TopologyData* topology,
                                           const Id& cell, double& volume,
                                           Vector<3, double>& centroid, double minVolume);
VORNCORE_API void polyhedronVolumeCentroid(GeometryData* geometry, const CellVertices& cellVertices,
                                           double& volume, Vector<3, double>& centroid,
                                           double minVolume);

} // namespace VornCore

#endif
