#ifndef VORNCORE_PLATFORM_HOLEMANAGER_H
#define VORNCORE_PLATFORM_HOLEMANAGER_H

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
