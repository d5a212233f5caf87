#ifndef VORNCORE_INTERFACE_MAPS_PARALLELINTERFACEMAPS_H
#define VORNCORE_INTERFACE_MAPS_PARALLELINTERFACEMAPS_H

#include "core/IdProc.h"
#include "core/PoolAllocator.h"
#include "core/PoolHashTable.h"
#include "platform/Config.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace VornCore {

class InterfaceMaps;

// Which faces and vertices of a mesh distributed over several processes are
// duplicates of which originals, every entity named by an IdProc (its Id and
// the rank of the process that holds it). No edges, no transforms.
//
// Faces pair one to one; vertices many to one. Each kind keeps its forward
// table (duplicate to original) and, while its flag is set, the reverse one
// (original to duplicate, original to its duplicates in the order added); the
// two mirror each other. Keys and values are stored as given, sign included;
// every lookup ignores the sign. Each table is a pooled hash table of 193
// buckets to begin with, on a memory-pool manager of its own; its iteration
// order is the order of the file.
//
// Adding follows fixed rules (duplicates of a duplicate vertex are filed
// under its original; a face whose original is a duplicate is refused) and
// keeps both kinds free of cycles: a vertex pair that would close one is
// refused, and with the reverse face map neither member of a new face pair
// may already be the original of another face. A refused add changes no
// pair; a refused replace changes nothing. Every refusal is a
// Vorn::Exception; a failed allocation leaves every pair whole with its
// reverse entries (an append, a read or a replace keeps what it did before).
//
// The vertex entries also keep a shortcut to a vertex higher up their chain,
// which no query and no file shows: it keeps the cycle test near constant
// time on long chains.
//
// One object is used by one thread at a time.
class VORNCORE_API ParallelInterfaceMaps {
public:
    ParallelInterfaceMaps();
    ParallelInterfaceMaps(const ParallelInterfaceMaps& rhs);
    // Converts the face and vertex pairs of `maps`, which belongs to process
    // `proc`: both flags become the flag of `maps`; the two counts are
    // printed on standard output; every pair is added with rank proc, faces
    // first, in the iteration order of `maps`. Edges and transforms are not
    // carried over.
    ParallelInterfaceMaps(InterfaceMaps& maps, int proc);
    ~ParallelInterfaceMaps();
    // Copies the flags and the entries in the source's order into this
    // object's tables, whose bucket counts are kept unless they grow. Built
    // aside: a failure changes nothing.
    ParallelInterfaceMaps& operator=(const ParallelInterfaceMaps& rhs);

    bool isFaceMapBidirectional() const noexcept { return _faceMapBidirectional; }
    bool isVertexMapBidirectional() const noexcept { return _vertexMapBidirectional; }
    // Builds the reverse map from the forward one in its order, or drops it.
    // Faces: when several duplicates name one original, the last one in
    // table order stays its reverse entry. A failure leaves the flag and the
    // reverse map as they were.
    void setFaceMapBidirectional(bool b);
    void setVertexMapBidirectional(bool b);

    // Face pairs: (b, a) after (a, b) is taken silently; orig being a
    // duplicate of another face, dup a duplicate of another original, and,
    // with the reverse map, orig having another duplicate or dup having one
    // are refused.
    void addDuplicateFace(const IdProc& dup, const IdProc& orig);
    // Vertex pairs: a pair onto a duplicate is filed under its original; dup
    // equal to that original, dup a duplicate of another one, and a pair
    // closing a cycle are refused. Existing duplicates of dup stay with dup.
    void addDuplicateVertex(const IdProc& dup, const IdProc& orig);
    // Nothing when dup is no duplicate. Faces: the reverse entry of its
    // original goes too, whichever duplicate it names.
    void removeDuplicateFace(IdProc dup);
    void removeDuplicateVertex(IdProc dup);
    // Puts newId in the place of oldId in its pairs through a removal and the
    // add's rules; needs the kind's reverse map. When an add would be
    // refused, the call throws before changing anything.
    void replaceFace(IdProc oldId, IdProc newId);
    void replaceVertex(IdProc oldId, IdProc newId);

