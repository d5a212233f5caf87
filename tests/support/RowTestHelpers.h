#ifndef VORNCORE_TESTS_SUPPORT_ROWTESTHELPERS_H
#define VORNCORE_TESTS_SUPPORT_ROWTESTHELPERS_H

#include "core/Id.h"

#include <initializer_list>
#include <vector>

namespace VornTest {

// Ids from raw values, signs included.
inline std::vector<VornCore::Id> ids(std::initializer_list<int> raw) {
    std::vector<VornCore::Id> out;
    for (int v : raw)
        out.push_back(VornCore::Id(v));
    return out;
}

// The raw values of any row of Ids, for comparing with a plain list.
template <class Row> std::vector<int> raws(const Row& row) {
    std::vector<int> out;
    for (const VornCore::Id& id : row)
        out.push_back(id.getRaw());
    return out;
}

} // namespace VornTest

#endif
