#ifndef VORNCORE_PLATFORM_HOLEMANAGER_H
#define VORNCORE_PLATFORM_HOLEMANAGER_H

// Design of the free-space manager of one ragged array's pool (the array's
// layout: core/RaggedArray2d.h).
//
// What it holds. The free runs (holes) of the pool, each as an offset and a
// length, kept twice: by offset, to find the neighbours of a run, and by
// (length, offset), to find the smallest hole that holds a row.
//
// Invariants, kept by every operation:
//   - every hole lies inside one pool block of BLOCKSIZE elements, so no
//     hole is longer than a block;
//   - holes never overlap each other, and two holes in the same block never
//     touch: a hole given back is joined with the holes just before and just
//     after it in the same block; holes on either side of a block end stay
//     apart;
//   - a hole never overlaps a row's run: the array gives back only runs that
//     no row holds any more, and every run handed out leaves the holes.
// Never-used and emptied rows hold no run, so they play no part here.
//
// Handing out (getHole), in this order: the row's own run when it already
// holds the row; its run lengthened into the hole that follows it; its run
// joined with the hole before it (and the one after): the new run begins
// below the old one; the smallest hole that holds the row, the row's old run
// becoming a hole. A longer hole is cut: the rest stays a hole. The first two
// keep the row where it is; the last two move it (the caller copies it).
// Nothing is handed out for more than BLOCKSIZE elements, nor when no hole
// holds the row: the caller then appends a run to the pool.
//
// Memory. Recording a hole allocates. Every change inserts the new records
// before it erases the old ones, so a failed allocation leaves the holes as
// they were; only the old run of a moved row is given up silently when it
// cannot be recorded: it lies idle until the array defragments, which
// forgets every hole (clear).

#include "platform/Config.h"

#include <cstdint>
#include <map>
#include <set>
#include <utility>

namespace VornStorage {

// The free runs of a ragged array's pool, a blocked vector in blocks of
// BLOCKSIZE elements. Every run lies inside one block, and runs are never
// joined across a block boundary, so whatever getHole hands out can be
// addressed as one pointer and a count.
class VORNCORE_API HoleManager {
public:
    static constexpr std::uint32_t BLOCKSIZE = 16384;

    HoleManager();
    ~HoleManager();

    // Forgets every free run.
    void clear() noexcept;

    // The `capacity` elements from `offset` on are free; they lie inside one
    // block and belong to no row.
    void addHole(std::uint32_t offset, std::uint16_t capacity);

    // A run of at least `wanted` elements for a row whose run is `capacity`
    // elements at `offset` (capacity 0: no run). On success sets outOffset and
    // outCapacity: the run lies inside one block and is free or the row's own
    // run lengthened; when it overlaps the old run it begins at or below it,
    // and an old run left behind becomes free. On failure the outputs and the
    // old run are untouched.
    bool getHole(std::uint32_t offset, std::uint16_t capacity, std::uint16_t wanted,
                 std::uint32_t& outOffset, std::uint16_t& outCapacity);

    // The free runs, by offset.
    const std::map<std::uint32_t, std::uint16_t>& holes() const noexcept { return _byOffset; }

private:
    using ByOffset = std::map<std::uint32_t, std::uint16_t>;

    void insert(std::uint32_t offset, std::uint32_t length);
    void erase(ByOffset::iterator it) noexcept;
    // The free run that begins at `end`, when it lies in the block of `offset`.
    ByOffset::iterator following(std::uint32_t offset, std::uint32_t end);
    // The free run that ends at `offset`, when it lies in the same block.
    ByOffset::iterator preceding(std::uint32_t offset);

    ByOffset _byOffset;
    std::set<std::pair<std::uint16_t, std::uint32_t>> _bySize; // (length, offset)
};

} // namespace VornStorage

#endif
