/*
 * Gives each mesh kind an integer type storage that lives in the container's storage group, while
 * the manager keeps only a raw pointer, the tag and a shared liveness flag. Two templates hold the
 * logic for creating and removing, and macros expanded over the entity group list generate the
 * public methods per kind, passing in that kind's members and group getter. Creation sets pointer
 * and flag together, so a non-null pointer comes with a flag that can be read.
 */
#include "container/TypeManager.h"

#include "container/MeshContainer3d.h"
#include "core/Exception.h"
#include "core/StorageGroup.h"

#include <memory>
#include <string>
#include <utility>

namespace VornCore {

namespace {

using GroupGetter = StorageGroup* (MeshContainer3d::*)() const;

void noContainer(const char* call) {
    throw Exception(std::string("TypeManager::") + call + ":  no container");
}

// The tag is replaced first; a new storage is the manager's only once its
// group has taken it, and is deleted on every failure before that.
template <class Types>
void setTag(MeshContainer3d* container, GroupGetter group, const char* call, const std::string& tag,
            bool create, std::string& typeTag, Types*& types, std::shared_ptr<bool>& live) {
    // Checked before the tag is assigned, so a refused call leaves the old tag in place.
    if (create && container == nullptr) noContainer(call);
    typeTag = tag;
    if (!create) return;
    StorageGroup* const target = (container->*group)();
    std::unique_ptr<Types> made(new Types());
    // The flag is allocated before registration because nothing after addStorage may throw: a
    // failure there would delete a storage the group already lists.
    std::shared_ptr<bool> flag = std::make_shared<bool>(true);
    target->addStorage(typeTag, made.get());
    types = made.release();
    live = std::move(flag);
}

template <class Types>
void removeTag(MeshContainer3d* container, GroupGetter group, const char* call,
               std::string& typeTag, Types*& types, std::shared_ptr<bool>& live) {
    // Without a storage this returns before the container check, and a tag set alone stays.
    if (types == nullptr) return;
    if (container == nullptr) noContainer(call);
    // Tested before the group lookup: once a copy has removed the storage, the pointer held here
    // dangles.
    if (!*live) throw InvalidTag(typeTag);
    StorageGroup* const owner = (container->*group)();
    // The tag may name another owner's storage, or none.
    if (!owner->containsStorage(typeTag) || owner->getStorage(typeTag) != types)
        throw InvalidTag(typeTag);
    owner->deleteStorage(typeTag);
    *live = false;
    // The shared flag is written first, since reset drops only this manager's reference; copies go
    // on reading false through theirs.
    live.reset();
    types = nullptr;
    typeTag.clear();
}

} // namespace

TypeManager::TypeManager() noexcept : TypeManager(nullptr) {}

TypeManager::TypeManager(MeshContainer3d* container) noexcept
    : _container(container), _cellTypes(nullptr), _faceTypes(nullptr), _edgeTypes(nullptr),
      _vertexTypes(nullptr) {}

TypeManager& TypeManager::operator=(const TypeManager& other) {
    if (this == &other) return *this;
    TypeManager copy(other);
    // Nothing throws from here on.
    std::swap(_container, copy._container);
// The previous state ends up in the local copy, whose destruction frees tags and flag references
// but no storage.
#define VORNCORE_TYPES_MESH(Name, name)                                                            \
    std::swap(_##name##Types, copy._##name##Types);                                                \
    _##name##TypeTag.swap(copy._##name##TypeTag);                                                  \
    _##name##Live.swap(copy._##name##Live);
#define VORNCORE_TYPES_OTHER(Name, name)
#define VORNCORE_ENTITY_GROUP(Name, name, flags) VORNCORE_TYPES_##flags(Name, name)
#include "container/EntityGroups.def"
#undef VORNCORE_TYPES_MESH
#undef VORNCORE_TYPES_OTHER
    return *this;
}

// Storages stay registered in their groups when a manager dies.
TypeManager::~TypeManager() = default;

void TypeManager::throwRemoved(const std::string& tag) { throw InvalidTag(tag); }

// For Cell the pasted name is "setCellTypeTag", which gives the message
// "TypeManager::setCellTypeTag:  no container".
#define VORNCORE_TYPES_MESH(Name, name)                                                            \
    void TypeManager::set##Name##TypeTag(const std::string& tag, const bool& create) {             \
        setTag(_container, &MeshContainer3d::get##Name##Group, "set" #Name "TypeTag", tag, create, \
               _##name##TypeTag, _##name##Types, _##name##Live);                                   \
    }                                                                                              \
    void TypeManager::remove##Name##TypeTag() {                                                    \
        removeTag(_container, &MeshContainer3d::get##Name##Group, "remove" #Name "TypeTag",        \
                  _##name##TypeTag, _##name##Types, _##name##Live);                                \
    }
#define VORNCORE_TYPES_OTHER(Name, name)
#define VORNCORE_ENTITY_GROUP(Name, name, flags) VORNCORE_TYPES_##flags(Name, name)
#include "container/EntityGroups.def"
#undef VORNCORE_TYPES_MESH
#undef VORNCORE_TYPES_OTHER

} // namespace VornCore
