/*
 * Keeps the old-to-new id table and turns it round on request. A table must be initialised before
 * entries are set, since initialisation fixes its length and marks every old id as dropped.
 */
#include "core/CompressionData.h"

#include "core/Exception.h"
#include "core/StandardLimits.h"
#include "core/VectorStorage.h"

namespace VornCore {

void CompressionData::initialize(Id maxUncompressed, Id maxCompressed) {
    // The bounds are stored only once the map stands, so a length or
    // allocation error leaves the previous map whole.
    const std::size_t count = std::size_t(maxUncompressed.getValue()) + 1;
    checkVectorLength<Id>(count);
    _compressedIds.assign(count, Id::max);
    _maxUncompressedId = maxUncompressed;
    _maxCompressedId = maxCompressed;
}

void CompressionData::setCompressedId(Id oldId, Id newId) {
    const unsigned int n = oldId.getValue();
    if (n >= _compressedIds.size()) throwInvalidSubscript();
    _compressedIds[n] = newId;
}

// Dropped ids are skipped, and a zero or too large target throws partway. If two old ids share a
// target, the higher one wins: 1 to 2 and 3 to 1 give inverse[2] = 1 and inverse[1] = 3.
void CompressionData::buildInverseMap(VectorStorage<Id>& inverse) const {
    static_cast<Storage&>(inverse).resize(_maxCompressedId);
    const unsigned int last = inverse.size().getValue();
    const std::size_t count = _compressedIds.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Id e = _compressedIds[i];
        if (e.getValue() == Id::max.getValue()) continue;
        if (!e.isValid() || e.getValue() > last) throw InvalidIndex(e);
        inverse[e] = Id(static_cast<int32_t>(i));
    }
}

void CompressionData::clear() noexcept {
    // Swapping with an empty vector releases the memory too.
    std::vector<Id>().swap(_compressedIds);
    _maxUncompressedId = Id::min;
    _maxCompressedId = Id::min;
}

} // namespace VornCore
