#ifndef VORNCORE_CORE_COMPRESSIONDATA_H
#define VORNCORE_CORE_COMPRESSIONDATA_H

#include "platform/Config.h"
#include "core/Id.h"

#include <cstddef>
#include <vector>

namespace VornCore {

template <class T> class VectorStorage;

// Old-to-new renumbering map of one entity kind; Id::max marks a dropped id.
class VORNCORE_API CompressionData {
public:
    CompressionData() = default;

    // Stores both bounds as given, then sizes the table to |maxUncompressed| + 1
    // entries, all dropped.
    void initialize(Id maxUncompressed, Id maxCompressed);

    // Throws std::out_of_range when |oldId| lies beyond the table.
    void setCompressedId(Id oldId, Id newId);

    // Id::max for an invalid id or one beyond the table; the sign of oldId is
    // not applied.
    Id getCompressedId(Id oldId) const noexcept {
        const unsigned int n = oldId.getValue();
        return (oldId.isValid() && n < _compressedIds.size()) ? _compressedIds[n] : Id::max;
    }

    // The table itself, the new id of old id n at [n], for walks that read
    // many entries: tableSize() entries (|maxUncompressed| + 1 once
    // initialised).
    const Id* table() const noexcept { return _compressedIds.data(); }
    std::size_t tableSize() const noexcept { return _compressedIds.size(); }

    Id getMaxUncompressedId() const noexcept { return _maxUncompressedId; }
    Id getMaxCompressedId() const noexcept { return _maxCompressedId; }

    // Fills `inverse` with the new-to-old map.
    void buildInverseMap(VectorStorage<Id>& inverse) const;

    void clear() noexcept;

private:
    Id _maxUncompressedId = Id::min;
    Id _maxCompressedId = Id::min;
    std::vector<Id> _compressedIds;
};

} // namespace VornCore

#endif
