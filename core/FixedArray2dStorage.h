#ifndef VORNCORE_CORE_FIXEDARRAY2DSTORAGE_H
#define VORNCORE_CORE_FIXEDARRAY2DSTORAGE_H

#include "core/CompressMoves.h"
#include "core/CompressionData.h"
#include "core/Exception.h"
#include "core/FixedArray2d.h"
#include "core/Id.h"
#include "core/StandardLimits.h"
#include "core/Storage.h"
#include "platform/Config.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

namespace VornCore {

// A fixed-width array as a storage: row r belongs to the entity of magnitude
// r. Ids are not tested for validity; their magnitude is used.
template <class T> class VORNCORE_API FixedArray2dStorage : public Storage {
public:
    explicit FixedArray2dStorage(unsigned int width) : _array(width) {}
    FixedArray2dStorage(const FixedArray2dStorage&) = delete;
    FixedArray2dStorage& operator=(const FixedArray2dStorage&) = delete;

    void resizeNoShrink(const Id& id) override {
        const unsigned int row = id.getValue();
        if (row < _array._numRows) return;
        _array.grow(std::uint64_t(row) + 1);
        _array._numRows = row + 1;
    }

    // Shrinking frees no block; the rows cut off become blank.
    void resize(const Id& id) override {
        const std::uint64_t rows = std::uint64_t(id.getValue()) + 1;
        _array.grow(rows);
        _array.setNumRows(static_cast<unsigned int>(rows));
    }

    void erase(const Id& id) override {
        const unsigned int row = id.getValue();
        if (row < _array._numRows) _array.blankRows(row, row + 1);
    }

    // Moves rows in place in ascending order; a copy of the old rows is taken
    // only when some row moves to a higher number. Row 0 and rows that no move
    // reaches keep what they held. The copy is taken before growing, and the
    // blocks a failed growth added go again, so running out of memory leaves
    // the storage as it was.
    void compress(CompressionData& map) override {
        const unsigned int maxOld = map.getMaxUncompressedId().getValue();
        const unsigned int last = _array._numRows == 0 ? 0 : _array._numRows - 1;
        if (maxOld > last) throw Exception("Trying to compress incomplete FixedArray2dStorage");
        const unsigned int maxNew = map.getMaxCompressedId().getValue();
        // Ids reach at most 0x7ffffffe: anything more could only exhaust memory.
        if (maxNew >= 0x7fffffffu) throwBadAllocation();
        const std::uint64_t newRows = std::uint64_t(maxNew) + 1;

        const unsigned int width = _array._width;
        std::vector<T> old;
        const bool upward = detail::compressMovesUpward(map, maxOld, maxNew);
        if (upward) {
            old.resize(std::size_t(maxOld) * width);
            for (unsigned int i = 1; i <= maxOld; ++i)
                std::copy_n(_array.getRowPointer(i), width,
                            old.data() + std::size_t(i - 1) * width);
        }
        const std::size_t blocks = _array._blocks.size();
        try {
            _array.grow(newRows);
        } catch (...) {
            _array.releaseBlocksFrom(blocks);
            throw;
        }
        for (unsigned int i = 1; i <= maxOld; ++i) {
            const unsigned int target = detail::compressTarget(map, i, maxNew);
            if (target == 0) continue;
            const T* source =
                upward ? old.data() + std::size_t(i - 1) * width : _array.getRowPointer(i);
            std::copy_n(source, width, _array.getRowPointer(target));
        }

        const unsigned int oldRows = _array._numRows;
        _array._numRows = static_cast<unsigned int>(newRows);
        const std::uint64_t kept =
            FixedArray2d<T>::blocksFor(newRows, _array._rowsPerBlock) * _array._rowsPerBlock;
        _array.blankRows(_array._numRows,
                         static_cast<unsigned int>(std::min<std::uint64_t>(oldRows, kept)));
        _array.releaseSurplusBlocks();
    }

    void clear() override { _array.clear(); }

    bool empty() const override { return _array._numRows == 0; }

    FixedArray2d<T>& getArray() noexcept { return _array; }
    const FixedArray2d<T>& getArray() const noexcept { return _array; }

private:
    FixedArray2d<T> _array;
};

template <class T>
std::ostream& operator<<(std::ostream& os, const FixedArray2dStorage<T>& storage) {
    return os << storage.getArray();
}

} // namespace VornCore

#endif
