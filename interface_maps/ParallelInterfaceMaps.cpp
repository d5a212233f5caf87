/*
 * Plans each add in full before a pair changes: planFace and planVertex read the tables and return
 * an outcome, and the add functions then grow tables, throw, return or store. Replacing,
 * appending, converting an InterfaceMaps and reading a file all end in those adds, so the same
 * rules hold for them. Stores write the forward entry first and take it back if the reverse one
 * fails, which keeps the two tables mirrored. Vertex links may form chains; vertexTop finds their
 * ends through shortcuts that count only while their stamp equals _vertexStamp, which removals
 * advance.
 */
#include "interface_maps/ParallelInterfaceMaps.h"

#include "interface_maps/InterfaceMaps.h"
#include "interface_maps/TextNumbers.h"
#include "platform/Exception.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <streambuf>

namespace VornCore {

namespace {

// Walks up to this many links are left alone; longer ones point every
// vertex they pass at the chain's end.
constexpr uint32_t kShortChain = 8;

// The message pieces join with nothing between them.
template <class... Pieces> std::string message(const Pieces&... pieces) {
    // A left fold, so the pieces are written in argument order through their own operator<<. The
    // callers supply the blanks themselves: ": " followed by " Face " gives two blanks in the
    // text.
    std::ostringstream text;
    (text << ... << pieces);
    return text.str();
}

// With dup 5 on rank 0, orig 7 on rank 1 and root 3 on rank 0, the pair shows as "(5 0, 7 1)" and
// the sentence ends in "of face 3 0.".
std::string faceChained(const IdProc& dup, const IdProc& orig, const IdProc& root) {
    return message("ParallelInterfaceMaps::addDuplicateFace(", dup, ", ", orig,
                   "): ", " Original face ", orig, " is already a duplicate of face ", root, ".");
}

std::string faceTaken(const IdProc& dup, const IdProc& stored) {
    return message("ParallelInterfaceMaps::addDuplicateFace: ", " Face ", dup,
                   " is already a duplicate of ", " original face ", stored, ".", "\n");
}

std::string faceHasDuplicate(const IdProc& face, const IdProc& duplicate) {
    return message("ParallelInterfaceMaps::addDuplicateFace: ", " Face ", face,
                   " already has face ", duplicate, " as a duplicate.", "\n");
}

std::string vertexCycle(const IdProc& dup, const IdProc& orig, const IdProc& root) {
    return message("ParallelInterfaceMaps::addDuplicateVertex(", dup, ", ", orig,
                   "): ", " Original vertex ", orig, " is already a duplicate of vertex ", root,
                   ".");
}

std::string vertexTaken(const IdProc& dup, const IdProc& stored) {
    return message("ParallelInterfaceMaps::addDuplicateVertex: ", " Vertex ", dup,
                   " is already a duplicate of ", " original vertex ", stored, ". ", "\n");
}

// Makes `target` hold `source`'s entries as its own assignment would (bucket
// count kept unless it grows), in a table built aside on target's pools;
// `exchange` later swaps them in without failing.
template <class Table> class AsideCopy {
public:
    // All the work that can throw happens in this constructor, while target is only read. The
    // resize comes first so that the aside table starts from target's bucket count before the
    // assignment grows it further if source needs more.
    AsideCopy(Table& target, const Table& source)
        : _target(target), _onPools(*target.pools().manager()), _aside(_onPools) {
        _aside.resize(target.bucketCount());
        _aside = source;
    }
    void exchange() noexcept { _target.exchangeBuckets(_aside); }

private:
    // Members are constructed in declaration order, and _aside is copied from _onPools, so
    // _onPools has to stay declared before it.
    Table& _target;
    Table _onPools; // shares target's manager, so that copies of it do too
    Table _aside;
};

// ---------------------------------------------------------------------------
// Text

using detail::TextWriter;

// Room for one line: two members of at most 22 characters and the separators.
constexpr std::size_t kLineRoom = 64;

// As operator<< writes it: the id or "(invalid)", a blank, the rank. Inline,
// as it runs twice a line.
inline void putIdProc(TextWriter& text, const IdProc& p) {
    const Id id = p.getId();
    if (id.isValid())
        text.putSigned(id.getRaw());
    else
        text.put("(invalid)");
    text.put(' ');
    text.putSigned(p.getProc());
}

// Reads decimal integers from the stream's buffer a block at a time, so that
// it takes the buffer past the last integer read: for a reader of the whole
// file. No digit, or a value outside the asked range, fails.
class IntegerReader {
public:
    explicit IntegerReader(std::streambuf& in) noexcept : _in(in), _next(_buffer), _end(_buffer) {}
    // _next and _end point into the object's own _buffer; a memberwise copy would keep pointing
    // into the buffer of the object it was copied from.
    IntegerReader(const IntegerReader&) = delete;
    IntegerReader& operator=(const IntegerReader&) = delete;

