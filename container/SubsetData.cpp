/*
 * Keeps, for each mesh kind, a table of owned Subset pointers indexed by set number, where null
 * means no set. The free helpers do the work on one table, and the macros expand thin members that
 * pass them the table of their kind. Every helper that walks a table takes its bound from
 * slotCount and skips null slots. Pointers handed out by the getters stay owned here and die when
 * their set is erased or the whole object is assigned to or destroyed.
 */
#include "container/SubsetData.h"

#include "core/CompressionData.h"
#include "core/Exception.h"

#include <memory>
#include <ostream>
#include <utility>

namespace VornCore {

namespace {

using Sets = VectorStorage<Subset*>;

// The storage's size is its last index, not a count: a last index of 5 means 6 slots, 0 to 5. An
// empty storage has to be told apart first, since the addition would give it a slot.
uint32_t slotCount(const Sets& sets) noexcept {
    return sets.empty() ? 0u : sets.size().getValue() + 1u;
}

// Null stands both for an id the storage does not have and for a slot without a set, so callers
// need one test only.
Subset* find(const Sets& sets, const Id& id) noexcept {
    return sets.exists(id) ? sets[id] : nullptr;
}

// An existing set is assigned in place, so pointers to it stay good. A new one is default-made and
// then assigned, not copy-constructed, because the copy constructor sizes the hash table for the
// source's count and may change the walk order.
void store(Sets& sets, const Id& id, const Subset& s) {
    if (!id.isValid()) throw InvalidIndex(id);
    if (Subset* existing = find(sets, id)) {
        *existing = s;
        return;
    }
    // Held by its owner until the slot takes it.
    std::unique_ptr<Subset> fresh(new Subset);
    *fresh = s;
    sets.resizeNoShrink(id);
    sets[id] = fresh.release();
}

// The mode counts only for a new set; an existing one is returned in the mode it has. An invalid
// id ends in store's InvalidIndex.
Subset* findOrCreate(Sets& sets, const Id& id, Subset::Mode mode) {
    if (Subset* existing = find(sets, id)) return existing;
    store(sets, id, Subset(mode));
    return sets[id];
}

// The slot is nulled but the table never shrinks, so other set numbers stay as they are.
void erase(Sets& sets, const Id& id) noexcept {
    if (Subset* existing = find(sets, id)) {
        delete existing;
        sets[id] = nullptr;
    }
}

void removeEntity(const Sets& sets, const Id& id) {
    const uint32_t count = slotCount(sets);
    for (uint32_t i = 0; i < count; ++i)
        if (Subset* s = sets[Id(static_cast<int32_t>(i))]) s->remove(id);
}

// The master must go first, as it fills the map the others read. With a VECTOR master {3,5,9} the
// map gives 3→1, 5→2, 9→3 and the master becomes {1,2,3}; another set {5,7,9} becomes {2,3}, 7
// having no new id.
void compress(const Sets& sets, const Id& master, CompressionData& map, const char* message) {
    Subset* const chosen = find(sets, master);
    if (chosen == nullptr) throw Exception(message);
    chosen->compressMaster(map);
    const uint32_t count = slotCount(sets);
    for (uint32_t i = 0; i < count; ++i) {
        Subset* s = sets[Id(static_cast<int32_t>(i))];
        // The master already holds new ids; sending it through the map would renumber it twice.
        if (s != nullptr && s != chosen) s->compressSlave(map);
    }
}

// Expects a target without sets: slots are overwritten, not deleted. Each finished copy is in its
// slot before the next begins, so after a failure deleteAll on the target reaches them all.
void copyInto(Sets& target, const Sets& source) {
    const uint32_t count = slotCount(source);
    if (count == 0) return;
    target.resizeNoShrink(source.size());
    for (uint32_t i = 0; i < count; ++i) {
        const Id id(static_cast<int32_t>(i));
        if (const Subset* s = source[id]) {
            std::unique_ptr<Subset> fresh(new Subset);
            *fresh = *s;
            target[id] = fresh.release();
        }
    }
}

void deleteAll(Sets& sets) noexcept {
    const uint32_t count = slotCount(sets);
    for (uint32_t i = 0; i < count; ++i) {
        Subset*& s = sets[Id(static_cast<int32_t>(i))];
        delete s;
        s = nullptr;
    }
}

} // namespace

SubsetData::SubsetData() = default;

SubsetData::SubsetData(const SubsetData& other) {
    try {
        copySets(other);
    } catch (...) {
        // No destructor runs for an object whose constructor throws, so the sets copied so far
        // must be deleted here.
        deleteSets();
        throw;
    }
}

SubsetData& SubsetData::operator=(const SubsetData& other) {
    if (this != &other) {
        // Copying comes first, so a failure leaves this object unchanged; after the swap the old
        // sets are deleted with the local copy.
        SubsetData copy(other);
        swapSets(copy);
    }
    return *this;
}

SubsetData::~SubsetData() { deleteSets(); }

// The per-kind members, expanded for the mesh kinds of the entity groups'
// list in its order.
#define VORNCORE_SETS_OTHER(Name, name)

void SubsetData::copySets(const SubsetData& other) {
#define VORNCORE_SETS_MESH(Name, name) copyInto(_##name##Sets, other._##name##Sets);
// The flags of each list entry are pasted into the macro name: MESH entries expand to the line
// above, OTHER entries to nothing.
#define VORNCORE_ENTITY_GROUP(Name, name, flags) VORNCORE_SETS_##flags(Name, name)
#include "container/EntityGroups.def"
#undef VORNCORE_SETS_MESH
}

void SubsetData::deleteSets() noexcept {
#define VORNCORE_SETS_MESH(Name, name) deleteAll(_##name##Sets);
#define VORNCORE_ENTITY_GROUP(Name, name, flags) VORNCORE_SETS_##flags(Name, name)
#include "container/EntityGroups.def"
#undef VORNCORE_SETS_MESH
}

void SubsetData::swapSets(SubsetData& other) noexcept {
#define VORNCORE_SETS_MESH(Name, name) std::swap(_##name##Sets, other._##name##Sets);
#define VORNCORE_ENTITY_GROUP(Name, name, flags) VORNCORE_SETS_##flags(Name, name)
#include "container/EntityGroups.def"
#undef VORNCORE_SETS_MESH
}

// The getter without a mode only looks up and may return null; the one with a mode creates the
// set. Adjacent literals join into the message, as in "SubsetData::compressVertexSets: master
// vertex set does not exist".
#define VORNCORE_SETS_MESH(Name, name)                                                             \
    Subset* SubsetData::get##Name##Set(const Id& id) const noexcept {                              \
        return find(_##name##Sets, id);                                                            \
    }                                                                                              \
    Subset* SubsetData::get##Name##Set(const Id& id, Subset::Mode mode) {                          \
        return findOrCreate(_##name##Sets, id, mode);                                              \
    }                                                                                              \
    void SubsetData::set##Name##Set(const Id& id, const Subset& s) {                               \
        store(_##name##Sets, id, s);                                                               \
    }                                                                                              \
    void SubsetData::erase##Name##Set(const Id& id) noexcept { erase(_##name##Sets, id); }         \
    void SubsetData::remove##Name(const Id& id) { removeEntity(_##name##Sets, id); }               \
    void SubsetData::compress##Name##Sets(const Id& master, CompressionData& map) {                \
        compress(_##name##Sets, master, map,                                                       \
                 "SubsetData::compress" #Name "Sets: master " #name " set does not exist");        \
    }
#define VORNCORE_ENTITY_GROUP(Name, name, flags) VORNCORE_SETS_##flags(Name, name)
#include "container/EntityGroups.def"
#undef VORNCORE_SETS_MESH

std::ostream& operator<<(std::ostream& os, const VectorStorage<Subset*>& sets) {
    const uint32_t count = slotCount(sets);
    // Starts at 1 because store refuses id 0. A set that exists but is empty still gets its line,
    // with nothing after the colon.
    for (uint32_t i = 1; i < count; ++i)
        if (const Subset* s = sets[Id(static_cast<int32_t>(i))]) os << i << ": " << *s << std::endl;
    return os;
}

std::ostream& operator<<(std::ostream& os, const SubsetData& d) {
    os << "Vertex sets:" << std::endl;
    os << d._vertexSets;
    os << "Edge sets:" << std::endl;
    os << d._edgeSets;
    return os;
}

SubsetDataIterator::SubsetDataIterator(const VectorStorage<Subset*>& sets) noexcept
    : _sets(&sets), _count(0), _index(0) {
    begin();
}

SubsetDataIterator::~SubsetDataIterator() = default;

// The slot count is taken here and not refreshed by ++, so sets stored beyond it are seen only
// after another begin.
void SubsetDataIterator::begin() noexcept {
    _count = slotCount(*_sets);
    _index = 0;
    skipNull();
}

// Moves by index alone, so the current set may be erased before the step. At the end it does
// nothing.
SubsetDataIterator& SubsetDataIterator::operator++() noexcept {
    if (_index < _count) {
        ++_index;
        skipNull();
    }
    return *this;
}

// Leaves the index on a set or at the count: with sets in slots 1 and 3 of 4, the walk stands at
// 1, 3, then 4.
void SubsetDataIterator::skipNull() noexcept {
    while (_index < _count && (*_sets)[Id(static_cast<int32_t>(_index))] == nullptr)
        ++_index;
}

#define VORNCORE_SETS_MESH(Name, name)                                                             \
    Name##SetIterator::Name##SetIterator(const SubsetData& data) noexcept                          \
        : SubsetDataIterator(data._##name##Sets) {}                                                \
    Name##SetIterator::~Name##SetIterator() = default;
#define VORNCORE_ENTITY_GROUP(Name, name, flags) VORNCORE_SETS_##flags(Name, name)
#include "container/EntityGroups.def"
#undef VORNCORE_SETS_MESH
#undef VORNCORE_SETS_OTHER

} // namespace VornCore
