/*
 * Keeps groups of equivalent ids as pairs in a hash multimap: a pair stands under its duplicate
 * and, in a bidirectional map, is mirrored under its original with the transform negated.
 * addDuplicate checks a new pair, and where a vertex or edge pair would form a chain, merge
 * rewrites the group as a star around its smallest id. Queries either read an id's entries
 * directly or call resolve, which walks the entries breadth first and leaves the members with
 * their composite transforms in _resolved. That buffer is shared, so its contents last only until
 * the next resolution or replaceId.
 */
#include "interface_maps/DupToOrigMap.h"

#include "interface_maps/TransformTable.h"
#include "platform/Exception.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

namespace VornCore {

namespace {

// Members of a resolution searched linearly up to this count, through the
// hash set beyond.
constexpr std::size_t kLinearSearch = 16;

const char* const kRequiresBidirectional = "requires mapping to be bidirectional";

// Accepts 1 to 0x7ffffffe, so an accepted id stays positive when cast to int32_t for an Id.
bool validId(uint32_t id) noexcept { return id != 0 && id < 0x7fffffffu; }

// Negates in unsigned arithmetic, so no signed overflow can occur: 5 gives -5, and -32768 gives
// itself.
int16_t negate16(int16_t t) noexcept {
    return static_cast<int16_t>(static_cast<uint16_t>(0u - static_cast<uint16_t>(t)));
}

// The unsigned result also holds the magnitude of the smallest int32_t, 2147483648, which a signed
// negation could not represent.
uint32_t magnitude(int32_t t) noexcept {
    const uint32_t bits = static_cast<uint32_t>(t);
    return t < 0 ? 0u - bits : bits;
}

bool byId(const DupToOrigMap::ResolvedId& a, const DupToOrigMap::ResolvedId& b) noexcept {
    return a.id < b.id;
}

} // namespace

namespace DupToOrigDetail {

// Empties the set without touching the slots: a slot counts as used only while its stamp equals
// the current one. Stamp 0 marks fresh slots, so it must not become the current stamp.
void IdSet::reset() noexcept {
    _count = 0;
    if (++_stamp == 0) {
        // After 2^32 resolutions the stamps come round: forget them all.
        for (Slot& slot : _slots)
            slot.stamp = 0;
        _stamp = 1;
    }
}

// Adds id and returns true, or returns false when it is already present. The slots form an
// open-addressed table with linear probing.
bool IdSet::insert(uint32_t id) {
    // Keeps the table at most half full, so that a probe always meets a free slot and ends. With
    // 64 slots the 33rd id makes it grow, since 33 * 2 = 66 exceeds 64.
    if ((_count + 1) * 2 > _slots.size()) grow();
    // The mask replaces a modulo and needs a power of two as the size; grow keeps to this by
    // doubling from 64.
    const std::size_t mask = _slots.size() - 1;
    for (std::size_t i = (id * 2654435761u) & mask;; i = (i + 1) & mask) {
        Slot& slot = _slots[i];
        if (slot.stamp != _stamp) {
            slot.id = id;
            slot.stamp = _stamp;
            ++_count;
            return true;
        }
        if (slot.id == id) return false;
    }
}

// Doubles the table and places the ids of the current resolution anew, because their probe
// positions depend on the size. Slots with an older stamp are dropped.
void IdSet::grow() {
    std::vector<Slot> old(std::max<std::size_t>(64, _slots.size() * 2), Slot{0, 0});
    old.swap(_slots);
    const uint32_t stamp = _stamp;
    const std::size_t mask = _slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.stamp != stamp || stamp == 0) continue;
        std::size_t i = (slot.id * 2654435761u) & mask;
        // The ids moved are already distinct, so a free slot is enough and no comparison of ids is
        // needed.
        while (_slots[i].stamp == stamp)
            i = (i + 1) & mask;
        _slots[i] = slot;
    }
}

} // namespace DupToOrigDetail

const char* const DupToOrigMap::kindNames[3] = {"vertex", "edge", "face"};

