#ifndef VORNCORE_GEOMETRY_FACECOORDINATES_H
#define VORNCORE_GEOMETRY_FACECOORDINATES_H

#include "core/Id.h"
#include "geometry/GeometryData.h"
#include "geometry/Vector.h"
#include "platform/Config.h"
#include "topology/TopologyData.h"

#include <vector>

namespace VornCore {

// A face of a mesh as the ordered list of its vertices (faceVertices) or of
// their points (faceCoordinates), from whichever rows the face has.
//
// - An FtoV row wins: the list is the row, each id copied as stored.
// - Otherwise the face's FtoE row e[0] ... e[n-1] is walked through the edges'
//   EtoV rows. Every edge is first tested for an EtoV row. One edge gives its
//   two entries as stored. From two edges on, the list starts at the vertex s
//   that e[0] shares with e[1] (A = e[0]'s row, B = e[1]'s: A[0] when it is
//   in B, else A[1]), copied as stored; every later entry is a magnitude: the
//   other end of e[1], then for e[2] ... e[n-2] the other end of each from the
//   vertex before, and last the far end of e[0]. For edges listed in order
//   around the face (e[k] joining v[k] and v[k+1]) that is v[1], v[2], ...,
//   v[n-1], v[0]. The EtoV row of e[n-1] is not read for n >= 3. The signs of
//   edge ids are ignored: the order of the FtoE row sets the direction.
// - Vertices are compared by magnitude; an edge's other end is its other
//   entry.
// - Exception "<op>:  insufficient information" (two blanks) when the face
//   has neither row, an edge of the FtoE row has no EtoV row (a blank of a
//   fixed row included) or an EtoV row the walk reads holds fewer than two
//   entries; "<op>:  incorrect information" when e[0] and e[1] share no
//   vertex or one of e[2] ... e[n-2] does not hold the vertex before it.
//   <op> is "faceVertices", or "faceCoord" for faceCoordinates.
// - The output is emptied first, reserved to its final length (the FtoV row's
//   length; 2 for one edge, 3 for two, n otherwise) and left empty by every
//   exception.
// - topology (and geometry) must not be null.

// `vertices` becomes the face's vertex list.
VORNCORE_API void faceVertices(TopologyData* topology, const Id& face, std::vector<Id>& vertices);

// `points` becomes the points of the face's vertex list, in the same order.
// The topology is checked first, as by faceVertices; then every point is
// read through the checked helper (VertexPoints.h): InvalidIndex of the first
// vertex of the list, as listed, without coordinates.
VORNCORE_API void faceCoordinates(const GeometryData* geometry, const TopologyData* topology,
                                  const Id& face, std::vector<Vector<3, double>>& points);

} // namespace VornCore

#endif
