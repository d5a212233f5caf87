#ifndef VORNCORE_CORE_COMPRESSMOVES_H
#define VORNCORE_CORE_COMPRESSMOVES_H

#include "core/CompressionData.h"
#include "core/Id.h"

#include <cstdint>

namespace VornCore {
namespace detail {

// Where entry i goes when the dense storages compress in place: its new
// magnitude, or 0 when it does not move (dropped, staying, or sent beyond the
// map's own bound, which has no place in the result).
inline unsigned int compressTarget(const CompressionData& map, unsigned int i,
                                   unsigned int maxNew) noexcept {
    const Id target = map.getCompressedId(Id(static_cast<int32_t>(i)));
    if (!target.isValid()) return 0;
    const unsigned int t = target.getValue();
    return (t == i || t > maxNew) ? 0 : t;
}

// Moving entries down in ascending order reads every entry before anything
// overwrites it; only a move upwards needs a copy of the old entries.
inline bool compressMovesUpward(const CompressionData& map, unsigned int maxOld,
                                unsigned int maxNew) noexcept {
    for (unsigned int i = Id::firstValid.getValue(); i <= maxOld; ++i)
        if (compressTarget(map, i, maxNew) > i) return true;
    return false;
}

} // namespace detail
} // namespace VornCore

#endif
