#include "container/Subset.h"

#include "container/SubsetIterator.h"
#include "core/CompressionData.h"
#include "core/Exception.h"
#include "topology/ConstTopologyData.h"
#include "topology/TopologyDataPointer.h"

#include <ostream>
#include <utility>

namespace VornCore {

namespace {

constexpr uint32_t kMaxMagnitude = 0x7fffffffu; // the magnitude of Id::max

bool minimumSet(const Id& id) noexcept { return id.getValue() != kMaxMagnitude; }
bool maximumSet(const Id& id) noexcept { return id.getValue() != 0; }

// An empty hash set whose copies start from the smallest bucket count.
// Never destroyed, so that sets assigned during static destruction still
// find it.
const Subset::HashSet& emptyTable() {
    static const Subset::HashSet* const table = new Subset::HashSet;
    return *table;
}

// Fills `aside` (an empty copy of emptyTable()) with what assigning `source`
// to a table of `buckets` buckets gives: the bucket count kept, grown once
// for the source's count, the source's elements in its iteration order.
void assignAside(Subset::HashSet& aside, uint32_t buckets, const Subset::HashSet& source) {
    aside.resize(buckets);
    aside.insertUnique(source.begin(), source.end());
}

template <class Row> bool removeAll(Subset& s, const Row& row) {
    bool removed = false;
    for (const Id& id : row)
        removed |= s.remove(id);
    return removed;
}

} // namespace

Subset::Subset(Mode mode) : _mode(mode), _minId(Id::max), _maxId(Id::min), _numElements(0) {}

Subset::Subset(const Subset& other)
    : _mode(other._mode), _minId(other._minId), _maxId(other._maxId),
      _numElements(other._numElements), _set(other._set), _bits(other._bits) {}

Subset& Subset::operator=(const Subset& other) {
    if (this == &other) return *this;
    BitVector bits(other._bits);
    HashSet aside(emptyTable());
    assignAside(aside, _set.bucketCount(), other._set);
    // Nothing throws from here on; the old nodes go with `aside`.
    _set.exchangeBuckets(aside);
    _bits.swap(bits);
    _mode = other._mode;
    _minId = other._minId;
    _maxId = other._maxId;
    _numElements = other._numElements;
    return *this;
}

Subset::~Subset() = default;

void Subset::swap(Subset& other) {
    if (this == &other) return;
    // What the pooled table's swap gives: a copy t of this table, this one
    // assigned from other's, other's assigned from t.
    const HashSet copy(_set);
    HashSet mine(emptyTable());
    assignAside(mine, _set.bucketCount(), other._set);
    HashSet theirs(emptyTable());
    assignAside(theirs, other._set.bucketCount(), copy);
    _set.exchangeBuckets(mine);
    other._set.exchangeBuckets(theirs);
    _bits.swap(other._bits);
    std::swap(_mode, other._mode);
    std::swap(_minId, other._minId);
    std::swap(_maxId, other._maxId);
    std::swap(_numElements, other._numElements);
}

const char* Subset::modeToChar(Mode mode) noexcept { return mode == SET ? "Set" : "Vector"; }

void Subset::setMode(Mode mode) {
    if (mode == _mode) return;
    if (mode == SET) {
        // Filled aside from this set's (empty) buckets on: the insertions
        // grow the table, and a failure must not leave the growth behind.
        HashSet aside(emptyTable());
        aside.resize(_set.bucketCount());
        for (uint32_t p = _bits.findFirst(); p != BitVector::npos; p = _bits.findNext(p))
            aside.insertUnique(Id(static_cast<int32_t>(p)));
        _set.exchangeBuckets(aside);
        _bits.release();
        _mode = mode;
        return;
    }
    if (_mode != SET) {
        // Both values mean VECTOR: the bits stay as they are.
        _mode = mode;
        return;
    }
    getMinId();
    const Id maximum = getMaxId();
    BitVector bits;
    bits.resize(_set.empty() ? _bits.size() : maximum.getValue() + 1);
    for (const Id& id : _set) {
        VORNCORE_ASSERT(id.getValue() < bits.size(), "the cached maximum is exact");
        bits.set(id.getValue());
    }
    _set.clear();
    _bits.swap(bits);
    _mode = mode;
}

void Subset::resize(const Id& id) {
    if (_mode == SET) return;
    const uint32_t u = id.getValue();
    if (u >= _bits.size()) _bits.resize(u + 1);
}

void Subset::resetCaches() const noexcept {
    _minId = Id::max;
    _maxId = Id::min;
    _numElements = 0;
}

void Subset::noteAdded(const Id& id) noexcept {
    const uint32_t u = id.getValue();
    if (_numElements == 0) {
        _numElements = 1;
        _minId = id;
        _maxId = id;
        return;
    }
    ++_numElements;
    // In SET mode an unset extreme stays unset: it is not known which
    // element it would have been.
    const bool fill = _mode != SET;
    if ((fill || minimumSet(_minId)) && u < _minId.getValue()) _minId = id;
    if ((fill || maximumSet(_maxId)) && u > _maxId.getValue()) _maxId = id;
}

bool Subset::add(const Id& id) {
    if (_mode == SET) {
        if (!_set.insertUnique(id).second) return false;
    } else {
        const uint32_t u = id.getValue();
        if (u >= _bits.size()) _bits.resize(u + 1);
        if (_bits.test(u)) return false;
        _bits.set(u);
    }
    noteAdded(id);
    return true;
}

void Subset::add(const Subset& other) {
    if (this == &other) return;
    for (SubsetIterator it(&other); !it.done(); ++it)
        add(*it);
}

bool Subset::remove(const Id& id) {
    if (_mode == SET) {
        if (_set.erase(id) == 0) return false;
        --_numElements;
        _minId = Id::max;
        _maxId = Id::min;
        return true;
    }
    const uint32_t u = id.getValue();
    if (u >= _bits.size() || !_bits.test(u)) return false;
    _bits.reset(u);
    if (--_numElements == 0) {
        _minId = Id::max;
        _maxId = Id::min;
        return true;
    }
    // Repaired by magnitude: the cache holds the element as it was added.
    if (u == _minId.getValue()) {
        const uint32_t p = _bits.findNext(u);
        _minId = p == BitVector::npos ? Id::max : Id(static_cast<int32_t>(p));
    } else if (u == _maxId.getValue()) {
        const uint32_t p = u == 0 ? BitVector::npos : _bits.findPrevious(u - 1);
        _maxId = p == BitVector::npos ? Id::min : Id(static_cast<int32_t>(p));
    }
    return true;
}

bool Subset::remove(const Subset& other) {
    if (this == &other) {
        clear();
        return true;
    }
    const unsigned mine = getNumElements();
    const unsigned theirs = other.getNumElements();
    bool removed = false;
    if (mine < theirs) {
        for (SubsetIterator it(this); !it.done();) {
            const Id id = *it;
            ++it; // before the node goes
            if (other.contains(id)) removed |= remove(id);
        }
    } else {
        for (SubsetIterator it(&other); !it.done(); ++it)
            removed |= remove(*it);
    }
    return removed;
}

bool Subset::remove(const std::vector<Id>& ids) { return removeAll(*this, ids); }
bool Subset::remove(const TopologyDataPointer& row) { return removeAll(*this, row); }
bool Subset::remove(const ConstTopologyData& row) { return removeAll(*this, row); }

void Subset::intersect(const Subset& other) {
    if (this == &other) return;
    Subset doomed;
    for (SubsetIterator it(this); !it.done(); ++it)
        if (!other.contains(*it)) doomed.add(*it);
    remove(doomed);
}

void Subset::clear() noexcept {
    if (_mode == SET)
        _set.clear();
    else
        _bits.clearBits();
    resetCaches();
}

void Subset::clearAll() noexcept {
    _set.clear();
    _bits.release();
    resetCaches();
}

bool Subset::contains(const Id& id) const noexcept {
    if (_mode == SET) return _set.find(id) != _set.end();
    const uint32_t u = id.getValue();
    return u < _bits.size() && _bits.test(u);
}

bool Subset::empty() const noexcept { return _mode == SET ? _set.empty() : _numElements == 0; }

unsigned Subset::getNumElements() const noexcept {
    if (_numElements == 0) _numElements = _mode == SET ? _set.size() : _bits.count();
    return _numElements;
}

Id Subset::getMinId() const noexcept {
    if (minimumSet(_minId)) return _minId;
    if (empty()) return Id::max;
    if (_mode == SET) {
        auto it = _set.begin();
        Id best = *it;
        for (++it; it != _set.end(); ++it)
            if (it->getValue() < best.getValue()) best = *it;
        _minId = best;
    } else {
        _minId = Id(static_cast<int32_t>(_bits.findFirst()));
    }
    return _minId;
}

Id Subset::getMaxId() const noexcept {
    if (maximumSet(_maxId)) return _maxId;
    if (empty()) return Id::min;
    if (_mode == SET) {
        auto it = _set.begin();
        Id best = *it;
        for (++it; it != _set.end(); ++it)
            if (it->getValue() > best.getValue()) best = *it;
        _maxId = best;
    } else {
        _maxId = Id(static_cast<int32_t>(_bits.findLast()));
    }
    return _maxId;
}

void Subset::compressMaster(CompressionData& map) {
    const unsigned n = getNumElements();
    const Id maximum = getMaxId();
    // Made before the map is touched, so that running out of memory leaves
    // the caller's map as it was.
    BitVector bits;
    bits.resize(n + 1);
    bits.setAll();
    bits.reset(0);
    map.initialize(maximum, Id(static_cast<int32_t>(n)));
    uint32_t k = 0;
    for (SubsetIterator it(this); !it.done(); ++it)
        map.setCompressedId(*it, Id(static_cast<int32_t>(++k)));
    if (k != n) {
        // The walk stopped at an element 0 or Id::max: a map for the ids
        // before it alone would renumber the rest of the kind wrongly.
        map.clear();
        throw Exception("Subset::compressMaster:  master set holds an invalid id");
    }
    // Nothing throws from here on.
    if (_mode == SET) {
        _set.clear();
        _mode = VECTOR;
    }
    _bits.swap(bits);
    if (n == 0) {
        resetCaches();
    } else {
        _numElements = n;
        _minId = Id::firstValid;
        _maxId = Id(static_cast<int32_t>(n));
    }
}

void Subset::compressSlave(const CompressionData& map) {
    Id low = Id::max;
    Id high = Id::min;
    uint32_t stored = 0;
    auto note = [&](const Id& id) {
        ++stored;
        if (id.getValue() < low.getValue()) low = id;
        if (id.getValue() > high.getValue()) high = id;
    };
    if (_mode == SET) {
        HashSet fresh;
        for (SubsetIterator it(this); !it.done(); ++it) {
            const Id target = map.getCompressedId(*it);
            if (target.isValid() && fresh.insertUnique(target).second) note(target);
        }
        // The old nodes go with `fresh`; this set keeps its manager.
        _set.exchangeBuckets(fresh);
    } else {
        const uint32_t maxNew = map.getMaxCompressedId().getValue();
        BitVector bits;
        bits.resize(maxNew + 1);
        for (SubsetIterator it(this); !it.done(); ++it) {
            const Id target = map.getCompressedId(*it);
            // A new id beyond the map's own bound has no bit in the new vector.
            if (!target.isValid() || target.getValue() > maxNew) continue;
            if (!bits.test(target.getValue())) {
                bits.set(target.getValue());
                note(target);
            }
        }
        _bits.swap(bits);
    }
    _minId = low;
    _maxId = high;
    _numElements = stored;
}

std::ostream& operator<<(std::ostream& os, const Subset& s) {
    bool first = true;
    for (SubsetIterator it = s.begin(); it != s.end(); ++it) {
        if (!first) os << ',';
        os << *it;
        first = false;
    }
    return os;
}

} // namespace VornCore
