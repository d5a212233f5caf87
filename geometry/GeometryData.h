#ifndef VORNCORE_GEOMETRY_GEOMETRYDATA_H
#define VORNCORE_GEOMETRY_GEOMETRYDATA_H

#include "core/BlockedVectorStorage.h"
#include "core/CompressionData.h"
#include "core/Id.h"
#include "geometry/Vector.h"
#include "platform/Config.h"

#include <iosfwd>

namespace VornCore {

// The coordinates of one mesh's vertices: the point of vertex `id` is entry
// |id| of a blocked storage (the sign never matters).
//
// - Points live in blocks of 16384 that are allocated whole, zero-filled and
//   never moved: a reference from operator[], getPoint or at stays valid
//   across setPoint and resize, and dies with clear, compress (its slot may
//   then hold another vertex's point) and destruction.
// - Entry 0 exists once a block does but belongs to no vertex: setPoint and
//   at refuse id 0 and the dump skips it.
// - A point inside an allocated block that was never written reads (0, 0, 0),
//   also one below the size that a shrinking resize or compress left behind
//   and growth uncovered again.
// - Not copyable: the blocks have one owner.
class VORNCORE_API GeometryData {
public:
    using Points = BlockedVectorStorage<Vector<3, double>, 14>;

    GeometryData() = default;
    GeometryData(const GeometryData&) = delete;
    GeometryData& operator=(const GeometryData&) = delete;

    // Unchecked: |id| must lie inside an allocated block. The geometry reads
    // its inner loops through these.
    const Vector<3, double>& operator[](const Id& id) const noexcept { return _points[id]; }
    Vector<3, double>& operator[](const Id& id) noexcept { return _points[id]; }
    const Vector<3, double>& getPoint(const Id& id) const noexcept { return _points[id]; }

    // Checked: InvalidIndex(id) unless the id is valid and |id| is not above
    // the last index (so an empty object refuses every id).
    const Vector<3, double>& at(const Id& id) const { return _points.at(id); }
    Vector<3, double>& at(const Id& id) { return _points.at(id); }

    // Stores the point at |id|, growing first to cover it; never shrinks.
    // InvalidIndex(id) for an invalid id, std::bad_alloc when a block cannot
    // be had: the size is then unchanged and the point not stored.
    void setPoint(const Id& id, const Vector<3, double>& point) { _points.set(id, point); }

    // The size becomes |id| + 1; lowering it keeps the blocks and their
    // points. InvalidIndex(id) for an invalid id.
    void resize(const Id& id) { _points.resize(id); }

    // Releases every block.
    void clear() { _points.clear(); }

    // Moves every point from its old vertex id to its new one. Exception
    // "Trying to compress incomplete BlockedVectorStorage" when the map's
    // largest old id lies beyond the last index; nothing changes then.
    void compress(const CompressionData& map) { _points.compress(map); }

    // Read-only view of the storage: its size, capacity and blocks.
    const Points& getPoints() const noexcept { return _points; }

private:
    Points _points;
};

// One line per entry from 1 up to the last index, set or not:
// "i: (x y z)" with the stream's own settings for the doubles, each ended by
// std::endl. No heading; nothing for fewer than two entries.
VORNCORE_API std::ostream& operator<<(std::ostream& os, const GeometryData& geometry);

} // namespace VornCore

#endif
