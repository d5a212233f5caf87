#ifndef VORNCORE_TOPOLOGY_ARRAY2DCONTAINEREDIT_H
#define VORNCORE_TOPOLOGY_ARRAY2DCONTAINEREDIT_H

// The editing members of Array2dContainer: appending to a row, removing from
// it, renumbering every stored id, and the relation's text form. Included by
// topology/Array2dContainer.h.

#include "core/CompressionData.h"
#include "core/Id.h"
#include "platform/Exception.h"
#include "topology/Array2dContainer.h"

#include <cstdint>
#include <ostream>

namespace VornCore {

// The id that replaces `entry` after a renumbering: the new id of its
// magnitude (Id::max for a blank, an id beyond the map or a dropped id), with
// the sign taken from the entry, so that a dropped negative entry becomes
// -Id::max.
inline Id renumberedId(const Id& entry, const CompressionData& map) noexcept {
    const Id target = map.getCompressedId(entry);
    if ((entry.getRaw() >= 0) == (target.getRaw() >= 0)) return target;
    return Id(static_cast<int32_t>(0u - static_cast<uint32_t>(target.getRaw())));
}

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
    const unsigned int rows = rowCount();
    for (unsigned int r = Id::firstValid.getValue(); r < rows; ++r) {
        const Id row(static_cast<int32_t>(r));
        // The length as read is taken before any slot is rewritten: a dropped
        // entry must not end a blank-terminated row early.
        const ConstTopologyData read = getRow(row);
        const unsigned int n = read.size();
        if (n == 0) continue;
        T* slot = _fixed ? fixedRow(*_fixed, r) : raggedRowData(*_ragged, r);
        for (unsigned int k = firstEntry(r, read); k < n; ++k)
            slot[k] = renumberedId(slot[k], map);
    }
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
