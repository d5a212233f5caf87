#ifndef VORNCORE_TOPOLOGY_TOPOLOGYDATAPOINTER_H
#define VORNCORE_TOPOLOGY_TOPOLOGYDATAPOINTER_H

#include "platform/Config.h"
#include "core/Id.h"
#include "topology/ConstTopologyData.h"
#include "topology/LocalTopologyData.h"

#include <climits>

namespace VornCore {

// A row that reads through a borrowed view until it is first changed, and
// from then on owns a copy: rows that are only read are never copied, and
// edited rows never write back into the relation they came from.
class VORNCORE_API TopologyDataPointer {
public:
    // An owned, empty row.
    TopologyDataPointer() noexcept = default;
    // Borrows `size` entries from `ptr`; the count comes first.
    TopologyDataPointer(unsigned int size, const Id* ptr) noexcept
        : _constPointer(size, ptr), _isLocal(false) {}
    TopologyDataPointer(const ConstTopologyData& view) noexcept
        : _constPointer(view), _isLocal(false) {}
    // Borrows what a borrowed row borrows; copies what an owned row owns.
    TopologyDataPointer(const TopologyDataPointer& other);
    TopologyDataPointer& operator=(const TopologyDataPointer& other);
    // Becomes borrowed.
    TopologyDataPointer& operator=(const ConstTopologyData& view);
    // Becomes owned with a copy of `row`.
    TopologyDataPointer& operator=(const LocalTopologyData& row);
    virtual ~TopologyDataPointer();

    // Reading, always through the view.
    const Id* ptr() const noexcept { return _constPointer.ptr(); }
    const Id* begin() const noexcept { return _constPointer.begin(); }
    const Id* end() const noexcept { return _constPointer.end(); }
    unsigned int size() const noexcept { return _constPointer.size(); }
    bool empty() const noexcept { return _constPointer.empty(); }
    // On an empty row these throw InvalidIndex, as at(0) does.
    const Id& front() const {
        if (empty()) throwEmptyRow();
        return _constPointer.front();
    }
    const Id& back() const {
        if (empty()) throwEmptyRow();
        return _constPointer.back();
    }
    // Unchecked (a debug check only): i must be below the size.
    const Id& operator[](unsigned int i) const noexcept { return _constPointer[i]; }
    const Id& at(unsigned int i) const { return _constPointer.at(i); }
    int find(const Id& id) const noexcept { return _constPointer.find(id); }

    // The cyclic successor of an index: i + 1 when that is below the size
    // (signed comparison), otherwise 0.
    // In 64 bits: a borrowed row may be longer than the largest int, and
    // i + 1 must not overflow there.
    int inc(int i) const noexcept {
        const long long j = static_cast<long long>(i) + 1;
        return j < static_cast<long long>(size()) && j <= INT_MAX ? static_cast<int>(j) : 0;
    }

    // Same size and, position by position, equal magnitudes.
    bool operator==(const TopologyDataPointer& other) const noexcept;
    bool operator!=(const TopologyDataPointer& other) const noexcept { return !(*this == other); }
    // Cyclic comparison by magnitude up to rotation and direction.
    // `sameDirection` may be null.
    bool logicalEquality(const TopologyDataPointer& other, bool* sameDirection) const;

    // Changing operations: each makes the row owned first.
    void resize(unsigned int n);
    void reserve(unsigned int n);
    void push_back(const Id& id);
    void pop_back();
    void set(unsigned int i, const Id& id);
    void setOrientation(unsigned int i, bool sign);
    void reverseOrientation(unsigned int i);
    // Inserts before `pos` (0 ... size); another position throws
    // InvalidIndex and changes no entry.
    void insert(int pos, const Id& id);
    void insertAtEnd(const TopologyDataPointer& other);
    void erase(unsigned int i);
    void erase(int first, int last);
    // Indices outside the row throw InvalidIndex and change no entry.
    void swap(int i, int j);
    void sort();
    void makeUnique();
    void removeConsecDups();
    bool removeConsecDups2();
    void reverse();
    void detach();
    // Owned and empty, without reading the borrowed row.
    void clear() noexcept;

protected:
    const ConstTopologyData& constPointer() const noexcept { return _constPointer; }
    ConstTopologyData& constPointer() noexcept { return _constPointer; }
    const LocalTopologyData& localVector() const noexcept { return _localVector; }
    LocalTopologyData& localVector() noexcept { return _localVector; }

private:
    void makeLocal();
    void updatePointer() noexcept;
    void attach(unsigned int size, const Id* ptr) noexcept;
    // The nearest index in direction `step` whose entry has another
    // magnitude than entry i, cyclically; i when there is none.
    int next(int i, int step, int* count) const noexcept;
    template <class Change> void change(Change&& change);
    [[noreturn]] static void throwEmptyRow();

    ConstTopologyData _constPointer;
    LocalTopologyData _localVector;
    bool _isLocal = true;
};

} // namespace VornCore

#endif
