#ifndef VORNCORE_CONTAINER_SUBSETITERATOR_H
#define VORNCORE_CONTAINER_SUBSETITERATOR_H

// Walks one Subset in its iteration order: bucket order of the hash set in
// SET mode, ascending magnitude in VECTOR mode. The walk ends on its value:
// where the current id is 0 or of magnitude Id::max or more, so an element
// 0 or Id::max stored in the set ends it early. A walk that found nothing
// reads Id::min, one that went past its last element Id::max.
//
// The iterator borrows its set. In SET mode it stands on a chain node:
// removing the current element frees that node, so a walk that removes
// elements reads the current id and advances before it removes it, and no
// walk goes on across an insertion, which may rehash. In VECTOR mode it
// holds a position and reads the bits afresh at each step.

#include "container/Subset.h"
#include "core/Id.h"
#include "platform/Config.h"

#include <cstdint>

namespace VornCore {

class VORNCORE_API SubsetIterator {
public:
    // Done; must not be advanced.
    SubsetIterator() noexcept : _subset(nullptr), _current(Id::max) {}
    // Positioned on the first element of `s`.
    SubsetIterator(const Subset* s) noexcept : _subset(s), _current(Id::max) { begin(); }

    void begin() noexcept {
        VORNCORE_ASSERT(_subset != nullptr, "a default iterator walks no set");
        if (_subset->_mode == Subset::SET) {
            _position = _subset->_set.begin();
            _current = _position == _subset->_set.end() ? Id::min : *_position;
        } else {
            const uint32_t p = _subset->_bits.findFirst();
            _current = p == BitVector::npos ? Id::min : Id(static_cast<int32_t>(p));
        }
    }

    SubsetIterator& operator++() noexcept {
        VORNCORE_ASSERT(_subset != nullptr, "a default iterator walks no set");
        if (_subset->_mode == Subset::SET) {
            const Subset::HashSet::const_iterator end = _subset->_set.end();
            if (_position != end) ++_position;
            _current = _position == end ? Id::max : *_position;
        } else {
            const uint32_t p = _subset->_bits.findNext(_current.getValue());
            _current = p == BitVector::npos ? Id::max : Id(static_cast<int32_t>(p));
        }
        return *this;
    }

    bool done() const noexcept {
        const uint32_t u = _current.getValue();
        return u == 0 || u >= 0x7fffffffu; // the magnitude of Id::max
    }
    bool operator==(const SubsetEndIterator&) const noexcept { return done(); }
    bool operator!=(const SubsetEndIterator&) const noexcept { return !done(); }

    Id operator*() const noexcept { return _current; }
    const Id* operator->() const noexcept { return &_current; }

private:
    const Subset* _subset;
    Subset::HashSet::const_iterator _position;
    Id _current;
};

} // namespace VornCore

#endif
