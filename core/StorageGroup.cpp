#include "core/StorageGroup.h"

#include "core/Exception.h"
#include "core/Storage.h"

namespace VornCore {

StorageGroup::StorageGroup() : _size(Id::max), _capacity(Id::max) {}

StorageGroup::~StorageGroup() { clear(); }

void StorageGroup::addStorage(const std::string& name, Storage* storage) {
    if (storage == nullptr) throw Exception("StorageGroup::addStorage: null storage for " + name);
    if (_storages.count(name) != 0) throw InvalidTag(name);
    // One storage under two names would be deleted twice.
    for (const auto& entry : _storages)
        if (entry.second == storage)
            throw Exception("StorageGroup::addStorage: storage already registered as " +
                            entry.first);
    if (_size.isValid()) storage->resize(_size);
    _storages.emplace(name, storage);
}

void StorageGroup::deleteStorage(const std::string& name) {
    const auto found = _storages.find(name);
    if (found == _storages.end()) throw InvalidTag(name);
    delete found->second;
    _storages.erase(found);
}

Storage* StorageGroup::getStorage(const std::string& name) const {
    const auto found = _storages.find(name);
    if (found == _storages.end()) throw InvalidTag(name);
    return found->second;
}

bool StorageGroup::containsStorage(const std::string& name) const {
    return _storages.count(name) != 0;
}

bool StorageGroup::grow(const Id& id) noexcept {
    if (!id.isValid()) return false;
    if (_size.isValid() && id.getValue() <= _size.getValue()) return false;
    _size = id;
    return true;
}

void StorageGroup::resizeNoShrink(const Id& id) {
    if (!grow(id)) return;
    for (auto& entry : _storages)
        entry.second->resizeNoShrink(id);
}

void StorageGroup::resize(const Id& id) {
    if (!grow(id)) return;
    for (auto& entry : _storages)
        entry.second->resize(id);
}

void StorageGroup::erase(const Id& id) {
    for (auto& entry : _storages)
        entry.second->erase(id);
}

void StorageGroup::clearData() {
    for (auto& entry : _storages)
        entry.second->clear();
}

void StorageGroup::compress(CompressionData& data) {
    for (auto& entry : _storages)
        if (!entry.second->empty()) entry.second->compress(data);
}

void StorageGroup::clear() {
    for (auto& entry : _storages)
        delete entry.second;
    _storages.clear();
}

StorageGroupIterator::StorageGroupIterator(const StorageGroup* group)
    : _first(group->_storages.begin()), _end(group->_storages.end()), _current(_first) {}

} // namespace VornCore
