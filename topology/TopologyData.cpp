#include "topology/TopologyData.h"

#include "core/StandardLimits.h"

#include <cstdint>
#include <utility>

namespace VornCore {

// Every relation starts empty and ragged (the members' own initialisers).
TopologyData::TopologyData() = default;

TopologyData::Relation TopologyData::*const TopologyData::_relations[12] = {
#define VORNCORE_RELATION(XtoY, From, To, Tos, flags) &TopologyData::_##XtoY,
#include "topology/Relations.def"
};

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

void TopologyData::resizeCtoV(const Id& id, unsigned int) {
    _cellTopology.resizeNoShrink(id);
    _CtoV.storage().resizeNoShrink(id);
}

#define VORNCORE_TOPOLOGY_RESIZE_PLAIN(XtoY)                                                       \
    void TopologyData::resize##XtoY(const Id& id, unsigned int) {                                  \
        _##XtoY.storage().resizeNoShrink(id);                                                      \
    }
#define VORNCORE_TOPOLOGY_RESIZE_ORIENTED(XtoY) VORNCORE_TOPOLOGY_RESIZE_PLAIN(XtoY)
#define VORNCORE_TOPOLOGY_RESIZE_TYPED(XtoY) // resizeCtoV, above
#define VORNCORE_RELATION(XtoY, From, To, Tos, flags)                                              \
    void TopologyData::set##XtoY##Storage(StorageMode mode, int width) {                           \
        setStorage(_##XtoY, mode, width);                                                          \
    }                                                                                              \
    unsigned int TopologyData::size##XtoY() const { return _##XtoY.lastIndex().getValue(); }       \
    VORNCORE_TOPOLOGY_RESIZE_##flags(XtoY)
#include "topology/Relations.def"
#undef VORNCORE_TOPOLOGY_RESIZE_PLAIN
#undef VORNCORE_TOPOLOGY_RESIZE_ORIENTED
#undef VORNCORE_TOPOLOGY_RESIZE_TYPED

} // namespace VornCore
