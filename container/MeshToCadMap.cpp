#include "container/MeshToCadMap.h"

#include "container/MeshContainer3d.h"
#include "core/Exception.h"
#include "core/StorageGroup.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace VornCore {

// Constant-initialised: it holds before any dynamic initialiser runs.
const Cad::FacetVertexTopology MeshToCadMap::_noVertexTopology{};

namespace {

const char* const vertexLinksName = "VertexToCadMap";
const char* const edgeLinksName = "EdgeToCadMap";
const char* const faceLinksName = "FaceToCadMap";

// A storage made and registered under `name` in `group`; until the group has
// taken it, it is deleted on every failure.
template <class Links> Links* registered(StorageGroup* group, const char* name) {
    std::unique_ptr<Links> links(new Links());
    group->addStorage(name, links.get());
    return links.release();
}

} // namespace

MeshToCadMap::MeshToCadMap(MeshContainer3d* container)
    : _container(container), _vertexToCadMap(nullptr), _edgeToCadMap(nullptr),
      _faceToCadMap(nullptr) {
    if (container == nullptr) throw Exception("MeshToCadMap::MeshToCadMap:  no container");
    StorageGroup* vertexGroup = nullptr;
    StorageGroup* edgeGroup = nullptr;
    try {
        vertexGroup = container->getVertexGroup();
        _vertexToCadMap = registered<VertexLinks>(vertexGroup, vertexLinksName);
        edgeGroup = container->getEdgeGroup();
        _edgeToCadMap = registered<EdgeLinks>(edgeGroup, edgeLinksName);
        _faceToCadMap = registered<FaceLinks>(container->getFaceGroup(), faceLinksName);
    } catch (...) {
        // Only the storages registered here go: the names were free.
        if (_edgeToCadMap != nullptr) edgeGroup->deleteStorage(edgeLinksName);
        if (_vertexToCadMap != nullptr) vertexGroup->deleteStorage(vertexLinksName);
        throw;
    }
}

void MeshToCadMap::clear() {
    _vertexToCadMap->clear();
    _edgeToCadMap->clear();
    _faceToCadMap->clear();
}

bool MeshToCadMap::hasCad() const noexcept {
    using Data = VertexLinks::Data;
    const Data& data = _vertexToCadMap->getData();
    const std::uint64_t size = data.size();
    // Block by block; entry 0 belongs to no vertex.
    for (std::size_t k = 0; std::uint64_t(k) * Data::BLOCKSIZE < size; ++k) {
        const Cad::FacetVertexTopology* block = data.block(k);
        const std::uint64_t left = size - std::uint64_t(k) * Data::BLOCKSIZE;
        const unsigned int end = left < Data::BLOCKSIZE ? unsigned(left) : Data::BLOCKSIZE;
        for (unsigned int i = k == 0 ? 1 : 0; i < end; ++i)
            if (block[i].entity != 0) return true;
    }
    return false;
}

} // namespace VornCore
