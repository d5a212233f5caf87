#include "core/Id.h"

#include <istream>
#include <ostream>

namespace VornCore {

// Constant-initialised, so they hold before any dynamic initialiser runs.
const Id Id::min(0);
const Id Id::firstValid(1);
const Id Id::max(0x7fffffff);

std::ostream& operator<<(std::ostream& os, const Id& id) {
    if (id.isValid())
        os << id.getRaw();
    else
        os << "(invalid)";
    return os;
}

std::istream& operator>>(std::istream& is, Id& id) {
    int value = 0;
    is >> value;
    id = (is.fail() || is.bad()) ? Id::max : Id(static_cast<int32_t>(value));
    return is;
}

} // namespace VornCore
