#ifndef VORNCORE_TOPOLOGY_TOPOLOGYDATA_H
#define VORNCORE_TOPOLOGY_TOPOLOGYDATA_H

#include "core/Export.h"
#include "core/Id.h"
#include "core/VectorStorage.h"
#include "topology/Array2dContainer.h"
#include "topology/CellTopology.h"
#include "topology/ConstTopologyData.h"

namespace VornCore {

// The topology of one mesh: twelve adjacency relations between cells, faces,
// edges and vertices (X to Y: row |x| holds the ids of kind Y adjacent to x,
// with their orientation) and the type of every cell. Nothing is derived:
// every row is what the caller stored. Operations select rows by the
// magnitude of the id and do not test whether it is valid.
class VORNCORE_API TopologyData {
public:
    enum StorageMode { FIXED = 0, FIXED_BLANK_TERMINATED = 1, RAGGED = 2 };

    // Twelve empty ragged relations, no cell types.
    TopologyData();
    // Deep copies: modes, widths, flags, rows and cell types.
    TopologyData(const TopologyData& other);
    TopologyData& operator=(const TopologyData& other);
    ~TopologyData();

    // Empties every relation and the cell types; modes, widths and flags stay.
    void clear();

    // Stores a cell's vertex row (n raw ids) and its type, growing the
    // relation and the cell types to cover the cell.
    void setCtoV(const Id& cell, CellTopology type, const int& n, const int* vertices);

    // The cell's vertex row and its type (0 where no type was stored: a row
    // made by appending alone lies beyond the cell types).
    ConstCellVertices getCtoV(const Id& cell) const noexcept {
        const ConstTopologyData row = _CtoV.getRow(cell);
        const bool typed =
            !_cellTopology.empty() && cell.getValue() <= _cellTopology.size().getValue();
        const CellTopology type =
            typed ? static_cast<CellTopology>(_cellTopology[cell]) : static_cast<CellTopology>(0);
        return ConstCellVertices(row.size(), row.ptr(), type);
    }

    // Per relation:
    //   setXtoYStorage(mode, width): FIXED and FIXED_BLANK_TERMINATED need a
    //     width of 1 to 9960; RAGGED and unknown modes ignore it; unknown
    //     modes change nothing.
    //   resizeXtoY(id, n): grows the relation to cover row |id|; n is unused.
    //   sizeXtoY(): the last row index (row count - 1, 0 without rows).
    //   getXtoY(id): the row view of row |id|, which must lie below the row
    //     count.
#define VORNCORE_TOPOLOGY_RELATION(XtoY, RowType)                                                  \
    void set##XtoY##Storage(StorageMode mode, int width);                                          \
    void resize##XtoY(const Id& id, unsigned int n);                                               \
    unsigned int size##XtoY() const;                                                               \
    RowType get##XtoY(const Id& id) const noexcept {                                               \
        const ConstTopologyData row = _##XtoY.getRow(id);                                          \
        return RowType(row.size(), row.ptr());                                                     \
    }

    VORNCORE_TOPOLOGY_RELATION(CtoF, ConstCellFaces)
    VORNCORE_TOPOLOGY_RELATION(CtoE, ConstCellEdges)
    void setCtoVStorage(StorageMode mode, int width);
    void resizeCtoV(const Id& id, unsigned int n);
    unsigned int sizeCtoV() const;
    VORNCORE_TOPOLOGY_RELATION(FtoC, ConstFaceCells)
    VORNCORE_TOPOLOGY_RELATION(FtoE, ConstFaceEdges)
    VORNCORE_TOPOLOGY_RELATION(FtoV, ConstFaceVertices)
    VORNCORE_TOPOLOGY_RELATION(EtoC, ConstEdgeCells)
    VORNCORE_TOPOLOGY_RELATION(EtoF, ConstEdgeFaces)
    VORNCORE_TOPOLOGY_RELATION(EtoV, ConstEdgeVertices)
    VORNCORE_TOPOLOGY_RELATION(VtoC, ConstVertexCells)
    VORNCORE_TOPOLOGY_RELATION(VtoF, ConstVertexFaces)
    VORNCORE_TOPOLOGY_RELATION(VtoE, ConstVertexEdges)
#undef VORNCORE_TOPOLOGY_RELATION

private:
    using Relation = Array2dContainer<Id>;

    static void setStorage(Relation& relation, StorageMode mode, int width);
    void swap(TopologyData& other) noexcept;

    Relation _CtoF;
    Relation _CtoE;
    Relation _CtoV;
    VectorStorage<int> _cellTopology;
    Relation _FtoC;
    Relation _FtoE;
    Relation _FtoV;
    Relation _EtoC;
    Relation _EtoF;
    Relation _EtoV;
    Relation _VtoC;
    Relation _VtoF;
    Relation _VtoE;
};

} // namespace VornCore

#endif