// Only the face map (dim 2) is one-to-one: there an id takes part in at most one pair, while an
// original vertex or edge may have many duplicates. dim also indexes kindNames, hence its range.
DupToOrigMap::DupToOrigMap(VornMemory::MemoryPoolManager& pools, bool bidirectional, int32_t dim,
                           TransformTable* transforms)
    : _entries(pools), _bidirectional(bidirectional), _oneToOne(dim == 2), _hasPeriodic(false),
      _dim(dim), _transforms(transforms), _resolving(false), _visiting(false) {
    VORNCORE_ASSERT(dim >= 0 && dim <= 2, "the kind is 0 vertex, 1 edge or 2 face");
}

DupToOrigMap::~DupToOrigMap() = default;

// ---------------------------------------------------------------------------
// Messages

void DupToOrigMap::throwError(const char* function, const char* message, int32_t line) const {
    // Gives, for example, "InterfaceMaps::VornCore::DupToOrigMap::insert<edge>:1055: requires
    // mapping to be bidirectional". A line of 0 leaves out the number and its colon.
    std::string text = "InterfaceMaps::";
    text += function;
    text += '<';
    text += kindNames[_dim];
    text += ">:";
    if (line != 0) {
        text += std::to_string(line);
        text += ':';
    }
    text += ' ';
    text += message;
    throw Vorn::Exception(text);
}

// Reports a refused pair together with the entry it collides with; end() as the entry and a null
// reason leave out their parts.
void DupToOrigMap::throwInsertConflict(const char* function, uint32_t dup, uint32_t orig,
                                       const_iterator entry, const char* reason,
                                       int32_t line) const {
    std::string text = "adding " + std::to_string(dup) + "->" + std::to_string(orig);
    if (reason != nullptr) {
        text += ", ";
        text += reason;
    }
    if (entry != _entries.end()) {
        // A reversed entry is turned round so that the text always reads duplicate->original: key
        // 4 with value 9 is shown as 9->4.
        const uint32_t from = entry->reverse ? entry->value : entry->key;
        const uint32_t to = entry->reverse ? entry->key : entry->value;
        text += ' ';
        text += std::to_string(from) + "->" + std::to_string(to);
    }
    throwError(function, text.c_str(), line);
}

void DupToOrigMap::checkTransformIndex(int32_t transform) const {
    // A map entry holds 16 bits and the table at most 128 records: a larger
    // index would be cut to another transform.
    if (magnitude(transform) > 127u)
        throw Vorn::Exception("InterfaceMaps: Transformation with the index is not found");
}

// ---------------------------------------------------------------------------
// Insertion

DupToOrigMap::StoredPair DupToOrigMap::storePair(uint32_t key, uint32_t value, int16_t transform) {
    // Either both entries of the pair are stored or neither is: when the mirrored insertion
    // throws, the forward entry is taken out again. In a unidirectional map the reverse iterator
    // stays at end().
    StoredPair stored{_entries.insertEqual(Entry{key, value, transform, false}), _entries.end()};
    if (_bidirectional) {
        try {
            stored.reverse = _entries.insertEqual(Entry{value, key, negate16(transform), true});
        } catch (...) {
            _entries.erase(stored.duplicate);
            throw;
        }
    }
    return stored;
}

// Stores a pair without the checks of insert, for ids and transforms that the map already held. A
// pair of an id with itself is dropped silently, which can arise when replaceId renames one side.
void DupToOrigMap::restorePair(uint32_t key, uint32_t value, int16_t transform) {
    if (key == value) return;
    if (transform != 0) _hasPeriodic = true;
    storePair(key, value, transform);
}

// Stores the pair without looking for existing entries, so a repeated call stores it twice;
// addDuplicate does the looking up. A transform needs a bidirectional map, since its inverse is
// kept in the mirrored entry.
bool DupToOrigMap::insert(uint32_t key, uint32_t value, int32_t transform) {
    if (key == value) return false;
    checkTransformIndex(transform);
    if (transform != 0) {
        _hasPeriodic = true;
        if (!_bidirectional)
            throwError("VornCore::DupToOrigMap::insert", kRequiresBidirectional, 1055);
    }
    storePair(key, value, static_cast<int16_t>(transform));
    return true;
}

