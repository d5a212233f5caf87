#include "topology/TopologyDataIterator.h"

#include "topology/TopologyData.h"
#include "topology/TopologyDataAccess.h"

namespace VornCore {

// A null topology has no rows to walk.
#define VORNCORE_TOPOLOGY_ITERATOR_PLAIN(Name, XtoY)                                               \
    void Name::begin(const TopologyData* topology, const Id& row) noexcept {                       \
        if (topology == nullptr)                                                                   \
            clearRow();                                                                            \
        else                                                                                       \
            TopologyDataIterator::begin(TopologyDataAccess::XtoY(*topology), row);                 \
    }
#define VORNCORE_TOPOLOGY_ITERATOR_ORIENTED(Name, XtoY) VORNCORE_TOPOLOGY_ITERATOR_PLAIN(Name, XtoY)
#define VORNCORE_TOPOLOGY_ITERATOR_TYPED(Name, XtoY) // CellVertexIterator, below
#define VORNCORE_RELATION(XtoY, From, To, Tos, flags)                                              \
    VORNCORE_TOPOLOGY_ITERATOR_##flags(From##To##Iterator, XtoY)
#include "topology/Relations.def"
#undef VORNCORE_TOPOLOGY_ITERATOR_PLAIN
#undef VORNCORE_TOPOLOGY_ITERATOR_ORIENTED
#undef VORNCORE_TOPOLOGY_ITERATOR_TYPED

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
