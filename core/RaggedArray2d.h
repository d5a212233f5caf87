#ifndef VORNCORE_CORE_RAGGEDARRAY2D_H
#define VORNCORE_CORE_RAGGEDARRAY2D_H

// Design of the ragged array: numbered rows of their own lengths in one pool.
//
// Layout. The pool is a blocked vector of T in blocks of 16384 elements that
// never move; the row index is a blocked vector of {offset, size, capacity},
// one entry per row. Growing either appends blocks, so a pointer into a row
// stays valid while the row keeps its run, until defragment or clear.
//
// Runs. A row with entries owns one run: `capacity` consecutive pool elements
// from `offset`, all inside one pool block (the pool hands out no run across
// a block end, and the free-space manager never joins runs across one), of
// which the first `size` hold the row, 1 <= size <= capacity <= 16384. That is
// why a row can be lent out as a pointer and a count. Two rows never share a
// run, and a run never overlaps a hole.
//
// Rows without entries have no run and size 0 and capacity 0, in two kinds:
//   never used  {NO_ROW, 0, 0}: made by growing the index; defragment skips it;
//   emptied     {offset, 0, 0}: resized to 0 (offset 0; its run became a
//               hole) or left so by defragment (offset: where the pool ended
//               then; it is never read).
// Both read as empty and take a new run when they grow.
//
// Holes. The free-space manager (platform/HoleManager.h) records the runs
// that rows gave up: the whole run of a row resized to 0, and the old run of
// a row that moved. A row shrinks inside its run and keeps its capacity. It
// grows inside its run while it fits, else into the hole that follows it:
// both keep it in place. Else it moves, its entries copied: into the hole
// before it joined with its own run (the copy runs in ascending order, so the
// overlap is safe), else into the smallest hole that holds it, else to a new
// run at the end of the pool.
//
// Idle space. Pool elements that belong to neither a row nor a hole: the end
// of a block that a run did not fit in, the runs of rows cut off when the
// index shrinks, and runs lost to a failed allocation (an old run the manager
// could not record, a run appended for a move that then failed). defragment
// reclaims it all: it rebuilds the pool with the rows packed in row order,
// each with capacity = size, never-used rows staying never used, and forgets
// every hole. The compactions built aside (gatherRows, scatterRows) lay a new
// array out in that same packed form.

#include "core/BlockedVector.h"
#include "platform/Config.h"
#include "platform/Exception.h"
#include "platform/HoleManager.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

namespace VornCore {
template <class T, class Holes = VornStorage::HoleManager> class RaggedArray2dStorage;
}

