/*
 * Keeps one value per entity id in a contiguous vector that grows as ids are set, and renumbers
 * the values when ids are compacted. The id is used directly as the index, so slot 0 exists even
 * when numbering starts at 1. The growing calls value-initialise the slots they skip. A call that
 * reallocates or swaps the vector invalidates references obtained earlier from the accessors.
 */
#ifndef VORNCORE_CORE_VECTORSTORAGE_H
#define VORNCORE_CORE_VECTORSTORAGE_H

#include "core/CompressionData.h"
#include "core/Exception.h"
#include "platform/Config.h"
#include "core/Id.h"
#include "core/StandardLimits.h"
#include "core/Storage.h"

#include <cstddef>
#include <vector>

namespace VornCore {

// A storage over one standard vector: entry n at position n. Pointers are
// held, never deleted.
template <class T> class VORNCORE_API VectorStorage : public Storage {
public:
    VectorStorage() = default;

    void resizeNoShrink(const Id& id) override {
        const std::size_t count = std::size_t(id.getValue()) + 1;
        if (count <= _data.size()) return;
        checkVectorLength<T>(count);
        _data.resize(count);
    }

    // Unlike resizeNoShrink, this may also cut the vector, destroying the entries above the id.
    void resize(const Id& id) override {
        const std::size_t count = std::size_t(id.getValue()) + 1;
        checkVectorLength<T>(count);
        if (_data.capacity() < count) _data.reserve(count);
        _data.resize(count);
    }

    void erase(const Id& id) override {
        if (!exists(id)) throw InvalidIndex(id);
        // The slot stays, so later ids keep their positions and size() is unchanged; only compress
        // closes the gap.
        _data[id.getValue()] = T();
    }

    void compress(CompressionData& map) override {
        const unsigned int maxOld = map.getMaxUncompressedId().getValue();
        if (maxOld > size().getValue())
            throw Exception("Trying to compress incomplete VectorStorage");
        const unsigned int maxNew = map.getMaxCompressedId().getValue();
        const std::size_t count = std::size_t(maxNew) + 1;
        checkVectorLength<T>(count);
        // Built apart from the old data, so no move can overwrite an entry still to be read, and a
        // throw up to here leaves the storage as it was. With 10 to 60 at ids 1 to 6 and 1, 3, 4,
        // 6 mapped to 1 to 4, the result holds 10, 30, 40, 60. New ids that nothing maps to keep
        // T().
        std::vector<T> result(count);
        for (unsigned int i = Id::firstValid.getValue(); i <= maxOld; ++i) {
            const Id target = map.getCompressedId(Id(static_cast<int32_t>(i)));
            // A new id beyond the map's own bound has no place in the result.
            if (target.isValid() && target.getValue() <= maxNew)
                result[target.getValue()] = _data[i];
        }
        _data.swap(result);
    }

    // Swapping with a temporary also gives back the capacity, which the vector's own clear() would
    // keep.
    void clear() override { std::vector<T>().swap(_data); }

    bool empty() const override { return _data.empty(); }

    // The last index: count - 1, or Id::min when empty.
    Id size() const noexcept {
        return _data.empty() ? Id::min : Id(static_cast<int32_t>(_data.size() - 1));
    }

    bool exists(const Id& id) const noexcept {
        return id.isValid() && std::size_t(id.getValue()) < _data.size();
    }

    T& at(const Id& id) {
        if (!exists(id)) throw InvalidIndex(id);
        return _data[id.getValue()];
    }
    const T& at(const Id& id) const {
        if (!exists(id)) throw InvalidIndex(id);
        return _data[id.getValue()];
    }

    // Unchecked (a debug check only): |id| must be below the entry count.
    T& operator[](const Id& id) noexcept {
        VORNCORE_ASSERT(id.getValue() < _data.size(), "entry beyond the storage");
        return _data[id.getValue()];
    }
    const T& operator[](const Id& id) const noexcept {
        VORNCORE_ASSERT(id.getValue() < _data.size(), "entry beyond the storage");
        return _data[id.getValue()];
    }

    void set(const Id& id, const T& value) {
        const std::size_t n = id.getValue();
        if (n < _data.size()) {
            // Setting ids 1, 2, 3 on an empty storage takes the last branch for 1, leaving two
            // slots, then appends 2 and 3.
            _data[n] = value;
        } else if (n == _data.size()) {
            // Appending one entry: the same amortised growth, without value-initialising first.
            checkVectorLength<T>(n + 1);
            _data.push_back(value);
        } else {
            resizeNoShrink(id);
            _data[n] = value;
        }
    }

private:
    std::vector<T> _data;
};

} // namespace VornCore

#endif