// Returns 0 when the pair is already there, 1 when it was added and 2 when groups were merged. An
// existing pair gives 0 even if the transform passed differs from the stored one.
int32_t DupToOrigMap::addDuplicate(uint32_t dup, uint32_t orig, int32_t transform) {
    const char* const function = "VornCore::DupToOrigMap::addDuplicate";
    // Invalid ids would end the walks of the map's iterators early.
    if (!validId(dup) || !validId(orig))
        throwInsertConflict(function, dup, orig, _entries.end(), "invalid id", 0);
    if (dup == orig)
        throwInsertConflict(function, dup, orig, _entries.end(), "cannot map duplicate to itself",
                            1076);
    // Vertices and edges may join larger groups; what follows is for faces, where a second partner
    // is an error.
    if (!_oneToOne) return mapDupToOrig(dup, orig, transform);

    // The duplicate must not appear in any entry found under its id, in either role. Only the same
    // pair in the same direction is accepted as a repetition: with 5->3 stored, adding 3->5
    // throws.
    const const_iterator dupEntry = _entries.find(dup);
    if (dupEntry != _entries.end()) {
        if (!dupEntry->reverse && dupEntry->value == orig) return 0;
        throwInsertConflict(function, dup, orig, dupEntry, "different duplicate exists", 1092);
    }
    const const_iterator origEntry = _entries.find(orig);
    if (origEntry != _entries.end())
        throwInsertConflict(function, dup, orig, origEntry, "cannot be multiply mapped",
                            origEntry->reverse ? 1127 : 1111);
    insert(dup, orig, transform);
    return 1;
}

// Adds a pair while keeping each group a star, in which a duplicate has one forward entry and the
// original has only reversed ones. This is why the first entry of an id is enough to tell its
// role.
int32_t DupToOrigMap::mapDupToOrig(uint32_t dup, uint32_t orig, int32_t transform) {
    const char* const function = "VornCore::DupToOrigMap::mapDupToOrig";
    if (!_bidirectional) throwError(function, kRequiresBidirectional, 1144);
    if (!validId(dup) || !validId(orig))
        throwInsertConflict(function, dup, orig, _entries.end(), "invalid id", 0);
    if (dup == orig)
        throwInsertConflict(function, dup, orig, _entries.end(), "cannot map duplicate to itself",
                            1149);

    const const_iterator dupEntry = _entries.find(dup);
    const const_iterator origEntry = _entries.find(orig);
    if (dupEntry != _entries.end() && !dupEntry->reverse && dupEntry->value == orig) return 0;
    // A pair can be inserted directly only if dup is new and orig is new or already an original.
    // The original is then the one given, not necessarily the smaller id: 3->5 in an empty map
    // stays 3->5 until a merge.
    if (dupEntry != _entries.end() || (origEntry != _entries.end() && !origEntry->reverse)) {
        merge(dup, orig, transform);
        return 2;
    }
    insert(dup, orig, transform);
    return 1;
}

// Joins the groups of dup and orig. With 5->3 stored, adding 5->2 makes the group 2, 3, 5 with
// root 2, rewritten as 3->2 and 5->2. The map must be bidirectional, or the walk would miss
// members reachable only from their original.
void DupToOrigMap::merge(uint32_t dup, uint32_t orig, int32_t transform) {
    checkTransformIndex(transform);
    if (transform != 0) _hasPeriodic = true;
    const StoredPair stored = storePair(dup, orig, static_cast<int16_t>(transform));

    // Resolution is the part that can fail (a composite the table cannot
    // hold): the new pair then goes again and the map is as it was.
    uint32_t root = 0;
    try {
        // The pair is already stored, so one walk from orig reaches both former groups.
        root = resolve(orig, false);
        // The transforms found are relative to orig, while the star needs them relative to root.
        // If all of them are 0 the starting point makes no difference and the second walk is
        // saved.
        bool again = transform != 0;
        if (!again && _hasPeriodic)
            again = std::any_of(_resolved.begin(), _resolved.end(),
                                [](const ResolvedId& m) { return m.transform != 0; });
        if (again) resolve(root, false);
    } catch (...) {
        // Both iterators are still valid here, because resolving only reads the table.
        _entries.erase(stored.reverse);
        _entries.erase(stored.duplicate);
        throw;
    }

    // The group is rewritten as a star around root. It held at least one
    // pair per member besides the root, so the new entries reuse the nodes
    // just given back and neither allocate nor grow the table.
    for (const ResolvedId& m : _resolved)
        _entries.erase(m.id);
    // m.transform leads from root to the member; the forward entry runs from the member to root,
    // so it takes the negated index.
    for (const ResolvedId& m : _resolved)
        if (m.id != root) restorePair(m.id, root, negate16(m.transform));
}