namespace VornStorage {

// Numbered rows of their own lengths in one shared pool. Each row occupies
// one run of consecutive pool elements inside a single pool block, so it can
// be lent out as a pointer and a count. Runs given up by rows go to the
// free-space manager, which may hand them out again.
template <class T, class Holes = HoleManager> class VORNCORE_API RaggedArray2d {
public:
    static constexpr std::uint32_t NO_ROW = 0xffffffffu;
    static constexpr unsigned int MAX_ROW_SIZE = 65535;

    // One entry of the row index. A row that never had a run is
    // {NO_ROW, 0, 0}; an emptied row is {0, 0, 0}.
    struct OffsetAndSize {
        std::uint32_t offset;
        std::uint16_t size;
        std::uint16_t capacity;
    };

    using Pool = BlockedVector<T, 14>;

    // A handle on one row; resizing through it reads size and place again.
    class Row {
    public:
        Row(RaggedArray2d& array, unsigned int row) noexcept : _array(&array), _row(row) {
            reread();
        }
        unsigned int size() const noexcept { return _size; }
        T* data() const noexcept { return _data; }
        T& operator[](unsigned int i) const noexcept {
            VORNCORE_ASSERT(i < _size, "index beyond the row");
            return _data[i];
        }
        unsigned int getRowNumber() const noexcept { return _row; }
        void resize(unsigned int newSize) {
            _array->resizeRow(_row, newSize);
            reread();
        }

    private:
        void reread() noexcept {
            _size = _array->_rows[_row].size;
            _data = _array->getRowPointer(_row);
        }

        RaggedArray2d* _array;
        std::uint32_t _row;
        std::uint16_t _size = 0;
        T* _data = nullptr;
    };

    RaggedArray2d() : _data(new Pool) {}
    RaggedArray2d(const RaggedArray2d&) = delete;
    RaggedArray2d& operator=(const RaggedArray2d&) = delete;
    ~RaggedArray2d() { _data.reset(); }

    // Gives row `row` (below the row count) `newSize` elements. The row stays
    // in its run while it fits and moves when it outgrows it; the elements
    // from the old size on are left for the caller to write.
    void resizeRow(const unsigned int& row, const unsigned int& newSize) {
        VORNCORE_ASSERT(row < _rows.size(), "row beyond the row count");
        OffsetAndSize& e = _rows[row];
        if (newSize == e.size) return;
        if (newSize > MAX_ROW_SIZE)
            throw Vorn::Exception("RaggedArray2d<T>::resizeRow:  Maximum row width exceeded");
        if (newSize == 0) {
            _holes.addHole(e.offset, e.capacity);
            e = OffsetAndSize{0, 0, 0};
            return;
        }
        if (newSize <= e.capacity) {
            e.size = static_cast<std::uint16_t>(newSize);
            return;
        }
        std::uint32_t outOffset = NO_ROW;
        std::uint16_t outCapacity = 0;
        _holes.getHole(e.offset, e.capacity, static_cast<std::uint16_t>(newSize), outOffset,
                       outCapacity);
        OffsetAndSize moved;
        if (outOffset != NO_ROW) {
            moved = OffsetAndSize{outOffset, static_cast<std::uint16_t>(newSize), outCapacity};
        } else {
            // Appending first: a refused run changes neither the row nor the holes.
            const std::uint32_t appended = _data->addContiguousBlockToEnd(newSize);
            if (e.capacity > 0) _holes.addHole(e.offset, e.capacity);
            moved = OffsetAndSize{appended, static_cast<std::uint16_t>(newSize),
                                  static_cast<std::uint16_t>(newSize)};
        }
        if (moved.offset != e.offset && e.offset != NO_ROW && e.size > 0) {
            // Ascending, so a new run that begins below an overlapping old one is safe.
            const T* from = &(*_data)[e.offset];
            T* to = &(*_data)[moved.offset];
            for (unsigned int k = 0; k < e.size; ++k)
                to[k] = from[k];
        }
        e = moved;
    }

    // Rebuilds the pool with the rows packed in row order, each with a
    // capacity equal to its size. The new pool is built aside: when memory
    // runs out every row keeps its old entry and the old pool.
    void defragment() {
        _holes.clear();
        std::unique_ptr<Pool> pool(new Pool);
        const unsigned int rows = _rows.size();
        std::vector<std::uint32_t> offsets(rows, NO_ROW);
        for (unsigned int r = 0; r < rows; ++r) {
            const OffsetAndSize& e = _rows[r];
            if (e.offset == NO_ROW) continue;
            offsets[r] = pool->addContiguousBlockToEnd(e.size);
            if (e.size == 0) continue;
            const T* from = &(*_data)[e.offset];
            T* to = &(*pool)[offsets[r]];
            for (unsigned int k = 0; k < e.size; ++k)
                to[k] = from[k];
        }
        for (unsigned int r = 0; r < rows; ++r) {
            OffsetAndSize& e = _rows[r];
            if (e.offset == NO_ROW) continue;
            e.offset = offsets[r];
            e.capacity = e.size;
        }
        _data.swap(pool);
    }

    // Fills an array without rows with `rows` rows gathered from `source`,
    // packed in row order as defragment lays rows out: row t takes a copy of
    // the entries of source row pick(t), none when that lies beyond the
    // source. A row left without entries is never used when neverUsed(t)
    // says so and emptied otherwise. For compactions built aside: a failure
    // leaves this array usable with some rows not yet filled.
    template <class Pick, class NeverUsed>
    void gatherRows(const RaggedArray2d& source, unsigned int rows, Pick pick,
                    NeverUsed neverUsed) {
        VORNCORE_ASSERT(_rows.size() == 0 && _data->size() == 0, "gathering into rows");
        // Far enough ahead to cover a miss to memory on each of the two
        // loads that find a row: its index entry, then its entries.
        constexpr unsigned int AHEAD = 16;
        const unsigned int sourceRows = source._rows.size();
        _rows.resize(rows);
        for (unsigned int t = 0; t < rows; ++t) {
            if (t + AHEAD < rows) {
                const unsigned int ahead = pick(t + AHEAD);
                if (ahead < sourceRows) VornPlatform::prefetch(&source._rows[ahead]);
            }
            if (t + AHEAD / 2 < rows) {
                const unsigned int ahead = pick(t + AHEAD / 2);
                if (ahead < sourceRows) {
                    const OffsetAndSize& e = source._rows[ahead];
                    if (e.size > 0) VornPlatform::prefetch(&(*source._data)[e.offset]);
                }
            }
            const unsigned int r = pick(t);
            const std::uint16_t size = r < sourceRows ? source._rows[r].size : 0;
            OffsetAndSize& entry = _rows[t];
            if (size == 0 && neverUsed(t)) {
                entry = OffsetAndSize{NO_ROW, 0, 0};
                continue;
            }
            const std::uint32_t offset = _data->addContiguousBlockToEnd(size);
            entry = OffsetAndSize{offset, size, size};
            if (size > 0)
                copyEntries(&(*source._data)[source._rows[r].offset], size, &(*_data)[offset]);
        }
    }

    // Fills an array without rows with `rows` rows that take the source's
    // rows through moves, packed in row order as defragment lays rows out:
    // source row i (1 ... last) moves to row target(i), or does not move when
    // that is 0. A row that no move reaches takes a copy of its own source
    // row (never used beyond the source). A row reached by a move without
    // entries is never used when it was so in the source and emptied
    // otherwise. When two source rows move to one row it returns false and
    // adds no row. For compactions built aside: a failure leaves this array
    // usable with some rows not yet filled.
    template <class Target>
    bool scatterRows(const RaggedArray2d& source, unsigned int rows, unsigned int last,
                     Target target) {
        VORNCORE_ASSERT(_rows.size() == 0 && _data->size() == 0, "scattering into rows");
        VORNCORE_ASSERT(last < source._rows.size(), "moves from beyond the source");
        const unsigned int sourceRows = source._rows.size();
        const Pool& from = *source._data;
        // The size the move to each row brings, with a mark that one does.
        constexpr std::uint16_t REACHED = 0x8000;
        std::vector<std::uint16_t> arriving(rows, 0);
        for (unsigned int i = 1; i <= last; ++i) {
            const unsigned int t = target(i);
            if (t == 0) continue;
            if (arriving[t] & REACHED) return false;
            arriving[t] = static_cast<std::uint16_t>(REACHED | source._rows[i].size);
        }
        // Every row takes its place in row order; the rows no move reaches
        // are copied on the way.
        _rows.resize(rows);
        for (unsigned int t = 0; t < rows; ++t) {
            const bool reached = (arriving[t] & REACHED) != 0;
            const OffsetAndSize own =
                t < sourceRows ? source._rows[t] : OffsetAndSize{NO_ROW, 0, 0};
            const std::uint16_t size = reached ? arriving[t] & ~REACHED : own.size;
            if (size == 0 && own.offset == NO_ROW) {
                _rows[t] = OffsetAndSize{NO_ROW, 0, 0};
                continue;
            }
            const std::uint32_t offset = _data->addContiguousBlockToEnd(size);
            _rows[t] = OffsetAndSize{offset, size, size};
            if (!reached && size > 0) copyEntries(&from[own.offset], size, &(*_data)[offset]);
        }
        // The moves, in source order: the new place of each row is fetched
        // far enough ahead to cover a miss to memory.
        constexpr unsigned int AHEAD = 16;
        for (unsigned int i = 1; i <= last; ++i) {
            if (i + AHEAD <= last) {
                const unsigned int ahead = target(i + AHEAD);
                if (ahead != 0) VornPlatform::prefetch(&_rows[ahead]);
                const OffsetAndSize& e = source._rows[i + AHEAD];
                if (e.size > 0) VornPlatform::prefetch(&from[e.offset]);
            }
            const unsigned int t = target(i);
            if (t == 0) continue;
            const OffsetAndSize& e = source._rows[i];
            if (e.size > 0) copyEntries(&from[e.offset], e.size, &(*_data)[_rows[t].offset]);
        }
        return true;
    }

    // No rows, an empty pool, no holes.
    void clear() noexcept {
        _data->clear();
        _rows.clear();
        _holes.clear();
    }

    // Row access is unchecked (a debug check only): r must be below the row
    // count.
    unsigned int getNumRows() const noexcept { return _rows.size(); }
    const OffsetAndSize& getEntry(unsigned int r) const noexcept {
        VORNCORE_ASSERT(r < _rows.size(), "row beyond the row count");
        return _rows[r];
    }
    unsigned int getRowSize(unsigned int r) const noexcept {
        VORNCORE_ASSERT(r < _rows.size(), "row beyond the row count");
        return _rows[r].size;
    }
    // The row's first element, or null for an empty row.
    T* getRowPointer(unsigned int r) noexcept {
        VORNCORE_ASSERT(r < _rows.size(), "row beyond the row count");
        const OffsetAndSize& e = _rows[r];
        return e.size > 0 ? &(*_data)[e.offset] : nullptr;
    }
    const T* getRowPointer(unsigned int r) const noexcept {
        VORNCORE_ASSERT(r < _rows.size(), "row beyond the row count");
        const OffsetAndSize& e = _rows[r];
        return e.size > 0 ? &(*_data)[e.offset] : nullptr;
    }
    Row getRow(unsigned int r) noexcept {
        VORNCORE_ASSERT(r < _rows.size(), "row beyond the row count");
        return Row(*this, r);
    }
    const Pool& getPool() const noexcept { return *_data; }

private:
    friend class VornCore::RaggedArray2dStorage<T, Holes>;

    // Rows are a few entries long: four at a time, then one by one, is
    // cheaper than a call of the library's memmove.
    static void copyEntries(const T* from, unsigned int n, T* to) noexcept {
        unsigned int k = 0;
        for (; k + 4 <= n; k += 4)
            std::memcpy(static_cast<void*>(to + k), from + k, 4 * sizeof(T));
        for (; k < n; ++k)
            to[k] = from[k];
    }

    std::unique_ptr<Pool> _data;
    BlockedVector<OffsetAndSize, 14> _rows;
    Holes _holes;
};

// Rows 1 to the last as "r: a,b,c", one line each; an empty row as "r: ".
template <class T, class Holes>
std::ostream& operator<<(std::ostream& os, const RaggedArray2d<T, Holes>& array) {
    for (unsigned int r = 1; r < array.getNumRows(); ++r) {
        os << r << ": ";
        const T* row = array.getRowPointer(r);
        const unsigned int size = array.getRowSize(r);
        for (unsigned int k = 0; k < size; ++k) {
            if (k > 0) os << ',';
            os << row[k];
        }
        os << std::endl;
    }
    return os;
}

} // namespace VornStorage

#endif
