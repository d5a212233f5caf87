#ifndef VORNCORE_CONTAINER_SUBSETDATA_H
#define VORNCORE_CONTAINER_SUBSETDATA_H

// The numbered entity sets of one mesh: cell, face, edge and vertex sets,
// each kind in its own array of owning set pointers indexed by the
// magnitude of the set id (an id of its own numbering, independent of the
// entity ids the sets hold). A slot holds a set or null; arrays grow with
// null slots and never shrink, and slot 0 is never named by a valid set id.
// A slot is in range for a set id when the id is valid and its magnitude is
// at most the array's last index.
//
// Storing under an invalid set id (0, or of magnitude Id::max or more)
// throws InvalidIndex and changes nothing; getting, erasing and compressing
// treat such an id as naming no set. A set stored in an empty slot is a
// default set assigned from the argument, so its walk follows a table of
// 193 buckets, not the argument's.

#include "container/Subset.h"
#include "core/Id.h"
#include "core/VectorStorage.h"
#include "platform/Config.h"

#include <cstdint>
#include <iosfwd>

namespace VornCore {

class CompressionData;

class VORNCORE_API SubsetData {
public:
    SubsetData();
    // Each occupied slot of the copy holds a fresh set, stored as setCellSet
    // stores one; the arrays keep their lengths.
    SubsetData(const SubsetData& other);
    // Builds the copy aside, then takes its place; nothing on self-assignment.
    SubsetData& operator=(const SubsetData& other);
    // Deletes every set: cells, faces, edges, vertices, each in slot order.
    ~SubsetData();

    // Lent, possibly null; null for an id whose slot is not in range.
    Subset* getCellSet(const Id& id) const noexcept;
    Subset* getFaceSet(const Id& id) const noexcept;
    Subset* getEdgeSet(const Id& id) const noexcept;
    Subset* getVertexSet(const Id& id) const noexcept;

    // The set stored under `id`, whatever its mode, or a new empty set of
    // `mode` stored there.
    Subset* getCellSet(const Id& id, Subset::Mode mode);
    Subset* getFaceSet(const Id& id, Subset::Mode mode);
    Subset* getEdgeSet(const Id& id, Subset::Mode mode);
    Subset* getVertexSet(const Id& id, Subset::Mode mode);

    // An occupied slot keeps its set object, assigned from `s`; otherwise a
    // new set takes the slot, the array growing to |id| + 1 slots.
    void setCellSet(const Id& id, const Subset& s);
    void setFaceSet(const Id& id, const Subset& s);
    void setEdgeSet(const Id& id, const Subset& s);
    void setVertexSet(const Id& id, const Subset& s);

    // Deletes the set and nulls its slot; the array keeps its length.
    void eraseCellSet(const Id& id) noexcept;
    void eraseFaceSet(const Id& id) noexcept;
    void eraseEdgeSet(const Id& id) noexcept;
    void eraseVertexSet(const Id& id) noexcept;

    // Takes one entity out of every set of its kind.
    void removeCell(const Id& id);
    void removeFace(const Id& id);
    void removeEdge(const Id& id);
    void removeVertex(const Id& id);

    // Compresses the set under `master` into `map`, then renumbers every
    // other set of the kind through it in slot order. Throws
    // VornCore::Exception, changing nothing, when there is no such set.
    void compressCellSets(const Id& master, CompressionData& map);
    void compressFaceSets(const Id& master, CompressionData& map);
    void compressEdgeSets(const Id& master, CompressionData& map);
    void compressVertexSets(const Id& master, CompressionData& map);

private:
    friend class CellSetIterator;
    friend class FaceSetIterator;
    friend class EdgeSetIterator;
    friend class VertexSetIterator;
    friend VORNCORE_API std::ostream& operator<<(std::ostream& os, const SubsetData& d);

    using Sets = VectorStorage<Subset*>;

    void copySets(const SubsetData& other);
    void deleteSets() noexcept;
    void swapSets(SubsetData& other) noexcept;

    Sets _cellSets;
    Sets _faceSets;
    Sets _edgeSets;
    Sets _vertexSets;
};

// "Vertex sets:", a line per vertex set, "Edge sets:", a line per edge set;
// cell and face sets are not written.
VORNCORE_API std::ostream& operator<<(std::ostream& os, const SubsetData& d);

// One line per set from slot 1 upwards: the slot, ": " and the set's text.
VORNCORE_API std::ostream& operator<<(std::ostream& os, const VectorStorage<Subset*>& sets);

// Walks the sets of one kind in ascending slot order, slot 0 included,
// skipping null slots. The slot count is taken when the walk begins; the
// array must not be changed during the walk.
class VORNCORE_API SubsetDataIterator {
public:
    virtual ~SubsetDataIterator();

    void begin() noexcept;
    bool done() const noexcept { return _index >= _count; }
    SubsetDataIterator& operator++() noexcept;

    // Unchecked: the walk must not be done.
    Subset* operator*() const noexcept { return (*_sets)[Id(static_cast<int32_t>(_index))]; }
    Subset* operator->() const noexcept { return **this; }
    // The set id of the current set.
    Id getId() const noexcept { return Id(static_cast<int32_t>(_index)); }

protected:
    explicit SubsetDataIterator(const VectorStorage<Subset*>& sets) noexcept;

private:
    void skipNull() noexcept;

    const VectorStorage<Subset*>* _sets;
    uint32_t _count;
    uint32_t _index;
};

class VORNCORE_API CellSetIterator : public SubsetDataIterator {
public:
    explicit CellSetIterator(const SubsetData& data) noexcept;
    ~CellSetIterator() override;
};

class VORNCORE_API FaceSetIterator : public SubsetDataIterator {
public:
    explicit FaceSetIterator(const SubsetData& data) noexcept;
    ~FaceSetIterator() override;
};

class VORNCORE_API EdgeSetIterator : public SubsetDataIterator {
public:
    explicit EdgeSetIterator(const SubsetData& data) noexcept;
    ~EdgeSetIterator() override;
};

class VORNCORE_API VertexSetIterator : public SubsetDataIterator {
public:
    explicit VertexSetIterator(const SubsetData& data) noexcept;
    ~VertexSetIterator() override;
};

} // namespace VornCore

#endif
