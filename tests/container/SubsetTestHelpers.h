#ifndef VORNCORE_TESTS_CONTAINER_SUBSETTESTHELPERS_H
#define VORNCORE_TESTS_CONTAINER_SUBSETTESTHELPERS_H

#include "container/Subset.h"
#include "container/SubsetIterator.h"
#include "core/Id.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace VornTest {

// The raw ids a walk of `s` yields, in order.
inline std::vector<int> walk(const VornCore::Subset& s) {
    std::vector<int> out;
    for (VornCore::SubsetIterator it = s.begin(); it != s.end(); ++it)
        out.push_back((*it).getRaw());
    return out;
}

// Adds `raw` in order. (Sets are filled in place: a returned copy would
// have its own bucket count and walk.)
inline VornCore::Subset& addAll(VornCore::Subset& s, std::initializer_list<int> raw) {
    for (int v : raw)
        s.add(VornCore::Id(v));
    return s;
}

inline VornCore::Subset::Mode modeValue(int32_t value) {
    return static_cast<VornCore::Subset::Mode>(value);
}

} // namespace VornTest

#endif
