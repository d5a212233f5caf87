#ifndef VORNCORE_CORE_STORAGEGROUP_H
#define VORNCORE_CORE_STORAGEGROUP_H

#include "platform/Config.h"
#include "core/Id.h"

#include <map>
#include <string>

namespace VornCore {

class CompressionData;
class Storage;

// The storages of one entity kind under unique names, owned by the group and
// driven together, always in name order. The group's size is the id the
// storages were last grown to; it never shrinks.
class VORNCORE_API StorageGroup {
public:
    StorageGroup();
    virtual ~StorageGroup();
    // A group owns its storages and the storages cannot be copied.
    StorageGroup(const StorageGroup&) = delete;
    StorageGroup& operator=(const StorageGroup&) = delete;

    // Takes ownership of `storage` once registered; when this throws (null
    // storage, a name already taken, a storage already registered, a failing
    // resize) the storage stays the caller's and the group is unchanged.
    void addStorage(const std::string& name, Storage* storage);
    void deleteStorage(const std::string& name);
    // Lent: the group keeps ownership.
    Storage* getStorage(const std::string& name) const;
    bool containsStorage(const std::string& name) const;

    void resizeNoShrink(const Id& id);
    void resize(const Id& id);
    void erase(const Id& id);
    // Empties every storage; the storages stay registered.
    void clearData();
    // Renumbers every storage that holds something.
    void compress(CompressionData& data);
    // Deletes every storage; the size stays.
    void clear();

    Id size() const noexcept { return _size; }
    Id capacity() const noexcept { return _capacity; }

private:
    friend class StorageGroupIterator;
    using Storages = std::map<std::string, Storage*>;

    // Records `id` as the size and reports whether the storages must grow.
    bool grow(const Id& id) noexcept;

    Storages _storages;
    Id _size;
    Id _capacity;
};

// Walks a group's storages in name order. A view: valid while the group's
// set of storages is unchanged.
class VORNCORE_API StorageGroupIterator {
public:
    explicit StorageGroupIterator(const StorageGroup* group);

    void begin() noexcept { _current = _first; }
    bool done() const noexcept { return _current == _end; }
    StorageGroupIterator& operator++() noexcept {
        if (_current != _end) ++_current;
        return *this;
    }

    const Storage& operator*() const noexcept { return *_current->second; }
    Storage* operator->() noexcept { return _current->second; }
    const Storage* operator->() const noexcept { return _current->second; }

private:
    StorageGroup::Storages::const_iterator _first;
    StorageGroup::Storages::const_iterator _end;
    StorageGroup::Storages::const_iterator _current;
};

} // namespace VornCore

#endif
