#ifndef VORNCORE_TOPOLOGY_CONSTTOPOLOGYDATA_H
#define VORNCORE_TOPOLOGY_CONSTTOPOLOGYDATA_H

#include "platform/Config.h"
#include "core/Id.h"
#include "topology/CellTopology.h"

#include <cstdint>

namespace VornCore {

// A borrowed, read-only row of Ids: a pointer into a relation's storage and a
// count. It owns nothing and is stale once the relation is written, grown,
// packed, compressed, converted or cleared.
class VORNCORE_API ConstTopologyData {
public:
    ConstTopologyData() noexcept = default;
    // The count comes first, the pointer second.
    ConstTopologyData(unsigned int size, const Id* ptr) noexcept : _ptr(ptr), _size(size) {}

    void reset(unsigned int size, const Id* ptr) noexcept {
        _ptr = ptr;
        _size = size;
    }

    const Id* ptr() const noexcept { return _ptr; }
    const Id* begin() const noexcept { return _ptr; }
    const Id* end() const noexcept { return _ptr + _size; }
    unsigned int size() const noexcept { return _size; }
    bool empty() const noexcept { return _size == 0; }

    // Unchecked (a debug check only): the row must not be empty, and i must
    // be below the size.
    const Id& front() const noexcept {
        VORNCORE_ASSERT(_size > 0, "front of an empty row");
        return _ptr[0];
    }
    const Id& back() const noexcept {
        VORNCORE_ASSERT(_size > 0, "back of an empty row");
        return _ptr[_size - 1];
    }
    const Id& operator[](unsigned int i) const noexcept {
        VORNCORE_ASSERT(i < _size, "index beyond the row");
        return _ptr[i];
    }

    // Throws InvalidIndex (built from the index) when i is not below the size.
    const Id& at(unsigned int i) const;

    // The smallest index whose entry has the magnitude of id, or -1.
    int find(const Id& id) const noexcept {
        for (uint32_t i = 0; i < _size; ++i)
            if (_ptr[i] == id) return static_cast<int>(i);
        return -1;
    }

private:
    const Id* _ptr = nullptr;
    uint32_t _size = 0;
};

// The row types the relation getters return: the same view under the name of
// what the row holds, so that signatures tell a cell's faces from an edge's
// vertices. The cell vertices carry the cell's type (below).
#define VORNCORE_ROW_VIEW_PLAIN(Name)                                                              \
    class VORNCORE_API Name : public ConstTopologyData {                                           \
    public:                                                                                        \
        Name() noexcept = default;                                                                 \
        Name(unsigned int size, const Id* ptr) noexcept : ConstTopologyData(size, ptr) {}          \
    };
#define VORNCORE_ROW_VIEW_ORIENTED(Name) VORNCORE_ROW_VIEW_PLAIN(Name)
#define VORNCORE_ROW_VIEW_TYPED(Name)
#define VORNCORE_RELATION(XtoY, From, To, Tos, flags) VORNCORE_ROW_VIEW_##flags(Const##From##Tos)
#include "topology/Relations.def"
#undef VORNCORE_ROW_VIEW_PLAIN
#undef VORNCORE_ROW_VIEW_ORIENTED
#undef VORNCORE_ROW_VIEW_TYPED

// A cell's vertex row (the coded row for a polyhedron) with the cell's type.
class VORNCORE_API ConstCellVertices : public ConstTopologyData {
public:
    ConstCellVertices() noexcept = default;
    ConstCellVertices(unsigned int size, const Id* ptr, CellTopology topology) noexcept
        : ConstTopologyData(size, ptr), _topology(topology) {}

    CellTopology topology() const noexcept { return _topology; }

private:
    CellTopology _topology = static_cast<CellTopology>(0);
};

} // namespace VornCore

#endif
