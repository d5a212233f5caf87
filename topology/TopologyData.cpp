#include "topology/TopologyData.h"

#include "core/StandardLimits.h"

#include <cstdint>
#include <utility>

namespace VornCore {

TopologyData::TopologyData()
    : _CtoF(1, 0), _CtoE(1, 0), _CtoV(1, 0), _FtoC(1, 0), _FtoE(1, 0), _FtoV(1, 0), _EtoC(1, 0),
      _EtoF(1, 0), _EtoV(1, 0), _VtoC(1, 0), _VtoF(1, 0), _VtoE(1, 0) {}

TopologyData::TopologyData(const TopologyData& other) : TopologyData() {
    _CtoF.assign(other._CtoF);
    _CtoE.assign(other._CtoE);
    _CtoV.assign(other._CtoV);
    _cellTopology = other._cellTopology;
    _FtoC.assign(other._FtoC);
    _FtoE.assign(other._FtoE);
    _FtoV.assign(other._FtoV);
    _EtoC.assign(other._EtoC);
    _EtoF.assign(other._EtoF);
    _EtoV.assign(other._EtoV);
    _VtoC.assign(other._VtoC);
    _VtoF.assign(other._VtoF);
    _VtoE.assign(other._VtoE);
}

TopologyData& TopologyData::operator=(const TopologyData& other) {
    if (&other == this) return *this;
    // Copied aside first: a failure leaves this topology unchanged.
    TopologyData copy(other);
    swap(copy);
    return *this;
}

TopologyData::~TopologyData() = default;

void TopologyData::swap(TopologyData& other) noexcept {
    _CtoF.swap(other._CtoF);
    _CtoE.swap(other._CtoE);
    _CtoV.swap(other._CtoV);
    std::swap(_cellTopology, other._cellTopology);
    _FtoC.swap(other._FtoC);
    _FtoE.swap(other._FtoE);
    _FtoV.swap(other._FtoV);
    _EtoC.swap(other._EtoC);
    _EtoF.swap(other._EtoF);
    _EtoV.swap(other._EtoV);
    _VtoC.swap(other._VtoC);
    _VtoF.swap(other._VtoF);
    _VtoE.swap(other._VtoE);
}

void TopologyData::clear() {
    _CtoF.storage().clear();
    _CtoE.storage().clear();
    _CtoV.storage().clear();
    _cellTopology.clear();
    _FtoC.storage().clear();
    _FtoE.storage().clear();
    _FtoV.storage().clear();
    _EtoC.storage().clear();
    _EtoF.storage().clear();
    _EtoV.storage().clear();
    _VtoC.storage().clear();
    _VtoF.storage().clear();
    _VtoE.storage().clear();
}

void TopologyData::setStorage(Relation& relation, StorageMode mode, int width) {
    switch (mode) {
    case FIXED:
    case FIXED_BLANK_TERMINATED:
        // The flags follow a conversion that succeeded; the conversion runs
        // with the flags the relation had.
        relation.setFixed(static_cast<unsigned int>(width));
        relation.setStoreBlanks(true);
        relation.setBlankTerminated(mode == FIXED_BLANK_TERMINATED);
        break;
    case RAGGED:
        relation.setRagged();
        break;
    default:
        break;
    }
}

void TopologyData::setCtoV(const Id& cell, CellTopology type, const int& n, const int* vertices) {
    _CtoV.storage().resizeNoShrink(cell);
    // The count is a row of Ids first: a negative one, or one beyond what
    // the original platform's vector could hold, fails as that row would.
    checkVectorLength<Id>(static_cast<uint32_t>(n));
    _CtoV.setRow(cell, static_cast<unsigned int>(n), vertices);
    _cellTopology.resizeNoShrink(cell);
    _cellTopology[cell] = static_cast<int>(type);
}

void TopologyData::setCtoVStorage(StorageMode mode, int width) { setStorage(_CtoV, mode, width); }

void TopologyData::resizeCtoV(const Id& id, unsigned int) {
    _cellTopology.resizeNoShrink(id);
    _CtoV.storage().resizeNoShrink(id);
}

unsigned int TopologyData::sizeCtoV() const { return _CtoV.lastIndex().getValue(); }

#define VORNCORE_TOPOLOGY_RELATION(XtoY)                                                           \
    void TopologyData::set##XtoY##Storage(StorageMode mode, int width) {                           \
        setStorage(_##XtoY, mode, width);                                                          \
    }                                                                                              \
    void TopologyData::resize##XtoY(const Id& id, unsigned int) {                                  \
        _##XtoY.storage().resizeNoShrink(id);                                                      \
    }                                                                                              \
    unsigned int TopologyData::size##XtoY() const { return _##XtoY.lastIndex().getValue(); }

VORNCORE_TOPOLOGY_RELATION(CtoF)
VORNCORE_TOPOLOGY_RELATION(CtoE)
VORNCORE_TOPOLOGY_RELATION(FtoC)
VORNCORE_TOPOLOGY_RELATION(FtoE)
VORNCORE_TOPOLOGY_RELATION(FtoV)
VORNCORE_TOPOLOGY_RELATION(EtoC)
VORNCORE_TOPOLOGY_RELATION(EtoF)
VORNCORE_TOPOLOGY_RELATION(EtoV)
VORNCORE_TOPOLOGY_RELATION(VtoC)
VORNCORE_TOPOLOGY_RELATION(VtoF)
VORNCORE_TOPOLOGY_RELATION(VtoE)
#undef VORNCORE_TOPOLOGY_RELATION

} // namespace VornCore