    // One step: the stored original of a duplicate, else the argument.
    IdProc getOriginalFace(IdProc id) const;
    IdProc getOriginalVertex(IdProc id) const;
    // The stored original, or IdProc() (Id::max, rank 0x7fffffff).
    IdProc hasOriginalFace(IdProc id) const;
    IdProc hasOriginalVertex(IdProc id) const;
    // The other face of id's pair, id itself without one. Needs the reverse
    // map once there is a face pair.
    IdProc getEquivalentFace(IdProc id) const;
    // The other members of id's group, its original first when id is a
    // duplicate; out is left alone while there is no vertex pair. Needs the
    // reverse map once there is one.
    void getEquivalentVertices(IdProc id, std::vector<IdProc>& out) const;

    // Adds every face pair of rhs, then every vertex pair, in rhs's order,
    // through the add's rules; a refusal stops it, the pairs added before
    // stay. rhs may be this object.
    void append(const ParallelInterfaceMaps& rhs);

    // Entries go, flags and bucket counts stay.
    void clear() noexcept;
    void clearFaces() noexcept;
    void clearVertices() noexcept;
    // No face pair and no vertex pair.
    bool empty() const noexcept;
    // Does nothing.
    void extract(const unsigned& part, ParallelInterfaceMaps& into) const noexcept;

    // The parallel interface map file: the face count, one line per face pair
    // "dup orig" (each an id and a rank, the id as Id writes it), then the
    // vertex count and lines, in table order. A file that cannot be opened or
    // written throws.
    void writeToFile(const std::string& fileName) const;
    // Empties the object, then adds the file's pairs with the add's rules and
    // the object's flags. A file that cannot be opened, a count beyond
    // 0..4294967295, a token that is not a number (ids and ranks are ints)
    // and an invalid id throw; the pairs read before stay, nothing of the
    // refused record.
    void readFromFile(const std::string& fileName);

private:
    friend struct ParallelInterfaceMapsAccess;

    // A vertex's original, and a vertex higher up its chain that the cycle
    // test may jump to while `stamp` is the object's current one.
    struct VertexLink {
        IdProc orig;
        IdProc above;
        uint32_t stamp;
    };

    using FaceEntry = std::pair<const IdProc, IdProc>;
    using FaceTable = PoolHashTable<FaceEntry, IdProc, IdProc::HashFcn, SelectFirst<FaceEntry>,
                                    IdProc::EqualKey, PoolAllocator<FaceEntry>>;
    using VertexEntry = std::pair<const IdProc, VertexLink>;
    using VertexTable =
        PoolHashTable<VertexEntry, IdProc, IdProc::HashFcn, SelectFirst<VertexEntry>,
                      IdProc::EqualKey, PoolAllocator<VertexEntry>>;
    using ListEntry = std::pair<const IdProc, std::vector<IdProc>>;
    using ListTable = PoolHashTable<ListEntry, IdProc, IdProc::HashFcn, SelectFirst<ListEntry>,
                                    IdProc::EqualKey, PoolAllocator<ListEntry>>;

    struct FaceView;
    struct FacePlan;
    struct VertexPlan;

    FacePlan planFace(const IdProc& dup, const IdProc& orig, const FaceView& view) const;
    VertexPlan planVertex(const IdProc& dup, const IdProc& orig, const IdProc* removed);
    // The vertex at the end of the chain from id.
    IdProc vertexTop(const IdProc& id);
    void storeFace(const IdProc& dup, const IdProc& orig);
    void storeVertex(const IdProc& dup, const IdProc& root);

    bool _faceMapBidirectional;
    bool _vertexMapBidirectional;
    FaceTable _dupToOrigFace;
    FaceTable _origToDupFace;
    VertexTable _dupToOrigVertex;
    ListTable _origToDupVertices;
    // Bumped by every vertex removal, which may cut a shortcut's chain.
    uint32_t _vertexStamp;
};

} // namespace VornCore

#endif
