#ifndef VORNCORE_INTERFACE_MAPS_INTERFACEMAPSIMPL_H
#define VORNCORE_INTERFACE_MAPS_INTERFACEMAPSIMPL_H

// Library-internal: the implementation object of InterfaceMaps, the position
// of its iterators, and the tests' view of both.

#include "interface_maps/DupToOrigMap.h"
#include "interface_maps/InterfaceMaps.h"
#include "interface_maps/TransformTable.h"
#include "platform/MemoryPool.h"

namespace VornCore {

// The maps draw their nodes and buckets from `pools` and share `transforms`.
// The members are destroyed in reverse: the table, the vertex, edge and face
// maps, the pools last.
struct InterfaceMaps::Impl {
    // Empty maps of 193 buckets with the given direction; the table holds the
    // identity.
    explicit Impl(bool bidirectional);
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // A copy of rhs's table and maps, built aside on these pools in tables
    // of these bucket counts, then exchanged: a failure changes nothing.
    void assign(const Impl& rhs);

    VornMemory::MemoryPoolManager pools;
    DupToOrigMap face;
    DupToOrigMap edge;
    DupToOrigMap vertex;
    TransformTable transforms;
};

// `current` walks `table` up to `end`; a walk over originals stops only at
// reverse entries, one per original.
struct InterfaceMaps::ConstIteratorImpl {
    DupToOrigMap::const_iterator current;
    const DupToOrigMap::Table* table;
    DupToOrigMap::const_iterator end;
    bool duplicatesOnly;
    bool originals;
};

struct InterfaceMapsAccess {
    using Impl = InterfaceMaps::Impl;

    // Null while the object has no implementation object.
    static const Impl* impl(const InterfaceMaps& maps) noexcept { return maps._impl; }
};

} // namespace VornCore

#endif
