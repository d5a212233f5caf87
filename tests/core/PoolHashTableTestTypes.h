#ifndef VORNCORE_TESTS_CORE_POOLHASHTABLETESTTYPES_H
#define VORNCORE_TESTS_CORE_POOLHASHTABLETESTTYPES_H

// The pooled table the model and iterator tests drive, with the
// chained-table model beside it, and its order read by walking iterators.

#include "core/PoolAllocator.h"
#include "core/PoolHashTable.h"

#include "support/ChainedTableModel.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace PoolTableTest {

using Entry = std::pair<const uint32_t, uint32_t>; // key, serial or value
using Plain = VornTest::ModelEntry;

// Spreads keys, so that chains of several nodes form and break up on growth,
// and yields negative ints, so the reduction must go through uint32_t.
struct MixHash {
    int operator()(uint32_t key) const { return static_cast<int>(key * 2654435761u); }
};

template <bool Multi>
using Table =
    VornCore::PoolHashTable<Entry, uint32_t, MixHash, VornCore::SelectFirst<Entry>,
                            std::equal_to<uint32_t>, VornCore::PoolAllocator<Entry>, Multi>;
using Model = VornTest::ChainedTableModel<MixHash>;

// From `it` to end.
template <class It> std::vector<Plain> walk(It it, It end) {
    std::vector<Plain> values;
    for (; it != end; ++it)
        values.emplace_back(it->first, it->second);
    return values;
}

} // namespace PoolTableTest

#endif