// Finds the mirrored entry of a pair: for 5->3 with transform 2 it is the reversed entry under 3
// with value 5 and transform -2. Gives end() when there is none.
DupToOrigMap::const_iterator DupToOrigMap::findPartner(const_iterator entry) const {
    if (entry == _entries.end()) return entry;
    // Where the pairing rules hold, this is the other id's first entry naming
    // this one. A file may bring pairs those rules refuse (an id both
    // duplicate and original, two duplicates of a face), where that entry can
    // belong to another pair: only the entry mirroring this one will do.
    const uint32_t id = entry->key;
    const bool reverse = !entry->reverse;
    const int16_t transform = negate16(entry->transform);
    for (auto range = _entries.equalRange(entry->value); range.first != range.second; ++range.first)
        if (range.first->value == id && range.first->reverse == reverse &&
            range.first->transform == transform)
            return range.first;
    return _entries.end();
}

// Adds the pairs of rhs one by one through addDuplicate, so they are checked and merged like new
// ones. If one is refused, those added before it remain.
void DupToOrigMap::append(const DupToOrigMap& rhs) {
    if (rhs._dim != _dim) throwError("assign", "rhs is not compatible type", 0);
    _entries.resize(uint64_t(_entries.size()) + rhs._entries.size());
    if (&rhs == this) {
        // Adding may merge groups and so rewrite the entries being walked.
        std::vector<Entry> pairs;
        for (const Entry& e : _entries)
            if (!e.reverse) pairs.push_back(e);
        for (const Entry& e : pairs)
            addDuplicate(e.key, e.value, e.transform);
        return;
    }
    for (const Entry& e : rhs._entries)
        if (!e.reverse) addDuplicate(e.key, e.value, e.transform);
}

// Copying is the step that may throw and it fills a separate table, so a failure leaves this map
// as it was. The transform table is not taken over; the copied indices refer to the one this map
// already has.
void DupToOrigMap::assign(const DupToOrigMap& rhs) {
    if (rhs._dim != _dim) throwError("assign", "rhs is of a different type", 0);
    if (&rhs != this) {
        // Built in a table of this map's bucket count on the same pools, then
        // exchanged: the order is that of copying into this table.
        Table copy(*_entries.pools().manager());
        copy.resize(_entries.bucketCount());
        copy = rhs._entries;
        _entries.exchangeBuckets(copy);
    }
    _bidirectional = rhs._bidirectional;
    _oneToOne = rhs._oneToOne;
    _hasPeriodic = rhs._hasPeriodic;
}

// Exchanges entries and flags without copying. Each map keeps its own transform table and its
// scratch buffers.
void DupToOrigMap::swapContents(DupToOrigMap& other) noexcept {
    VORNCORE_ASSERT(other._dim == _dim, "contents move only between maps of one kind");
    _entries.exchangeBuckets(other._entries);
    std::swap(_bidirectional, other._bidirectional);
    std::swap(_oneToOne, other._oneToOne);
    std::swap(_hasPeriodic, other._hasPeriodic);
}

// ---------------------------------------------------------------------------
// Resolution

int16_t DupToOrigMap::chain(int16_t base, int16_t step) {
    // Index 0 stands for no transform, so it needs no composite; a map without transforms
    // therefore never reaches the table, which may then be null.
    if (base == 0) return step;
    if (step == 0) return base;
    VORNCORE_ASSERT(_transforms != nullptr, "a periodic map needs its transform table");
    const int32_t made = _transforms->composite(base, step);
    VORNCORE_ASSERT(magnitude(made) <= 127u, "transform indices fit 16 bits");
    return static_cast<int16_t>(made);
}

