#ifndef VORNCORE_CORE_FIXEDARRAY2D_H
#define VORNCORE_CORE_FIXEDARRAY2D_H

#include "core/RaggedArray2d.h"
#include "core/StandardLimits.h"
#include "platform/Config.h"
#include "platform/Exception.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

namespace VornCore {

template <class T> class FixedArray2dStorage;

// Numbered rows of one fixed width, back to back in blocks that hold whole
// rows and never move, so every row is one contiguous run that can be lent
// out as a pointer. New slots hold T() (Id::max, a blank, for Id).
template <class T> class VORNCORE_API FixedArray2d {
public:
    static constexpr unsigned int STANDARD_BLOCK_LENGTH = 9960;

    struct Block {
        explicit Block(unsigned int length) : data(new T[length]()) {}
        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;
        ~Block() { delete[] data; }
        T* data;
    };

    // A view of one row.
    class Row {
    public:
        Row(unsigned int size, T* data) noexcept : _size(size), _data(data) {}
        unsigned int size() const noexcept { return _size; }
        T* data() const noexcept { return _data; }
        T& operator[](unsigned int i) const noexcept {
            VORNCORE_ASSERT(i < _size, "index beyond the row");
            return _data[i];
        }

    private:
        unsigned int _size;
        T* _data;
    };

    // A width of 0 would divide by zero, and a block holds no row wider than
    // its standard length.
    explicit FixedArray2d(unsigned int width)
        : _blockLength(rowsPerBlockFor(width) * width), _rowsPerBlock(rowsPerBlockFor(width)),
          _customBlockLength(_blockLength != STANDARD_BLOCK_LENGTH), _width(width) {}
    FixedArray2d(const FixedArray2d&) = delete;
    FixedArray2d& operator=(const FixedArray2d&) = delete;
    ~FixedArray2d() { clear(); }

    // Row `row` must lie below the row count (unchecked, a debug check only).
    void setRow(unsigned int row, const std::vector<T>& source) {
        VORNCORE_ASSERT(row < _numRows, "row beyond the row count");
        if (source.size() != _width) throwSizeMismatch();
        std::copy(source.begin(), source.end(), getRowPointer(row));
    }
    void setRow(unsigned int row, const Row& source) {
        VORNCORE_ASSERT(row < _numRows, "row beyond the row count");
        if (source.size() != _width) throwSizeMismatch();
        std::copy_n(source.data(), _width, getRowPointer(row));
    }
    void setRow(unsigned int row, const typename VornStorage::RaggedArray2d<T>::Row& source) {
        VORNCORE_ASSERT(row < _numRows, "row beyond the row count");
        if (source.size() != _width) throwSizeMismatch();
        std::copy_n(source.data(), _width, getRowPointer(row));
    }

    // Releases every block; the width and block geometry stay.
    void clear() noexcept {
        for (Block* block : _blocks)
            delete block;
        std::vector<Block*>().swap(_blocks);
        _numRows = 0;
        _rowCapacity = 0;
    }

    // Row r begins at element r * width; a block holds whole rows, so the row
    // never crosses one. The standard length divides by a constant. Unchecked
    // (a debug check only): r must lie in the blocks (below the row capacity;
    // rows past the row count are blank).
    T* getRowPointer(unsigned int r) noexcept {
        VORNCORE_ASSERT(r < _rowCapacity, "row beyond the array's blocks");
        const std::uint64_t e = std::uint64_t(r) * _width;
        const std::uint64_t length = _customBlockLength ? _blockLength : STANDARD_BLOCK_LENGTH;
        const std::uint64_t block =
            _customBlockLength ? e / _blockLength : e / STANDARD_BLOCK_LENGTH;
        return _blocks[block]->data + (e - block * length);
    }
    const T* getRowPointer(unsigned int r) const noexcept {
        return const_cast<FixedArray2d*>(this)->getRowPointer(r);
    }
    // Unchecked (a debug check only): r must be below the row count.
    Row getRow(unsigned int r) noexcept {
        VORNCORE_ASSERT(r < _numRows, "row beyond the row count");
        return Row(_width, getRowPointer(r));
    }

    unsigned int getWidth() const noexcept { return _width; }
    unsigned int getNumRows() const noexcept { return _numRows; }
    unsigned int getRowCapacity() const noexcept { return _rowCapacity; }
    unsigned int getRowsPerBlock() const noexcept { return _rowsPerBlock; }
    unsigned int getBlockLength() const noexcept { return _blockLength; }
    bool hasCustomBlockLength() const noexcept { return _customBlockLength; }
    std::size_t getNumBlocks() const noexcept { return _blocks.size(); }
    const Block* getBlock(std::size_t k) const noexcept {
        VORNCORE_ASSERT(k < _blocks.size(), "block beyond the blocks");
        return _blocks[k];
    }

    // Releases the blocks that rows past the row count do not need, as the
    // trimming of a compress does: the row capacity may then equal the row
    // count.
    void releaseSurplusBlocks() noexcept {
        releaseBlocksFrom(static_cast<std::size_t>(blocksFor(_numRows, _rowsPerBlock)));
    }

private:
    friend class FixedArray2dStorage<T>;

    static unsigned int rowsPerBlockFor(unsigned int width) {
        if (width == 0 || width > STANDARD_BLOCK_LENGTH)
            throw Vorn::Exception("FixedArray2d::FixedArray2d:  width must lie between 1 and 9960");
        return STANDARD_BLOCK_LENGTH / width;
    }

    [[noreturn]] static void throwSizeMismatch() {
        throw Vorn::Exception("FixedArray2d::setRow: row size does not match");
    }

    static std::uint64_t blocksFor(std::uint64_t rows, unsigned int rowsPerBlock) noexcept {
        return (rows + rowsPerBlock - 1) / rowsPerBlock;
    }

    // Makes room for `rows` rows; afterwards the capacity is above `rows`.
    // Blocks are appended one at a time, so those made before an allocation
    // failure stay counted.
    void grow(std::uint64_t rows) {
        // Ids reach at most 0x7ffffffe: anything more could only exhaust memory.
        if (rows > 0x7fffffffu) throwBadAllocation();
        const std::int64_t deficit = std::int64_t(rows) - std::int64_t(_rowCapacity) + 1;
        if (deficit <= 0) return;
        const std::size_t blocks =
            _blocks.size() + blocksFor(std::uint64_t(deficit), _rowsPerBlock);
        if (blocks > _blocks.capacity()) _blocks.reserve(std::max(blocks, 2 * _blocks.capacity()));
        while (_blocks.size() < blocks) {
            std::unique_ptr<Block> block(new Block(_blockLength));
            _blocks.push_back(block.release());
            _rowCapacity += _rowsPerBlock;
        }
    }

    // Rows past the row count stay blank, so rows that come back into use hold
    // only blanks.
    void blankRows(unsigned int from, unsigned int to) noexcept {
        for (unsigned int r = from; r < to; ++r)
            std::fill_n(getRowPointer(r), _width, T());
    }

    void setNumRows(unsigned int rows) noexcept {
        if (rows < _numRows) blankRows(rows, _numRows);
        _numRows = rows;
    }

    // Releases every block from position keep on.
    void releaseBlocksFrom(std::size_t keep) noexcept {
        while (_blocks.size() > keep) {
            delete _blocks.back();
            _blocks.pop_back();
        }
        _rowCapacity = static_cast<unsigned int>(_blocks.size() * _rowsPerBlock);
    }

    std::vector<Block*> _blocks;
    unsigned int _blockLength;
    unsigned int _rowsPerBlock;
    bool _customBlockLength;
    unsigned int _width;
    unsigned int _numRows = 0;
    unsigned int _rowCapacity = 0;
};

// Rows 1 to the last as "r: a,b,c", one line each.
template <class T> std::ostream& operator<<(std::ostream& os, const FixedArray2d<T>& array) {
    const unsigned int width = array.getWidth();
    for (unsigned int r = 1; r < array.getNumRows(); ++r) {
        os << r << ": ";
        const T* row = array.getRowPointer(r);
        for (unsigned int k = 0; k < width; ++k) {
            if (k > 0) os << ',';
            os << row[k];
        }
        os << std::endl;
    }
    return os;
}

} // namespace VornCore

#endif
