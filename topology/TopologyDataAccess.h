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

    static const Relation& CtoF(const TopologyData& t) noexcept { return t._CtoF; }
    static const Relation& CtoE(const TopologyData& t) noexcept { return t._CtoE; }
    static const Relation& CtoV(const TopologyData& t) noexcept { return t._CtoV; }
    static const Relation& FtoC(const TopologyData& t) noexcept { return t._FtoC; }
    static const Relation& FtoE(const TopologyData& t) noexcept { return t._FtoE; }
    static const Relation& FtoV(const TopologyData& t) noexcept { return t._FtoV; }
    static const Relation& EtoC(const TopologyData& t) noexcept { return t._EtoC; }
    static const Relation& EtoF(const TopologyData& t) noexcept { return t._EtoF; }
    static const Relation& EtoV(const TopologyData& t) noexcept { return t._EtoV; }
    static const Relation& VtoC(const TopologyData& t) noexcept { return t._VtoC; }
    static const Relation& VtoF(const TopologyData& t) noexcept { return t._VtoF; }
    static const Relation& VtoE(const TopologyData& t) noexcept { return t._VtoE; }

    // The stored type of a cell, read as getCtoV reads it: 0 beyond the cell
    // types (a row written by appendCtoV alone).
    static CellTopology cellType(const TopologyData& t, const Id& cell) noexcept {
        return t.storedType(cell);
    }
};

} // namespace VornCore

#endif