    bool read(int64_t low, int64_t high, int64_t& value) {
        return detail::scanDecimal(*this).within(low, high, value);
    }

    // Reads in 64 bits and narrows only after the range test, so the cast cannot change the
    // number. On failure value keeps what it held.
    bool readInt(int32_t& value) {
        int64_t v = 0;
        if (!read(INT32_MIN, INT32_MAX, v)) return false;
        value = static_cast<int32_t>(v);
        return true;
    }

    // The scan's source: the next character of the block, the next block
    // read when it is used up.
    int current() {
        // Both pointers start at _buffer, so the first call already fetches a block. At the end of
        // the input they are left equal, and a further call asks the stream buffer again and
        // reports the end again.
        if (_next == _end) {
            const std::streamsize got = _in.sgetn(_buffer, sizeof(_buffer));
            _next = _buffer;
            _end = _buffer + (got > 0 ? got : 0);
            if (_next == _end) return std::char_traits<char>::eof();
        }
        // Without the cast, a byte of 0xff could come out as -1 where char is signed and be taken
        // for the end of the input; this way it is 255.
        return static_cast<unsigned char>(*_next);
    }
    // Call it only after current() has returned a character. At the end of the input the increment
    // would carry _next past _end, and the equality test in current() would no longer see the
    // block as used up.
    int advance() {
        ++_next;
        return current();
    }

private:
    std::streambuf& _in;
    char* _next;
    char* _end;
    char _buffer[1 << 15];
};

} // namespace

// ---------------------------------------------------------------------------
// Plans: what an add would do, found without changing anything.

// The tables as they would be with one forward and one reverse entry gone
// (null: none gone).
struct ParallelInterfaceMaps::FaceView {
    // The pointers are borrowed: the ids they name must outlive the planFace call. replaceFace
    // points them at local copies.
    const IdProc* noForward = nullptr;
    const IdProc* noReverse = nullptr;
};

struct ParallelInterfaceMaps::FacePlan {
    enum Outcome { Store, Nothing, Refuse };
    Outcome outcome;
    // The tables the add grows before it decides: 0, 1 (the forward one) or
    // 2 (the reverse one too).
    int grows;
    // Store: whether the reverse entry is stored too.
    bool storeReverse;
    // Empty unless outcome is Refuse. It is finished text rather than pointers into a table, so it
    // can still be thrown after the tables have been resized.
    std::string refusal;
};

struct ParallelInterfaceMaps::VertexPlan {
    enum Outcome { Store, Nothing, Refuse };
    Outcome outcome;
    bool grows; // the forward table
    // The vertex that the new forward entry is to name: orig's stored original if it has one,
    // otherwise orig itself.
    IdProc root;
    std::string refusal;
};

// Tests orig first, then dup, then the reverse map, and the first rule that applies decides. With
// (b, a) stored, adding (a, b) finds root a equal to dup and does nothing, while adding (c, b) is
// refused because b is already a duplicate of a.
ParallelInterfaceMaps::FacePlan
ParallelInterfaceMaps::planFace(const IdProc& dup, const IdProc& orig, const FaceView& view) const {
    auto forward = [&](const IdProc& key) -> const IdProc* {
        if (view.noForward != nullptr && *view.noForward == key) return nullptr;
        const auto found = _dupToOrigFace.find(key);
        return found == _dupToOrigFace.end() ? nullptr : &found->second;
    };
    auto reverse = [&](const IdProc& key) -> const IdProc* {
        if (view.noReverse != nullptr && *view.noReverse == key) return nullptr;
        const auto found = _origToDupFace.find(key);
        return found == _origToDupFace.end() ? nullptr : &found->second;
    };
    // As getEquivalentFace answers in the view; only asked with the reverse
    // map kept.
    auto equivalent = [&](const IdProc& face) {
        if (const IdProc* o = forward(face)) return *o;
        if (const IdProc* d = reverse(face)) return *d;
        return face;
    };

    const IdProc* rooted = forward(orig);
    const IdProc root = rooted != nullptr ? *rooted : orig;
    // A face stored as its own duplicate has root equal to orig, so it does not count as chained
    // and passes on to the next tests.
    if (root != orig) {
        // The pair exists the other way round.
        if (root == dup) return {FacePlan::Nothing, 0, false, {}};
        return {FacePlan::Refuse, 0, false, faceChained(dup, orig, root)};
    }
    if (const IdProc* stored = forward(dup)) {
        if (*stored == orig) return {FacePlan::Nothing, 1, false, {}};
        return {FacePlan::Refuse, 1, false, faceTaken(dup, *stored)};
    }
    // Without the reverse map nothing here looks for other duplicates of orig, so both (b, a) and
    // (c, a) are accepted. With it, the second is refused because a already has b.
    if (!_faceMapBidirectional) return {FacePlan::Store, 1, false, {}};
    const IdProc* other = reverse(orig);
    if (other != nullptr && *other != dup)
        return {FacePlan::Refuse, 2, false, faceHasDuplicate(orig, equivalent(orig))};
    // dup already the original of a face: the pair would make a chain, which
    // a file could not carry.
    if (dup != orig && reverse(dup) != nullptr)
        return {FacePlan::Refuse, 2, false, faceHasDuplicate(dup, equivalent(dup))};
    // If orig's reverse entry already names dup, only the forward entry is to be stored; the
    // reverse insert is for a key that is not in the table yet.
    return {FacePlan::Store, 2, other == nullptr, {}};
}

// Not const, because the walk in vertexTop may write shortcuts into the forward table. These
// change no pair, even when the plan ends in a refusal.
ParallelInterfaceMaps::VertexPlan
ParallelInterfaceMaps::planVertex(const IdProc& dup, const IdProc& orig, const IdProc* removed) {
    // removed hides an entry from these direct lookups only. vertexTop walks the real table, so
    // the caller must name an entry that does not lie on root's chain.
    auto forward = [&](const IdProc& key) -> const VertexLink* {
        if (removed != nullptr && *removed == key) return nullptr;
        const auto found = _dupToOrigVertex.find(key);
        return found == _dupToOrigVertex.end() ? nullptr : &found->second;
    };
    const VertexLink* rooted = forward(orig);
    // One step is enough to choose the original to file under. With (b, a) stored, adding (c, b)
    // gives root a, so c is stored under a. If a is itself later made a duplicate of r, b keeps
    // naming a, and the chain b, a, r arises.
    const IdProc root = rooted != nullptr ? rooted->orig : orig;
    if (root == dup) return {VertexPlan::Refuse, false, root, vertexCycle(dup, orig, root)};
    // Checked before the cycle walk, which relies on dup having no entry. For the chain b, a, r,
    // adding (r, b) gets past this test with root a; the walk from a then ends at r, which is dup,
    // and the pair is refused.
    if (const VertexLink* stored = forward(dup)) {
        if (stored->orig == root) return {VertexPlan::Nothing, true, root, {}};
        return {VertexPlan::Refuse, true, root, vertexTaken(dup, stored->orig)};
    }
    // dup is no duplicate, so it can lie on root's chain only at its end.
    if (vertexTop(root) == dup)
        return {VertexPlan::Refuse, true, root, vertexCycle(dup, orig, root)};
    return {VertexPlan::Store, true, root, {}};
}

// Follows links until a vertex has no forward entry; an id that is no duplicate is returned
// unchanged. The loop ends only because the adds keep the chains free of cycles. A walk of 8 links
// writes nothing, while one of 9 makes a second pass that points each visited entry straight at
// the end.
IdProc ParallelInterfaceMaps::vertexTop(const IdProc& id) {
    auto step = [this](const VertexLink& link) {
        return link.stamp == _vertexStamp ? link.above : link.orig;
    };
    IdProc top = id;
    uint32_t links = 0;
    for (auto found = _dupToOrigVertex.find(top); found != _dupToOrigVertex.end();
         found = _dupToOrigVertex.find(top)) {
        top = step(found->second);
        ++links;
    }
    if (links > kShortChain) {
        // Only roots gain originals, so the end stays above every vertex of
        // the walk until a removal.
        for (IdProc at = id; at != top;) {
            VertexLink& link = _dupToOrigVertex.find(at)->second;
            // The next vertex must be taken before above and stamp are overwritten. Afterwards
            // step() would return top at once, and the vertices in between would get no shortcut.
            at = step(link);
            link.above = top;
            link.stamp = _vertexStamp;
        }
    }
    return top;
}

void ParallelInterfaceMaps::storeFace(const IdProc& dup, const IdProc& orig) {
    _dupToOrigFace.insertUniqueNoResize(FaceEntry(dup, orig));
}

// Expects the forward table already grown for one more entry, dup without a forward entry, and
// root as planVertex chose it. The stamp of 0 marks the shortcut as unset, since _vertexStamp
// starts at 1 and skips 0 when it wraps.
void ParallelInterfaceMaps::storeVertex(const IdProc& dup, const IdProc& root) {
    const auto stored =
        _dupToOrigVertex.insertUniqueNoResize(VertexEntry(dup, VertexLink{root, root, 0})).first;
    if (!_vertexMapBidirectional) return;
    try {
        // The list cannot hold dup already: it lists exactly the vertices
        // whose forward entry names root, and dup had none.
        std::vector<IdProc>& list = _origToDupVertices.findOrInsert(ListEntry(root, {}));
        try {
            list.push_back(dup);
        } catch (...) {
            // An empty list here means that findOrInsert has just created it. It is dropped so
            // that a listed original has at least one duplicate; the outer handler then takes back
            // the forward entry.
            if (list.empty()) _origToDupVertices.erase(root);
            throw;
        }
    } catch (...) {
        _dupToOrigVertex.erase(stored);
        throw;
    }
}

// ---------------------------------------------------------------------------
// The object

ParallelInterfaceMaps::ParallelInterfaceMaps()
    : _faceMapBidirectional(false), _vertexMapBidirectional(false), _vertexStamp(1) {}

// The stamp has to be copied together with the entries: a link's shortcut is believed or ignored
// by comparing the two.
ParallelInterfaceMaps::ParallelInterfaceMaps(const ParallelInterfaceMaps& rhs)
    : _faceMapBidirectional(rhs._faceMapBidirectional),
      _vertexMapBidirectional(rhs._vertexMapBidirectional), _dupToOrigFace(rhs._dupToOrigFace),
      _origToDupFace(rhs._origToDupFace), _dupToOrigVertex(rhs._dupToOrigVertex),
      _origToDupVertices(rhs._origToDupVertices), _vertexStamp(rhs._vertexStamp) {}

ParallelInterfaceMaps::ParallelInterfaceMaps(InterfaceMaps& maps, int proc)
    : ParallelInterfaceMaps() {
    // The flags are set before the first add, so the adds fill the reverse maps as they go. A
    // refused pair leaves the constructor as an exception, and no object results.
    _faceMapBidirectional = maps.isBidirectional();
    _vertexMapBidirectional = maps.isBidirectional();
    std::cout << "ParallelInterfaceMaps: num verts = " << maps.numVertices() << std::endl
              << "                       num faces = " << maps.numFaces() << std::endl;
    for (InterfaceMaps::ConstIterator it = maps.beginFace(); it != maps.endFace(); ++it)
        addDuplicateFace(IdProc(it->dup, proc), IdProc(it->orig, proc));
    for (InterfaceMaps::ConstIterator it = maps.beginVertex(); it != maps.endVertex(); ++it)
        addDuplicateVertex(IdProc(it->dup, proc), IdProc(it->orig, proc));
}

ParallelInterfaceMaps::~ParallelInterfaceMaps() = default;

ParallelInterfaceMaps& ParallelInterfaceMaps::operator=(const ParallelInterfaceMaps& rhs) {
    if (this == &rhs) return *this;
    // All four copies must be complete before the first member changes, as each of them may throw.
    // From the flags onwards only plain assignments and noexcept exchanges remain, so the object
    // never mixes old and new tables.
    AsideCopy<FaceTable> dupToOrigFace(_dupToOrigFace, rhs._dupToOrigFace);
    AsideCopy<FaceTable> origToDupFace(_origToDupFace, rhs._origToDupFace);
    AsideCopy<VertexTable> dupToOrigVertex(_dupToOrigVertex, rhs._dupToOrigVertex);
    AsideCopy<ListTable> origToDupVertices(_origToDupVertices, rhs._origToDupVertices);
    _faceMapBidirectional = rhs._faceMapBidirectional;
    _vertexMapBidirectional = rhs._vertexMapBidirectional;
    dupToOrigFace.exchange();
    origToDupFace.exchange();
    dupToOrigVertex.exchange();
    origToDupVertices.exchange();
    // The shortcuts came with the entries.
    _vertexStamp = rhs._vertexStamp;
    return *this;
}

void ParallelInterfaceMaps::setFaceMapBidirectional(bool b) {
    if (b == _faceMapBidirectional) return;
    if (b) {
        try {
            // The entry is inserted if missing and then overwritten in either case. With forward
            // pairs (b, a) and (c, a) visited in that order, a ends up naming c. The reverse table
            // is empty while the flag is off, so clearing it on failure restores the earlier
            // state.
            for (const FaceEntry& e : _dupToOrigFace)
                _origToDupFace.findOrInsert(FaceEntry(e.second, e.first)) = e.first;
        } catch (...) {
            _origToDupFace.clear();
            throw;
        }
    } else {
        _origToDupFace.clear();
    }
    _faceMapBidirectional = b;
}

void ParallelInterfaceMaps::setVertexMapBidirectional(bool b) {
    if (b == _vertexMapBidirectional) return;
    if (b) {
        try {
            // The lists are filled in the forward table's iteration order, so switching the map
            // off and on again can change the order of the members within a group.
            for (const VertexEntry& e : _dupToOrigVertex)
                _origToDupVertices.findOrInsert(ListEntry(e.second.orig, {})).push_back(e.first);
        } catch (...) {
            _origToDupVertices.clear();
            throw;
        }
    } else {
        _origToDupVertices.clear();
    }
    _vertexMapBidirectional = b;
}

// Growing comes before the outcome is examined, so a refused or repeated pair may still enlarge a
// table. The inserts below do not resize, which makes this growth necessary for them. The size is
// widened to 64 bits before 1 is added so that the sum cannot wrap in a narrower type.
void ParallelInterfaceMaps::addDuplicateFace(const IdProc& dup, const IdProc& orig) {
    const FacePlan plan = planFace(dup, orig, FaceView());
    if (plan.grows >= 1) _dupToOrigFace.resize(uint64_t(_dupToOrigFace.size()) + 1);
    if (plan.grows >= 2) _origToDupFace.resize(uint64_t(_origToDupFace.size()) + 1);
    if (plan.outcome == FacePlan::Refuse) throw Vorn::Exception(plan.refusal);
    if (plan.outcome == FacePlan::Nothing) return;
    const auto stored = _dupToOrigFace.insertUniqueNoResize(FaceEntry(dup, orig)).first;
    if (!plan.storeReverse) return;
    try {
        _origToDupFace.insertUniqueNoResize(FaceEntry(orig, dup));
    } catch (...) {
        // The reverse insert failed, so the forward entry goes again; otherwise the face would
        // have an original that does not know it.
        _dupToOrigFace.erase(stored);
        throw;
    }
}

void ParallelInterfaceMaps::addDuplicateVertex(const IdProc& dup, const IdProc& orig) {
    const VertexPlan plan = planVertex(dup, orig, nullptr);
    if (plan.grows) _dupToOrigVertex.resize(uint64_t(_dupToOrigVertex.size()) + 1);
    if (plan.outcome == VertexPlan::Refuse) throw Vorn::Exception(plan.refusal);
    if (plan.outcome == VertexPlan::Nothing) return;
    storeVertex(dup, plan.root);
}

void ParallelInterfaceMaps::removeDuplicateFace(IdProc dup) {
    const auto found = _dupToOrigFace.find(dup);
    if (found == _dupToOrigFace.end()) return;
    // Copied because the erase destroys the entry that holds it, and the reverse lookup needs it
    // afterwards.
    const IdProc orig = found->second;
    _dupToOrigFace.erase(found);
    if (_faceMapBidirectional) _origToDupFace.erase(orig);
}

void ParallelInterfaceMaps::removeDuplicateVertex(IdProc dup) {
    const auto found = _dupToOrigVertex.find(dup);
    if (found == _dupToOrigVertex.end()) return;
    const IdProc root = found->second.orig;
    _dupToOrigVertex.erase(found);
    // The shortcuts of the vertices below dup may lead past it.
    if (++_vertexStamp == 0) {
        // After a wrap the counter would reuse old values: a link stamped 5 long ago would look
        // current once the counter reached 5 again. Setting every link to 0 and restarting at 1
        // makes all shortcuts unset.
        for (VertexEntry& e : _dupToOrigVertex)
            e.second.stamp = 0;
        _vertexStamp = 1;
    }
    if (!_vertexMapBidirectional) return;
    const auto list = _origToDupVertices.find(root);
    if (list == _origToDupVertices.end()) return;
    std::vector<IdProc>& members = list->second;
    const auto at = std::find(members.begin(), members.end(), dup);
    if (at != members.end()) members.erase(at);
    // An original without duplicates has no list at all; replaceVertex takes a found list to mean
    // that there are duplicates to move.
    if (members.empty()) _origToDupVertices.erase(list);
}

void ParallelInterfaceMaps::replaceFace(IdProc oldId, IdProc newId) {
    if (!_faceMapBidirectional)
        throw Vorn::Exception(
            "ParallelInterfaceMaps::replaceFace() requires storage of bidirectional face maps");
    const auto asDuplicate = _dupToOrigFace.find(oldId);
    if (asDuplicate != _dupToOrigFace.end()) {
        const IdProc key = asDuplicate->first;
        const IdProc orig = asDuplicate->second;
        // The pair being replaced is hidden from the plan. For (b, a) with b replaced by c, the
        // reverse entry of a still names b, and without the view c would be refused for that
        // reason. The view matches the tables after the two erases, so the add that follows is not
        // refused.
        const FacePlan plan = planFace(newId, orig, FaceView{&key, &orig});
        if (plan.outcome == FacePlan::Refuse) throw Vorn::Exception(plan.refusal);
        _dupToOrigFace.erase(asDuplicate);
        _origToDupFace.erase(orig);
        addDuplicateFace(newId, orig);
        return;
    }
    const auto asOriginal = _origToDupFace.find(oldId);
    if (asOriginal == _origToDupFace.end()) return;
    const IdProc dup = asOriginal->second;
    const auto dupEntry = _dupToOrigFace.find(dup);
    // dup's forward entry is looked up, not assumed. If there is none, the view hides nothing,
    // nothing is erased, and the pair is only added. The copies of its key and original are needed
    // because the erases below destroy the entry.
    const bool present = dupEntry != _dupToOrigFace.end();
    const IdProc key = present ? dupEntry->first : dup;
    const IdProc dupOrig = present ? dupEntry->second : dup;
    const FacePlan plan = planFace(dup, newId, present ? FaceView{&key, &dupOrig} : FaceView());
    if (plan.outcome == FacePlan::Refuse) throw Vorn::Exception(plan.refusal);
    if (present) {
        _dupToOrigFace.erase(dupEntry);
        _origToDupFace.erase(dupOrig);
    }
    addDuplicateFace(dup, newId);
}

void ParallelInterfaceMaps::replaceVertex(IdProc oldId, IdProc newId) {
    if (!_vertexMapBidirectional)
        throw Vorn::Exception(
            "ParallelInterfaceMaps::replaceVertex() requires storage of bidirectional vertex maps");
    const auto asDuplicate = _dupToOrigVertex.find(oldId);
    if (asDuplicate != _dupToOrigVertex.end()) {
        // oldId lies below root, so its removal leaves root's chain as it is.
        const IdProc key = asDuplicate->first;
        const IdProc root = asDuplicate->second.orig;
        const VertexPlan plan = planVertex(newId, root, &key);
        if (plan.outcome == VertexPlan::Refuse) throw Vorn::Exception(plan.refusal);
        // Duplicates of oldId itself are not moved: they stay filed under oldId, because the call
        // returns after changing the one pair in which oldId is the duplicate.
        removeDuplicateVertex(oldId);
        addDuplicateVertex(newId, root);
        return;
    }
    const auto list = _origToDupVertices.find(oldId);
    if (list == _origToDupVertices.end()) return;
    // Moving oldId's duplicates under newId fails exactly when newId lies
    // below oldId: at the duplicate d of oldId that newId's chain passes,
    // whose add would close a cycle.
    if (newId != oldId && vertexTop(newId) == oldId) {
        // Follows orig and not the shortcuts, because the direct duplicate of oldId is wanted and
        // a shortcut could jump over it. For the chain c, b, a and a replacement of a by c, below
        // moves from c to b and stops there, since b names a. Each lookup succeeds because the
        // chain is known to reach oldId.
        IdProc below = newId;
        for (;;) {
            const IdProc up = _dupToOrigVertex.find(below)->second.orig;
            if (up == oldId) break;
            below = up;
        }
        // Gives the message the root that the add would have met. If newId is itself the direct
        // duplicate, its entry would be gone by then and it would be its own root; otherwise it is
        // the original stored for newId, b in the chain c, b, a.
        const IdProc root = below == newId ? newId : _dupToOrigVertex.find(newId)->second.orig;
        throw Vorn::Exception(vertexCycle(below, newId, root));
    }
    // A copy, because each removal shortens the stored list and the last one erases it. If newId
    // is a duplicate itself, the add files the members under newId's original.
    const std::vector<IdProc> members = list->second;
    for (const IdProc& d : members) {
        removeDuplicateVertex(d);
        addDuplicateVertex(d, newId);
    }
}

IdProc ParallelInterfaceMaps::getOriginalFace(IdProc id) const {
    const auto found = _dupToOrigFace.find(id);
    return found == _dupToOrigFace.end() ? id : found->second;
}

IdProc ParallelInterfaceMaps::getOriginalVertex(IdProc id) const {
    const auto found = _dupToOrigVertex.find(id);
    return found == _dupToOrigVertex.end() ? id : found->second.orig;
}

IdProc ParallelInterfaceMaps::hasOriginalFace(IdProc id) const {
    const auto found = _dupToOrigFace.find(id);
    return found == _dupToOrigFace.end() ? IdProc() : found->second;
}

IdProc ParallelInterfaceMaps::hasOriginalVertex(IdProc id) const {
    const auto found = _dupToOrigVertex.find(id);
    return found == _dupToOrigVertex.end() ? IdProc() : found->second.orig;
}

IdProc ParallelInterfaceMaps::getEquivalentFace(IdProc id) const {
    if (_dupToOrigFace.empty()) return id;
    if (!_faceMapBidirectional)
        throw Vorn::Exception("ParallelInterfaceMaps::getEquivalentFace() requires storage of "
                              "bidirectional face maps");
    const auto asDuplicate = _dupToOrigFace.find(id);
    if (asDuplicate != _dupToOrigFace.end()) return asDuplicate->second;
    const auto asOriginal = _origToDupFace.find(id);
    if (asOriginal != _origToDupFace.end()) return asOriginal->second;
    return id;
}

void ParallelInterfaceMaps::getEquivalentVertices(IdProc id, std::vector<IdProc>& out) const {
    if (_dupToOrigVertex.empty()) return;
    if (!_vertexMapBidirectional)
        throw Vorn::Exception("ParallelInterfaceMaps::getEquivalentVertices() requires storage "
                              "of bidirectional vertex maps");
    const auto asDuplicate = _dupToOrigVertex.find(id);
    const IdProc root = asDuplicate == _dupToOrigVertex.end() ? id : asDuplicate->second.orig;
    const auto list = _origToDupVertices.find(root);
    std::vector<IdProc> members;
    if (list != _origToDupVertices.end()) {
        // For an original a with the list b, c, d, asking for a gives b, c, d and asking for c
        // gives a, b, d. In the second case the original takes the place of id, so the list's size
        // is exactly the room needed. Only one link is followed: an original of a would not
        // appear.
        if (root == id) {
            members = list->second;
        } else {
            members.reserve(list->second.size());
            members.push_back(root);
            for (const IdProc& d : list->second)
                if (d != id) members.push_back(d);
        }
    }
    // The result is built aside, so a failed allocation leaves out untouched. Once there are
    // vertex pairs, an id without a group empties out.
    out.swap(members);
}

void ParallelInterfaceMaps::append(const ParallelInterfaceMaps& rhs) {
    if (&rhs == this) {
        // The adds grow the tables, which would move the entries walked.
        const ParallelInterfaceMaps copy(rhs);
        append(copy);
        return;
    }
    for (const FaceEntry& e : rhs._dupToOrigFace)
        addDuplicateFace(e.first, e.second);
    // The order can reshape chains. If c names b and b names a, adding (b, a) first to an empty
    // object files c directly under a, while adding (c, b) first keeps the chain.
    for (const VertexEntry& e : rhs._dupToOrigVertex)
        addDuplicateVertex(e.first, e.second.orig);
}

void ParallelInterfaceMaps::clear() noexcept {
    clearFaces();
    clearVertices();
}

void ParallelInterfaceMaps::clearFaces() noexcept {
    _dupToOrigFace.clear();
    _origToDupFace.clear();
}

void ParallelInterfaceMaps::clearVertices() noexcept {
    // The stamp can stay as it is: the shortcuts go with their entries, and new entries start with
    // stamp 0, which is never current.
    _dupToOrigVertex.clear();
    _origToDupVertices.clear();
}

bool ParallelInterfaceMaps::empty() const noexcept {
    return _dupToOrigFace.empty() && _dupToOrigVertex.empty();
}

void ParallelInterfaceMaps::extract(const unsigned&, ParallelInterfaceMaps&) const noexcept {}

// ---------------------------------------------------------------------------
// The file

void ParallelInterfaceMaps::writeToFile(const std::string& fileName) const {
    // Opening truncates an existing file, so its former content is gone even if a later write
    // fails.
    std::ofstream out(fileName);
    if (!out.is_open())
        throw Vorn::Exception("ParallelInterfaceMaps: Unable to open file: " + fileName);
    TextWriter text(out);
    text.reserve(kLineRoom);
    text.putUnsigned(_dupToOrigFace.size());
    text.put('\n');
    for (const FaceEntry& e : _dupToOrigFace) {
        text.reserve(kLineRoom);
        putIdProc(text, e.first);
        text.put(' ');
        putIdProc(text, e.second);
        text.put('\n');
    }
    text.reserve(kLineRoom);
    text.putUnsigned(_dupToOrigVertex.size());
    text.put('\n');
    for (const VertexEntry& e : _dupToOrigVertex) {
        text.reserve(kLineRoom);
        putIdProc(text, e.first);
        text.put(' ');
        putIdProc(text, e.second.orig);
        text.put('\n');
    }
    text.flush();
    // Closing pushes out what the stream still buffers. Doing it before the test lets a failure of
    // that last write be reported; the destructor would close without telling anyone.
    out.close();
    if (out.fail())
        throw Vorn::Exception("ParallelInterfaceMaps: Unable to write file: " + fileName);
}

void ParallelInterfaceMaps::readFromFile(const std::string& fileName) {
    // Comes before the file is opened, so a file that cannot be opened also leaves the object
    // empty.
    clear();
    std::ifstream in(fileName);
    if (!in.is_open())
        throw Vorn::Exception("ParallelInterfaceMaps: Unable to open file: " + fileName);
    auto malformed = [&fileName] {
        return Vorn::Exception("ParallelInterfaceMaps::readFromFile: malformed file: " + fileName);
    };
    IntegerReader reader(*in.rdbuf());
    // A record whole, or the refusal: nothing of it is added.
    auto record = [&](IdProc& dup, IdProc& orig) {
        // The fields are read in the order dup id, dup rank, orig id, orig rank, and the
        // short-circuit stops at the first one that fails. dup and orig are assigned only when all
        // four are good.
        int32_t d = 0, dr = 0, o = 0, orr = 0;
        if (!reader.readInt(d) || !reader.readInt(dr) || !reader.readInt(o) ||
            !reader.readInt(orr) || !Id(d).isValid() || !Id(o).isValid())
            throw malformed();
        dup = IdProc(d, dr);
        orig = IdProc(o, orr);
    };
    // Kind 0 is the face section, kind 1 the vertex section. The numbers 1, 7 0 3 1, 0 mean one
    // face pair, with face 7 of rank 0 a duplicate of face 3 of rank 1, and no vertex pairs. A
    // section with fewer records than its count is refused as malformed; what follows the last
    // counted record is not examined.
    for (int kind = 0; kind < 2; ++kind) {
        int64_t count = 0;
        if (!reader.read(0, 0xffffffffLL, count)) throw malformed();
        for (int64_t k = 0; k < count; ++k) {
            IdProc dup, orig;
            record(dup, orig);
            if (kind == 0)
                addDuplicateFace(dup, orig);
            else
                addDuplicateVertex(dup, orig);
        }
    }
}

} // namespace VornCore
