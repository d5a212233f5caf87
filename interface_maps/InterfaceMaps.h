#ifndef VORNCORE_INTERFACE_MAPS_INTERFACEMAPS_H
#define VORNCORE_INTERFACE_MAPS_INTERFACEMAPS_H

#include "core/Id.h"
#include "geometry/Vector.h"
#include "interface_maps/TransformationMatrix.h"
#include "platform/Config.h"

#include <cstdint>
#include <string>
#include <vector>

namespace VornCore {

// The duplicate-to-original pairings of the faces, edges and vertices of one
// mesh with the transforms between periodic images.
//
// A facade of two words: the maps live in an implementation object that the
// first add, remove, replace, resize, transform, append-from, copy-from or
// read creates, even when that call then finds nothing to do; queries never
// create it and answer fixed defaults without it (the argument itself, Id::max,
// false, 0, an iterator at the end). clear() empties the maps and the transform
// table but keeps the implementation object; only assignment from an object
// without one returns to the first state. Copies never share it.
//
// The object holds one face map (one to one), one edge and one vertex map
// (many to one), all bidirectional, and one transform table shared by them: a
// transform index is 0 for the identity, i for record i, -i for its inverse.
// Ids go in as magnitudes (the sign dropped); ids coming out of a map are
// positive, and an answer that echoes its argument keeps the argument's sign.
//
// Queries may resolve chains and so write the maps' resolution state: one
// object is used by one thread at a time, reading included. Errors are
// Vorn::Exception; the maps' own (their messages name the map's kind) pass
// through unchanged. A failed call leaves the object usable; copying,
// assignment and the transform operations change nothing when they fail, an
// append or a read keeps what it added before the failure.
class VORNCORE_API InterfaceMaps {
    struct Impl;

public:
    // One pair as iterators and visitors hand it out, read duplicate to
    // original: transform is the index of dup relative to orig.
    struct VORNCORE_API DupOrigIds {
        Id dup = Id(0);
        Id orig = Id(0);
        int32_t transform = 0;
    };

    // Receives the other members of the group of _id, one visit each. Flag
    // value 1 asks for a visit form that is not implemented (the visit
    // fails); flag value 4, read before each member, stops the walk, so visit
    // may set it.
    class VORNCORE_API DupOrigVisitor {
    public:
        static constexpr int32_t kNotImplemented = 1;
        static constexpr int32_t kStop = 4;

        explicit DupOrigVisitor(Id id = Id(), int32_t flags = 0) noexcept
            : _flags(flags), _id(id) {}
        virtual ~DupOrigVisitor();
        virtual void visit(const DupOrigIds& ids) = 0;

        int32_t _flags;
        Id _id;

    protected:
        DupOrigVisitor(const DupOrigVisitor&) = default;
        DupOrigVisitor& operator=(const DupOrigVisitor&) = default;
    };

    // Appends each visited member to *_ids but the one whose magnitude is
    // that of _exclude. Owns nothing.
    struct VORNCORE_API DuplicateIdInserter : DupOrigVisitor {
        DuplicateIdInserter(Id id, Id exclude, std::vector<Id>* ids, int32_t flags = 0) noexcept
            : DupOrigVisitor(id, flags), _exclude(exclude), _ids(ids) {}
        void visit(const DupOrigIds& ids) override;

        Id _exclude;
        std::vector<Id>* _ids;
    };

    // Counts the visits.
    struct VORNCORE_API NumDuplicates : DupOrigVisitor {
        explicit NumDuplicates(Id id, int32_t flags = 0) noexcept
            : DupOrigVisitor(id, flags), _count(0) {}
        void visit(const DupOrigIds& ids) override;

        uint32_t _count;
    };

    // Marks the end of every walk.
    struct EndIterator {};

    // The position of a walk in a map's table (defined with the
    // implementation object).
    struct ConstIteratorImpl;

