#ifndef VORNCORE_GEOMETRY_POLYHEDRONMEASURES_H
#define VORNCORE_GEOMETRY_POLYHEDRONMEASURES_H

#include "core/Id.h"
#include "geometry/GeometryData.h"
#include "geometry/Vector.h"
#include "platform/Config.h"
#include "topology/CellVertices.h"

#include <vector>

namespace VornCore {

// Polyhedral cells: the coded vertex row of a POLYHEDRON cell turned into
// face point lists (PointLists.h), the two bodies that measure any cell given
// as face point lists, and the polyhedral measures of a coded row held by the
// caller. Their cell and CellVertices forms are in CellMeasureForms.h.
//
// Coded row c: F = |c[0]| - 1 faces; face f holds the entries |c[f]| up to,
// not including, |c[f+1]|. Offsets and vertex ids are read by magnitude.
//
// - polyhedronCoordinates, both forms: Exception "polyhedronCoordinates:
//   invalid polyhedral cell definition" (two blanks) unless the row is not
//   empty, |c[0]| >= 1, the row holds at least |c[0]| entries, the offsets
//   |c[0]| ... |c[F]| never decrease and the row holds at least |c[F]|
//   entries. Equal offsets make an empty face; entries behind |c[F]| are
//   ignored; the row [1] is a polyhedron without faces. The CellVertices
//   form first throws "polyhedronCoordinates:  not a polyhedron" for another
//   code. A failed check leaves `faces` unchanged; otherwise `faces` is
//   emptied and resized to F lists, then filled face by face, each face's
//   points read through the checked helper (VertexPoints.h): InvalidIndex of
//   the face's first id without coordinates, the faces before it filled.
// - cellVolume: for each face of at least 3 points (triangles included) with
//   mean c = (sum of its points) * (1 / n) and fan area A = the sum of
//   triangleArea(p[j], c, p[i]) (FaceMeasures' fan, j = i + 1 or 0), adds
//   ((c - R) . A) / 3, R being the first point of the first such face.
//   Shorter faces add nothing. 0 for no such face.
// - cellVolumeCentroid: the same faces and R; for each face edge i -> j the
//   tetrahedron (p[i], c, p[j], R) adds its volume v and its centroid times v
//   (TetrahedronSum.h). The centroid is the weighted sum times 1 / volume,
//   or, when minVolume > volume (strict; a NaN never selects it) or the volume
//   is exactly 0, the average of every listed point (also of shorter faces, a
//   point as often as it is listed), (0, 0, 0) when none is listed. The volume
//   is the computed sum either way; it may differ from cellVolume's in the
//   last bits. Outputs are written last.
// - The polyhedral measures of a coded row run the checked polyhedronCoordinates
//   and the body; their centroid forms drop the volume.
// - geometry must not be null.

VORNCORE_API void polyhedronCoordinates(GeometryData* geometry, const CellVertices& cellVertices,
                                        std::vector<std::vector<Vector<3, double>>>& faces);
VORNCORE_API void polyhedronCoordinates(GeometryData* geometry, std::vector<Id>& codedCtoV,
                                        std::vector<std::vector<Vector<3, double>>>& faces);

VORNCORE_API double cellVolume(std::vector<std::vector<Vector<3, double>>>& faces);
VORNCORE_API void cellVolumeCentroid(std::vector<std::vector<Vector<3, double>>>& faces,
                                     double& volume, Vector<3, double>& centroid, double minVolume);
// The centroid of cellVolumeCentroid; its volume is dropped.
VORNCORE_API Vector<3, double> cellCentroid(std::vector<std::vector<Vector<3, double>>>& faces,
                                            double minVolume);

VORNCORE_API double polyhedronVolume(GeometryData* geometry, std::vector<Id>& codedCtoV);
VORNCORE_API Vector<3, double> polyhedronCentroid(GeometryData* geometry,
                                                  std::vector<Id>& codedCtoV, double minVolume);
VORNCORE_API void polyhedronVolumeCentroid(GeometryData* geometry, std::vector<Id>& codedCtoV,
                                           double& volume, Vector<3, double>& centroid,
                                           double minVolume);

} // namespace VornCore

#endif
