#ifndef VORNCORE_TOPOLOGY_CELLFACESFROMCELLVERTICES_H
#define VORNCORE_TOPOLOGY_CELLFACESFROMCELLVERTICES_H

#include "platform/Config.h"
#include "topology/CellVertices.h"
#include "topology/FaceVertices.h"

namespace VornCore {

class PolyCellVertices;

// The faces of one cell, derived from its vertex row alone: from the local
// face tables for the fixed shapes, from the decoded coded row for a
// polyhedron. The object holds its own copy of the row, so it stays valid
// after the relation it was read from changes.
class VORNCORE_API CellFacesFromCellVertices {
public:
    // Throws Vorn::Exception for a cell type that names no shape, and what
    // PolyCellVertices throws for a polyhedron whose row cannot be decoded.
    explicit CellFacesFromCellVertices(const CellVertices& cell);
    // A deep copy: each object owns its own decoded faces.
    CellFacesFromCellVertices(const CellFacesFromCellVertices& other);
    CellFacesFromCellVertices& operator=(const CellFacesFromCellVertices&) = delete;
    ~CellFacesFromCellVertices();

    int getNumFaces() const noexcept { return _numFaces; }
    // Replaces `vertices` by an owned row of face `face`'s vertex Ids. Throws
    // Exception, leaving `vertices` unchanged, when the face number is not
    // below getNumFaces() or when a fixed shape's row is shorter than the
    // shape needs.
    void getFaceVertices(unsigned int face, FaceVertices& vertices) const;

private:
    CellVertices _cell;
    int _numFaces = 0;
    PolyCellVertices* _poly = nullptr;
};

} // namespace VornCore

#endif
