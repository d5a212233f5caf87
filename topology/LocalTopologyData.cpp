#include "topology/LocalTopologyData.h"

#include "core/Exception.h"
#include "core/StandardLimits.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace VornCore {

namespace {

[[noreturn]] void throwIndex(int64_t i) { throw InvalidIndex(Id(static_cast<int32_t>(i))); }

} // namespace

LocalTopologyData::LocalTopologyData(unsigned int size, const Id* ptr) {
    checkVectorLength<Id>(size);
    if (size != 0) Base::assign(ptr, ptr + size);
}

LocalTopologyData& LocalTopologyData::operator=(const ConstTopologyData& view) {
    const Id* first = view.ptr();
    const Id* last = view.end();
    const std::less<const Id*> before;
    const bool aliased =
        !empty() && first != nullptr && !before(first, data()) && before(first, data() + size());
    if (aliased) {
        // A view of our own entries: copy before the storage is reused.
        LocalTopologyData copy(view.size(), first);
        Base::swap(copy);
    } else {
        checkVectorLength<Id>(view.size());
        if (view.size() == 0)
            Base::clear();
        else
            Base::assign(first, last);
    }
    return *this;
}

void LocalTopologyData::resize(size_type n) {
    checkVectorLength<Id>(n);
    Base::resize(n);
}

void LocalTopologyData::resize(size_type n, const Id& fill) {
    checkVectorLength<Id>(n);
    Base::resize(n, fill);
}

void LocalTopologyData::reserve(size_type n) {
    checkVectorLength<Id>(n);
    Base::reserve(n);
}

const Id& LocalTopologyData::at(unsigned int i) const {
    if (i >= size()) throwIndex(i);
    return (*this)[i];
}

void LocalTopologyData::set(unsigned int i, const Id& id) {
    // `id` may be one of our own entries, which growth moves.
    const Id value = id;
    // In 64 bits: i + 1 must not wrap for the largest index.
    const std::size_t count = std::size_t(i) + 1;
    if (count > size()) resize(count, Id::max);
    (*this)[i] = value;
}

void LocalTopologyData::reverseOrientation(unsigned int i) {
    if (i >= size()) throwIndex(i);
    (*this)[i].invertSign();
}

void LocalTopologyData::setOrientation(unsigned int i, bool sign) {
    if (i >= size()) throwIndex(i);
    (*this)[i].setSign(sign);
}

int LocalTopologyData::find(const Id& id) const noexcept {
    const std::size_t n = size();
    for (std::size_t i = 0; i < n; ++i)
        if ((*this)[i] == id) return static_cast<int>(i);
    return -1;
}

void LocalTopologyData::erase(unsigned int i) {
    if (i >= size()) throwIndex(i);
    Base::erase(begin() + std::ptrdiff_t(i));
}

void LocalTopologyData::erase(int first, int last) {
    if (first == last) return;
    const int64_t n = static_cast<int64_t>(size());
    if (first < last) {
        const int64_t from = std::max<int64_t>(first, 0);
        const int64_t to = std::min<int64_t>(last, n);
        if (from >= to) return;
        Base::erase(begin() + from, begin() + to);
        return;
    }
    // Cyclic: the tail from `first`, then the head up to `last`. A negative
    // `first` counts as 0, and `last` is limited to what the tail removal
    // left, so a caller's error never reaches outside the row.
    const int64_t from = std::max<int64_t>(first, 0);
    if (from < n) Base::erase(begin() + from, end());
    if (last > 0) {
        const int64_t to = std::min<int64_t>(last, static_cast<int64_t>(size()));
        Base::erase(begin(), begin() + to);
    }
}

void LocalTopologyData::swap(int i, int j) {
    const int64_t n = static_cast<int64_t>(size());
    if (i < 0 || i >= n) throwIndex(i);
    if (j < 0 || j >= n) throwIndex(j);
    (*this)[std::size_t(i)].swap((*this)[std::size_t(j)]);
}

void LocalTopologyData::sort() { std::sort(begin(), end()); }

void LocalTopologyData::reverse() { std::reverse(begin(), end()); }

LocalTopologyData::iterator LocalTopologyData::inc(iterator it) {
    const std::ptrdiff_t k = it - begin();
    if (k < 0 || k + 1 >= static_cast<std::ptrdiff_t>(size())) return begin();
    return it + 1;
}

void LocalTopologyData::makeUnique() {
    sort();
    Base::erase(std::unique(begin(), end()), end());
}

void LocalTopologyData::removeConsecDups() {
    // Runs of the same raw value only: an id next to its reverse stays.
    Base::erase(std::unique(begin(), end(), Id::IdenticalKey()), end());
    // Closing the loop compares magnitudes.
    while (size() > 1 && back() == front())
        pop_back();
}

bool LocalTopologyData::removeConsecDups2() {
    const std::size_t n = size();
    if (n < 2) return false;
    Id* row = data();

    // Forward pass in place: `kept` entries stay; row[kept - 1] is the last
    // one kept, and every read lies at or after the next write.
    std::size_t kept = 1;
    std::size_t p = 1;
    while (p < n) {
        const Id k = row[kept - 1];
        if (row[p] == k) {
            ++p; // a repeated neighbour
        } else if (p + 1 < n && row[p + 1] == k) {
            p += 2; // a spike k, p, k
        } else {
            row[kept++] = row[p++];
        }
    }
    Base::resize(kept);

    // The junction of the loop.
    if (size() >= 2) {
        if (back() == front()) pop_back();
        if (size() >= 3 && (*this)[size() - 2] == front()) {
            pop_back();
            pop_back();
        }
    }

    // The front: drop leading pairs while the last entry repeats the second.
    std::size_t pairs = 0;
    const std::size_t m = size();
    while (m - 2 * pairs > 2 && back() == (*this)[2 * pairs + 1])
        ++pairs;
    if (pairs > 0) Base::erase(begin(), begin() + std::ptrdiff_t(2 * pairs));

    return size() != n;
}

} // namespace VornCore
