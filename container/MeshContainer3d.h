#ifndef VORNCORE_CONTAINER_MESHCONTAINER3D_H
#define VORNCORE_CONTAINER_MESHCONTAINER3D_H

// One whole mesh: its topology, vertex coordinates and numbered sets, a
// storage group and an id allocator for each of the eight entity groups
// (container/EntityGroups.def), and the CAD links. Twenty parts, each owned
// through a raw pointer that is null while the part is absent.
//
// - Eager (lazy == 0, the default): every part is made at construction and
//   by clear, in the order topology, geometry, sets, the eight groups, the
//   eight allocators, and last the CAD links, which register their storages
//   in the vertex, edge and face groups. Lazy (any other value): every part
//   is absent until its getter makes it.
// - The getters make a missing part whatever the mode; they are const but
//   change the container, so one container is used by one thread at a time,
//   reading included. getMeshToCadMap reaches the groups through the getters
//   and so makes any of the three that is missing.
// - Each pointer is stored the moment its part exists and nulled as its part
//   is deleted, so no part is ever held by nobody or deleted twice: when
//   making the parts fails (construction, clear), the parts made are deleted
//   and the exception passes; a container left with absent parts stays
//   usable, its getters make them.
// - Parts are deleted in the order CAD links, topology, geometry, sets, the
//   eight groups (and with them every storage registered there, the type and
//   CAD-link storages included), the eight allocators. Pointers handed out
//   by the getters die with clear and destruction.
// - The container never resizes, renumbers or fills anything itself.
// - Not copyable: two containers must never own the same part.

#include "platform/Config.h"

#include <iosfwd>

namespace VornCore {

class GeometryData;
class IdController;
class MeshToCadMap;
class StorageGroup;
class SubsetData;
class TopologyData;

class VORNCORE_API MeshContainer3d {
public:
    explicit MeshContainer3d(int lazy = 0);
    ~MeshContainer3d();
    MeshContainer3d(const MeshContainer3d&) = delete;
    MeshContainer3d& operator=(const MeshContainer3d&) = delete;

    // Deletes every part, then makes them again as construction does: fresh
    // and empty when eager, absent when lazy.
    void clear();

    TopologyData* getTopologyData() const;
    GeometryData* getGeometryData() const;
    SubsetData* getSubsetData() const;
#define VORNCORE_ENTITY_GROUP(Name, name, flags) StorageGroup* get##Name##Group() const;
#include "container/EntityGroups.def"
#define VORNCORE_ENTITY_GROUP(Name, name, flags) IdController* get##Name##Ids() const;
#include "container/EntityGroups.def"
    // Made with this container, making the vertex, edge and face groups that
    // are missing. InvalidTag when one of them already holds a storage of the
    // CAD links' names; the groups' storages are then as they were.
    MeshToCadMap* getMeshToCadMap();

    // The dump on standard output.
    void print();

private:
    friend VORNCORE_API std::ostream& operator<<(std::ostream& os, const MeshContainer3d& mesh);

    void newAll();
    void deleteAll() noexcept;

    mutable TopologyData* _topologyData;
    mutable GeometryData* _geometryData;
    mutable SubsetData* _subsetData;
#define VORNCORE_ENTITY_GROUP(Name, name, flags) mutable StorageGroup* _##name##Group;
#include "container/EntityGroups.def"
#define VORNCORE_ENTITY_GROUP(Name, name, flags) mutable IdController* _##name##Ids;
#include "container/EntityGroups.def"
    mutable MeshToCadMap* _meshToCadMap;
    int _lazy;
};

// "MeshContainer3d:" and an end of line, then the dumps of the geometry, the
// topology and the numbered sets, each only when that part exists: the dump
// makes no part.
VORNCORE_API std::ostream& operator<<(std::ostream& os, const MeshContainer3d& mesh);

} // namespace VornCore

#endif
