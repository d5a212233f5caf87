#ifndef VORNCORE_TOPOLOGY_ARRAY2DCONTAINEREDIT_H
#define VORNCORE_TOPOLOGY_ARRAY2DCONTAINEREDIT_H

// The editing members of Array2dContainer: appending to a row, removing from
// it, renumbering every stored id, the compaction built aside for a compress,
// and the relation's text form. Included by topology/Array2dContainer.h.

#include "core/CompressMoves.h"
#include "core/CompressionData.h"
#include "core/Id.h"
#include "core/StandardLimits.h"
#include "platform/Config.h"
#include "platform/Exception.h"
#include "topology/Array2dContainer.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

namespace VornCore {

// The id that replaces a stored entry after a renumbering: the new id of its
// magnitude (Id::max for a blank, an id beyond the map or a dropped id), with
// the sign taken from the entry, so that a dropped negative entry becomes
// -Id::max. Reads the map's table directly: a renumbering rewrites every
// entry of a relation.
class RenumberedId {
public:
    explicit RenumberedId(const CompressionData& map) noexcept
        : _map(&map), _table(map.table()),
          _last(static_cast<std::uint32_t>(std::min<std::size_t>(
              map.tableSize() == 0 ? 0 : map.tableSize() - 1, Id::max.getValue() - 1))) {}

    Id operator()(const Id& entry) const noexcept {
        const std::uint32_t raw = static_cast<std::uint32_t>(entry.getRaw());
        // The common case: a positive id inside the map, so valid.
        if (raw - 1u < _last) return positive(_table[raw]);
        const Id target = _map->getCompressedId(entry);
        return entry.getRaw() >= 0 ? positive(target) : negative(target);
    }

private:
    static Id positive(const Id& target) noexcept {
        const std::uint32_t bits = static_cast<std::uint32_t>(target.getRaw());
        return Id(static_cast<int32_t>(target.getRaw() >= 0 ? bits : 0u - bits));
    }
    static Id negative(const Id& target) noexcept {
        const std::uint32_t bits = static_cast<std::uint32_t>(target.getRaw());
        return Id(static_cast<int32_t>(target.getRaw() < 0 ? bits : 0u - bits));
    }

    const CompressionData* _map;
    const Id* _table;
    std::uint32_t _last; // entries 1 ... _last are read directly
};

template <class T> void Array2dContainer<T>::append(const Id& id, const Id& value) {
    // The growth stays when the append itself fails.
    storage().resizeNoShrink(id);
    const unsigned int r = id.getValue();
    if (_fixed) {
        if (!_storeBlanks)
            throw Vorn::Exception(
                "Array2dContainer::append called on fixed-width array with store blanks set "
                "to false");
        // The whole width is searched, whatever `blankTerminated` says.
        T* slot = fixedRow(*_fixed, r);
        const unsigned int w = fixedWidth(*_fixed);
        for (unsigned int k = 0; k < w; ++k) {
            if (!slot[k].isValid()) {
                slot[k] = value;
                return;
            }
        }
        throw Vorn::Exception(
            "Array2dContainer::append called on fixed-width array but no blanks found");
    }
    const unsigned int n = raggedRow(*_ragged, r).size();
    // May move the row; it keeps its entries when that fails.
    raggedResizeRow(*_ragged, r, n + 1);
    raggedRowData(*_ragged, r)[n] = value;
}

template <class T> void Array2dContainer<T>::remove(const Id& id, const Id& value) {
    const unsigned int r = id.getValue();
    if (_fixed) {
        if (!_storeBlanks)
            throw Vorn::Exception(
                "Array2dContainer::remove called on fixed-width array with store blanks set "
                "to false");
        // A row beyond the relation holds nothing to remove.
        if (r >= fixedRows(*_fixed)) return;
        T* slot = fixedRow(*_fixed, r);
        const unsigned int w = fixedWidth(*_fixed);
        for (unsigned int k = 0; k < w; ++k) {
            if (slot[k] == value) {
                for (unsigned int j = k + 1; j < w; ++j)
                    slot[j - 1] = slot[j];
                slot[w - 1] = T(Id::max);
                return;
            }
        }
        return;
    }
    if (r >= raggedRows(*_ragged)) return;
    const unsigned int n = raggedRow(*_ragged, r).size();
    T* slot = raggedRowData(*_ragged, r);
    for (unsigned int k = 0; k < n; ++k) {
        if (slot[k] == value) {
            for (unsigned int j = k + 1; j < n; ++j)
                slot[j - 1] = slot[j];
            // Shrinking keeps the row in place (an emptied row gives up its run).
            raggedResizeRow(*_ragged, r, n - 1);
            return;
        }
    }
}

template <class T> void Array2dContainer<T>::renumber(const CompressionData& map) {
    renumber(map, [](unsigned int, const ConstTopologyData&) { return 0u; });
}

template <class T>
template <class FirstEntry>
void Array2dContainer<T>::renumber(const CompressionData& map, FirstEntry firstEntry) {
    const RenumberedId renumbered(map);
    const unsigned int rows = rowCount();
    if (_ragged) {
        typename RaggedStorage::Array& array = _ragged->getArray();
        for (unsigned int r = Id::firstValid.getValue(); r < rows; ++r) {
            const unsigned int n = array.getRowSize(r);
            if (n == 0) continue;
            T* slot = array.getRowPointer(r);
            for (unsigned int k = firstEntry(r, ConstTopologyData(n, slot)); k < n; ++k)
                slot[k] = renumbered(slot[k]);
        }
        return;
    }
    for (unsigned int r = Id::firstValid.getValue(); r < rows; ++r) {
        // The length as read is taken before any slot is rewritten: a dropped
        // entry must not end a blank-terminated row early.
        const ConstTopologyData read = getRow(Id(static_cast<int32_t>(r)));
        const unsigned int n = read.size();
        if (n == 0) continue;
        T* slot = fixedRow(*_fixed, r);
        for (unsigned int k = firstEntry(r, read); k < n; ++k)
            slot[k] = renumbered(slot[k]);
    }
}

// The moves of one compress through a map, as the storages' compress in
// place makes them: in ascending order of the old rows, each old row i to its
// new row target(i) (0: it does not move: dropped, staying or beyond the
// map's bound), the last move to a row winning. Row t < rows() then holds old
// row from[t] of sources(), or, with from[t] = 0, keeps what it held.
class RowMoves {
public:
    explicit RowMoves(const CompressionData& map)
        : _map(&map), _last(map.getMaxUncompressedId().getValue()),
          _maxNew(map.getMaxCompressedId().getValue()) {
        // As the storages grow: Ids reach at most 0x7ffffffe.
        if (_maxNew >= 0x7fffffffu) throwBadAllocation();
    }

