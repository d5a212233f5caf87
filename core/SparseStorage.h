#ifndef VORNCORE_CORE_SPARSESTORAGE_H
#define VORNCORE_CORE_SPARSESTORAGE_H

#include "core/CompressionData.h"
#include "core/Exception.h"
#include "platform/Config.h"
#include "core/Id.h"
#include "core/PoolAllocator.h"
#include "core/PoolHashTable.h"
#include "core/StandardLimits.h"
#include "core/Storage.h"

#include <utility>
#include <vector>

namespace VornCore {

// Values that only a few entities carry: an entry per id that was given a
// value, keyed by magnitude, and 0 for every other id. It has no length, so
// growing means nothing to it.
template <class T> class VORNCORE_API SparseStorage : public Storage {
public:
    using Entry = std::pair<const Id, T>;
    using Map = PoolHashTable<Entry, Id, Id::HashFcn, SelectFirst<Entry>, Id::EqualKey,
                              PoolAllocator<Entry>>;

    SparseStorage() = default;

    void resizeNoShrink(const Id&) override {}
    void resize(const Id&) override {}

    void erase(const Id& id) override {
        if (!id.isValid()) throw InvalidIndex(id);
        _map.erase(id);
    }

    // Moves every entry to its new id, in iteration order; entries without a
    // new id are dropped. A sparse storage is never incomplete.
    void compress(CompressionData& map) override {
        checkVectorLength<std::pair<Id, T>>(_map.size());
        std::vector<std::pair<Id, T>> entries;
        entries.reserve(_map.size());
        for (const Entry& e : _map)
            entries.emplace_back(e.first, e.second);
        _map.clear();
        for (const auto& e : entries) {
            const Id target = map.getCompressedId(e.first);
            if (target.isValid()) set(target, e.second);
        }
    }

    void clear() override { _map.clear(); }
    bool empty() const override { return _map.empty(); }

    // 0 for an id without an entry, invalid ids included.
    T get(const Id& id) const noexcept {
        const auto found = _map.find(id);
        return found == _map.end() ? T(0) : found->second;
    }

    // Grows the table first; a new entry keeps `id` as its key.
    void set(const Id& id, const T& value) {
        if (!id.isValid()) throw InvalidIndex(id);
        _map.findOrInsert(Entry(id, T(0))) = value;
    }

    const Map& entries() const noexcept { return _map; }

private:
    Map _map;
};

} // namespace VornCore

#endif
