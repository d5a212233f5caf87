#include "topology/TopologyData.h"

#include "core/StandardLimits.h"

#include <cstdint>
#include <utility>

namespace VornCore {

TopologyData::TopologyData()
    : _CtoF(1, 0), _CtoE(1, 0), _CtoV(1, 0), _FtoC(1, 0), _FtoE(1, 0), _FtoV(1, 0), _EtoC(1, 0),
      _EtoF(1, 0), _EtoV(1, 0), _VtoC(1, 0), _VtoF(1, 0), _VtoE(1, 0) {}

TopologyData::Relation TopologyData::*const TopologyData::_relations[12] = {
    &TopologyData::_CtoF, &TopologyData::_CtoE, &TopologyData::_CtoV, &TopologyData::_FtoC,
    &TopologyData::_FtoE, &TopologyData::_FtoV, &TopologyData::_EtoC, &TopologyData::_EtoF,
    &TopologyData::_EtoV, &TopologyData::_VtoC, &TopologyData::_VtoF, &TopologyData::_VtoE};

TopologyData::TopologyData(const TopologyData& other) : TopologyData() {
    for (Relation TopologyData::*relation : _relations)
        (this->*relation).assign(other.*relation);
    _cellTopology = other._cellTopology;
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
    for (Relation TopologyData::*relation : _relations)
        (this->*relation).swap(other.*relation);
    std::swap(_cellTopology, other._cellTopology);
}

void TopologyData::clear() {
    for (Relation TopologyData::*relation : _relations)
        (this->*relation).storage().clear();
    _cellTopology.clear();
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
