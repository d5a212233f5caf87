#ifndef VORNCORE_CONTAINER_SUBSETDATA_H
#define VORNCORE_CONTAINER_SUBSETDATA_H

// The numbered entity sets of one mesh: cell, face, edge and vertex sets,
// each kind in its own array of owning set pointers indexed by the
// magnitude of the set id (an id of its own numbering, independent of the
// entity ids the sets hold). A slot holds a set or null; arrays grow with
// null slots and never shrink, and slot 0 is never named by a valid set id.
// A slot is in range for a set id when the id is valid and its magnitude is
// at most the array's last index.
//
// Storing under an invalid set id (0, or of magnitude Id::max or more)
// throws InvalidIndex and changes nothing; getting, erasing and compressing
// treat such an id as naming no set. A set stored in an empty slot is a
// default set assigned from the argument, so its walk follows a table of
// 193 buckets, not the argument's.

#include "container/Subset.h"
#include "core/Id.h"
#include "core/VectorStorage.h"
#include "platform/Config.h"

#include <cstdint>
#include <iosfwd>

namespace VornCore {

class CompressionData;

// The per-kind members below are expanded from the entity groups' list; the
// groups that are not mesh kinds have no sets.
#define VORNCORE_SETS_OTHER(Name, name)

class VORNCORE_API SubsetData {
public:
    SubsetData();
    // Each occupied slot of the copy holds a fresh set, stored as setCellSet
    // stores one; the arrays keep their lengths.
    SubsetData(const SubsetData& other);
    // Builds the copy aside, then takes its place; nothing on self-assignment.
    SubsetData& operator=(const SubsetData& other);
    // Deletes every set: cells, faces, edges, vertices, each in slot order.
    ~SubsetData();

    // Per kind (cell, face, edge, vertex):
    //   get<Kind>Set(id): lent, possibly null; null for an id whose slot is
    //     not in range.
    //   get<Kind>Set(id, mode): the set stored under `id`, whatever its mode,
    //     or a new empty set of `mode` stored there.
    //   set<Kind>Set(id, s): an occupied slot keeps its set object, assigned
    //     from `s`; otherwise a new set takes the slot, the array growing to
    //     |id| + 1 slots.
    //   erase<Kind>Set(id): deletes the set and nulls its slot; the array
    //     keeps its length.
    //   remove<Kind>(id): takes one entity out of every set of its kind.
    //   compress<Kind>Sets(master, map): compresses the set under `master`
    //     into `map`, then renumbers every other set of the kind through it
    //     in slot order. Throws VornCore::Exception, changing nothing, when
    //     there is no such set: "SubsetData::compressCellSets: master cell
    //     set does not exist", and so on per kind.
#define VORNCORE_SETS_MESH(Name, name)                                                             \
    Subset* get##Name##Set(const Id& id) const noexcept;                                           \
    Subset* get##Name##Set(const Id& id, Subset::Mode mode);                                       \
    void set##Name##Set(const Id& id, const Subset& s);                                            \
    void erase##Name##Set(const Id& id) noexcept;                                                  \
    void remove##Name(const Id& id);                                                               \
    void compress##Name##Sets(const Id& master, CompressionData& map);
#define VORNCORE_ENTITY_GROUP(Name, name, flags) VORNCORE_SETS_##flags(Name, name)
#include "container/EntityGroups.def"
#undef VORNCORE_SETS_MESH

private:
#define VORNCORE_SETS_MESH(Name, name) friend class Name##SetIterator;
#define VORNCORE_ENTITY_GROUP(Name, name, flags) VORNCORE_SETS_##flags(Name, name)
#include "container/EntityGroups.def"
#undef VORNCORE_SETS_MESH
    friend VORNCORE_API std::ostream& operator<<(std::ostream& os, const SubsetData& d);

    using Sets = VectorStorage<Subset*>;

    void copySets(const SubsetData& other);
    void deleteSets() noexcept;
    void swapSets(SubsetData& other) noexcept;

#define VORNCORE_SETS_MESH(Name, name) Sets _##name##Sets;
#define VORNCORE_ENTITY_GROUP(Name, name, flags) VORNCORE_SETS_##flags(Name, name)
#include "container/EntityGroups.def"
#undef VORNCORE_SETS_MESH
};

// "Vertex sets:", a line per vertex set, "Edge sets:", a line per edge set;
// cell and face sets are not written.
VORNCORE_API std::ostream& operator<<(std::ostream& os, const SubsetData& d);

// One line per set from slot 1 upwards: the slot, ": " and the set's text.
VORNCORE_API std::ostream& operator<<(std::ostream& os, const VectorStorage<Subset*>& sets);

// Walks the sets of one kind in ascending slot order, slot 0 included,
// skipping null slots. The slot count is taken when the walk begins; the
// array must not be changed during the walk.
class VORNCORE_API SubsetDataIterator {
public:
    virtual ~SubsetDataIterator();

    void begin() noexcept;
    bool done() const noexcept { return _index >= _count; }
    SubsetDataIterator& operator++() noexcept;

    // Unchecked: the walk must not be done.
    Subset* operator*() const noexcept { return (*_sets)[Id(static_cast<int32_t>(_index))]; }
    Subset* operator->() const noexcept { return **this; }
    // The set id of the current set.
    Id getId() const noexcept { return Id(static_cast<int32_t>(_index)); }

protected:
    explicit SubsetDataIterator(const VectorStorage<Subset*>& sets) noexcept;

private:
    void skipNull() noexcept;

    const VectorStorage<Subset*>* _sets;
    uint32_t _count;
    uint32_t _index;
};

// CellSetIterator, FaceSetIterator, EdgeSetIterator, VertexSetIterator: the
// walk of one kind's sets.
#define VORNCORE_SETS_MESH(Name, name)                                                             \
    class VORNCORE_API Name##SetIterator : public SubsetDataIterator {                             \
    public:                                                                                        \
        explicit Name##SetIterator(const SubsetData& data) noexcept;                               \
        ~Name##SetIterator() override;                                                             \
    };
#define VORNCORE_ENTITY_GROUP(Name, name, flags) VORNCORE_SETS_##flags(Name, name)
#include "container/EntityGroups.def"
#undef VORNCORE_SETS_MESH
#undef VORNCORE_SETS_OTHER

} // namespace VornCore

#endif
