#ifndef VORNCORE_INTERFACE_MAPS_TRANSFORMTABLE_H
#define VORNCORE_INTERFACE_MAPS_TRANSFORMTABLE_H

#include "interface_maps/TransformationMatrix.h"
#include "platform/Config.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <utility>
#include <vector>

namespace VornCore {

// The transforms that relate periodic duplicates to their originals, shared by
// the face, edge and vertex maps of one interface-maps object. A signed index
// names one: 0 the identity, i record i, -i its inverse. Record 0 is the
// identity whenever the table is not empty; at most 128 records, so every
// index fits the 16 bits a map entry stores. Records are never removed one
// by one, so indices are stable.
//
// Products made while chains of duplicates are collapsed are remembered as
// composites: (a, b) names at(a) * at(b), applying b first. Each is noted both
// ways, (a, b) -> n and (-b, -a) -> -n, and n -> (a, b), -n -> (-b, -a).
//
// Errors are Vorn::Exception with the messages "InterfaceMaps: Too many
// transforms", "Request made for the identity transformation" and
// "InterfaceMaps: Transformation with the index is not found".
//
// The transform section of the interface map file: "T transform", then
// records 1 to T, each "plain" with rows 0 to 2 of its matrix (16 digits,
// every number followed by a blank) or "composite" with its noted pair.
class VORNCORE_API TransformTable {
public:
    struct VORNCORE_API Record {
        Record() = default;
        Record(const TransformationMatrix& m, const TransformationMatrix& inv)
            : matrix(m), inverse(inv) {}
        // The inverse computed from the matrix.
        explicit Record(const TransformationMatrix& m) : matrix(m), inverse(m.inverse()) {}

        TransformationMatrix matrix;
        TransformationMatrix inverse;
    };
    using IndexPair = std::pair<int32_t, int32_t>;

    static constexpr uint32_t kMaxRecords = 128;
    // Elements within this distance are equal for find and composite.
    static constexpr double kTolerance = 1e-8;
    // Beyond this many plain factors a composite is not reduced.
    static constexpr std::size_t kMaxFactors = 65536;

    // Holds the identity record.
    TransformTable();

    // Appends r without looking for an equal record (restoring the identity
    // first on an empty table); returns its index. A 129th record throws and
    // leaves the table unchanged.
    int32_t add(const Record& r);

    // The first record, in index order, whose matrix equals r's matrix (index
    // i) or r's inverse (index -i), within kTolerance.
    bool find(const Record& r, int32_t* index) const;

    // The matrix of index (the inverse for a negative one). Throws for 0 and
    // for an index whose magnitude is not below the record count.
    const TransformationMatrix& at(int32_t index) const;

    // The index of at(a) * at(b): 0 when a + b is 0, a noted composite, a
    // reduced factor or pair whose matrix is at(a) * at(b) within kTolerance,
    // else a new record noted for its pair. Callers pass non-zero indices.
    // Fails as at and add do; a failure leaves the table unchanged.
    int32_t composite(int32_t a, int32_t b);

    // 0 when a + b is 0, the noted index of (a, b), else false.
    bool findComposite(int32_t a, int32_t b, int32_t* index) const;

    // No records at all (the identity included) and no composites.
    void clear() noexcept;
    // Puts the identity record back into an empty table.
    void ensureIdentity();

    // The transform section; "0 transform" for a table without transforms.
    // The stream's precision is restored afterwards.
    void writeToFile(std::ostream& out) const;
    // Appends the records of a transform section: a plain record through add,
    // a composite through composite on its operands translated (an identity
    // operand gives the other one), so that file record i becomes the index
    // its add or composite gave (an existing one, or 0). fileIndices, when given, receives that
    // translation, [0] = 0, and is left empty for a file without a transform section: then the
    // stream is rewound, "Reset " goes to standard output and the table is unchanged.
    // transformsRead tells whether the section announced records. Fails with "readFromFile read
    // error: expected transform, but found " and the word, "readFromFile: unknown transformation
    // type", "readFromFile: read error", "InterfaceMaps: Transformation with the index is not
    // found" for an operand that is no earlier record, and as add and composite do. Records read
    // before a failure stay.
    void readFromFile(std::istream& in, bool& transformsRead,
                      std::vector<int32_t>* fileIndices = nullptr);

    uint32_t size() const noexcept { return static_cast<uint32_t>(_records.size()); }
    const std::vector<Record>& records() const noexcept { return _records; }
    const std::map<IndexPair, int32_t>& compositeIndex() const noexcept { return _compositeIndex; }
    const std::map<int32_t, IndexPair>& compositePairs() const noexcept { return _compositePairs; }

private:
    // at(index), or the identity for 0.
    TransformationMatrix matrixOf(int32_t index) const;
    // The plain factors of a then b, nested composites opened level by level;
    // false, with `factors` left unspecified, when they are more than
    // kMaxFactors.
    bool flatten(int32_t a, int32_t b, std::vector<int32_t>& factors) const;

    std::vector<Record> _records;
    std::map<IndexPair, int32_t> _compositeIndex;
    std::map<int32_t, IndexPair> _compositePairs;
};

namespace TransformDetail {

// Sets every factor that cancels to 0: in index order, each factor not yet
// cancelled takes the first later uncancelled factor that is its inverse
// (their sum 0, as 32-bit unsigned), exactly as the pairwise walk over all
// later positions would. Linear expected time.
VORNCORE_API void cancelInverses(std::vector<int32_t>& factors);

} // namespace TransformDetail

} // namespace VornCore

#endif
