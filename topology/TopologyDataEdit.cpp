#include "topology/TopologyData.h"

#include "core/CompressionData.h"
#include "core/Exception.h"
#include "core/StandardLimits.h"
#include "topology/Array2dContainer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace VornCore {

namespace {

using Relation = Array2dContainer<Id>;

void eraseRow(Relation& relation, const Id& row) {
    relation.storage().resizeNoShrink(row);
    // Without blanks a fixed row has nothing to erase it to.
    if (relation.isFixed() && !relation.storeBlanks()) return;
    relation.storage().erase(row);
}

void packRelation(Relation& relation) {
    if (relation.ragged() != nullptr) relation.ragged()->getArray().defragment();
}

// Every storage that a compress will compact is tested first, with the test
// and the message the storage's own compaction has, so that a compress that
// cannot finish changes nothing.
void checkCovers(std::initializer_list<const Relation*> relations, unsigned int maxOld) {
    for (const Relation* relation : relations) {
        if (relation->storage().empty() || relation->lastIndex().getValue() >= maxOld) continue;
        throw Exception(relation->isFixed() ? "Trying to compress incomplete FixedArray2dStorage"
                                            : "Trying to compress incomplete RaggedArray2dStorage");
    }
}

void checkCovers(const VectorStorage<int>& types, unsigned int maxOld) {
    if (types.size().getValue() < maxOld)
        throw Exception("Trying to compress incomplete VectorStorage");
}

// The compaction of a kind's relations with rows, built aside from the map so
// that running out of memory changes nothing, then committed without failing.
class Compaction {
public:
    Compaction(std::initializer_list<Relation*> relations, const CompressionData& map) {
        for (Relation* relation : relations)
            if (!relation->storage().empty()) _relations[_count++] = relation;
        if (_count == 0) return;
        RowMoves moves(map);
        for (unsigned int k = 0; k < _count; ++k)
            _rows[k] = _relations[k]->compacted(moves);
    }
    void commit() noexcept {
        for (unsigned int k = 0; k < _count; ++k)
            _relations[k]->adopt(_rows[k]);
    }

private:
    Relation* _relations[3] = {};
    Relation::Compacted _rows[3];
    unsigned int _count = 0;
};

// The cell types after the compress, built aside: what their own compress
// leaves (entry 0 and entries no move reaches are 0).
VectorStorage<int> compactedTypes(const VectorStorage<int>& types, const CompressionData& map) {
    const unsigned int maxOld = map.getMaxUncompressedId().getValue();
    const unsigned int maxNew = map.getMaxCompressedId().getValue();
    const Id* table = map.table();
    VectorStorage<int> result;
    result.resize(Id(static_cast<int32_t>(maxNew)));
    for (unsigned int i = Id::firstValid.getValue(); i <= maxOld; ++i) {
        const Id target = table[i];
        if (target.isValid() && target.getValue() <= maxNew)
            result[target] = types[Id(static_cast<int32_t>(i))];
    }
    return result;
}

void renumber(std::initializer_list<Relation*> relations, const CompressionData& map) {
    for (Relation* relation : relations)
        if (!relation->storage().empty()) relation->renumber(map);
}

} // namespace

void TopologyData::eraseCtoV(const Id& row) {
    eraseRow(_CtoV, row);
    _cellTopology.resizeNoShrink(row);
    _cellTopology[row] = 0;
}

void TopologyData::clearCtoV() {
    _CtoV.storage().clear();
    _cellTopology.clear();
}

// Erase and clear; those of _CtoV (above) also reach the cell types.
#define VORNCORE_TOPOLOGY_EMPTY_PLAIN(XtoY)                                                        \
    void TopologyData::erase##XtoY(const Id& row) { eraseRow(_##XtoY, row); }                      \
    void TopologyData::clear##XtoY() { _##XtoY.storage().clear(); }
#define VORNCORE_TOPOLOGY_EMPTY_ORIENTED(XtoY) VORNCORE_TOPOLOGY_EMPTY_PLAIN(XtoY)
#define VORNCORE_TOPOLOGY_EMPTY_TYPED(XtoY)
// The oriented appends store a positive id for true and a negative one for
// false, whatever the sign of the value.
#define VORNCORE_TOPOLOGY_APPEND_PLAIN(XtoY)                                                       \
    void TopologyData::append##XtoY(const Id& row, const Id& value) { _##XtoY.append(row, value); }
