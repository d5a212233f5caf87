#ifndef VORNCORE_INTERFACE_MAPS_DUPTOORIGMAP_H
#define VORNCORE_INTERFACE_MAPS_DUPTOORIGMAP_H

#include "core/Id.h"
#include "core/PoolAllocator.h"
#include "core/PoolHashTable.h"
#include "interface_maps/InterfaceMaps.h"
#include "platform/Config.h"
#include "platform/MemoryPool.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <utility>
#include <vector>

namespace VornCore {

class TransformTable;

namespace DupToOrigDetail {

// The ids met by one resolution once it outgrows a linear search: open
// addressing, each slot stamped with the resolution that filled it, so that
// starting a new one costs nothing.
class IdSet {
public:
    void reset() noexcept;
    // False when id is in the set already.
    bool insert(uint32_t id);

private:
    struct Slot {
        uint32_t id;
        uint32_t stamp;
    };
    void grow();

    std::vector<Slot> _slots;
    std::size_t _count = 0;
    uint32_t _stamp = 0;
};

} // namespace DupToOrigDetail

// The pairing of duplicate entities of one kind (0 vertex, 1 edge, 2 face)
// with their originals, each pair under a transform index of the shared
// TransformTable. Ids are entity numbers (magnitudes of Ids).
//
// Entries. A pair dup -> orig under transform t is the duplicate entry
// {dup, orig, t, false} filed under dup and, in a bidirectional map, the
// reverse entry {orig, dup, -t, true} filed under orig. t says where the
// duplicate lies: dup = at(t) applied to orig. The entries live in a pooled
// multimap keyed by the id, hash = the id, whose order is part of the
// contract: the entries of one id are adjacent (a new one goes directly behind
// the first), and a growth of the table keeps them together but may reverse
// them. The first entry of an id is the first one its chain shows: the id is a
// duplicate when it is a duplicate entry, an original when it is a reverse
// entry; the entries of an id are that run; the partner of an entry is the
// entry of the same pair under the other id.
//
// Kinds. The face map is one to one: an id has at most one entry. The edge and
// vertex maps are many to one and keep stars: each group is one original with
// its duplicates; a pair that would make a chain merges the groups and roots
// them at their smallest id.
//
// Resolution walks the group of an id breadth first over entries of both
// directions, giving each member the transform of the first chain that reaches
// it relative to the id (composites made in the transform table), and leaves
// the group in ascending id in resolved(). It is the only work that reaches
// the transform table; one map, and the maps sharing its pools and table, are
// used by one thread at a time, queries included.
//
// Errors are Vorn::Exception with the message "InterfaceMaps::", the function,
// "<", the kind word, ">:", the line and ":" unless it is 0, a blank and the
// text; conflicts read "adding dup->orig, reason" and the entry in conflict in
// duplicate-to-original order. Every failed call leaves the map usable: checks
// come before changes, a resolution always ends with its queue empty, and a
// failed merge takes its new pair out again.
//
// The map section of the interface map file: "N kind", then one line "dup
// orig t" per duplicate entry in table order, N being the number of those
// lines (the dump form: every entry, "N kind dump"). Numbers are written in
// decimal whatever the stream's flags.
class VORNCORE_API DupToOrigMap {
public:
    struct Entry {
        uint32_t key;
        uint32_t value;
        int16_t transform;
        bool reverse;
    };
    struct EntryKey {
        const uint32_t& operator()(const Entry& e) const noexcept { return e.key; }
    };
    struct KeyHash {
        int operator()(uint32_t key) const noexcept { return static_cast<int>(key); }
    };
    using Table = PoolHashTable<Entry, uint32_t, KeyHash, EntryKey, std::equal_to<uint32_t>,
                                PoolAllocator<Entry>, true>;
    using const_iterator = Table::const_iterator;
    using Range = std::pair<const_iterator, const_iterator>;

    // One member of a resolved group and its transform relative to the id the
    // resolution began with.
    struct ResolvedId {
        uint32_t id;
        int16_t transform;
    };

    // The kind words, indexed by the kind.
    static const char* const kindNames[3];