// Tells whether id is yet to be added to _resolved. From 16 members on the test also records the
// id in _seen, so a true answer must be followed by pushMember.
bool DupToOrigMap::isNewMember(uint32_t id) {
    if (_resolved.size() < kLinearSearch) {
        for (const ResolvedId& m : _resolved)
            if (m.id == id) return false;
        return true;
    }
    return _seen.insert(id);
}

void DupToOrigMap::pushMember(uint32_t id, int16_t transform) {
    // The lookup is made when the member is met, so that the lookups of the
    // members met together overlap in memory instead of queueing.
    _firstEntries.push_back(_entries.find(id));
    _resolved.push_back(ResolvedId{id, transform});
    // On reaching 16 members the set is filled with all of them at once; later ones are entered by
    // isNewMember. Smaller groups never touch the set.
    if (_resolved.size() == kLinearSearch) {
        _seen.reset();
        for (const ResolvedId& m : _resolved)
            _seen.insert(m.id);
    }
}

// Collects into _resolved every id reachable from id, itself included with transform 0, and
// returns the smallest. With excludePeriodic only members with transform 0 compete for the root,
// but all stay in the list. An id without entries yields itself. In a unidirectional map only the
// way from duplicate to original is followed.
uint32_t DupToOrigMap::resolve(uint32_t id, bool excludePeriodic) {
    // The walk works on member buffers, so a call from within a running resolution would destroy
    // them; it is refused instead.
    if (_resolving) throw Vorn::Exception("InterfaceMaps: resolution can not be done");
    _resolving = true;
    uint32_t root = id;
    try {
        _resolved.clear();
        _firstEntries.clear();
        pushMember(id, 0);
        // Breadth first: the queue is the part of _resolved not yet walked.
        for (std::size_t head = 0; head < _resolved.size(); ++head) {
            // A copy, not a reference: pushMember may reallocate _resolved while e is still in
            // use.
            const ResolvedId e = _resolved[head];
            if (!excludePeriodic || e.transform == 0) root = std::min(root, e.id);
            // The entries of one key stand next to each other, so the walk ends at the first
            // different key.
            for (const_iterator it = _firstEntries[head]; it != _entries.end() && it->key == e.id;
                 ++it) {
                const Entry& n = *it;
                // Only a member met for the first time costs a composite.
                if (isNewMember(n.value)) pushMember(n.value, chain(e.transform, n.transform));
            }
        }
        // Callers rely on this order: the visitor receives ascending ids, and a search by
        // transform finds the smallest match.
        std::sort(_resolved.begin(), _resolved.end(), byId);
    } catch (...) {
        // Whatever fails, the next resolution starts afresh.
        _resolved.clear();
        _resolving = false;
        throw;
    }
    _resolving = false;
    return root;
}

// Gives the original of id, or fallback if it has none. For 5->3 with transform 2, resolving 5
// excludes 3 from the root and gives fallback, while without resolveChains the stored value 3 is
// returned.
Id DupToOrigMap::getOriginal(uint32_t id, Id fallback, bool resolveChains) {
    if (resolveChains && isPeriodic(id)) {
        const uint32_t root = resolve(id, true);
        return root == id ? fallback : Id(static_cast<int32_t>(root));
    }
    const const_iterator first = _entries.find(id);
    if (first != _entries.end() && !first->reverse) return Id(static_cast<int32_t>(first->value));
    return fallback;
}

// Tells whether a transform occurs among the pairs of the id's group. _hasPeriodic is a shortcut
// only: removing pairs does not clear it, so true still requires a look at the entries.
bool DupToOrigMap::isPeriodic(uint32_t id) const {
    if (!_hasPeriodic) return false;
    if (!_bidirectional)
        throwError("VornCore::DupToOrigMap::isPeriodic", kRequiresBidirectional, 775);
    const const_iterator first = _entries.find(id);
    if (first == _entries.end()) return false;
    if (_oneToOne) return first->transform != 0;
    uint32_t subject = id;
    // A duplicate joined without a transform may still have periodic siblings, so the search moves
    // to the entries of its original.
    if (!first->reverse) {
        if (first->transform != 0) return true;
        subject = first->value;
    }
    for (auto range = _entries.equalRange(subject); range.first != range.second; ++range.first)
        if (range.first->transform != 0) return true;
    return false;
}