#define VORNCORE_TOPOLOGY_APPEND_TYPED(XtoY) VORNCORE_TOPOLOGY_APPEND_PLAIN(XtoY)
#define VORNCORE_TOPOLOGY_APPEND_ORIENTED(XtoY)                                                    \
    void TopologyData::append##XtoY(const Id& row, const Id& value, bool orientation) {            \
        _##XtoY.append(row, Id(value.getValue(), orientation));                                    \
    }
// The pasted macros expand to definitions of their own: kept one per line.
// clang-format off
#define VORNCORE_RELATION(XtoY, From, To, Tos, flags)                                              \
    bool TopologyData::exists##XtoY(const Id& id) const { return _##XtoY.rowExists(id); }          \
    void TopologyData::remove##XtoY(const Id& row, const Id& value) {                              \
        _##XtoY.remove(row, value);                                                                \
    }                                                                                              \
    void TopologyData::pack##XtoY() { packRelation(_##XtoY); }                                     \
    VORNCORE_TOPOLOGY_EMPTY_##flags(XtoY)                                                          \
    VORNCORE_TOPOLOGY_APPEND_##flags(XtoY)
// clang-format on
#include "topology/Relations.def"
#undef VORNCORE_TOPOLOGY_EMPTY_PLAIN
#undef VORNCORE_TOPOLOGY_EMPTY_ORIENTED
#undef VORNCORE_TOPOLOGY_EMPTY_TYPED
#undef VORNCORE_TOPOLOGY_APPEND_PLAIN
#undef VORNCORE_TOPOLOGY_APPEND_TYPED
#undef VORNCORE_TOPOLOGY_APPEND_ORIENTED

// Each compress builds what it compacts aside first (the storages' compress
// would change them one after the other), so that running out of memory
// leaves the topology unchanged; the commit and the renumbering that follow
// cannot fail.
void TopologyData::compressCells(const CompressionData& map) {
    const unsigned int maxOld = map.getMaxUncompressedId().getValue();
    // The cell types follow _CtoV, and only when it has rows.
    const bool withTypes = !_CtoV.storage().empty();
    checkCovers({&_CtoF, &_CtoE, &_CtoV}, maxOld);
    if (withTypes) {
        checkCovers(_cellTopology, maxOld);
        // The cell types come after three compacted relations: a new length
        // their vector cannot have must stop the compress before those.
        checkVectorLength<int>(std::size_t(map.getMaxCompressedId().getValue()) + 1);
    }

    Compaction compaction({&_CtoF, &_CtoE, &_CtoV}, map);
    VectorStorage<int> types;
    if (withTypes) types = compactedTypes(_cellTopology, map);
    compaction.commit();
    if (withTypes) std::swap(_cellTopology, types);
    renumber({&_FtoC, &_EtoC, &_VtoC}, map);
}

void TopologyData::compressFaces(const CompressionData& map) {
    checkCovers({&_FtoC, &_FtoE, &_FtoV}, map.getMaxUncompressedId().getValue());
    Compaction({&_FtoC, &_FtoE, &_FtoV}, map).commit();
    renumber({&_CtoF, &_EtoF, &_VtoF}, map);
}

void TopologyData::compressEdges(const CompressionData& map) {
    checkCovers({&_EtoC, &_EtoF, &_EtoV}, map.getMaxUncompressedId().getValue());
    Compaction({&_EtoC, &_EtoF, &_EtoV}, map).commit();
    renumber({&_CtoE, &_FtoE, &_VtoE}, map);
}

void TopologyData::compressVertices(const CompressionData& map) {
    checkCovers({&_VtoC, &_VtoF, &_VtoE}, map.getMaxUncompressedId().getValue());
    Compaction({&_VtoC, &_VtoF, &_VtoE}, map).commit();
    // A polyhedron's row begins with offsets into itself: only the vertex
    // entries behind them are ids. Entry 0 is an offset even when it is not
    // a sound one.
    if (!_CtoV.storage().empty()) {
        const VectorStorage<int>& types = _cellTopology;
        _CtoV.renumber(map, [&types](unsigned int r, const ConstTopologyData& row) -> unsigned int {
            const Id cell(static_cast<int32_t>(r));
            if (!types.exists(cell) || types[cell] != POLYHEDRON) return 0;
            const unsigned int first = row[0].getValue();
            return std::max(1u, std::min(first, row.size()));
        });
    }
    renumber({&_FtoV, &_EtoV}, map);
}

} // namespace VornCore
