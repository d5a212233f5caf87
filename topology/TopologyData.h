#ifndef VORNCORE_TOPOLOGY_TOPOLOGYDATA_H
#define VORNCORE_TOPOLOGY_TOPOLOGYDATA_H

#include "core/CompressionData.h"
#include "platform/Config.h"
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
        return ConstCellVertices(row.size(), row.ptr(), storedType(cell));
    }

    // Per relation (topology/Relations.def lists them):
    //   setXtoYStorage(mode, width): FIXED and FIXED_BLANK_TERMINATED need a
    //     width of 1 to 9960; RAGGED and unknown modes ignore it; unknown
    //     modes change nothing.
    //   resizeXtoY(id, n): grows the relation to cover row |id|; n is unused.
    //     resizeCtoV grows the cell types too.
    //   sizeXtoY(): the last row index (row count - 1, 0 without rows).
    //   getXtoY(id): the row view of row |id|, which must lie below the row
    //     count.
    // Editing, compressing and packing (topology/TopologyDataEdit.cpp).
    //   existsXtoY(id): row |id| may be read: a valid id below the row count
    //     and, in a ragged relation, a row that is not empty.
    //   appendXtoY(row, value): grows the relation to cover the row, then
    //     stores the value at the first blank (fixed) or at the end (ragged).
    //     appendCtoF and appendFtoE store |value| for true, -|value| for false.
    //   removeXtoY(row, value): removes the first entry of value's magnitude;
    //     a fixed row shifts the rest and ends in Id::max. A row beyond the
    //     relation is left alone.
    //   eraseXtoY(row): grows the relation to cover the row and empties it
    //     (blanks in a fixed row); eraseCtoV sets the cell's type to 0.
    //   clearXtoY(): drops every row; clearCtoV drops the cell types too.
    //   packXtoY(): rebuilds a ragged relation's pool in row order.
#define VORNCORE_TOPOLOGY_GET_PLAIN(XtoY, RowType)                                                 \
    RowType get##XtoY(const Id& id) const noexcept {                                               \
        const ConstTopologyData row = _##XtoY.getRow(id);                                          \
        return RowType(row.size(), row.ptr());                                                     \
    }
#define VORNCORE_TOPOLOGY_GET_ORIENTED(XtoY, RowType) VORNCORE_TOPOLOGY_GET_PLAIN(XtoY, RowType)
#define VORNCORE_TOPOLOGY_GET_TYPED(XtoY, RowType) // getCtoV, above
#define VORNCORE_TOPOLOGY_APPEND_PLAIN(XtoY) void append##XtoY(const Id& row, const Id& value);
#define VORNCORE_TOPOLOGY_APPEND_TYPED(XtoY) VORNCORE_TOPOLOGY_APPEND_PLAIN(XtoY)
#define VORNCORE_TOPOLOGY_APPEND_ORIENTED(XtoY)                                                    \
    void append##XtoY(const Id& row, const Id& value, bool orientation);
// The pasted macros expand to declarations of their own: kept one per line.
// clang-format off
#define VORNCORE_RELATION(XtoY, From, To, Tos, flags)                                              \
    void set##XtoY##Storage(StorageMode mode, int width);                                          \
    void resize##XtoY(const Id& id, unsigned int n);                                               \
    unsigned int size##XtoY() const;                                                               \
    VORNCORE_TOPOLOGY_GET_##flags(XtoY, Const##From##Tos)                                          \
    bool exists##XtoY(const Id& id) const;                                                         \
    VORNCORE_TOPOLOGY_APPEND_##flags(XtoY)                                                         \
    void remove##XtoY(const Id& row, const Id& value);                                             \
    void erase##XtoY(const Id& row);                                                               \
    void clear##XtoY();                                                                            \
    void pack##XtoY();
// clang-format on
#include "topology/Relations.def"
#undef VORNCORE_TOPOLOGY_GET_PLAIN
#undef VORNCORE_TOPOLOGY_GET_ORIENTED
#undef VORNCORE_TOPOLOGY_GET_TYPED
#undef VORNCORE_TOPOLOGY_APPEND_PLAIN
#undef VORNCORE_TOPOLOGY_APPEND_TYPED
#undef VORNCORE_TOPOLOGY_APPEND_ORIENTED

    // After the numbering of one kind was made dense: the three relations
    // indexed by the kind move their rows to the new ids (the cell types with
    // _CtoV), and the three relations that store ids of the kind rewrite them.
    // Relations without rows are skipped. When a storage to be compacted does
    // not cover the map, Exception "Trying to compress incomplete " and the
    // storage's class name is thrown and nothing changes. What is compacted
    // is built aside first, so running out of memory changes nothing either.
    void compressCells(const CompressionData& map);
    void compressFaces(const CompressionData& map);
    void compressEdges(const CompressionData& map);
    void compressVertices(const CompressionData& map);

private:
    friend struct TopologyDataAccess;

    using Relation = Array2dContainer<Id>;

    // The twelve relations in member order.
    static Relation TopologyData::*const _relations[12];

    static void setStorage(Relation& relation, StorageMode mode, int width);

    // The stored type of a cell; 0 beyond the cell types (a row written by
    // appendCtoV alone).
    CellTopology storedType(const Id& cell) const noexcept {
        const bool typed =
            !_cellTopology.empty() && cell.getValue() <= _cellTopology.size().getValue();
        return typed ? static_cast<CellTopology>(_cellTopology[cell])
                     : static_cast<CellTopology>(0);
    }
    void swap(TopologyData& other) noexcept;

    // The relations in their fixed order, the cell types behind _CtoV.
#define VORNCORE_TOPOLOGY_MEMBER_PLAIN(XtoY) Relation _##XtoY{Relation::RAGGED_MODE, 0};
#define VORNCORE_TOPOLOGY_MEMBER_ORIENTED(XtoY) VORNCORE_TOPOLOGY_MEMBER_PLAIN(XtoY)
#define VORNCORE_TOPOLOGY_MEMBER_TYPED(XtoY)                                                       \
    VORNCORE_TOPOLOGY_MEMBER_PLAIN(XtoY)                                                           \
    VectorStorage<int> _cellTopology;
#define VORNCORE_RELATION(XtoY, From, To, Tos, flags) VORNCORE_TOPOLOGY_MEMBER_##flags(XtoY)
#include "topology/Relations.def"
#undef VORNCORE_TOPOLOGY_MEMBER_PLAIN
#undef VORNCORE_TOPOLOGY_MEMBER_ORIENTED
#undef VORNCORE_TOPOLOGY_MEMBER_TYPED
};

} // namespace VornCore

#endif