    // An empty map of 193 buckets on `pools`; neither the pools nor the
    // transform table are owned, and both outlive the map.
    DupToOrigMap(VornMemory::MemoryPoolManager& pools, bool bidirectional, int32_t dim,
                 TransformTable* transforms);
    ~DupToOrigMap();
    DupToOrigMap(const DupToOrigMap&) = delete;
    DupToOrigMap& operator=(const DupToOrigMap&) = delete;

    // Insertion.

    // Stores the pair without looking at what the map holds (a present pair is
    // stored again); false, storing nothing, when key == value. Refuses a
    // transform of magnitude above 127 before anything else; a non-zero one
    // sets hasPeriodic() and then needs a bidirectional map.
    bool insert(uint32_t key, uint32_t value, int32_t transform);
    // The checked insertion: invalid ids (0, 0x7fffffff and above) and dup ==
    // orig are refused; the face map then returns 0 for a present pair (the
    // transform not compared) or 1, the others mapDupToOrig's answer.
    int32_t addDuplicate(uint32_t dup, uint32_t orig, int32_t transform);
    // Many to one: 0 present pair (transform not compared), 1 stored, 2 the
    // groups of dup and orig merged and rooted at their smallest id.
    int32_t mapDupToOrig(uint32_t dup, uint32_t orig, int32_t transform);
    // The partner of an entry (the entry under the other id with this one's
    // ids, the other direction and the negated transform), or the end.
    const_iterator findPartner(const_iterator entry) const;
    // Adds every duplicate entry of rhs, in its order, through addDuplicate; a
    // conflict stops it with the earlier ones kept.
    void append(const DupToOrigMap& rhs);
    // A copy of rhs's entries (in its order) and flags; the kind, table,
    // pools and resolution state stay. Built aside: a failure changes nothing.
    void assign(const DupToOrigMap& rhs);
    // Exchanges entries and flags with a map of the same kind on the same
    // pools; kinds, tables and resolution states stay. Constant time.
    void swapContents(DupToOrigMap& other) noexcept;
    [[noreturn]] void throwError(const char* function, const char* message, int32_t line) const;
    // `entry` is the end when no entry is shown, `reason` may be null.
    [[noreturn]] void throwInsertConflict(const char* function, uint32_t dup, uint32_t orig,
                                          const_iterator entry, const char* reason,
                                          int32_t line) const;

    // Resolution.

    // Fills resolved() with the group of id and returns its smallest id, over
    // the in-place members only (transform 0) when excludePeriodic.
    uint32_t resolve(uint32_t id, bool excludePeriodic);
    // With resolveChains on a periodic id: its smallest in-place equivalent,
    // fallback when that is id itself; otherwise the original of a duplicate,
    // fallback for anything else.
    Id getOriginal(uint32_t id, Id fallback, bool resolveChains);
    // Whether id, its original or one of the original's duplicates carries a
    // non-zero transform; nothing is resolved.
    bool isPeriodic(uint32_t id) const;
    bool isOriginal(uint32_t id, bool resolveChains);
    // The transform of a duplicate's entry, else 0.
    int32_t getTransform(uint32_t id) const;
    // Face map: the partner of id and its transform (id and 0 without one).
    uint32_t getEquivalentId(uint32_t id, int32_t* transform) const;
    // The smallest other member of id's group whose transform has the
    // magnitude of `transform`; id when there is none.
    uint32_t getEquivalentId(uint32_t id, int32_t transform);
    // The entries naming the duplicates of id's original.
    Range getDuplicates(uint32_t id) const;
    // Calls visitor.visit once per other member of the group of the visitor's
    // id, in ascending id, with {member, the visitor's id, transform}. The
    // walk goes over a copy of the group, so visit may resolve, visit or
    // change this map.
    void visitEquivalentIds(InterfaceMaps::DupOrigVisitor& visitor);
    // id's entry of transform 0 (its first entry while no pair is periodic).
    const_iterator findEntry(uint32_t id) const;
    // Writes every group of this map into target as duplicate entries
    // pointing at the group's smallest id, without reverse entries or checks.
    void copyResolved(DupToOrigMap& target);

