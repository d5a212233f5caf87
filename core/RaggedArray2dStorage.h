#ifndef VORNCORE_CORE_RAGGEDARRAY2DSTORAGE_H
#define VORNCORE_CORE_RAGGEDARRAY2DSTORAGE_H

#include "core/CompressMoves.h"
#include "core/CompressionData.h"
#include "core/Exception.h"
#include "core/Id.h"
#include "core/RaggedArray2d.h"
#include "core/StandardLimits.h"
#include "core/Storage.h"
#include "platform/Config.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

namespace VornCore {

// A ragged array as a storage: row r belongs to the entity of magnitude r.
// Ids are not tested for validity; their magnitude is used. Holes is the
// free-space manager (declared with its default in core/RaggedArray2d.h).
template <class T, class Holes> class VORNCORE_API RaggedArray2dStorage : public Storage {
public:
    using Array = VornStorage::RaggedArray2d<T, Holes>;

    RaggedArray2dStorage() = default;
    RaggedArray2dStorage(const RaggedArray2dStorage&) = delete;
    RaggedArray2dStorage& operator=(const RaggedArray2dStorage&) = delete;

    // New rows are never-used rows.
    void resizeNoShrink(const Id& id) override {
        const unsigned int row = id.getValue();
        if (row < _array._rows.size()) return;
        growIndex(std::uint64_t(row) + 1);
    }

    // Rows cut off are forgotten; their runs lie idle until the next defragment.
    void resize(const Id& id) override {
        const std::uint64_t rows = std::uint64_t(id.getValue()) + 1;
        if (rows > _array._rows.size()) {
            growIndex(rows);
        } else {
            _array._rows.resize(static_cast<unsigned int>(rows));
        }
    }

    void erase(const Id& id) override {
        const unsigned int row = id.getValue();
        if (row < _array._rows.size()) _array.resizeRow(row, 0);
    }

    // Renumbers the rows straight into a new pool, packed in row order with
    // every capacity equal to its size: the layout a defragment leaves once
    // the rows have moved. Row 0 and rows that no move reaches keep what they
    // held, rows above the map's largest new id are cut, and a never-used
    // row stays never-used unless a non-empty row moves in. Nothing changes
    // until the new pool and index entries are complete, so running out of
    // memory leaves the storage as it was, its row count included.
    void compress(CompressionData& map) override {
        using Entry = typename Array::OffsetAndSize;
        const unsigned int rowCount = _array._rows.size();
        const unsigned int maxOld = map.getMaxUncompressedId().getValue();
        const unsigned int last = rowCount == 0 ? 0 : rowCount - 1;
        if (maxOld > last) throw Exception("Trying to compress incomplete RaggedArray2dStorage");
        const unsigned int maxNew = map.getMaxCompressedId().getValue();
        // Ids reach at most 0x7ffffffe: anything more could only exhaust memory.
        if (maxNew >= 0x7fffffffu) throwBadAllocation();
        const unsigned int newRows = maxNew + 1;

        // Where each new row comes from, as {source row, size}; NO_ROW for a
        // row that stays never-used. Later moves onto one row win, as they
        // would moving in place.
        std::vector<Entry> plan(newRows, noRow());
        for (unsigned int r = 0; r < newRows && r < rowCount; ++r) {
            const Entry& e = _array._rows[r];
            if (e.offset != Array::NO_ROW) plan[r] = Entry{r, e.size, 0};
        }
        for (unsigned int i = Id::firstValid.getValue(); i <= maxOld; ++i) {
            const unsigned int target = detail::compressTarget(map, i, maxNew);
            if (target == 0) continue;
            const std::uint16_t size = _array._rows[i].size;
            if (size == 0 && plan[target].offset == Array::NO_ROW) continue;
            plan[target] = Entry{i, size, 0};
        }

        std::unique_ptr<typename Array::Pool> pool(new typename Array::Pool);
        for (Entry& e : plan) {
            if (e.offset == Array::NO_ROW) continue;
            const T* from = _array.getRowPointer(e.offset);
            const std::uint32_t offset = pool->addContiguousBlockToEnd(e.size);
            if (e.size > 0) std::copy_n(from, e.size, &(*pool)[offset]);
            e = Entry{offset, e.size, e.size};
        }

        // The index grows last; the blocks it added go again when it fails.
        const std::size_t indexBlocks = _array._rows.numBlocks();
        try {
            _array._rows.resize(newRows);
        } catch (...) {
            _array._rows.releaseBlocksFrom(indexBlocks);
            throw;
        }
        for (unsigned int r = 0; r < newRows; ++r)
            _array._rows[r] = plan[r];
        _array._data.swap(pool);
        _array._holes.clear();
    }

    void clear() override { _array.clear(); }

    bool empty() const override { return _array._rows.size() == 0; }

    Array& getArray() noexcept { return _array; }
    const Array& getArray() const noexcept { return _array; }

private:
    static constexpr typename Array::OffsetAndSize noRow() noexcept {
        return typename Array::OffsetAndSize{Array::NO_ROW, 0, 0};
    }

    void growIndex(std::uint64_t rows) {
        // Ids reach at most 0x7ffffffe: anything more could only exhaust memory.
        if (rows > 0x7fffffffu) throwBadAllocation();
        _array._rows.resize(static_cast<unsigned int>(rows), noRow());
    }

    Array _array;
};

template <class T, class Holes>
std::ostream& operator<<(std::ostream& os, const RaggedArray2dStorage<T, Holes>& storage) {
    return os << storage.getArray();
}

} // namespace VornCore

#endif