// The two ways differ for an id without entries: resolving a periodic map yields the id itself and
// so true, the plain lookup gives false.
bool DupToOrigMap::isOriginal(uint32_t id, bool resolveChains) {
    if (resolveChains && _hasPeriodic) return resolve(id, true) == id;
    const const_iterator first = _entries.find(id);
    return first != _entries.end() && first->reverse;
}

// A result of 0 covers three cases: an unknown id, an original, and a duplicate joined without a
// transform.
int32_t DupToOrigMap::getTransform(uint32_t id) const {
    const const_iterator first = _entries.find(id);
    return first != _entries.end() && !first->reverse ? first->transform : 0;
}

// For one-to-one maps: returns the partner of id, whichever side id is on, and the transform as
// seen from id. An unknown id returns itself with transform 0; the transform pointer may be null.
uint32_t DupToOrigMap::getEquivalentId(uint32_t id, int32_t* transform) const {
    const char* const function = "VornCore::DupToOrigMap::getEquivalentId";
    if (!_bidirectional) throwError(function, kRequiresBidirectional, 977);
    if (!_oneToOne) throwError(function, "map is not 1-to-1", 979);
    const const_iterator first = _entries.find(id);
    if (first == _entries.end()) {
        if (transform != nullptr) *transform = 0;
        return id;
    }
    if (transform != nullptr) *transform = first->transform;
    return first->value;
}

uint32_t DupToOrigMap::getEquivalentId(uint32_t id, int32_t transform) {
    if (!_bidirectional)
        throwError("VornCore::DupToOrigMap::getEquivalentId", kRequiresBidirectional, 957);
    resolve(id, false);
    // Signs are ignored, so an index and its inverse both match. Without a match id itself is
    // returned.
    const uint32_t wanted = magnitude(transform);
    for (const ResolvedId& m : _resolved)
        if (m.id != id && magnitude(m.transform) == wanted) return m.id;
    return id;
}

// In a vertex or edge map a duplicate is answered with the entries of its original, whose values
// include id itself. A face gives its single entry in either direction, an unknown id an empty
// range.
DupToOrigMap::Range DupToOrigMap::getDuplicates(uint32_t id) const {
    if (!_bidirectional)
        throwError("VornCore::DupToOrigMap::getDuplicates", kRequiresBidirectional, 1019);
    const Range own = _entries.equalRange(id);
    if (_oneToOne || own.first == own.second || own.first->reverse) return own;
    return _entries.equalRange(own.first->value);
}

// Calls the visitor for each other member of the group, with the transform relative to the
// visitor's id, until it sets kStop.
void DupToOrigMap::visitEquivalentIds(InterfaceMaps::DupOrigVisitor& visitor) {
    const char* const function = "VornCore::DupToOrigMap::visitEquivalentIds";
    const uint32_t id = visitor._id.getValue();
    if (!_bidirectional) throwError(function, kRequiresBidirectional, 999);
    if (visitor._flags & InterfaceMaps::DupOrigVisitor::kNotImplemented)
        throwError(function, "not implemented", 1001);
    resolve(id, false);

    // visit may resolve again, which rebuilds _resolved.
    std::vector<ResolvedId> nested;
    // Only the outermost visit uses the kept buffer, which saves an allocation; a visit started
    // from within visit gets its own list and leaves the outer one intact.
    const bool outermost = !_visiting;
    std::vector<ResolvedId>& members = outermost ? _visitBuffer : nested;
    members.assign(_resolved.begin(), _resolved.end());
    // The destructor clears the flag even when visit throws; a nested visit leaves it set for the
    // outer one.
    struct Visiting {
        bool& flag;
        bool outermost;
        ~Visiting() {
            if (outermost) flag = false;
        }
    } visiting{_visiting, outermost};
    _visiting = true;
    for (const ResolvedId& m : members) {
        if (visitor._flags & InterfaceMaps::DupOrigVisitor::kStop) break;
        if (m.id == id) continue;
        InterfaceMaps::DupOrigIds ids;
        ids.dup = Id(static_cast<int32_t>(m.id));
        ids.orig = visitor._id;
        ids.transform = m.transform;
        visitor.visit(ids);
    }
}

