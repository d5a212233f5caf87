#ifndef VORNCORE_TOPOLOGY_FACEVERTICES_H
#define VORNCORE_TOPOLOGY_FACEVERTICES_H

#include "platform/Config.h"
#include "core/Id.h"
#include "topology/ConstTopologyData.h"
#include "topology/TopologyDataPointer.h"

namespace VornCore {

// The vertex row of one face: a copy-on-write row under its own name, which
// callers create and pass by reference to be filled or read.
class VORNCORE_API FaceVertices : public TopologyDataPointer {
public:
    FaceVertices() noexcept = default;
    FaceVertices(unsigned int size, const Id* ptr) noexcept : TopologyDataPointer(size, ptr) {}
    FaceVertices(const ConstTopologyData& view) noexcept : TopologyDataPointer(view) {}
    using TopologyDataPointer::operator=;
};

} // namespace VornCore

#endif
