#ifndef VORNCORE_CORE_BLOCKEDVECTOR_H
#define VORNCORE_CORE_BLOCKEDVECTOR_H

#include "platform/Config.h"
#include "core/StandardLimits.h"
#include "platform/Exception.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace VornStorage {

// A growable array in blocks of 2^LOG2BLOCK elements that are allocated whole
// and never move: growing appends blocks, so element pointers stay valid until
// the block is released. Element i lies in block i >> LOG2BLOCK.
template <class T, unsigned int LOG2BLOCK> class VORNCORE_API BlockedVector {
public:
    static constexpr unsigned int BLOCKSIZE = 1u << LOG2BLOCK;
    static constexpr unsigned int MASK = BLOCKSIZE - 1;
    // Sizes and offsets are 32-bit: the capacity never passes 0xffffffff.
    static constexpr std::size_t MAX_BLOCKS = 0xffffffffu / BLOCKSIZE;

    BlockedVector() noexcept = default;
    BlockedVector(const BlockedVector&) = delete;
    BlockedVector& operator=(const BlockedVector&) = delete;
    virtual ~BlockedVector() { clear(); }

    void clear() noexcept {
        for (T* block : _blocks)
            delete[] block;
        std::vector<T*>().swap(_blocks);
        _size = 0;
        _capacity = 0;
    }

    // Unchecked (a debug check only): i must lie in the blocks, below the
    // capacity. Elements from the size on keep their values.
    T& operator[](unsigned int i) noexcept {
        VORNCORE_ASSERT(i < _capacity, "element beyond the blocks");
        return _blocks[i >> LOG2BLOCK][i & MASK];
    }
    const T& operator[](unsigned int i) const noexcept {
        VORNCORE_ASSERT(i < _capacity, "element beyond the blocks");
        return _blocks[i >> LOG2BLOCK][i & MASK];
    }

    // Blocks covering n elements, never less than one.
    static std::size_t needed(unsigned int n) noexcept {
        return n <= BLOCKSIZE ? 1 : (std::size_t(n - 1) >> LOG2BLOCK) + 1;
    }

    // Shrinking keeps every block and value; growing again shows them.
    void resize(unsigned int n) {
        if (n >= _capacity) growTo(needed(n));
        _size = n;
    }

    // As resize, then the elements from the old size up to n - 1 become fill.
    void resize(unsigned int n, const T& fill) {
        if (n >= _capacity) growTo(needed(n));
        for (unsigned int i = _size; i < n; ++i)
            (*this)[i] = fill;
        _size = n;
    }

    // Reserves n consecutive elements inside one block and returns the index of
    // the first. The run goes behind the last element when it fits strictly
    // inside the block that holds the current size; otherwise it starts the
    // next block, which is appended when there is none.
    unsigned int addContiguousBlockToEnd(const unsigned int& n) {
        if (n > BLOCKSIZE)
            throw Vorn::Exception("BlockedVector::addContiguousBlockToEnd:  Block requested is "
                                  "larger than BLOCKSIZE -- cannot satisfy request");
        if (_size < _capacity) {
            // After a shrinking resize the size may lie before the last block.
            const std::uint64_t blockEnd = (std::uint64_t(_size >> LOG2BLOCK) + 1) << LOG2BLOCK;
            if (blockEnd > std::uint64_t(_size) + n) {
                const unsigned int first = _size;
                _size += n;
                return first;
            }
            if (blockEnd < _capacity) {
                const unsigned int first = static_cast<unsigned int>(blockEnd);
                _size = first + n;
                return first;
            }
        }
        const unsigned int first = _capacity;
        growTo(_blocks.size() + 1);
        _size = first + n;
        return first;
    }

    unsigned int size() const noexcept { return _size; }
    unsigned int capacity() const noexcept { return _capacity; }
    std::size_t numBlocks() const noexcept { return _blocks.size(); }
    T* block(std::size_t k) const noexcept {
        VORNCORE_ASSERT(k < _blocks.size(), "block beyond the blocks");
        return _blocks[k];
    }

    // Releases every block from position keep on (the trimming of a compress).
    void releaseBlocksFrom(std::size_t keep) noexcept {
        while (_blocks.size() > keep) {
            delete[] _blocks.back();
            _blocks.pop_back();
        }
        _capacity = static_cast<unsigned int>(_blocks.size() * BLOCKSIZE);
        if (_size > _capacity) _size = _capacity;
    }

private:
    // Appends blocks one at a time: blocks added before an allocation failure
    // stay, and the capacity always counts them.
    void growTo(std::size_t blocks) {
        if (blocks <= _blocks.size()) return;
        if (blocks > MAX_BLOCKS) VornCore::throwBadAllocation();
        if (blocks > _blocks.capacity())
            _blocks.reserve(blocks > 2 * _blocks.capacity() ? blocks : 2 * _blocks.capacity());
        while (_blocks.size() < blocks) {
            std::unique_ptr<T[]> block(new T[BLOCKSIZE]());
            _blocks.push_back(block.release());
            _capacity += BLOCKSIZE;
        }
    }

    std::vector<T*> _blocks;
    unsigned int _size = 0;
    unsigned int _capacity = 0;
};

} // namespace VornStorage

#endif
