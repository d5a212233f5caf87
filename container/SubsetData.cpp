#include "container/SubsetData.h"

#include "core/CompressionData.h"
#include "core/Exception.h"

#include <memory>
#include <ostream>
#include <utility>

namespace VornCore {

namespace {

using Sets = VectorStorage<Subset*>;

uint32_t slotCount(const Sets& sets) noexcept {
    return sets.empty() ? 0u : sets.size().getValue() + 1u;
}

Subset* find(const Sets& sets, const Id& id) noexcept {
    return sets.exists(id) ? sets[id] : nullptr;
}

void store(Sets& sets, const Id& id, const Subset& s) {
    if (!id.isValid()) throw InvalidIndex(id);
    if (Subset* existing = find(sets, id)) {
        *existing = s;
        return;
    }
    // Held by its owner until the slot takes it.
    std::unique_ptr<Subset> fresh(new Subset);
    *fresh = s;
    sets.resizeNoShrink(id);
    sets[id] = fresh.release();
}

Subset* findOrCreate(Sets& sets, const Id& id, Subset::Mode mode) {
    if (Subset* existing = find(sets, id)) return existing;
    store(sets, id, Subset(mode));
    return sets[id];
}

void erase(Sets& sets, const Id& id) noexcept {
    if (Subset* existing = find(sets, id)) {
        delete existing;
        sets[id] = nullptr;
    }
}

void removeEntity(const Sets& sets, const Id& id) {
    const uint32_t count = slotCount(sets);
    for (uint32_t i = 0; i < count; ++i)
        if (Subset* s = sets[Id(static_cast<int32_t>(i))]) s->remove(id);
}

void compress(const Sets& sets, const Id& master, CompressionData& map, const char* message) {
    Subset* const chosen = find(sets, master);
    if (chosen == nullptr) throw Exception(message);
    chosen->compressMaster(map);
    const uint32_t count = slotCount(sets);
    for (uint32_t i = 0; i < count; ++i) {
        Subset* s = sets[Id(static_cast<int32_t>(i))];
        if (s != nullptr && s != chosen) s->compressSlave(map);
    }
}

void copyInto(Sets& target, const Sets& source) {
    const uint32_t count = slotCount(source);
    if (count == 0) return;
    target.resizeNoShrink(source.size());
    for (uint32_t i = 0; i < count; ++i) {
        const Id id(static_cast<int32_t>(i));
        if (const Subset* s = source[id]) {
            std::unique_ptr<Subset> fresh(new Subset);
            *fresh = *s;
            target[id] = fresh.release();
        }
    }
}

void deleteAll(Sets& sets) noexcept {
    const uint32_t count = slotCount(sets);
    for (uint32_t i = 0; i < count; ++i) {
        Subset*& s = sets[Id(static_cast<int32_t>(i))];
        delete s;
        s = nullptr;
    }
}

} // namespace

SubsetData::SubsetData() = default;

SubsetData::SubsetData(const SubsetData& other) {
    try {
        copySets(other);
    } catch (...) {
        deleteSets();
        throw;
    }
}

SubsetData& SubsetData::operator=(const SubsetData& other) {
    if (this != &other) {
        SubsetData copy(other);
        swapSets(copy);
    }
    return *this;
}

SubsetData::~SubsetData() { deleteSets(); }

void SubsetData::copySets(const SubsetData& other) {
    copyInto(_cellSets, other._cellSets);
    copyInto(_faceSets, other._faceSets);
    copyInto(_edgeSets, other._edgeSets);
    copyInto(_vertexSets, other._vertexSets);
}

void SubsetData::deleteSets() noexcept {
    deleteAll(_cellSets);
    deleteAll(_faceSets);
    deleteAll(_edgeSets);
    deleteAll(_vertexSets);
}

void SubsetData::swapSets(SubsetData& other) noexcept {
    std::swap(_cellSets, other._cellSets);
    std::swap(_faceSets, other._faceSets);
    std::swap(_edgeSets, other._edgeSets);
    std::swap(_vertexSets, other._vertexSets);
}

Subset* SubsetData::getCellSet(const Id& id) const noexcept { return find(_cellSets, id); }
Subset* SubsetData::getFaceSet(const Id& id) const noexcept { return find(_faceSets, id); }
Subset* SubsetData::getEdgeSet(const Id& id) const noexcept { return find(_edgeSets, id); }
Subset* SubsetData::getVertexSet(const Id& id) const noexcept { return find(_vertexSets, id); }

Subset* SubsetData::getCellSet(const Id& id, Subset::Mode mode) {
    return findOrCreate(_cellSets, id, mode);
}
Subset* SubsetData::getFaceSet(const Id& id, Subset::Mode mode) {
    return findOrCreate(_faceSets, id, mode);
}
Subset* SubsetData::getEdgeSet(const Id& id, Subset::Mode mode) {
    return findOrCreate(_edgeSets, id, mode);
}
Subset* SubsetData::getVertexSet(const Id& id, Subset::Mode mode) {
    return findOrCreate(_vertexSets, id, mode);
}

void SubsetData::setCellSet(const Id& id, const Subset& s) { store(_cellSets, id, s); }
void SubsetData::setFaceSet(const Id& id, const Subset& s) { store(_faceSets, id, s); }
void SubsetData::setEdgeSet(const Id& id, const Subset& s) { store(_edgeSets, id, s); }
void SubsetData::setVertexSet(const Id& id, const Subset& s) { store(_vertexSets, id, s); }

void SubsetData::eraseCellSet(const Id& id) noexcept { erase(_cellSets, id); }
void SubsetData::eraseFaceSet(const Id& id) noexcept { erase(_faceSets, id); }
void SubsetData::eraseEdgeSet(const Id& id) noexcept { erase(_edgeSets, id); }
void SubsetData::eraseVertexSet(const Id& id) noexcept { erase(_vertexSets, id); }

void SubsetData::removeCell(const Id& id) { removeEntity(_cellSets, id); }
void SubsetData::removeFace(const Id& id) { removeEntity(_faceSets, id); }
void SubsetData::removeEdge(const Id& id) { removeEntity(_edgeSets, id); }
void SubsetData::removeVertex(const Id& id) { removeEntity(_vertexSets, id); }

void SubsetData::compressCellSets(const Id& master, CompressionData& map) {
    compress(_cellSets, master, map,
             "SubsetData::compressCellSets: master cell set does not exist");
}
void SubsetData::compressFaceSets(const Id& master, CompressionData& map) {
    compress(_faceSets, master, map,
             "SubsetData::compressFaceSets: master face set does not exist");
}
void SubsetData::compressEdgeSets(const Id& master, CompressionData& map) {
    compress(_edgeSets, master, map,
             "SubsetData::compressEdgeSets: master edge set does not exist");
}
void SubsetData::compressVertexSets(const Id& master, CompressionData& map) {
    compress(_vertexSets, master, map,
             "SubsetData::compressVertexSets: master vertex set does not exist");
}

std::ostream& operator<<(std::ostream& os, const VectorStorage<Subset*>& sets) {
    const uint32_t count = slotCount(sets);
    for (uint32_t i = 1; i < count; ++i)
        if (const Subset* s = sets[Id(static_cast<int32_t>(i))]) os << i << ": " << *s << std::endl;
    return os;
}

std::ostream& operator<<(std::ostream& os, const SubsetData& d) {
    os << "Vertex sets:" << std::endl;
    os << d._vertexSets;
    os << "Edge sets:" << std::endl;
    os << d._edgeSets;
    return os;
}

SubsetDataIterator::SubsetDataIterator(const VectorStorage<Subset*>& sets) noexcept
    : _sets(&sets), _count(0), _index(0) {
    begin();
}

SubsetDataIterator::~SubsetDataIterator() = default;

void SubsetDataIterator::begin() noexcept {
    _count = slotCount(*_sets);
    _index = 0;
    skipNull();
}

SubsetDataIterator& SubsetDataIterator::operator++() noexcept {
    if (_index < _count) {
        ++_index;
        skipNull();
    }
    return *this;
}

void SubsetDataIterator::skipNull() noexcept {
    while (_index < _count && (*_sets)[Id(static_cast<int32_t>(_index))] == nullptr)
        ++_index;
}

CellSetIterator::CellSetIterator(const SubsetData& data) noexcept
    : SubsetDataIterator(data._cellSets) {}
CellSetIterator::~CellSetIterator() = default;

FaceSetIterator::FaceSetIterator(const SubsetData& data) noexcept
    : SubsetDataIterator(data._faceSets) {}
FaceSetIterator::~FaceSetIterator() = default;

EdgeSetIterator::EdgeSetIterator(const SubsetData& data) noexcept
    : SubsetDataIterator(data._edgeSets) {}
EdgeSetIterator::~EdgeSetIterator() = default;

VertexSetIterator::VertexSetIterator(const SubsetData& data) noexcept
    : SubsetDataIterator(data._vertexSets) {}
VertexSetIterator::~VertexSetIterator() = default;

} // namespace VornCore