    // A walk over the duplicate entries of one map (one position per pair),
    // or over its originals (one position per original, shown with the
    // duplicate of its first reverse entry). Positions follow the map's table
    // order; a pair always reads duplicate to original. The map must not
    // change during a walk.
    //
    // The iterator owns its position: assignment and moving transfer it,
    // leaving the source at the end; clone() copies it. At the end dup and
    // orig are Id::min; advancing there, or an iterator without a position,
    // stays at the end.
    class VORNCORE_API ConstIterator {
    public:
        ConstIterator() noexcept;
        ~ConstIterator();
        ConstIterator(const ConstIterator&) = delete;
        ConstIterator(ConstIterator&& rhs) noexcept;
        ConstIterator& operator=(ConstIterator& rhs) noexcept;
        ConstIterator& operator=(ConstIterator&& rhs) noexcept;

        const DupOrigIds& operator*() const noexcept { return ids; }
        const DupOrigIds* operator->() const noexcept { return &ids; }
        ConstIterator& operator++() noexcept;

        // The end test reads ids.dup only: at the end unless it is valid.
        bool operator!=(const EndIterator&) const noexcept { return ids.dup.isValid(); }
        bool operator==(const EndIterator& end) const noexcept { return !(*this != end); }
        // Equal when dup and orig have equal magnitudes; positions and
        // transforms are not compared.
        bool operator==(const ConstIterator& other) const noexcept {
            return ids.dup == other.ids.dup && ids.orig == other.ids.orig;
        }
        bool operator!=(const ConstIterator& other) const noexcept { return !(*this == other); }

        // An iterator with its own copy of this position.
        ConstIterator clone() const;

    private:
        friend class InterfaceMaps;
        explicit ConstIterator(ConstIteratorImpl* position) noexcept;
        // Takes `position` in the place of the own one, which is deleted
        // unless it is the same.
        void reset(ConstIteratorImpl* position) noexcept;
        // Gives the position to the caller and leaves this at the end.
        ConstIteratorImpl* release() noexcept;
        void free() noexcept;
        // Shows the entry at the position.
        void update() noexcept;

        DupOrigIds ids;
        ConstIteratorImpl* impl;
    };

    InterfaceMaps() noexcept;
    ~InterfaceMaps();
    InterfaceMaps(const InterfaceMaps& rhs);
    InterfaceMaps& operator=(const InterfaceMaps& rhs);

    // Counts. Transforms are not looked at by empty(); the pair counts are
    // those of the duplicate entries; numTransforms leaves out the identity.
    bool empty() const noexcept;
    uint32_t numFaces() const noexcept;
    uint32_t numEdges() const noexcept;
    uint32_t numVertices() const noexcept;
    uint32_t numTransforms() const noexcept;

    // Grows a map's table for n pairs. A failed allocation changes nothing.
    void resizeFaces(uint32_t n);
    void resizeEdges(uint32_t n);
    void resizeVertices(uint32_t n);

    // Every entry and every transform, the identity too (the next transform
    // added restores it); bucket counts and flags stay.
    void clear() noexcept;
    void clearFaces() noexcept;
    void clearEdges() noexcept;
    void clearVertices() noexcept;

    // Adds rhs's pairs through the checked insertion, taking rhs's transforms
    // when this object has none besides the identity; both holding transforms
    // is refused before anything changes. A conflict stops it with the pairs
    // added before kept.
    void append(const InterfaceMaps& rhs);

    // The maps are always bidirectional: false prints a warning on standard
    // output and is taken as true. The queries answer true.
    void setBidirectional(bool b);
    void setFaceMapBidirectional(bool b);
    void setVertexMapBidirectional(bool b);
    bool isBidirectional() const noexcept { return _bidirectional; }
    bool isFaceMapBidirectional() const noexcept { return _bidirectional; }
    bool isVertexMapBidirectional() const noexcept { return _bidirectional; }

    // Transforms.

    // The index of T when the table holds it (i) or its inverse (-i), the
    // identity giving 0; otherwise T is stored and its new index returned.
    int32_t addTransform(const TransformationMatrix& T);
    // Replaces the table by a copy of rhs's; refused while any map holds an
    // entry.
    void copyTransforms(const InterfaceMaps& rhs);
    // The matrix of a non-zero index.
    TransformationMatrix getTransformation(int32_t index) const;
    // at(index) applied to p, translation included or not; p itself without
    // the implementation object. Index 0 is refused.
    Vector<3, double> applyTransform(int32_t index, const Vector<3, double>& p) const;
    Vector<3, double> applyRotation(int32_t index, const Vector<3, double>& p) const;

