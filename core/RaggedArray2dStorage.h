#ifndef VORNCORE_CORE_RAGGEDARRAY2DSTORAGE_H
#define VORNCORE_CORE_RAGGEDARRAY2DSTORAGE_H

#include "core/CompressMoves.h"
#include "core/CompressionData.h"
#include "core/Exception.h"
#include "platform/Config.h"
#include "core/Id.h"
#include "core/RaggedArray2d.h"
#include "core/StandardLimits.h"
#include "core/Storage.h"

#include <cstddef>
#include <cstdint>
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

    // Moves rows in ascending order, reading from a copy of the old rows only
    // when some row moves to a higher number, cuts the rows above the map's
    // largest new id and packs the pool. Row 0 and rows that no move reaches
    // keep what they held.
    void compress(CompressionData& map) override {
        const unsigned int rowCount = _array._rows.size();
        const unsigned int maxOld = map.getMaxUncompressedId().getValue();
        const unsigned int last = rowCount == 0 ? 0 : rowCount - 1;
        if (maxOld > last) throw Exception("Trying to compress incomplete RaggedArray2dStorage");
        const unsigned int maxNew = map.getMaxCompressedId().getValue();
        const std::uint64_t newRows = std::uint64_t(maxNew) + 1;
        if (newRows > rowCount) growIndex(newRows);

        const bool upward = detail::compressMovesUpward(map, maxOld, maxNew);
        std::vector<std::size_t> starts;
        std::vector<T> old;
        if (upward) {
            starts.resize(std::size_t(maxOld) + 2);
            std::size_t total = 0;
            for (unsigned int i = 1; i <= maxOld; ++i)
                total += _array._rows[i].size;
            old.reserve(total);
            for (unsigned int i = 1; i <= maxOld; ++i) {
                starts[i] = old.size();
                const T* row = _array.getRowPointer(i);
                old.insert(old.end(), row, row + _array._rows[i].size);
            }
            starts[std::size_t(maxOld) + 1] = old.size();
        }
        for (unsigned int i = 1; i <= maxOld; ++i) {
            const unsigned int target = detail::compressTarget(map, i, maxNew);
            if (target == 0) continue;
            const T* source = upward ? old.data() + starts[i] : _array.getRowPointer(i);
            const unsigned int size = upward ? static_cast<unsigned int>(starts[i + 1] - starts[i])
                                             : _array._rows[i].size;
            _array.resizeRow(target, size);
            T* destination = _array.getRowPointer(target);
            for (unsigned int k = 0; k < size; ++k)
                destination[k] = source[k];
        }
        _array._rows.resize(static_cast<unsigned int>(newRows));
        _array.defragment();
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
