#ifndef VORNCORE_CONTAINER_SUBSET_H
#define VORNCORE_CONTAINER_SUBSET_H

// A set of entity ids of one kind, by magnitude: an id and its negation are
// one element. Two representations, switchable at run time:
// - SET (the mode value 1): a chained hash set. Each element keeps the sign
//   it was first added with. Iteration runs bucket by bucket, each chain
//   from its head; a new element goes to the head of its chain and the table
//   grows before every insertion, so the order depends on the history.
// - any other mode value (VECTOR): a bit vector indexed by magnitude; the
//   sign is not kept and iteration runs in ascending magnitude.
// The representation not in use is empty (the hash set keeps its buckets).
//
// Caches: the element count is exact after every operation; the smallest
// and the largest element are exact or unset (Id::max, Id::min), and both
// are exact in VECTOR mode whenever the set is not empty. A cached extreme
// is the element as it was added, sign included. The const queries fill
// them, so one set is used by one thread at a time, reading included.
//
// No operation checks that an id is valid: 0 and magnitudes of Id::max or
// more are stored like any other, but such an element ends every walk of
// the set (SubsetIterator). Scans over the representation itself (count,
// extremes, conversion between modes) see every element.

#include "container/BitVector.h"
#include "core/Id.h"
#include "core/PoolHashTable.h"
#include "platform/Config.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

namespace VornCore {

class CompressionData;
class ConstTopologyData;
class TopologyDataPointer;
class SubsetIterator;

// The end of every walk of a Subset; a SubsetIterator compares equal to it
// once it is done.
class VORNCORE_API SubsetEndIterator {};

class VORNCORE_API Subset {
public:
    // Only the value 1 means SET; every other value behaves as VECTOR.
    enum Mode : int32_t { SET = 1, VECTOR = 2 };

    using HashSet =
        PoolHashTable<Id, Id, Id::HashFcn, Identity<Id>, Id::EqualKey, std::allocator<Id>>;

    // The mode is stored unchecked; the hash set begins with 193 buckets.
    explicit Subset(Mode mode = SET);
    // The hash set is sized for the source's count, so the copy's walk may
    // differ from the source's.
    Subset(const Subset& other);
    // Keeps this set's bucket count unless the insertions grow it, and
    // inserts other's elements in other's walk order. Built aside first, so
    // a failure leaves this set unchanged.
    Subset& operator=(const Subset& other);
    ~Subset();

    // Exchanges contents as the pooled table's swap does (by copies, each
    // set keeping its bucket count unless it grows). Built aside first.
    void swap(Subset& other);

    Mode getMode() const noexcept { return _mode; }
    // "Set" for the value 1, "Vector" for every other value.
    static const char* modeToChar(Mode mode) noexcept;
    // Converts between the representations. Between two values other than
    // 1 only the value is stored. To VECTOR a non-empty set gets |max| + 1
    // bits. A failure leaves the set as it was.
    void setMode(Mode mode);

    // VECTOR mode: grows the bits to |id| + 1 when they are fewer.
    void resize(const Id& id);

    // True when the element is new. VECTOR growth is all or nothing.
    bool add(const Id& id);
    // Adds other's elements in other's walk order.
    void add(const Subset& other);

    bool remove(const Id& id);
    // Removing a set from itself empties it and yields true. Otherwise the
    // smaller set is walked (this one only when strictly smaller). True when
    // at least one element went.
    bool remove(const Subset& other);
    bool remove(const std::vector<Id>& ids);
    bool remove(const TopologyDataPointer& row);
    bool remove(const ConstTopologyData& row);

    // Keeps the elements that other contains; the mode stays.
    void intersect(const Subset& other);

    // No elements; the hash set keeps its buckets and the bits their count.
    void clear() noexcept;
    // No elements and no bits; the hash set keeps its buckets.
    void clearAll() noexcept;

    bool contains(const Id& id) const noexcept;
    bool empty() const noexcept;
    unsigned getNumElements() const noexcept;
    // Id::max for an empty set.
    Id getMinId() const noexcept;
    // Id::min for an empty set.
    Id getMaxId() const noexcept;

    // The walk: SubsetIterator it = s.begin(); it != s.end(); ++it.
    Subset* begin() noexcept { return this; }
    const Subset* begin() const noexcept { return this; }
    SubsetEndIterator end() const noexcept { return SubsetEndIterator(); }

    // Numbers the elements 1..n in walk order into `map` (|max| + 1
    // entries) and becomes the dense set {1..n} with n + 1 bits; a SET
    // master becomes VECTOR. When the walk ends early at an invalid element,
    // `map` is emptied and VornCore::Exception is thrown, the set unchanged.
    void compressMaster(CompressionData& map);
    // Renumbers through `map`, dropping ids without a valid new id (in
    // VECTOR mode also new ids beyond the map's largest new id). The mode
    // stays; the hash set begins again with 193 buckets. Built aside first.
    void compressSlave(const CompressionData& map);

    // Inspection of the representation.
    uint32_t bucketCount() const noexcept { return _set.bucketCount(); }
    const BitVector& bits() const noexcept { return _bits; }

private:
    friend class SubsetIterator;

    void noteAdded(const Id& id) noexcept;
    void resetCaches() const noexcept;

    Mode _mode;
    mutable Id _minId;
    mutable Id _maxId;
    mutable uint32_t _numElements;
    HashSet _set;
    BitVector _bits;
};

// The elements in walk order, separated by ",", nothing else.
VORNCORE_API std::ostream& operator<<(std::ostream& os, const Subset& s);

} // namespace VornCore

#endif
