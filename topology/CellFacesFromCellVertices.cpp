/*
 * Lists the faces of one cell and the vertices of each, from its vertex row alone. The constructor
 * settles the source once: decoded faces in _poly for a polyhedron, a shared position table for a
 * fixed shape, an exception for any other code. Later calls follow that choice by testing _poly
 * for null.
 */
#include "topology/CellFacesFromCellVertices.h"

#include "core/Exception.h"
#include "platform/Exception.h"
#include "topology/LocalFaceTables.h"
#include "topology/LocalTopologyData.h"
#include "topology/PolyCellVertices.h"

#include <sstream>

namespace VornCore {

CellFacesFromCellVertices::CellFacesFromCellVertices(const CellVertices& cell) : _cell(cell) {
    // The copied row may still borrow the relation's entries, so it is detached before anything is
    // derived from it.
    _cell.detach();
    const CellTopology type = _cell.topology();
    if (type == POLYHEDRON) {
        _poly = new PolyCellVertices(_cell);
        _numFaces = static_cast<int>(_poly->getNumFaces());
        return;
    }
    const LocalFaceTable* table = localFaceTable(type);
    if (table == nullptr) {
        std::ostringstream message;
        message << "VolumeFileHandler::handleCell: "
                << "Cell is of unknown topology type: " << static_cast<int32_t>(type);
        throw Vorn::Exception(message.str());
    }
    _numFaces = table->faceCount;
}

CellFacesFromCellVertices::CellFacesFromCellVertices(const CellFacesFromCellVertices& other)
    : _cell(other._cell), _numFaces(other._numFaces),
      _poly(other._poly ? new PolyCellVertices(*other._poly) : nullptr) {}

CellFacesFromCellVertices::~CellFacesFromCellVertices() { delete _poly; }

void CellFacesFromCellVertices::getFaceVertices(unsigned int face, FaceVertices& vertices) const {
    if (_poly != nullptr) {
        _poly->getFace(face, vertices);
        return;
    }
    // Not null here: the constructor throws for a type without a table.
    const LocalFaceTable* table = localFaceTable(_cell.topology());
    if (face >= table->faceCount)
        throw Exception("CellFacesFromCellVertices::getFaceVertices: invalid face");
    if (_cell.size() < table->vertexCount)
        throw Exception("CellFacesFromCellVertices::getFaceVertices: cell row too short");
    // Prism face 3 has positions 0, 2, 1, so the row 10, 11, 12, 13, 14, 15 gives 10, 12, 11.
    const LocalFace& local = table->faces[face];
    LocalTopologyData row;
    row.reserve(local.size);
    for (unsigned int j = 0; j < local.size; ++j)
        row.push_back(_cell[local.position[j]]);
    vertices = row;
}

} // namespace VornCore
