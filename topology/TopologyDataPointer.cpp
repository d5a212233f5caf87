#include "topology/TopologyDataPointer.h"

#include "core/Exception.h"
#include "core/StandardLimits.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace VornCore {

namespace {

[[noreturn]] void throwIndex(int64_t i) { throw InvalidIndex(Id(static_cast<int32_t>(i))); }

} // namespace

TopologyDataPointer::TopologyDataPointer(const TopologyDataPointer& other)
    : _constPointer(other._constPointer), _isLocal(other._isLocal) {
    if (_isLocal) {
        _localVector = other._constPointer;
        updatePointer();
    }
}

TopologyDataPointer& TopologyDataPointer::operator=(const TopologyDataPointer& other) {
    if (&other == this) return *this;
    if (other._isLocal) {
        LocalTopologyData copy(other.size(), other.ptr());
        _localVector.Base::swap(copy);
        _isLocal = true;
        updatePointer();
    } else {
        attach(other.size(), other.ptr());
    }
    return *this;
}

TopologyDataPointer& TopologyDataPointer::operator=(const ConstTopologyData& view) {
    attach(view.size(), view.ptr());
    return *this;
}

TopologyDataPointer& TopologyDataPointer::operator=(const LocalTopologyData& row) {
    if (&row != &_localVector) {
        LocalTopologyData copy(row);
        _localVector.Base::swap(copy);
    }
    _isLocal = true;
    updatePointer();
    return *this;
}

TopologyDataPointer::~TopologyDataPointer() = default;

void TopologyDataPointer::throwEmptyRow() { throwIndex(0); }

bool TopologyDataPointer::operator==(const TopologyDataPointer& other) const noexcept {
    const unsigned int n = size();
    if (n != other.size()) return false;
    for (unsigned int i = 0; i < n; ++i)
        if ((*this)[i] != other[i]) return false;
    return true;
}

int TopologyDataPointer::next(int i, int step, int* count) const noexcept {
    const int64_t n = size();
    // Caller errors stay inside the row: an index outside it, or a step that
    // is not +1 or -1 (taken by its sign; 0 finds nothing).
    if (i < 0 || i >= n || step == 0) return i;
    const int64_t dir = step > 0 ? 1 : -1;
    int64_t j = i;
    for (;;) {
        j += dir;
        if (j < 0)
            j = n - 1;
        else if (j >= n)
            j = 0;
        if (j == i) return i;
        if ((*this)[unsigned(j)] != (*this)[unsigned(i)]) return static_cast<int>(j);
        if (count) ++*count;
    }
}

bool TopologyDataPointer::logicalEquality(const TopologyDataPointer& other,
                                          bool* sameDirection) const {
    if (sameDirection) *sameDirection = false;
    const unsigned int nA = size();
    const unsigned int nB = other.size();
    if (nA == 0) return nB == 0;
    if (nB == 0) return false;

    // Anchor: the first entry of this row that occurs in the other. Long rows
    // look their entries up in a sorted copy instead of scanning.
    int i = -1;
    int j = -1;
    if (uint64_t(nA) * nB <= 4096) {
        for (unsigned int a = 0; a < nA && i < 0; ++a) {
            const int b = other.find((*this)[a]);
            if (b >= 0) {
                i = static_cast<int>(a);
                j = b;
            }
        }
    } else {
        std::vector<uint32_t> magnitudes;
        magnitudes.reserve(nB);
        for (const Id& id : other._constPointer)
            magnitudes.push_back(id.getValue());
        std::sort(magnitudes.begin(), magnitudes.end());
        for (unsigned int a = 0; a < nA; ++a) {
            if (std::binary_search(magnitudes.begin(), magnitudes.end(), (*this)[a].getValue())) {
                i = static_cast<int>(a);
                j = other.find((*this)[a]);
                break;
            }
        }
    }
    if (i < 0) return false;

    // Directions: the first pair of neighbours that agree fixes them.
    int dA = 0;
    int dB = 0;
    int a = i;
    int b = j;
    for (int tryA : {1, -1}) {
        const int nextA = next(i, tryA, nullptr);
        for (int tryB : {1, -1}) {
            const int nextB = other.next(j, tryB, nullptr);
            if ((*this)[unsigned(nextA)] == other[unsigned(nextB)]) {
                dA = tryA;
                dB = tryB;
                a = nextA;
                b = nextB;
                break;
            }
        }
        if (dA != 0) break;
    }
    if (dA == 0) return false;
    // Set before the walk, so a false result may leave it true.
    if (sameDirection) *sameDirection = (dA == dB);

    int cA = 2;
    int cB = 2;
    while (int64_t(cA) < int64_t(nA)) {
        if (int64_t(cB) >= int64_t(nB)) return false;
        a = next(a, dA, &cA);
        b = other.next(b, dB, &cB);
        if ((*this)[unsigned(a)] != other[unsigned(b)]) return false;
        ++cA;
        ++cB;
    }
    return int64_t(cB) >= int64_t(nB);
}

