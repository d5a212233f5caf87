#ifndef VORNCORE_TOPOLOGY_CELLVERTICES_H
#define VORNCORE_TOPOLOGY_CELLVERTICES_H

#include "platform/Config.h"
#include "core/Id.h"
#include "topology/CellTopology.h"
#include "topology/ConstTopologyData.h"
#include "topology/TopologyDataPointer.h"

namespace VornCore {

// The vertex row of one cell (the coded row for a polyhedron) with the
// cell's type. Built from a getter's row it borrows the relation row.
class VORNCORE_API CellVertices : public TopologyDataPointer {
public:
    // An owned, empty row of type 0.
    CellVertices() noexcept = default;
    // Borrows the row the view shows and takes its type.
    CellVertices(const ConstCellVertices& view) noexcept
        : TopologyDataPointer(view), _topology(view.topology()) {}
    CellVertices(unsigned int size, const Id* ptr, CellTopology topology) noexcept
        : TopologyDataPointer(size, ptr), _topology(topology) {}
    CellVertices(const CellVertices& other) = default;
    CellVertices& operator=(const CellVertices& other) = default;
    ~CellVertices() override;

    CellTopology topology() const noexcept { return _topology; }

private:
    CellTopology _topology = static_cast<CellTopology>(0);
};

} // namespace VornCore

#endif
