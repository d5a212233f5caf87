/*
 * Reads a row entry with a bounds check that throws, so an empty row refuses index 0 too.
 */
#include "topology/ConstTopologyData.h"

#include "core/Exception.h"

namespace VornCore {

const Id& ConstTopologyData::at(unsigned int i) const {
    if (i >= _size) throw InvalidIndex(Id(static_cast<int32_t>(i)));
    return _ptr[i];
}

} // namespace VornCore
