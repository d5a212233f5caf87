/*
 * Keeps the pairings of duplicate faces, edges and vertices with their originals in three maps,
 * and answers queries about them. The maps, their memory pools and the transform table they share
 * live in one implementation object made on demand; lookups do without it and mostly answer as an
 * empty map would. Calls for one kind of entity are handed to the map of that kind. Entries name
 * transforms by their index in the shared table, so whole-object copying, clearing and appending
 * have to treat the table and the maps together. Iterators own a heap-allocated position in one
 * map and turn entries of either direction into duplicate, original and transform.
 */
#include "interface_maps/InterfaceMaps.h"

#include "interface_maps/InterfaceMapsImpl.h"
#include "platform/Exception.h"

#include <iostream>
#include <memory>
#include <utility>

namespace VornCore {

namespace {

// The checked insertion accepts only ids below 0x7fffffff, so for these the cast to a signed
// number keeps the value.
Id positive(uint32_t id) noexcept { return Id(static_cast<int32_t>(id)); }

// A bidirectional map stores two entries for a pair: 3 pairs make 6 entries, and 6 / 2 gives 3
// again. Without reverse entries the size is the count.
uint32_t pairCount(const DupToOrigMap* map) noexcept {
    if (map == nullptr) return 0;
    return map->isBidirectional() ? map->size() / 2 : map->size();
}

// n counts pairs while the table counts entries, hence the doubling for a bidirectional map. The
// sum is done in 64 bits because it can leave the 32-bit range: n = 3000000000 asks for
// 6000000001.
void resizeFor(DupToOrigMap& map, uint32_t n) {
    map.resize(map.isBidirectional() ? 2 * uint64_t(n) + 1 : uint64_t(n) + 1);
}

// The original of id as the group queries take it: the argument itself
// unless it is a duplicate.
Id originalOf(DupToOrigMap* map, Id id) {
    // With resolveChains off this reads the stored original and walks no group. Passing id as the
    // fallback makes an original or an unknown id come back unchanged.
    return map == nullptr ? id : map->getOriginal(id.getValue(), id, false);
}

// Puts the original first when it is another id than the one asked for, then whatever the visitor
// collects, in ascending id. The list is cleared before anything else, so results of an earlier
// call do not linger and without a map it ends up empty.
void equivalents(DupToOrigMap* map, Id id, std::vector<Id>& out) {
    out.clear();
    const Id orig = originalOf(map, id);
    if (orig.getValue() != id.getValue()) out.push_back(orig);
    if (map == nullptr) return;
    InterfaceMaps::DuplicateIdInserter inserter(orig, id, &out);
    map->visitEquivalentIds(inserter);
}

// Counts from the original, which the visit itself leaves out, so a duplicate gives the same
// number as its original. With 5 and 9 as duplicates of 3, asking for 5 goes to 3 and counts 5 and
// 9, which is 2.
uint32_t duplicateCount(DupToOrigMap* map, Id id) {
    InterfaceMaps::NumDuplicates counter(originalOf(map, id));
    if (map != nullptr) map->visitEquivalentIds(counter);
    return counter._count;
}

} // namespace

// ---------------------------------------------------------------------------
// Visitors

InterfaceMaps::DupOrigVisitor::~DupOrigVisitor() = default;

// The visit already leaves out the id the visitor was made for; this test drops one more member,
// which the caller handles itself.
void InterfaceMaps::DuplicateIdInserter::visit(const DupOrigIds& ids) {
    if (ids.dup.getValue() == _exclude.getValue()) return;
    _ids->push_back(ids.dup);
}

void InterfaceMaps::NumDuplicates::visit(const DupOrigIds&) { ++_count; }

// ---------------------------------------------------------------------------
// The implementation object

InterfaceMaps::Impl::Impl(bool bidirectional)
    : face(pools, bidirectional, 2, &transforms), edge(pools, bidirectional, 1, &transforms),
      vertex(pools, bidirectional, 0, &transforms) {}

// Makes this object equal to rhs in two phases: all copies are built aside, then exchanged with
// the present contents.
void InterfaceMaps::Impl::assign(const Impl& rhs) {
    if (&rhs == this) return;
    // Copying the table can throw, as can building the maps below. Both happen before the present
    // contents are touched, so a failure leaves the old maps and the old table in place.
    TransformTable table(rhs.transforms);
    // Each copy goes into a table of its map's bucket count, as if this map
    // were emptied and filled.
    DupToOrigMap* const own[3] = {&face, &edge, &vertex};
    // Same order as own, so that index k means the same kind in both arrays.
    const DupToOrigMap* const theirs[3] = {&rhs.face, &rhs.edge, &rhs.vertex};
    std::unique_ptr<DupToOrigMap> copies[3];
    for (int k = 0; k < 3; ++k) {
        // The copies use this object's pools and the kinds of its own maps because swapContents
        // exchanges only maps of one kind on the same pools. The direction passed here is
        // provisional: assign takes over the flags of the source.
        copies[k] = std::make_unique<DupToOrigMap>(pools, own[k]->isBidirectional(), own[k]->dim(),
                                                   &transforms);
        // This must come before the entries go in, since growing a filled table may reverse the
        // order of the entries of an id.
        copies[k]->resize(own[k]->entries().bucketCount());
        copies[k]->assign(*theirs[k]);
    }
    // From here on the object changes. The table and the three maps belong together, as the new
    // entries hold indices into the new table; the swaps that follow are noexcept.
    transforms = std::move(table);
    // Afterwards the copies hold the old entries and release them at the end of the function,
    // while the pools are still alive.
    for (int k = 0; k < 3; ++k)
        own[k]->swapContents(*copies[k]);
}

// ---------------------------------------------------------------------------
// Construction, copying, lifetime

InterfaceMaps::InterfaceMaps() noexcept : _impl(nullptr), _bidirectional(true) {}

InterfaceMaps::~InterfaceMaps() { free(); }

// A deep copy; a source without an implementation gives a copy without one.
InterfaceMaps::InterfaceMaps(const InterfaceMaps& rhs)
    : _impl(nullptr), _bidirectional(rhs._bidirectional) {
    if (rhs._impl == nullptr) return;
    // If assign throws, the destructor of this half-built object does not run, so the unique_ptr
    // has to own the implementation until the copy is complete.
    std::unique_ptr<Impl> fresh = std::make_unique<Impl>(_bidirectional);
    fresh->assign(*rhs._impl);
    _impl = fresh.release();
}

InterfaceMaps& InterfaceMaps::operator=(const InterfaceMaps& rhs) {
    _bidirectional = rhs._bidirectional;
    // Implementations are not shared between objects, so equal pointers mean self-assignment or
    // two objects without one. The flag has been taken over by then, which matters in the second
    // case.
    if (_impl == rhs._impl) return *this;
    if (rhs._impl == nullptr) {
        free();
    } else if (_impl != nullptr) {
        _impl->assign(*rhs._impl);
    } else {
        std::unique_ptr<Impl> fresh = std::make_unique<Impl>(_bidirectional);
        fresh->assign(*rhs._impl);
        _impl = fresh.release();
    }
    return *this;
}

// The way in for calls that change something. They create the implementation on first use, whereas
// lookups test the pointer and allocate nothing.
InterfaceMaps::Impl& InterfaceMaps::impl() {
    if (_impl == nullptr) alloc();
    return *_impl;
}

void InterfaceMaps::alloc() { _impl = new Impl(_bidirectional); }

// Resetting the pointer lets the object be used again: the next call to impl() builds a new
// implementation with the current direction flag.
void InterfaceMaps::free() noexcept {
    delete _impl;
    _impl = nullptr;
}

// ---------------------------------------------------------------------------
// Counts, sizes, clearing, appending

bool InterfaceMaps::empty() const noexcept {
    return _impl == nullptr ||
           (_impl->face.empty() && _impl->edge.empty() && _impl->vertex.empty());
}

uint32_t InterfaceMaps::numFaces() const noexcept {
    return pairCount(_impl ? &_impl->face : nullptr);
}
uint32_t InterfaceMaps::numEdges() const noexcept {
    return pairCount(_impl ? &_impl->edge : nullptr);
}
uint32_t InterfaceMaps::numVertices() const noexcept {
    return pairCount(_impl ? &_impl->vertex : nullptr);
}

// Leaves out the identity at index 0, so a table of 3 records counts as 2 transforms. The size
// test is needed because a cleared table can be empty, and 0 - 1 would wrap to 4294967295.
uint32_t InterfaceMaps::numTransforms() const noexcept {
    if (_impl == nullptr || _impl->transforms.size() == 0) return 0;
    return _impl->transforms.size() - 1;
}

void InterfaceMaps::resizeFaces(uint32_t n) { resizeFor(impl().face, n); }
void InterfaceMaps::resizeEdges(uint32_t n) { resizeFor(impl().edge, n); }
void InterfaceMaps::resizeVertices(uint32_t n) { resizeFor(impl().vertex, n); }

// The transforms go together with all three maps, as no entry is left to refer to them. The
// implementation stays, and with it the bucket counts and direction flags.
void InterfaceMaps::clear() noexcept {
    if (_impl == nullptr) return;
    _impl->face.clear();
    _impl->edge.clear();
    _impl->vertex.clear();
    _impl->transforms.clear();
}

// Clearing one kind leaves the transform table alone, since entries of the other kinds may still
// use its indices.
void InterfaceMaps::clearFaces() noexcept {
    if (_impl) _impl->face.clear();
}
void InterfaceMaps::clearEdges() noexcept {
    if (_impl) _impl->edge.clear();
}
void InterfaceMaps::clearVertices() noexcept {
    if (_impl) _impl->vertex.clear();
}

void InterfaceMaps::append(const InterfaceMaps& rhs) {
    if (rhs._impl == nullptr) return;
    Impl& self = impl();
    const Impl& other = *rhs._impl;
    // Two records or more means that there is something besides the identity. The whole table is
    // then taken over, because the entries of rhs are added below with their transform indices
    // unchanged; index 1 must mean the same here as there.
    if (other.transforms.size() >= 2) {
        if (self.transforms.size() >= 2)
            throw Vorn::Exception("InterfaceMaps: cannot append transforms");
        // Copied first and moved in afterwards, so that a failing copy leaves the present table as
        // it was.
        TransformTable copy(other.transforms);
        self.transforms = std::move(copy);
    }
    // Each map stops at its first conflict by throwing. Pairs added up to then stay, including
    // those of the maps already done, and the maps after it are not reached.
    self.face.append(other.face);
    self.edge.append(other.edge);
    self.vertex.append(other.vertex);
}

// ---------------------------------------------------------------------------
// Direction

void InterfaceMaps::setBidirectional(bool b) {
    if (!b) {
        std::cout << "WARNING: Interface maps is always bidirectional."
                  << "Setting it to false will not be respected ANYMORE!" << std::endl;
        b = true;
    }
    // Kept for an implementation created later; the maps of an existing one are switched below.
    _bidirectional = b;
    if (_impl == nullptr) return;
    _impl->face.setBidirectional(b);
    _impl->edge.setBidirectional(b);
    _impl->vertex.setBidirectional(b);
}

// The direction is a property of the whole object, so this call and the next switch all three
// maps.
void InterfaceMaps::setFaceMapBidirectional(bool b) { setBidirectional(b); }
void InterfaceMaps::setVertexMapBidirectional(bool b) { setBidirectional(b); }

// ---------------------------------------------------------------------------
// Transforms

int32_t InterfaceMaps::addTransform(const TransformationMatrix& T) {
    const TransformTable::Record record(T);
    TransformTable& table = impl().transforms;
    // After clear the identity must be there to be found.
    table.ensureIdentity();
    int32_t index = 0;
    // A record already in the table is reused: adding the same matrix twice returns the same index
    // and does not lengthen the table.
    if (table.find(record, &index)) return index;
    return table.add(record);
}

// Replaces the whole table, which is why it refuses to run while a map holds entries: their
// indices would refer to the records of the old table.
void InterfaceMaps::copyTransforms(const InterfaceMaps& rhs) {
    Impl& self = impl();
    if (!self.face.empty() || !self.edge.empty() || !self.vertex.empty())
        throw Vorn::Exception("InterfaceMaps: cannot copy to non-empty map");
    // Without an implementation rhs has no table to give and the present one stays; the second
    // test catches copying from itself.
    if (rhs._impl == nullptr || rhs._impl == _impl) return;
    TransformTable copy(rhs._impl->transforms);
    self.transforms = std::move(copy);
}

TransformationMatrix InterfaceMaps::getTransformation(int32_t index) const {
    // There is no matrix to return a reference point for here, so this throws, while the two
    // functions below hand the point back unchanged.
    if (_impl == nullptr) throw Vorn::Exception("InterfaceMaps: cannot get transformation");
    return _impl->transforms.at(index);
}

// Column 3 of the matrix is the translation, columns 0 to 2 the linear part. With an identity
// linear part and (1, 0, 0) in column 3, the point (2, 3, 4) becomes (3, 3, 4). For the stored
// index of a duplicate this leads from the original to the duplicate.
Vector<3, double> InterfaceMaps::applyTransform(int32_t index, const Vector<3, double>& p) const {
    if (_impl == nullptr) return p;
    const TransformationMatrix& m = _impl->transforms.at(index);
    Vector<3, double> result;
    for (int i = 0; i < 3; ++i)
        result[i] = m(i, 3) + m(i, 0) * p.x + m(i, 1) * p.y + m(i, 2) * p.z;
    return result;
}

// Leaves out column 3, which suits directions rather than positions: a pure translation returns
// its argument unchanged.
Vector<3, double> InterfaceMaps::applyRotation(int32_t index, const Vector<3, double>& p) const {
    if (_impl == nullptr) return p;
    const TransformationMatrix& m = _impl->transforms.at(index);
    Vector<3, double> result;
    for (int i = 0; i < 3; ++i)
        result[i] = m(i, 0) * p.x + m(i, 1) * p.y + m(i, 2) * p.z;
    return result;
}

// ---------------------------------------------------------------------------
// Per-kind operations

#define VORNCORE_MAP_OF(kind) (_impl ? &_impl->kind : nullptr)

// The id itself is the fallback, so one without an original comes back as it is. Although the
// method is const, a resolving lookup writes to the working buffers of the map, so concurrent
// queries on one object are not allowed.
Id InterfaceMaps::getOriginalFace(Id id, bool resolve) const {
    return _impl ? _impl->face.getOriginal(id.getValue(), id, resolve) : id;
}
Id InterfaceMaps::getOriginalEdge(Id id, bool resolve) const {
    return _impl ? _impl->edge.getOriginal(id.getValue(), id, resolve) : id;
}
Id InterfaceMaps::getOriginalVertex(Id id, bool resolve) const {
    return _impl ? _impl->vertex.getOriginal(id.getValue(), id, resolve) : id;
}
Id InterfaceMaps::getInplaceOriginalVertex(Id id) const { return getOriginalVertex(id, true); }

// Same lookup as getOriginalFace, but with Id::max as the fallback, so that the caller can tell a
// missing original from a result.
Id InterfaceMaps::hasOriginalFace(Id id, bool resolve) const {
    return _impl ? _impl->face.getOriginal(id.getValue(), Id::max, resolve) : Id::max;
}
Id InterfaceMaps::hasOriginalEdge(Id id, bool resolve) const {
    return _impl ? _impl->edge.getOriginal(id.getValue(), Id::max, resolve) : Id::max;
}
Id InterfaceMaps::hasOriginalVertex(Id id, bool resolve) const {
    return _impl ? _impl->vertex.getOriginal(id.getValue(), Id::max, resolve) : Id::max;
}

bool InterfaceMaps::hasDuplicateFace(Id id, bool resolve) const {
    return _impl && _impl->face.isOriginal(id.getValue(), resolve);
}
bool InterfaceMaps::hasDuplicateEdge(Id id, bool resolve) const {
    return _impl && _impl->edge.isOriginal(id.getValue(), resolve);
}
bool InterfaceMaps::hasDuplicateVertex(Id id, bool resolve) const {
    return _impl && _impl->vertex.isOriginal(id.getValue(), resolve);
}

bool InterfaceMaps::hasPeriodicFace(const Id& id) const {
    return _impl && _impl->face.isPeriodic(id.getValue());
}
bool InterfaceMaps::hasPeriodicEdge(const Id& id) const {
    return _impl && _impl->edge.isPeriodic(id.getValue());
}
bool InterfaceMaps::hasPeriodicVertex(const Id& id) const {
    return _impl && _impl->vertex.isPeriodic(id.getValue());
}
bool InterfaceMaps::hasPeriodic() const noexcept { return _impl && _impl->vertex.hasPeriodic(); }

// The result 0 covers both a duplicate lying in place and an id that is no duplicate; it does not
// tell the two apart.
int32_t InterfaceMaps::getOriginalFaceTransform(const Id& id) const {
    return _impl ? _impl->face.getTransform(id.getValue()) : 0;
}
int32_t InterfaceMaps::getOriginalEdgeTransform(const Id& id) const {
    return _impl ? _impl->edge.getTransform(id.getValue()) : 0;
}
int32_t InterfaceMaps::getOriginalVertexTransform(const Id& id) const {
    return _impl ? _impl->vertex.getTransform(id.getValue()) : 0;
}

Id InterfaceMaps::getEquivalentFace(Id id, int32_t* transform) const {
    if (_impl) return positive(_impl->face.getEquivalentId(id.getValue(), transform));
    if (transform != nullptr) *transform = 0;
    return id;
}
// Matches by magnitude, so 2 and -2 ask for the same member; without a match the id comes back.
Id InterfaceMaps::getEquivalentEdge(Id id, int32_t transform) const {
    return _impl ? positive(_impl->edge.getEquivalentId(id.getValue(), transform)) : id;
}
Id InterfaceMaps::getEquivalentVertex(Id id, int32_t transform) const {
    return _impl ? positive(_impl->vertex.getEquivalentId(id.getValue(), transform)) : id;
}

void InterfaceMaps::getEquivalentEdges(Id id, std::vector<Id>& out) const {
    equivalents(VORNCORE_MAP_OF(edge), id, out);
}
void InterfaceMaps::getEquivalentVertices(Id id, std::vector<Id>& out) const {
    equivalents(VORNCORE_MAP_OF(vertex), id, out);
}

uint32_t InterfaceMaps::numDuplicateEdges(Id id) const {
    return duplicateCount(VORNCORE_MAP_OF(edge), id);
}
uint32_t InterfaceMaps::numDuplicateVertices(Id id) const {
    return duplicateCount(VORNCORE_MAP_OF(vertex), id);
}

void InterfaceMaps::visitEquivalentEdges(DupOrigVisitor& visitor) const {
    if (_impl) _impl->edge.visitEquivalentIds(visitor);
}
void InterfaceMaps::visitEquivalentVertices(DupOrigVisitor& visitor) const {
    if (_impl) _impl->vertex.visitEquivalentIds(visitor);
}

// True for a newly stored pair, false for one already present; a conflict is thrown, not returned.
bool InterfaceMaps::addDuplicateFace(Id dup, Id orig, int32_t transform) {
    return impl().face.addDuplicate(dup.getValue(), orig.getValue(), transform) != 0;
}
// Hands on the map's own answer, since edges and vertices have a third outcome: 2 when two groups
// were merged, after which the original may differ from orig.
int32_t InterfaceMaps::addDuplicateEdge(Id dup, Id orig, int32_t transform) {
    return impl().edge.addDuplicate(dup.getValue(), orig.getValue(), transform);
}
int32_t InterfaceMaps::addDuplicateVertex(Id dup, Id orig, int32_t transform) {
    return impl().vertex.addDuplicate(dup.getValue(), orig.getValue(), transform);
}

void InterfaceMaps::removeDuplicateFace(Id id) { impl().face.removeDuplicate(id.getValue()); }
void InterfaceMaps::removeDuplicateEdge(Id id) { impl().edge.removeDuplicate(id.getValue()); }
void InterfaceMaps::removeDuplicateVertex(Id id) { impl().vertex.removeDuplicate(id.getValue()); }

void InterfaceMaps::removeOriginalFace(Id id) { impl().face.removeOriginal(id.getValue()); }
void InterfaceMaps::removeOriginalEdge(Id id) { impl().edge.removeOriginal(id.getValue()); }
void InterfaceMaps::removeOriginalVertex(Id id) { impl().vertex.removeOriginal(id.getValue()); }

void InterfaceMaps::replaceFace(Id oldId, Id newId) {
    impl().face.replaceId(oldId.getValue(), newId.getValue());
}
void InterfaceMaps::replaceEdge(Id oldId, Id newId) {
    impl().edge.replaceId(oldId.getValue(), newId.getValue());
}
void InterfaceMaps::replaceVertex(Id oldId, Id newId) {
    impl().vertex.replaceId(oldId.getValue(), newId.getValue());
}

// ---------------------------------------------------------------------------
// Iteration

namespace {

using Position = InterfaceMaps::ConstIteratorImpl;

// Moves `p` on to the next entry a walk over duplicates stops at.
void skipReverse(Position& p) noexcept {
    // Passing over reverse entries makes a pair show up once, through its duplicate entry. The end
    // is tested first because it must not be dereferenced.
    while (p.current != p.end && p.current->reverse)
        ++p.current;
}

// Moves `p` on to the next reverse entry whose key is not `key`.
void skipToOriginal(Position& p, bool haveKey, uint32_t key) noexcept {
    // The entries of one id are adjacent, so comparing with the previous key is enough to show an
    // original once: after {3, 5} the reverse entry {3, 9} is passed over. haveKey is false at the
    // start of a walk, when there is no previous key.
    while (p.current != p.end && (!p.current->reverse || (haveKey && p.current->key == key)))
        ++p.current;
}

} // namespace

InterfaceMaps::ConstIterator::ConstIterator() noexcept : ids{Id::min, Id::min, 0}, impl(nullptr) {}

// Takes ownership of position; null makes an iterator without a position, which reads as being at
// the end.
InterfaceMaps::ConstIterator::ConstIterator(ConstIteratorImpl* position) noexcept
    : ids{Id::min, Id::min, 0}, impl(position) {
    update();
}

InterfaceMaps::ConstIterator::~ConstIterator() { free(); }

// The ids have to be read before release(), which resets them in rhs.
InterfaceMaps::ConstIterator::ConstIterator(ConstIterator&& rhs) noexcept
    : ids(rhs.ids), impl(rhs.release()) {}

// Assigning from an lvalue also moves: rhs is left without a position. Use clone() to keep both.
InterfaceMaps::ConstIterator& InterfaceMaps::ConstIterator::operator=(ConstIterator& rhs) noexcept {
    const DupOrigIds taken = rhs.ids;
    // Self-assignment works as well: release() empties impl, reset() puts the same position back,
    // and the ids saved above are restored.
    reset(rhs.release());
    ids = taken;
    return *this;
}

InterfaceMaps::ConstIterator&
InterfaceMaps::ConstIterator::operator=(ConstIterator&& rhs) noexcept {
    // A named rvalue reference is an lvalue, so this calls the overload above and does not
    // recurse.
    return *this = rhs;
}

InterfaceMaps::ConstIterator& InterfaceMaps::ConstIterator::operator++() noexcept {
    if (impl == nullptr) return *this;
    ConstIteratorImpl& p = *impl;
    if (p.current != p.end) {
        if (p.originals) {
            // The key must be read before the step, because the rest of its run is what
            // skipToOriginal has to pass over.
            const uint32_t key = p.current->key;
            ++p.current;
            skipToOriginal(p, true, key);
        } else {
            ++p.current;
            if (p.duplicatesOnly) skipReverse(p);
        }
    }
    update();
    return *this;
}

InterfaceMaps::ConstIterator InterfaceMaps::ConstIterator::clone() const {
    if (impl == nullptr) return ConstIterator();
    ConstIterator copy(new ConstIteratorImpl(*impl));
    // The constructor has already derived the ids from the entry. Copying them also carries over
    // the transform at the end of a walk, where update() does not set it.
    copy.ids = ids;
    return copy;
}

void InterfaceMaps::ConstIterator::reset(ConstIteratorImpl* position) noexcept {
    // Without this test, handing in the position already held would delete it and then keep the
    // dangling pointer.
    if (position == impl) return;
    delete impl;
    impl = position;
}

// The caller becomes the owner of the returned position and has to delete it or pass it on.
InterfaceMaps::ConstIteratorImpl* InterfaceMaps::ConstIterator::release() noexcept {
    ConstIteratorImpl* position = impl;
    ids.dup = Id::min;
    ids.orig = Id::min;
    impl = nullptr;
    return position;
}

void InterfaceMaps::ConstIterator::free() noexcept {
    delete impl;
    impl = nullptr;
}

void InterfaceMaps::ConstIterator::update() noexcept {
    // Both ids at Id::min mark the end; the transform keeps its last value there and carries no
    // meaning.
    if (impl == nullptr || impl->current == impl->end) {
        ids.dup = Id::min;
        ids.orig = Id::min;
        return;
    }
    const DupToOrigMap::Entry& e = *impl->current;
    // A reverse entry has the ids exchanged and the transform negated, and both are turned back.
    // For 9 as a duplicate of 4 under transform 2, the entry {4, 9, -2, true} gives dup 9, orig 4,
    // transform 2, just as the duplicate entry does.
    if (e.reverse) {
        ids.dup = positive(e.value);
        ids.orig = positive(e.key);
        ids.transform = -int32_t(e.transform);
    } else {
        ids.dup = positive(e.key);
        ids.orig = positive(e.value);
        ids.transform = e.transform;
    }
}

namespace {

// Returns a new position that the ConstIterator made from it will own, or null when there is
// nothing to walk.
InterfaceMaps::ConstIteratorImpl* positionIn(const DupToOrigMap* map, bool originals) {
    if (map == nullptr || map->empty()) return nullptr;
    const DupToOrigMap::Table& table = map->entries();
    auto* p =
        new InterfaceMaps::ConstIteratorImpl{table.begin(), &table, table.end(), true, originals};
    // The first entry in the table may have the wrong direction, so the start needs the same
    // skipping as a step. If no entry fits, the position begins at the end.
    if (originals)
        skipToOriginal(*p, false, 0);
    else
        skipReverse(*p);
    return p;
}

} // namespace

InterfaceMaps::ConstIterator InterfaceMaps::beginFace() const {
    return ConstIterator(positionIn(VORNCORE_MAP_OF(face), false));
}
InterfaceMaps::ConstIterator InterfaceMaps::beginEdge() const {
    return ConstIterator(positionIn(VORNCORE_MAP_OF(edge), false));
}
InterfaceMaps::ConstIterator InterfaceMaps::beginVertex() const {
    return ConstIterator(positionIn(VORNCORE_MAP_OF(vertex), false));
}
// Shows each original once, together with the duplicate named by the first entry of its run.
InterfaceMaps::ConstIterator InterfaceMaps::beginOriginalFace() const {
    return ConstIterator(positionIn(VORNCORE_MAP_OF(face), true));
}
InterfaceMaps::ConstIterator InterfaceMaps::beginOriginalEdge() const {
    return ConstIterator(positionIn(VORNCORE_MAP_OF(edge), true));
}
InterfaceMaps::ConstIterator InterfaceMaps::beginOriginalVertex() const {
    return ConstIterator(positionIn(VORNCORE_MAP_OF(vertex), true));
}

#undef VORNCORE_MAP_OF

} // namespace VornCore
