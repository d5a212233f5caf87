#ifndef VORNCORE_CONTAINER_MESHTOCADMAP_H
#define VORNCORE_CONTAINER_MESHTOCADMAP_H

// Links the entities of a mesh to the CAD model they were made from: each
// vertex to a CAD vertex record, each edge and each face to an unsigned CAD
// entity number (0: unmapped). The links live in three storages registered
// in the container's groups, so that they are resized, erased, cleared and
// renumbered with everything else stored for their kinds:
//   "VertexToCadMap"  dense records, in the vertex group;
//   "EdgeToCadMap"    sparse numbers, in the edge group;
//   "FaceToCadMap"    dense numbers, in the face group.
// The groups own the storages; the map owns nothing and its destructor
// leaves the storages where they are. A group's clear deletes them, and the
// map must not be used after that.
//
// Ids are used by their magnitude. The setters ignore invalid ids; the dense
// setters grow their storage to cover the id with default entries (never
// shrinking it), so entries they uncover read as unmapped even where a
// compress left old values behind. Reads beyond a dense storage answer
// unmapped.

#include "core/BlockedVectorStorage.h"
#include "core/Id.h"
#include "core/SparseStorage.h"
#include "platform/Config.h"
#include "platform/FacetVertexTopology.h"

namespace VornCore {

class MeshContainer3d;

class VORNCORE_API MeshToCadMap {
public:
    using VertexLinks = BlockedVectorStorage<Cad::FacetVertexTopology, 14>;
    using EdgeLinks = SparseStorage<unsigned>;
    using FaceLinks = BlockedVectorStorage<unsigned, 14>;

    // The unmapped record, answered for vertices without one. Constant.
    static const Cad::FacetVertexTopology _noVertexTopology;

    // Makes the vertex, edge and face storages and registers them in that
    // order, through the container's getters (which make missing groups).
    // When a registration fails (InvalidTag for a name already taken, an
    // allocation failure), the storage not registered is deleted, those
    // registered before are deleted from their groups, and the exception
    // passes: every group's storages are as they were. VornCore::Exception
    // for a null container.
    explicit MeshToCadMap(MeshContainer3d* container);
    ~MeshToCadMap() = default;
    // The storages belong to the groups: a copy would register nothing.
    MeshToCadMap(const MeshToCadMap&) = delete;
    MeshToCadMap& operator=(const MeshToCadMap&) = delete;

    // Empties the three storages; the dense ones end with size 0.
    void clear();

    void setVertex(Id id, const Cad::FacetVertexTopology& record) {
        if (!id.isValid()) return;
        _vertexToCadMap->resizeNoShrink(id, Cad::FacetVertexTopology());
        (*_vertexToCadMap)[id] = record;
    }
    // The default record for |id| when it lies inside the storage.
    void clearVertex(Id id) noexcept { _vertexToCadMap->VertexLinks::erase(id); }
    void setEdge(Id id, unsigned cadEdge) {
        if (id.isValid()) _edgeToCadMap->set(id, cadEdge);
    }
    // InvalidIndex for an invalid id.
    void clearEdge(Id id) { _edgeToCadMap->EdgeLinks::erase(id); }
    void setFace(Id id, unsigned cadFace) {
        if (!id.isValid()) return;
        _faceToCadMap->resizeNoShrink(id, 0u);
        (*_faceToCadMap)[id] = cadFace;
    }
    // 0 for |id| when it lies inside the storage.
    void clearFace(Id id) noexcept { _faceToCadMap->FaceLinks::erase(id); }

    // The stored record, or _noVertexTopology beyond the storage.
    const Cad::FacetVertexTopology& getVertex(Id id) const noexcept {
        const VertexLinks::Data& data = _vertexToCadMap->getData();
        return id.getValue() < data.size() ? data[id.getValue()] : _noVertexTopology;
    }
    // The record's first word is not 0.
    bool isVertexMapped(Id id) const noexcept { return getVertex(id).entity != 0; }
    // Any id, invalid ones included, is looked up without an exception.
    unsigned getEdge(Id id) const noexcept { return _edgeToCadMap->get(id); }
    unsigned getFace(Id id) const noexcept {
        const FaceLinks::Data& data = _faceToCadMap->getData();
        return id.getValue() < data.size() ? data[id.getValue()] : 0u;
    }

    // The vertex storage has no entries; edges and faces are not consulted.
    bool empty() const noexcept { return _vertexToCadMap->empty(); }
    // Some vertex from 1 up to the last index has a record with a first word
    // other than 0.
    bool hasCad() const noexcept;

private:
    // The container whose groups own the three storages; kept for the
    // container's lifetime, read by nothing after construction.
    [[maybe_unused]] MeshContainer3d* _container;
    VertexLinks* _vertexToCadMap;
    EdgeLinks* _edgeToCadMap;
    FaceLinks* _faceToCadMap;
};

} // namespace VornCore

#endif