    // The row count after the compress: the map's largest new id + 1.
    unsigned int rows() const noexcept { return _maxNew + 1; }
    // The largest old row the map names.
    unsigned int last() const noexcept { return _last; }
    unsigned int target(unsigned int i) const noexcept {
        return detail::compressTarget(*_map, i, _maxNew);
    }

    // Where each row comes from, made on first use.
    struct Sources {
        std::vector<std::uint32_t> from;
        // (t, s): a move of old row s to row t that a later move overwrote.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> overwritten;
    };
    const Sources& sources() {
        if (!_sources) {
            std::unique_ptr<Sources> made(new Sources);
            made->from.assign(rows(), 0);
            for (unsigned int i = Id::firstValid.getValue(); i <= _last; ++i) {
                const unsigned int t = target(i);
                if (t == 0) continue;
                if (made->from[t] != 0) made->overwritten.emplace_back(t, made->from[t]);
                made->from[t] = i;
            }
            _sources = std::move(made);
        }
        return *_sources;
    }

private:
    const CompressionData* _map;
    unsigned int _last;
    unsigned int _maxNew;
    std::unique_ptr<Sources> _sources;
};

// Copies a short row entry by entry: rows are a few ids long, where a call
// of the library's memmove costs more than the copy.
template <class T> inline void copyRow(const T* from, unsigned int n, T* to) noexcept {
    for (unsigned int k = 0; k < n; ++k)
        to[k] = from[k];
}

template <class T>
typename Array2dContainer<T>::Compacted Array2dContainer<T>::compacted(RowMoves& moves) const {
    const unsigned int rows = moves.rows();
    Compacted result;
    if (_ragged) {
        // Moved where they go while the map is read in order, as long as no
        // two rows go to one row; otherwise gathered below.
        const typename RaggedStorage::Array& source = _ragged->getArray();
        result.ragged.reset(new RaggedStorage());
        if (result.ragged->getArray().scatterRows(
                source, rows, moves.last(), [&moves](unsigned int i) { return moves.target(i); }))
            return result;
    }

    // Far enough ahead to cover a miss to memory on each of the two loads
    // that find a row: its index entry, then its entries.
    constexpr unsigned int AHEAD = 16;
    const RowMoves::Sources& sources = moves.sources();
    const std::uint32_t* from = sources.from.data();
    // The row that row t of the result takes: its source, or its own.
    const auto sourceOf = [from](unsigned int t) { return from[t] != 0 ? from[t] : t; };
    if (_fixed) {
        const FixedStorage& source = *_fixed;
        const unsigned int w = fixedWidth(source);
        const unsigned int oldRows = fixedRows(source);
        result.fixed = makeFixed(w);
        // Fresh rows are blank, as the rows beyond a fixed storage are; the
        // blocks are those the storage's compress keeps.
        result.fixed->resize(Id(static_cast<int32_t>(rows - 1)));
        result.fixed->getArray().releaseSurplusBlocks();
        for (unsigned int t = 0; t < rows; ++t) {
            if (t + AHEAD < rows && sourceOf(t + AHEAD) < oldRows)
                VornPlatform::prefetch(fixedRow(source, sourceOf(t + AHEAD)));
            const unsigned int r = sourceOf(t);
            if (r < oldRows) copyRow(fixedRow(source, r), w, fixedRow(*result.fixed, t));
        }
        return result;
    }

    const typename RaggedStorage::Array& source = _ragged->getArray();
    const unsigned int oldRows = source.getNumRows();
    // A row left without entries stays never used only when it was never used
    // and no move wrote entries to it: the targets whose overwritten moves did.
    std::vector<std::uint32_t> filledBefore;
    for (const auto& move : sources.overwritten)
        if (source.getRowSize(move.second) != 0) filledBefore.push_back(move.first);
    std::sort(filledBefore.begin(), filledBefore.end());
    const auto neverUsed = [&](unsigned int t) {
        const bool wasNeverUsed = t >= oldRows || source.getEntry(t).offset == source.NO_ROW;
        if (from[t] == 0 || !wasNeverUsed) return wasNeverUsed;
        return !std::binary_search(filledBefore.begin(), filledBefore.end(), t);
    };
    result.ragged.reset(new RaggedStorage());
    result.ragged->getArray().gatherRows(source, rows, sourceOf, neverUsed);
    return result;
}

// Ragged relations print through the ragged array's printer, fixed ones
// through the fixed array's (every slot of every row).
template <class T>
std::ostream& operator<<(std::ostream& out, const Array2dContainer<T>& relation) {
    if (relation.ragged() != nullptr) return out << *relation.ragged();
    return out << *relation.fixed();
}

} // namespace VornCore

#endif
