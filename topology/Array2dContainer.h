#ifndef VORNCORE_TOPOLOGY_ARRAY2DCONTAINER_H
#define VORNCORE_TOPOLOGY_ARRAY2DCONTAINER_H

#include "core/CompressionData.h"
#include "platform/Config.h"
#include "core/FixedArray2dStorage.h"
#include "core/Id.h"
#include "core/RaggedArray2dStorage.h"
#include "core/Storage.h"
#include "platform/Exception.h"
#include "topology/ConstTopologyData.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

namespace VornCore {

class RowMoves;

// One adjacency relation: a row of Ids per entity, indexed by the magnitude
// of the entity's Id, kept fixed-width or ragged and converted between the
// two without losing rows. Row 0 exists in the storage but is never used.
//
// A blank is any invalid Id (raw 0, or a magnitude of Id::max or more). With
// `storeBlanks` short rows are padded with blanks in the fixed form; with
// `blankTerminated` a fixed row is read up to its first blank.
template <class T> class VORNCORE_API Array2dContainer {
public:
    using FixedStorage = FixedArray2dStorage<T>;
    using RaggedStorage = RaggedArray2dStorage<T>;

    static constexpr int32_t FIXED_MODE = 0;
    static constexpr int32_t RAGGED_MODE = 1;
    static constexpr unsigned int MAX_FIXED_WIDTH = 9960;

    // Mode 0: fixed rows of `width` slots (1 to 9960); mode 1: ragged rows,
    // the width unused. Any other mode builds ragged rows, so that the
    // container always holds a storage.
    Array2dContainer(int mode, int width) {
        if (mode == FIXED_MODE) {
            _fixed = makeFixed(static_cast<unsigned int>(width));
            _mode = FIXED_MODE;
        } else {
            _ragged.reset(new RaggedStorage());
            _mode = RAGGED_MODE;
        }
    }
    // Rows are held through owning pointers: copying is explicit (assign).
    Array2dContainer(const Array2dContainer&) = delete;
    Array2dContainer& operator=(const Array2dContainer&) = delete;
    ~Array2dContainer() {
        _fixed.reset();
        _ragged.reset();
    }

    int32_t mode() const noexcept { return _mode; }
    bool isFixed() const noexcept { return _mode == FIXED_MODE; }
    // The fixed width; 0 while ragged.
    unsigned int width() const noexcept { return _fixed ? fixedWidth(*_fixed) : 0; }
    bool storeBlanks() const noexcept { return _storeBlanks; }
    bool blankTerminated() const noexcept { return _blankTerminated; }
    void setStoreBlanks(bool value) noexcept { _storeBlanks = value; }
    void setBlankTerminated(bool value) noexcept { _blankTerminated = value; }

    // The storage in use, for the operations every storage has.
    Storage& storage() noexcept {
        if (_fixed) return *_fixed;
        return *_ragged;
    }
    const Storage& storage() const noexcept {
        if (_fixed) return *_fixed;
        return *_ragged;
    }
    FixedStorage* fixed() noexcept { return _fixed.get(); }
    const FixedStorage* fixed() const noexcept { return _fixed.get(); }
    RaggedStorage* ragged() noexcept { return _ragged.get(); }
    const RaggedStorage* ragged() const noexcept { return _ragged.get(); }

    // Rows in the storage, row 0 included.
    unsigned int rowCount() const noexcept {
        return _fixed ? fixedRows(*_fixed) : raggedRows(*_ragged);
    }

    // The last index: row count - 1, or Id::min without rows.
    Id lastIndex() const noexcept {
        const unsigned int n = rowCount();
        return n == 0 ? Id::min : Id(static_cast<int32_t>(n - 1));
    }

    // A valid id inside the storage whose row may be read: every fixed row,
    // a ragged row only when it is not empty.
    bool rowExists(const Id& id) const noexcept {
        if (!id.isValid()) return false;
        const unsigned int r = id.getValue();
        if (_fixed) return r < fixedRows(*_fixed);
        return r < raggedRows(*_ragged) && raggedRow(*_ragged, r).size() != 0;
    }

    // Row |id| as read: ragged as stored (no first Id when empty); fixed the
    // whole width, or with `blankTerminated` the slots before the first
    // blank. The row must lie below the row count (unchecked, a debug check
    // only).
    ConstTopologyData getRow(const Id& id) const noexcept {
        const unsigned int r = id.getValue();
        VORNCORE_ASSERT(r < rowCount(), "row beyond the relation");
        if (!_fixed) return raggedRow(*_ragged, r);
        const unsigned int w = fixedWidth(*_fixed);
        const T* first = fixedRow(*_fixed, r);
        if (!_blankTerminated) return ConstTopologyData(w, first);
        unsigned int n = 0;
        while (n < w && first[n].isValid())
            ++n;
        return ConstTopologyData(n, first);
    }

    // Makes the relation fixed with `width` slots per row. A width outside
    // 1..9960 is refused before anything changes. Every ragged row is tested
    // before the relation switches, so a failure leaves it as it was.
    void setFixed(unsigned int width) {
        if (_fixed) {
            if (fixedWidth(*_fixed) == width) return;
            if (!_fixed->empty())
                throw Vorn::Exception("ArrayContainer::setFixed: changing width of non-empty "
                                      "fixed-width arrays not supported");
            _fixed = makeFixed(width);
            return;
        }
        std::unique_ptr<FixedStorage> target = makeFixed(width);
        if (!_ragged->empty()) {
            const RaggedStorage& source = *_ragged;
            const unsigned int last = raggedRows(source) - 1;
            for (unsigned int r = 1; r <= last; ++r) {
                const unsigned int n = raggedRow(source, r).size();
                if (_storeBlanks && n > width)
                    throw Vorn::Exception("ArrayContainer::setFixed: ragged array has row too "
                                          "wide for conversion");
                if (!_storeBlanks && n != width)
                    throw Vorn::Exception("FixedArray2d::setRow: row size does not match");
            }
            target->resize(Id(static_cast<int32_t>(last)));
            for (unsigned int r = 1; r <= last; ++r) {
                const ConstTopologyData row = raggedRow(source, r);
                T* slot = fixedRow(*target, r);
                std::copy(row.begin(), row.end(), slot);
                std::fill(slot + row.size(), slot + width, T(Id::max));
            }
        }
        _fixed = std::move(target);
        _ragged.reset();
        _mode = FIXED_MODE;
    }

    // Makes the relation ragged. With `storeBlanks` trailing blanks are
    // dropped (inner blanks stay), so a row of blanks becomes empty.
    void setRagged() {
        if (!_fixed) return;
        std::unique_ptr<RaggedStorage> target(new RaggedStorage());
        if (!_fixed->empty()) {
            const FixedStorage& source = *_fixed;
            const unsigned int w = fixedWidth(source);
            const unsigned int last = fixedRows(source) - 1;
            target->resize(Id(static_cast<int32_t>(last)));
            for (unsigned int r = 1; r <= last; ++r) {
                const T* slot = fixedRow(source, r);
                unsigned int n = w;
                if (_storeBlanks)
                    while (n > 0 && !slot[n - 1].isValid())
                        --n;
                if (n == 0) continue;
                raggedResizeRow(*target, r, n);
                std::copy(slot, slot + n, raggedRowData(*target, r));
            }
        }
        _ragged = std::move(target);
        _fixed.reset();
        _mode = RAGGED_MODE;
    }

    // Replaces this relation by a copy of `other`: form, width, flags and
    // every row. Built aside first, so a failure leaves this one unchanged.
    void assign(const Array2dContainer& other) {
        if (&other == this) return;
        std::unique_ptr<FixedStorage> fixedCopy;
        std::unique_ptr<RaggedStorage> raggedCopy;
        if (other._fixed) {
            const FixedStorage& source = *other._fixed;
            const unsigned int w = fixedWidth(source);
            fixedCopy = makeFixed(w);
            const unsigned int rows = fixedRows(source);
            if (rows != 0) {
                fixedCopy->resize(Id(static_cast<int32_t>(rows - 1)));
                for (unsigned int r = 0; r < rows; ++r) {
                    const T* from = fixedRow(source, r);
                    std::copy(from, from + w, fixedRow(*fixedCopy, r));
                }
            }
        } else {
            const RaggedStorage& source = *other._ragged;
            raggedCopy.reset(new RaggedStorage());
            const unsigned int rows = raggedRows(source);
            if (rows != 0) {
                raggedCopy->resize(Id(static_cast<int32_t>(rows - 1)));
                for (unsigned int r = 0; r < rows; ++r) {
                    const ConstTopologyData row = raggedRow(source, r);
                    if (row.empty()) continue;
                    raggedResizeRow(*raggedCopy, r, row.size());
                    std::copy(row.begin(), row.end(), raggedRowData(*raggedCopy, r));
                }
            }
        }
        _fixed = std::move(fixedCopy);
        _ragged = std::move(raggedCopy);
        _mode = other._mode;
        _storeBlanks = other._storeBlanks;
        _blankTerminated = other._blankTerminated;
    }

    void swap(Array2dContainer& other) noexcept {
        std::swap(_mode, other._mode);
        _fixed.swap(other._fixed);
        _ragged.swap(other._ragged);
        std::swap(_storeBlanks, other._storeBlanks);
        std::swap(_blankTerminated, other._blankTerminated);
    }

    // Writes row |id|, which must lie below the row count (unchecked, a debug
    // check only): a fixed row needs exactly the width, a ragged row takes
    // `n` Ids as they are.
    void setRow(const Id& id, unsigned int n, const int32_t* raw) {
        const unsigned int r = id.getValue();
        VORNCORE_ASSERT(r < rowCount(), "row beyond the relation");
        if (_fixed) {
            if (n != fixedWidth(*_fixed))
                throw Vorn::Exception("FixedArray2d::setRow: row size does not match");
            T* slot = fixedRow(*_fixed, r);
            for (unsigned int i = 0; i < n; ++i)
                slot[i] = T(raw[i]);
            return;
        }
        raggedResizeRow(*_ragged, r, n);
        if (n == 0) return;
        T* slot = raggedRowData(*_ragged, r);
        for (unsigned int i = 0; i < n; ++i)
            slot[i] = T(raw[i]);
    }

    // Editing (topology/Array2dContainerEdit.h). append grows the relation to
    // cover row |id| and stores the value at the row's first blank (fixed) or
    // at its end (ragged); remove takes out the first entry of the value's
    // magnitude and leaves a row beyond the relation alone; renumber rewrites
    // every entry as read through the map, and the second form leaves the
    // first firstEntry(row, read) entries of each row alone.
    void append(const Id& id, const Id& value);
    void remove(const Id& id, const Id& value);
    void renumber(const CompressionData& map);
    template <class FirstEntry> void renumber(const CompressionData& map, FirstEntry firstEntry);

    // A compaction built aside (topology/Array2dContainerEdit.h): compacted
    // makes, in the relation's form, exactly the rows that its storage's
    // compress through the map of `moves` leaves, without changing the
    // relation; adopt then puts them in place and cannot fail.
    struct Compacted {
        std::unique_ptr<FixedStorage> fixed;
        std::unique_ptr<RaggedStorage> ragged;
    };
    Compacted compacted(RowMoves& moves) const;
    void adopt(Compacted& rows) noexcept {
        if (rows.fixed) _fixed.swap(rows.fixed);
        if (rows.ragged) _ragged.swap(rows.ragged);
    }

private:
    // Storage access: the one place that knows the storages' own interface.
    static std::unique_ptr<FixedStorage> makeFixed(unsigned int width) {
        return std::unique_ptr<FixedStorage>(new FixedStorage(width));
    }
    static unsigned int fixedWidth(const FixedStorage& s) noexcept {
        return s.getArray().getWidth();
    }
    static unsigned int fixedRows(const FixedStorage& s) noexcept {
        return s.getArray().getNumRows();
    }
    static const T* fixedRow(const FixedStorage& s, unsigned int r) noexcept {
        return s.getArray().getRowPointer(r);
    }
    static T* fixedRow(FixedStorage& s, unsigned int r) noexcept {
        return s.getArray().getRowPointer(r);
    }
    static unsigned int raggedRows(const RaggedStorage& s) noexcept {
        return s.getArray().getNumRows();
    }
    static ConstTopologyData raggedRow(const RaggedStorage& s, unsigned int r) noexcept {
        const unsigned int n = s.getArray().getRowSize(r);
        return ConstTopologyData(n, n == 0 ? nullptr : s.getArray().getRowPointer(r));
    }
    static T* raggedRowData(RaggedStorage& s, unsigned int r) noexcept {
        return s.getArray().getRowPointer(r);
    }
    static void raggedResizeRow(RaggedStorage& s, unsigned int r, unsigned int n) {
        s.getArray().resizeRow(r, n);
    }

    int32_t _mode = RAGGED_MODE;
    std::unique_ptr<FixedStorage> _fixed;
    std::unique_ptr<RaggedStorage> _ragged;
    bool _storeBlanks = true;
    bool _blankTerminated = false;
};

} // namespace VornCore

#include "topology/Array2dContainerEdit.h"

#endif
