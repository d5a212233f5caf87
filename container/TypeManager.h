#ifndef VORNCORE_CONTAINER_TYPEMANAGER_H
#define VORNCORE_CONTAINER_TYPEMANAGER_H

// An integer type for each cell, face, edge and vertex (a zone, a boundary,
// any classification of the host's choosing). The manager keeps no values:
// per kind it makes one storage, registers it under a tag of the caller's
// choice in the container's group of that kind, which owns it, and reads and
// writes through it, so the types are resized, erased and renumbered with
// every other storage of the kind. Cells have a dense storage (every cell
// has a type; a read beyond it is InvalidIndex), faces, edges and vertices
// sparse ones (0 for an entity without a type). Without a storage every type
// reads 0 and the setters and removers do nothing.
//
// Per kind the state is: no tag; a tag alone (set with create false); a tag
// with its storage (create true); back to none by remove<Kind>TypeTag.
// - set<Kind>TypeTag replaces the tag first. With create true it then makes
//   and registers a new storage and the manager takes it; a storage made
//   before stays in the group under its old tag. When the registration
//   fails (InvalidTag for a tag the group already holds) the new storage is
//   deleted and the manager keeps its previous storage with the new tag.
// - remove<Kind>TypeTag deletes the manager's own storage only: InvalidTag
//   for the tag, tag and storage left, unless the group holds exactly that
//   storage under the current tag (which after a failed set, a set with
//   create false or a write through the tag getter may name another's).
// - A manager without a container refuses set<Kind>TypeTag with create true
//   and remove<Kind>TypeTag with a storage set ("TypeManager::<call>:  no
//   container"), before changing anything.
// - Copies share the storages, which neither owns, and one liveness flag per
//   storage: a removal through any of them clears it, and from then on the
//   type getters, setters and removers and remove<Kind>TypeTag of every
//   manager holding that storage throw InvalidTag for their tag and touch
//   nothing, until set<Kind>TypeTag with create true gives a new storage.
// - A group's clear deletes the storages and leaves every manager's pointer
//   to them invalid; such a manager must not be used for that kind again.

#include "core/BlockedVectorStorage.h"
#include "core/Id.h"
#include "core/SparseStorage.h"
#include "platform/Config.h"

#include <memory>
#include <string>

namespace VornCore {

class MeshContainer3d;

class VORNCORE_API TypeManager {
public:
    using CellTypes = BlockedVectorStorage<int, 14>;
    using FaceTypes = SparseStorage<int>;
    using EdgeTypes = SparseStorage<int>;
    using VertexTypes = SparseStorage<int>;

    TypeManager() noexcept;
    explicit TypeManager(MeshContainer3d* container) noexcept;
    TypeManager(const TypeManager&) = default;
    // Built aside first: copying the tags can fail, and a manager must never
    // hold one manager's storages under another's tags and flags.
    TypeManager& operator=(const TypeManager& other);
    ~TypeManager();

    void setContainer(MeshContainer3d* container) noexcept { _container = container; }
    MeshContainer3d* getContainer() const noexcept { return _container; }

    // Per kind (cell, face, edge, vertex):
    //   get<Kind>TypeTag(): the tag itself, writable.
    //   set<Kind>TypeTag(tag, create), remove<Kind>TypeTag(): see above.
    //   get<Kind>Type(id): cells: InvalidIndex for an invalid id or one
    //     beyond the storage; other kinds: the stored type or 0, any id.
    //   set<Kind>Type(id, type): InvalidIndex for an invalid id; the cell
    //     storage grows to cover the id.
    //   remove<Kind>Type(id): the type becomes 0 (cells: nothing beyond the
    //     storage); InvalidIndex for an invalid id of the sparse kinds.
#define VORNCORE_TYPES_MESH(Name, name)                                                            \
    std::string& get##Name##TypeTag() noexcept { return _##name##TypeTag; }                        \
    void set##Name##TypeTag(const std::string& tag, const bool& create);                           \
    void remove##Name##TypeTag();                                                                  \
    int get##Name##Type(const Id& id) const {                                                      \
        if (_##name##Types == nullptr) return 0;                                                   \
        return readType(*live(_##name##Types, _##name##Live, _##name##TypeTag), id);               \
    }                                                                                              \
    void set##Name##Type(const Id& id, const int& type) {                                          \
        if (_##name##Types == nullptr) return;                                                     \
        writeType(*live(_##name##Types, _##name##Live, _##name##TypeTag), id, type);               \
    }                                                                                              \
    void remove##Name##Type(const Id& id) {                                                        \
        if (_##name##Types == nullptr) return;                                                     \
        eraseType(*live(_##name##Types, _##name##Live, _##name##TypeTag), id);                     \
    }
#define VORNCORE_TYPES_OTHER(Name, name)
#define VORNCORE_ENTITY_GROUP(Name, name, flags) VORNCORE_TYPES_##flags(Name, name)
#include "container/EntityGroups.def"
#undef VORNCORE_TYPES_MESH

private:
    // Shared by a manager and its copies; false once the storage was removed.
    using Liveness = std::shared_ptr<bool>;

    [[noreturn]] static void throwRemoved(const std::string& tag);
    template <class Types>
    static Types* live(Types* types, const Liveness& flag, const std::string& tag) {
        if (!*flag) throwRemoved(tag);
        return types;
    }
    // The storage operations by their own class, without a virtual call.
    static int readType(const CellTypes& types, const Id& id) { return types.at(id); }
    static int readType(const SparseStorage<int>& types, const Id& id) noexcept {
        return types.get(id);
    }
    static void writeType(CellTypes& types, const Id& id, int type) {
        types.CellTypes::resizeNoShrink(id);
        types[id] = type;
    }
    static void writeType(SparseStorage<int>& types, const Id& id, int type) {
        types.set(id, type);
    }
    static void eraseType(CellTypes& types, const Id& id) { types.CellTypes::erase(id); }
    static void eraseType(SparseStorage<int>& types, const Id& id) {
        types.SparseStorage<int>::erase(id);
    }

    MeshContainer3d* _container;
#define VORNCORE_TYPES_MESH(Name, name) Name##Types* _##name##Types;
#define VORNCORE_ENTITY_GROUP(Name, name, flags) VORNCORE_TYPES_##flags(Name, name)
#include "container/EntityGroups.def"
#undef VORNCORE_TYPES_MESH
#define VORNCORE_TYPES_MESH(Name, name) std::string _##name##TypeTag;
#define VORNCORE_ENTITY_GROUP(Name, name, flags) VORNCORE_TYPES_##flags(Name, name)
#include "container/EntityGroups.def"
#undef VORNCORE_TYPES_MESH
#define VORNCORE_TYPES_MESH(Name, name) Liveness _##name##Live;
#define VORNCORE_ENTITY_GROUP(Name, name, flags) VORNCORE_TYPES_##flags(Name, name)
#include "container/EntityGroups.def"
#undef VORNCORE_TYPES_MESH
#undef VORNCORE_TYPES_OTHER
};

} // namespace VornCore

#endif