    // Removal, replacement and direction.

    void removeDuplicate(uint32_t id);
    // An entry and its partner; nothing for the end.
    void erasePair(const_iterator position);
    // The run of entries from `position` and the partner of each.
    void eraseOriginal(const_iterator position);
    void removeOriginal(uint32_t id);
    // id out of its group; the whole group when id is its smallest member.
    void eraseId(uint32_t id);
    // newId in the place of oldId. The checks run before any change.
    void replaceId(uint32_t oldId, uint32_t newId);
    // Adds the reverse entry of every duplicate entry (the flag must be set
    // already). On a failure the map is left without reverse entries.
    void makeBidirectional();
    void makeUnidirectional() noexcept;
    // A failure leaves the map as it was.
    void setBidirectional(bool flag);

    // File.

    // The map section, or its dump form with every entry (a reverse one as
    // key, value and its own transform).
    void writeToFile(std::ostream& out, bool dump) const;
    // Reads a map section, storing every record through insert (no rules of
    // the checked insertion). A record is dup, orig (1 <= id < 0x7fffffff,
    // dup != orig) and t: with transformIndices, the translation of the
    // file's transform records ([0] = 0), |t| must name one and t becomes its
    // index, sign kept; without, t is a table index of magnitude 127 at most.
    // The table is grown beforehand for the records that the rest of the
    // stream can hold, at most the header's count. Fails through throwError
    // with "readFromFile": "read error: expected <kind>, but found <word>"
    // for the header, "read error" with the record's number for a record;
    // the records before it stay.
    void readFromFile(std::istream& in, const std::vector<int32_t>* transformIndices = nullptr);

    // State.

    const Table& entries() const noexcept { return _entries; }
    uint32_t size() const noexcept { return _entries.size(); }
    bool empty() const noexcept { return _entries.empty(); }
    // Removes every entry; bucket count and flags stay.
    void clear() noexcept { _entries.clear(); }
    // Grows the table for `hint` entries (nextPrime(hint) buckets).
    void resize(uint64_t hint) { _entries.resize(hint); }
    bool isBidirectional() const noexcept { return _bidirectional; }
    bool isOneToOne() const noexcept { return _oneToOne; }
    bool hasPeriodic() const noexcept { return _hasPeriodic; }
    int32_t dim() const noexcept { return _dim; }
    const char* kindName() const noexcept { return kindNames[_dim]; }
    TransformTable* transforms() const noexcept { return _transforms; }
    // The group of the last resolution in ascending id (or what replaceId
    // left there).
    const std::vector<ResolvedId>& resolved() const noexcept { return _resolved; }

private:
    struct StoredPair {
        const_iterator duplicate;
        const_iterator reverse;
    };

    // Both entries of a pair as the table's equal-key insertion places them;
    // when the second fails the first goes again.
    StoredPair storePair(uint32_t key, uint32_t value, int16_t transform);
    // A pair taken from the map itself: as insert, without its checks.
    void restorePair(uint32_t key, uint32_t value, int16_t transform);
    void merge(uint32_t dup, uint32_t orig, int32_t transform);
    // The transform of an entry reached from a member of transform `base`.
    int16_t chain(int16_t base, int16_t step);
    // Whether id is not yet a member of the running resolution; from the
    // hash set's size on, it is recorded as met.
    bool isNewMember(uint32_t id);
    void pushMember(uint32_t id, int16_t transform);
    void checkTransformIndex(int32_t transform) const;

    Table _entries;
    bool _bidirectional;
    bool _oneToOne;
    bool _hasPeriodic;
    int32_t _dim;
    TransformTable* _transforms;
    // A resolution is running. Its queue is the tail of _resolved, which holds
    // the members in the order they were reached until the walk ends.
    bool _resolving;
    std::vector<ResolvedId> _resolved;
    // The first entry of each member, in the order they were reached.
    std::vector<const_iterator> _firstEntries;
    DupToOrigDetail::IdSet _seen;
    // The copy a visit walks; a nested visit takes its own.
    std::vector<ResolvedId> _visitBuffer;
    bool _visiting;
};

} // namespace VornCore

#endif
