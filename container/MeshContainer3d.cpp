/*
 * Owns the parts of a mesh through raw pointers, where null means the part does not exist yet.
 * With a zero `lazy` argument the constructor builds every part at once; otherwise a part comes
 * into being when its getter is first called. Destruction and clearing share one teardown path,
 * which also undoes a construction that fails halfway.
 */
#include "container/MeshContainer3d.h"

#include "container/IdController.h"
#include "container/MeshToCadMap.h"
#include "container/SubsetData.h"
#include "core/StorageGroup.h"
#include "geometry/GeometryData.h"
#include "topology/TopologyData.h"
#include "topology/TopologyDataIO.h"

#include <iostream>
#include <ostream>

namespace VornCore {

namespace {

// The part is released before it is deleted, so the container never holds a
// pointer to a deleted part.
template <class Part> void destroy(Part*& part) noexcept {
    Part* const doomed = part;
    part = nullptr;
    delete doomed;
}

// If `new` throws, the pointer stays null and a later call tries again.
template <class Part> Part* made(Part*& part) {
    if (part == nullptr) part = new Part();
    return part;
}

} // namespace

// All pointers are nulled before newAll runs, since both its cleanup and the getters test or
// delete them.
MeshContainer3d::MeshContainer3d(int lazy)
    : _topologyData(nullptr), _geometryData(nullptr), _subsetData(nullptr),
#define VORNCORE_ENTITY_GROUP(Name, name, flags) _##name##Group(nullptr),
#include "container/EntityGroups.def"
#define VORNCORE_ENTITY_GROUP(Name, name, flags) _##name##Ids(nullptr),
#include "container/EntityGroups.def"
      _meshToCadMap(nullptr), _lazy(lazy) {
    newAll();
}

MeshContainer3d::~MeshContainer3d() { deleteAll(); }

// Pointers obtained from the getters earlier dangle after this call. If rebuilding throws, every
// part is null and the getters create them on demand, even when `_lazy` is 0.
void MeshContainer3d::clear() {
    deleteAll();
    newAll();
}

// Every pointer is null on entry. Each part is stored as soon as it exists:
// the CAD links find the groups through the getters, so parts held aside
// would be made twice.
void MeshContainer3d::newAll() {
    if (_lazy != 0) return;
    try {
        _topologyData = new TopologyData();
        _geometryData = new GeometryData();
        _subsetData = new SubsetData();
#define VORNCORE_ENTITY_GROUP(Name, name, flags) _##name##Group = new StorageGroup();
#include "container/EntityGroups.def"
#define VORNCORE_ENTITY_GROUP(Name, name, flags) _##name##Ids = new IdController();
#include "container/EntityGroups.def"
        _meshToCadMap = new MeshToCadMap(this);
    } catch (...) {
        // A constructor that throws gets no destructor call, so the parts already built must be
        // freed here.
        deleteAll();
        throw;
    }
}

// The CAD links go before the groups that own their storages.
void MeshContainer3d::deleteAll() noexcept {
    destroy(_meshToCadMap);
    destroy(_topologyData);
    destroy(_geometryData);
    destroy(_subsetData);
#define VORNCORE_ENTITY_GROUP(Name, name, flags) destroy(_##name##Group);
#include "container/EntityGroups.def"
#define VORNCORE_ENTITY_GROUP(Name, name, flags) destroy(_##name##Ids);
#include "container/EntityGroups.def"
}

// Const, yet the first call may allocate and store the part.
TopologyData* MeshContainer3d::getTopologyData() const { return made(_topologyData); }
GeometryData* MeshContainer3d::getGeometryData() const { return made(_geometryData); }
SubsetData* MeshContainer3d::getSubsetData() const { return made(_subsetData); }

// The entity kinds come from EntityGroups.def, whose entries also drive the initializers, creation
// and deletion above.
#define VORNCORE_ENTITY_GROUP(Name, name, flags)                                                   \
    StorageGroup* MeshContainer3d::get##Name##Group() const { return made(_##name##Group); }
#include "container/EntityGroups.def"
#define VORNCORE_ENTITY_GROUP(Name, name, flags)                                                   \
    IdController* MeshContainer3d::get##Name##Ids() const { return made(_##name##Ids); }
#include "container/EntityGroups.def"

// Cannot use made(), because the constructor needs the container itself.
MeshToCadMap* MeshContainer3d::getMeshToCadMap() {
    if (_meshToCadMap == nullptr) _meshToCadMap = new MeshToCadMap(this);
    return _meshToCadMap;
}

void MeshContainer3d::print() { std::cout << *this; }

std::ostream& operator<<(std::ostream& os, const MeshContainer3d& mesh) {
    os << "MeshContainer3d:" << std::endl;
    // Tests the pointers directly, as a getter would create the missing part just to print it.
    if (mesh._geometryData != nullptr) os << *mesh._geometryData;
    if (mesh._topologyData != nullptr) os << *mesh._topologyData;
    if (mesh._subsetData != nullptr) os << *mesh._subsetData;
    return os;
}

} // namespace VornCore
