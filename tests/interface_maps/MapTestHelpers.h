#ifndef VORNCORE_TESTS_INTERFACE_MAPS_MAPTESTHELPERS_H
#define VORNCORE_TESTS_INTERFACE_MAPS_MAPTESTHELPERS_H

// Shared by the map tests: the three maps of one interface-maps object on one
// pool manager and one transform table, and readers of a map's entries in
// table order.

#include "TransformTestHelpers.h"
#include "interface_maps/DupToOrigMap.h"
#include "platform/MemoryPool.h"

#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

namespace MapTest {

using VornCore::DupToOrigMap;
using VornCore::TransformTable;

// Face, edge and vertex map as an interface-maps object holds them.
struct Maps {
    explicit Maps(bool bidirectional = true)
        : face(pools, bidirectional, 2, &table), edge(pools, bidirectional, 1, &table),
          vertex(pools, bidirectional, 0, &table) {}

    VornMemory::MemoryPoolManager pools;
    TransformTable table;
    DupToOrigMap face;
    DupToOrigMap edge;
    DupToOrigMap vertex;
};

// key, value, transform, reverse
using EntryRow = std::tuple<uint32_t, uint32_t, int, bool>;

inline std::vector<EntryRow> entriesOf(const DupToOrigMap& map) {
    std::vector<EntryRow> rows;
    for (const DupToOrigMap::Entry& e : map.entries())
        rows.emplace_back(e.key, e.value, e.transform, e.reverse);
    return rows;
}

inline std::vector<EntryRow> rangeOf(DupToOrigMap::Range range) {
    std::vector<EntryRow> rows;
    for (; range.first != range.second; ++range.first)
        rows.emplace_back(range.first->key, range.first->value, range.first->transform,
                          range.first->reverse);
    return rows;
}

// The group of the last resolution: id and transform, ascending.
inline std::vector<std::pair<uint32_t, int>> resolvedOf(const DupToOrigMap& map) {
    std::vector<std::pair<uint32_t, int>> members;
    for (const DupToOrigMap::ResolvedId& m : map.resolved())
        members.emplace_back(m.id, m.transform);
    return members;
}

} // namespace MapTest

#endif
