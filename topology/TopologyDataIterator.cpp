#include "topology/TopologyDataIterator.h"

#include "topology/TopologyData.h"
#include "topology/TopologyDataAccess.h"

namespace VornCore {

// A null topology has no rows to walk.
#define VORNCORE_TOPOLOGY_ITERATOR(Name, XtoY)                                                     \
    void Name::begin(const TopologyData* topology, const Id& row) noexcept {                       \
        if (topology == nullptr)                                                                   \
            clearRow();                                                                            \
        else                                                                                       \
            TopologyDataIterator::begin(TopologyDataAccess::XtoY(*topology), row);                 \
    }

VORNCORE_TOPOLOGY_ITERATOR(CellFaceIterator, CtoF)
VORNCORE_TOPOLOGY_ITERATOR(CellEdgeIterator, CtoE)
VORNCORE_TOPOLOGY_ITERATOR(FaceCellIterator, FtoC)
VORNCORE_TOPOLOGY_ITERATOR(FaceEdgeIterator, FtoE)
VORNCORE_TOPOLOGY_ITERATOR(FaceVertexIterator, FtoV)
VORNCORE_TOPOLOGY_ITERATOR(EdgeCellIterator, EtoC)
VORNCORE_TOPOLOGY_ITERATOR(EdgeFaceIterator, EtoF)
VORNCORE_TOPOLOGY_ITERATOR(EdgeVertexIterator, EtoV)
VORNCORE_TOPOLOGY_ITERATOR(VertexCellIterator, VtoC)
VORNCORE_TOPOLOGY_ITERATOR(VertexFaceIterator, VtoF)
VORNCORE_TOPOLOGY_ITERATOR(VertexEdgeIterator, VtoE)
#undef VORNCORE_TOPOLOGY_ITERATOR

void CellVertexIterator::begin(const TopologyData* topology, const Id& cell) noexcept {
    if (topology == nullptr) {
        clearRow();
        _topology = static_cast<CellTopology>(0);
        return;
    }
    TopologyDataIterator::begin(TopologyDataAccess::CtoV(*topology), cell);
    _topology = TopologyDataAccess::cellType(*topology, cell);
}

} // namespace VornCore