void TopologyDataPointer::makeLocal() {
    if (_isLocal) return;
    // The view still shows the borrowed row while it is copied; when the copy
    // fails the row stays borrowed.
    checkVectorLength<Id>(size());
    _localVector.clear();
    if (size() != 0) _localVector.Base::assign(begin(), end());
    _isLocal = true;
}

void TopologyDataPointer::updatePointer() noexcept {
    if (_localVector.empty())
        _constPointer.reset(0, nullptr);
    else
        _constPointer.reset(static_cast<unsigned int>(_localVector.size()), _localVector.data());
}

void TopologyDataPointer::attach(unsigned int size, const Id* ptr) noexcept {
    _isLocal = false;
    _localVector.clear();
    _constPointer.reset(size, ptr);
}

template <class Change> void TopologyDataPointer::change(Change&& change) {
    makeLocal();
    try {
        change(_localVector);
    } catch (...) {
        // Owned from now on, showing its unchanged entries.
        updatePointer();
        throw;
    }
    updatePointer();
}

void TopologyDataPointer::resize(unsigned int n) {
    change([n](LocalTopologyData& row) { row.resize(n, Id::max); });
}

void TopologyDataPointer::reserve(unsigned int n) {
    change([n](LocalTopologyData& row) { row.reserve(n); });
}

void TopologyDataPointer::push_back(const Id& id) {
    const Id value = id;
    change([value](LocalTopologyData& row) {
        checkVectorLength<Id>(row.size() + 1);
        row.push_back(value);
    });
}

void TopologyDataPointer::pop_back() {
    change([](LocalTopologyData& row) {
        if (!row.empty()) row.pop_back();
    });
}

void TopologyDataPointer::set(unsigned int i, const Id& id) {
    const Id value = id;
    change([i, value](LocalTopologyData& row) { row.set(i, value); });
}

void TopologyDataPointer::setOrientation(unsigned int i, bool sign) {
    change([i, sign](LocalTopologyData& row) { row.setOrientation(i, sign); });
}

void TopologyDataPointer::reverseOrientation(unsigned int i) {
    change([i](LocalTopologyData& row) { row.reverseOrientation(i); });
}

void TopologyDataPointer::insert(int pos, const Id& id) {
    const Id value = id;
    change([pos, value](LocalTopologyData& row) {
        if (pos < 0 || std::size_t(pos) > row.size()) throwIndex(pos);
        checkVectorLength<Id>(row.size() + 1);
        row.insert(row.begin() + pos, value);
    });
}

void TopologyDataPointer::insertAtEnd(const TopologyDataPointer& other) {
    // Copied first: `other` may be this row, or show its entries.
    const LocalTopologyData tail(other.size(), other.ptr());
    change([&tail](LocalTopologyData& row) {
        checkVectorLength<Id>(row.size() + tail.size());
        row.insert(row.end(), tail.begin(), tail.end());
    });
}

void TopologyDataPointer::erase(unsigned int i) {
    change([i](LocalTopologyData& row) { row.erase(i); });
}

void TopologyDataPointer::erase(int first, int last) {
    change([first, last](LocalTopologyData& row) { row.erase(first, last); });
}

void TopologyDataPointer::swap(int i, int j) {
    change([i, j](LocalTopologyData& row) { row.swap(i, j); });
}

void TopologyDataPointer::sort() {
    change([](LocalTopologyData& row) { row.sort(); });
}

void TopologyDataPointer::makeUnique() {
    change([](LocalTopologyData& row) { row.makeUnique(); });
}

void TopologyDataPointer::removeConsecDups() {
    change([](LocalTopologyData& row) { row.removeConsecDups(); });
}

bool TopologyDataPointer::removeConsecDups2() {
    bool removed = false;
    change([&removed](LocalTopologyData& row) { removed = row.removeConsecDups2(); });
    return removed;
}

void TopologyDataPointer::reverse() {
    change([](LocalTopologyData& row) { row.reverse(); });
}

void TopologyDataPointer::detach() {
    change([](LocalTopologyData&) {});
}

void TopologyDataPointer::clear() noexcept {
    _isLocal = true;
    _localVector.clear();
    _constPointer.reset(0, nullptr);
}

} // namespace VornCore
