#ifndef VORNCORE_TOPOLOGY_LOCALTOPOLOGYDATA_H
#define VORNCORE_TOPOLOGY_LOCALTOPOLOGYDATA_H

#include "platform/Config.h"
#include "core/Id.h"
#include "topology/ConstTopologyData.h"

#include <vector>

namespace VornCore {

// An owned row of Ids: a standard vector with the row operations that edit
// adjacency lists. Most operations treat the row as a loop (a face's vertex
// or edge loop), the last entry followed by the first. Entries compare by
// magnitude unless an operation says otherwise.
class VORNCORE_API LocalTopologyData : public std::vector<Id> {
public:
    using Base = std::vector<Id>;

    LocalTopologyData() = default;
    // Copies `size` entries from `ptr`; the count comes first.
    LocalTopologyData(unsigned int size, const Id* ptr);
    LocalTopologyData(const LocalTopologyData&) = default;
    LocalTopologyData(LocalTopologyData&&) noexcept = default;
    LocalTopologyData& operator=(const LocalTopologyData&) = default;
    LocalTopologyData& operator=(LocalTopologyData&&) noexcept = default;
    LocalTopologyData& operator=(const ConstTopologyData& view);
    ~LocalTopologyData() = default;

    // Growth refuses lengths the original platform's vector could not hold.
    void resize(size_type n);
    void resize(size_type n, const Id& fill);
    void reserve(size_type n);

    // Unchecked, as the vector's own (a debug check only): i must be below
    // the size, and the row must not be empty.
    Id& operator[](size_type i) noexcept {
        VORNCORE_ASSERT(i < size(), "index beyond the row");
        return Base::operator[](i);
    }
    const Id& operator[](size_type i) const noexcept {
        VORNCORE_ASSERT(i < size(), "index beyond the row");
        return Base::operator[](i);
    }
    Id& front() noexcept { return (*this)[0]; }
    const Id& front() const noexcept { return (*this)[0]; }
    Id& back() noexcept { return (*this)[size() - 1]; }
    const Id& back() const noexcept { return (*this)[size() - 1]; }

    // Throws InvalidIndex (built from the index) when i is not below the size.
    const Id& at(unsigned int i) const;
    // Grows to i + 1 entries of Id::max first when i is beyond the row.
    void set(unsigned int i, const Id& id);
    void reverseOrientation(unsigned int i);
    void setOrientation(unsigned int i, bool sign);
    int find(const Id& id) const noexcept;

    void erase(unsigned int i);
    // [first, last); cyclic (first to the end, then the front up to last)
    // when first > last.
    void erase(int first, int last);
    // Indices outside the row throw InvalidIndex and change nothing.
    void swap(int i, int j);

    void sort();
    void reverse();
    // Cyclic successor; the last position, the end and any position that is
    // not inside this row give the first position.
    iterator inc(iterator it);

    void makeUnique();
    void removeConsecDups();
    bool removeConsecDups2();
};

} // namespace VornCore

#endif