    // Per-kind operations: the map of the kind, on the magnitudes of the ids.

    Id getOriginalFace(Id id, bool resolve) const;
    Id getOriginalEdge(Id id, bool resolve) const;
    Id getOriginalVertex(Id id, bool resolve) const;
    Id getInplaceOriginalVertex(Id id) const;
    // The original, Id::max when there is none.
    Id hasOriginalFace(Id id, bool resolve) const;
    Id hasOriginalEdge(Id id, bool resolve) const;
    Id hasOriginalVertex(Id id, bool resolve) const;
    // Whether id is an original.
    bool hasDuplicateFace(Id id, bool resolve) const;
    bool hasDuplicateEdge(Id id, bool resolve) const;
    bool hasDuplicateVertex(Id id, bool resolve) const;
    bool hasPeriodicFace(const Id& id) const;
    bool hasPeriodicEdge(const Id& id) const;
    bool hasPeriodicVertex(const Id& id) const;
    // Whether a vertex pair is periodic.
    bool hasPeriodic() const noexcept;
    int32_t getOriginalFaceTransform(const Id& id) const;
    int32_t getOriginalEdgeTransform(const Id& id) const;
    int32_t getOriginalVertexTransform(const Id& id) const;
    // The face paired with id and, through a non-null transform, the
    // pair's transform seen from id.
    Id getEquivalentFace(Id id, int32_t* transform) const;
    // The smallest other member of id's group under a transform of the
    // magnitude of `transform`.
    Id getEquivalentEdge(Id id, int32_t transform) const;
    Id getEquivalentVertex(Id id, int32_t transform) const;
    // The group of id but id, the original first when id is a duplicate.
    void getEquivalentEdges(Id id, std::vector<Id>& out) const;
    void getEquivalentVertices(Id id, std::vector<Id>& out) const;
    // The group size of id less one.
    uint32_t numDuplicateEdges(Id id) const;
    uint32_t numDuplicateVertices(Id id) const;
    void visitEquivalentEdges(DupOrigVisitor& visitor) const;
    void visitEquivalentVertices(DupOrigVisitor& visitor) const;

    // The face map answers 1 for a stored pair, 0 for one present already;
    // the others 0 present, 1 stored, 2 groups merged.
    bool addDuplicateFace(Id dup, Id orig, int32_t transform);
    int32_t addDuplicateEdge(Id dup, Id orig, int32_t transform);
    int32_t addDuplicateVertex(Id dup, Id orig, int32_t transform);
    void removeDuplicateFace(Id id);
    void removeDuplicateEdge(Id id);
    void removeDuplicateVertex(Id id);
    void removeOriginalFace(Id id);
    void removeOriginalEdge(Id id);
    void removeOriginalVertex(Id id);
    void replaceFace(Id oldId, Id newId);
    void replaceEdge(Id oldId, Id newId);
    void replaceVertex(Id oldId, Id newId);

    // Iteration.

    ConstIterator beginFace() const;
    ConstIterator beginEdge() const;
    ConstIterator beginVertex() const;
    ConstIterator beginOriginalFace() const;
    ConstIterator beginOriginalEdge() const;
    ConstIterator beginOriginalVertex() const;
    EndIterator endFace() const noexcept { return EndIterator(); }
    EndIterator endEdge() const noexcept { return EndIterator(); }
    EndIterator endVertex() const noexcept { return EndIterator(); }

    // The interface map file.

    // Writes the transform section and the face, edge and vertex sections.
    // Nothing is opened when every map is empty (transforms alone do not
    // count); a file that cannot be opened or written throws.
    void writeToFile(const std::string& fileName) const;
    // Reads a file into this object beside what it holds: transform records
    // are appended and the file's indices translated into the table's, the
    // pairs are stored without the insertion rules. A file without a
    // transform section ("Reset " on standard output) takes its indices as
    // table indices. A refused file keeps every record read before the
    // failing one, none in part.
    void readFromFile(const std::string& fileName);

private:
    friend struct InterfaceMapsAccess;

    // The implementation object, created when there is none.
    Impl& impl();
    // Creates it; only called while there is none.
    void alloc();
    void free() noexcept;

    Impl* _impl;
    bool _bidirectional;
};

} // namespace VornCore

#endif
