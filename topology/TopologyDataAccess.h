#ifndef VORNCORE_TOPOLOGY_TOPOLOGYDATAACCESS_H
#define VORNCORE_TOPOLOGY_TOPOLOGYDATAACCESS_H

// Library-internal: how the iterators and the text output reach the relations
// of a TopologyData.

#include "core/Id.h"
#include "core/VectorStorage.h"
#include "topology/Array2dContainer.h"
#include "topology/CellTopology.h"
#include "topology/TopologyData.h"

namespace VornCore {

struct TopologyDataAccess {
    using Relation = Array2dContainer<Id>;

#define VORNCORE_RELATION(XtoY, From, To, Tos, flags)                                              \
    static const Relation& XtoY(const TopologyData& t) noexcept { return t._##XtoY; }
#include "topology/Relations.def"

    // The stored type of a cell, read as getCtoV reads it: 0 beyond the cell
    // types (a row written by appendCtoV alone).
    static CellTopology cellType(const TopologyData& t, const Id& cell) noexcept {
        return t.storedType(cell);
    }
};

} // namespace VornCore

#endif