// Gives an entry of id whose pair has no transform, or end(). Without periodic pairs any entry
// qualifies and the first is taken.
DupToOrigMap::const_iterator DupToOrigMap::findEntry(uint32_t id) const {
    if (!_hasPeriodic) return _entries.find(id);
    for (auto range = _entries.equalRange(id); range.first != range.second; ++range.first)
        if (range.first->transform == 0) return range.first;
    return _entries.end();
}

// Writes the groups of a bidirectional map into target as forward entries only, with the smallest
// id as original: 8->9 here becomes 9->8 there.
void DupToOrigMap::copyResolved(DupToOrigMap& target) {
    std::vector<uint32_t> ids;
    ids.reserve(std::size_t(_entries.size()) * 2);
    for (const Entry& e : _entries) {
        ids.push_back(e.key);
        ids.push_back(e.value);
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    for (const uint32_t u : ids) {
        // Ids come in ascending order, so the root of a group is met first and its whole star is
        // written at once; the other members are then found as keys and skipped.
        if (target._entries.find(u) != target._entries.end()) continue;
        uint32_t root = resolve(u, false);
        // The second walk makes the transforms relative to the root.
        if (root != u) root = resolve(root, false);
        for (const ResolvedId& m : _resolved)
            if (m.id != root)
                target._entries.insertEqual(Entry{m.id, root, negate16(m.transform), false});
    }
}

// ---------------------------------------------------------------------------
// Removal, replacement and direction

void DupToOrigMap::removeDuplicate(uint32_t id) {
    // Originals and unknown ids are left alone without an error.
    const const_iterator first = _entries.find(id);
    if (first == _entries.end() || first->reverse) return;
    erasePair(first);
}

void DupToOrigMap::erasePair(const_iterator position) {
    if (position == _entries.end()) return;
    // The partner must go first, because finding it reads the entry at position.
    _entries.erase(findPartner(position));
    _entries.erase(position);
}

// Removes all pairs of the original at position. A face map also accepts the duplicate's entry,
// since one pair is all there is.
void DupToOrigMap::eraseOriginal(const_iterator position) {
    if (position == _entries.end()) return;
    if (!position->reverse && !_oneToOne)
        throwError("eraseOriginal", "not given original iterator", 0);
    // The partners first. One may stand right behind the run; erasing it
    // relinks the run's last entry past it, so the walk still ends there.
    const uint32_t key = position->key;
    for (const_iterator it = position; it != _entries.end() && it->key == key; ++it)
        _entries.erase(findPartner(it));
    for (const_iterator it = position; it != _entries.end() && it->key == key;) {
        // The successor is taken before erasing, since the erased entry can no longer be followed.
        const const_iterator next = std::next(it);
        _entries.erase(it);
        it = next;
    }
}

void DupToOrigMap::removeOriginal(uint32_t id) {
    if (!_bidirectional)
        throwError("VornCore::DupToOrigMap::removeOriginal", kRequiresBidirectional, 1316);
    eraseOriginal(_entries.find(id));
}

// Removes id from its group. If it is the group's smallest id, the entries of all members go and
// the group dissolves; otherwise only its own entries and those naming it go.
void DupToOrigMap::eraseId(uint32_t id) {
    const uint32_t root = resolve(id, false);
    if (root == id) {
        for (const ResolvedId& m : _resolved)
            _entries.erase(m.id);
        return;
    }
    _entries.erase(id);
    for (const ResolvedId& m : _resolved) {
        for (auto range = _entries.equalRange(m.id); range.first != range.second; ++range.first) {
            if (range.first->value == id) {
                // The erased entry ends the walk, as the range iterator must not be advanced past
                // it.
                _entries.erase(range.first);
                break;
            }
        }
    }
}

// Gives the pairs of oldId to newId: with 5->3 and 7->3, replacing 3 by 9 leaves 5->9 and 7->9. An
// unknown oldId changes nothing. newId must be unused, except that two vertex or edge originals
// may be joined.
void DupToOrigMap::replaceId(uint32_t oldId, uint32_t newId) {
    const char* const function = "VornCore::DupToOrigMap::replaceId";
    if (!_bidirectional) throwError(function, kRequiresBidirectional, 1212);
    if (oldId == newId) return;
    const const_iterator old = _entries.find(oldId);
    if (old == _entries.end()) return;
    if (!validId(newId)) throwError(function, "invalid id", 0);
    const const_iterator current = _entries.find(newId);
    if (current != _entries.end()) {
        const bool newIsDuplicate = !current->reverse;
        const bool oldIsDuplicate = !old->reverse;
        if (newIsDuplicate && oldIsDuplicate)
            throwError(function, "replace will violate 1-to-1", 0);
        if (newIsDuplicate != oldIsDuplicate) throwError(function, "replace will create chain", 0);
        // Two originals of the face map would leave newId two duplicates.
        if (_oneToOne) throwError(function, "replace will violate 1-to-1", 0);
    }

    // Every pair goes before it is stored anew, so nothing allocates or grows
    // past this point.
    if (!old->reverse) {
        // The values are read before erasePair, which destroys the entry that old points to.
        const uint32_t orig = old->value;
        const int16_t t = old->transform;
        erasePair(old);
        restorePair(newId, orig, t);
        return;
    }
    if (!_oneToOne) {
        // _resolved serves as scratch space for the duplicates, so nothing may resolve before the
        // loop that restores them.
        _resolved.clear();
        for (const_iterator it = old; it != _entries.end() && it->key == oldId; ++it)
            _resolved.push_back(ResolvedId{it->value, it->transform});
        // Equal ids become neighbours for unique, and the stable order keeps the transform of the
        // entry walked first.
        std::stable_sort(_resolved.begin(), _resolved.end(), byId);
        _resolved.erase(
            std::unique(_resolved.begin(), _resolved.end(),
                        [](const ResolvedId& a, const ResolvedId& b) { return a.id == b.id; }),
            _resolved.end());
        eraseOriginal(old);
        for (const ResolvedId& d : _resolved)
            restorePair(d.id, newId, negate16(d.transform));
        return;
    }
    const uint32_t dup = old->value;
    const int16_t u = old->transform;
    erasePair(old);
    restorePair(dup, newId, negate16(u));
}

// Adds a mirrored entry for each forward one. The flag must be set and no reversed entries may
// exist yet, or they would be doubled.
void DupToOrigMap::makeBidirectional() {
    if (!_bidirectional)
        throwError("VornCore::DupToOrigMap::makeBidirectional", kRequiresBidirectional, 738);
    // Room for a reverse entry per entry: nothing rehashes under the walk.
    _entries.resize(uint64_t(_entries.size()) * 2);
    try {
        // The walk may meet entries it has just added; these are marked reverse and are skipped,
        // so it ends.
        for (const_iterator it = _entries.begin(); it != _entries.end(); ++it)
            if (!it->reverse)
                _entries.insertEqual(Entry{it->value, it->key, negate16(it->transform), true});
    } catch (...) {
        makeUnidirectional();
        throw;
    }
}

// Drops the reversed entries and keeps the forward ones, so no pair is lost. The flag is left to
// the caller.
void DupToOrigMap::makeUnidirectional() noexcept {
    for (const_iterator it = _entries.begin(); it != _entries.end();) {
        const const_iterator next = std::next(it);
        if (it->reverse) _entries.erase(it);
        it = next;
    }
}

void DupToOrigMap::setBidirectional(bool flag) {
    if (flag == _bidirectional) return;
    // Set before the conversion because makeBidirectional refuses to run without it; the handler
    // below takes it back if the conversion fails.
    _bidirectional = flag;
    if (!flag) {
        makeUnidirectional();
        return;
    }
    try {
        makeBidirectional();
    } catch (...) {
        _bidirectional = false;
        throw;
    }
}

} // namespace VornCore
