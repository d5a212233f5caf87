#ifndef VORNCORE_CORE_SPARSESTORAGE_H
#define VORNCORE_CORE_SPARSESTORAGE_H

#include "core/CompressionData.h"
#include "core/Exception.h"
#include "core/Id.h"
#include "core/PoolAllocator.h"
#include "core/PoolHashTable.h"
#include "core/Storage.h"
#include "platform/Config.h"

#include <utility>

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

    // Moves every entry to its new id, in iteration order, into a table of
    // the same bucket count built aside over the same pools; it takes the
    // old table's place only when complete, so a failure part-way (memory,
    // a value's copy) leaves the storage as it was. Entries without a new id
    // are dropped. A sparse storage is never incomplete.
    void compress(CompressionData& map) override {
        if (_map.empty()) return;
        Map moved(*_map.pools().manager());
        moved.resize(_map.bucketCount());
        for (const Entry& e : _map) {
            const Id target = map.getCompressedId(e.first);
            if (target.isValid()) moved.findOrInsert(Entry(target, T(0))) = e.second;
        }
        _map.exchangeBuckets(moved);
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
