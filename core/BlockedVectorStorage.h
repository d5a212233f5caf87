#ifndef VORNCORE_CORE_BLOCKEDVECTORSTORAGE_H
#define VORNCORE_CORE_BLOCKEDVECTORSTORAGE_H

#include "core/BlockedVector.h"
#include "core/CompressMoves.h"
#include "core/CompressionData.h"
#include "core/Exception.h"
#include "core/Id.h"
#include "core/StandardLimits.h"
#include "core/Storage.h"
#include "platform/Config.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace VornCore {

// A dense storage over a blocked vector: growing never moves a value, and
// compress works inside the blocks it has. Shrinking keeps blocks and values,
// so growing again within them shows the old values.
template <class T, unsigned int LOG2BLOCK>
class VORNCORE_API BlockedVectorStorage : public Storage {
public:
    using Data = VornStorage::BlockedVector<T, LOG2BLOCK>;

    BlockedVectorStorage() = default;
    BlockedVectorStorage(const BlockedVectorStorage&) = delete;
    BlockedVectorStorage& operator=(const BlockedVectorStorage&) = delete;

    void resizeNoShrink(const Id& id) override {
        if (!id.isValid()) throw InvalidIndex(id);
        if (id.getValue() < _data.size()) return;
        _data.resize(id.getValue() + 1);
    }

    void resize(const Id& id) override {
        if (!id.isValid()) throw InvalidIndex(id);
        _data.resize(id.getValue() + 1);
    }

    void erase(const Id& id) override {
        if (id.getValue() < _data.size()) _data[id.getValue()] = T();
    }

    // The map is only read: the const form below does the work.
    void compress(CompressionData& map) override { compress(std::as_const(map)); }

    // Moves entries in place in ascending order; a copy of the old entries is
    // taken only when some entry moves to a higher index. Entry 0 and entries
    // that no move reaches keep their values; one block always remains.
    void compress(const CompressionData& map) {
        const unsigned int maxOld = map.getMaxUncompressedId().getValue();
        if (maxOld > lastIndex())
            throw Exception("Trying to compress incomplete BlockedVectorStorage");
        const unsigned int maxNew = map.getMaxCompressedId().getValue();
        // Ids reach at most 0x7ffffffe: a larger new size could only exhaust memory.
        if (maxNew >= Id::max.getValue()) throwBadAllocation();
        const unsigned int newSize = maxNew + 1;

        // The copy is taken before growing, so that running out of memory
        // leaves the storage as it was.
        const bool upward = detail::compressMovesUpward(map, maxOld, maxNew);
        std::vector<T> old;
        if (upward) {
            old.reserve(maxOld);
            for (unsigned int i = 1; i <= maxOld; ++i)
                old.push_back(_data[i]);
        }
        // Grows only; the size is set below. Blocks added before a failure go again.
        if (newSize >= _data.capacity()) {
            const std::size_t blocks = _data.numBlocks();
            try {
                _data.resize(newSize);
            } catch (...) {
                _data.releaseBlocksFrom(blocks);
                throw;
            }
        }
        for (unsigned int i = 1; i <= maxOld; ++i) {
            const unsigned int target = detail::compressTarget(map, i, maxNew);
            if (target != 0) _data[target] = upward ? old[i - 1] : _data[i];
        }
        _data.resize(newSize);
        _data.releaseBlocksFrom(Data::needed(newSize));
    }

    void clear() override { _data.clear(); }

    bool empty() const override { return _data.size() == 0; }

    // The last index as an Id: size - 1, or Id::min when empty.
    Id size() const noexcept {
        return _data.size() == 0 ? Id::min : Id(static_cast<int32_t>(_data.size() - 1));
    }

    bool exists(const Id& id) const noexcept {
        return id.isValid() && id.getValue() < _data.size();
    }

    T& at(const Id& id) {
        if (!exists(id)) throw InvalidIndex(id);
        return _data[id.getValue()];
    }
    const T& at(const Id& id) const {
        if (!exists(id)) throw InvalidIndex(id);
        return _data[id.getValue()];
    }

    // Unchecked (the blocked vector checks in debug builds): |id| must lie
    // inside the allocated blocks. An entry beyond the size but inside a
    // block reads what the block holds there.
    T& operator[](const Id& id) noexcept { return _data[id.getValue()]; }
    const T& operator[](const Id& id) const noexcept { return _data[id.getValue()]; }

    void set(const Id& id, const T& value) {
        resizeNoShrink(id);
        _data[id.getValue()] = value;
    }

    // Grows to cover id with every new entry set to fill; never shrinks.
    void resizeNoShrink(const Id& id, const T& fill) {
        if (!id.isValid()) throw InvalidIndex(id);
        if (id.getValue() < _data.size()) return;
        _data.resize(id.getValue() + 1, fill);
    }

    const Data& getData() const noexcept { return _data; }

private:
    unsigned int lastIndex() const noexcept { return _data.size() == 0 ? 0 : _data.size() - 1; }

    Data _data;
};

} // namespace VornCore

#endif
