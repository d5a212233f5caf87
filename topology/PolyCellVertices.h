#ifndef VORNCORE_TOPOLOGY_POLYCELLVERTICES_H
#define VORNCORE_TOPOLOGY_POLYCELLVERTICES_H

#include "platform/Config.h"
#include "core/Id.h"
#include "topology/CellVertices.h"
#include "topology/FaceVertices.h"

#include <cstdint>
#include <vector>

namespace VornCore {

// Where one face of a coded polyhedron row lies, read from its two offsets.
enum class CodedFaceBounds { Inside, Decreasing, BeyondRow };

// The entries [first, last) of face `face` of the coded row `row` of `length`
// entries. The caller has made sure that the offset entries `face` and
// `face` + 1 lie inside the row (face + 1 < |row[0]| <= length). Offsets are
// read by magnitude; equal offsets give an empty face.
inline CodedFaceBounds codedFaceBounds(const Id* row, uint32_t length, uint32_t face,
                                       uint32_t& first, uint32_t& last) noexcept {
    first = row[face].getValue();
    last = row[face + 1].getValue();
    if (last < first) return CodedFaceBounds::Decreasing;
    if (last > length) return CodedFaceBounds::BeyondRow;
    return CodedFaceBounds::Inside;
}

// A polyhedral cell as its faces, each an ordered list of vertex Ids (signs
// kept as given). It decodes the coded cell-to-vertex row: the offsets of the
// F faces (entry 0 is F + 1, entry F the row length) followed by their vertex
// lists, face after face; and it writes that row back out.
class VORNCORE_API PolyCellVertices {
public:
    PolyCellVertices() = default;
    // Decodes the coded row `cell` shows. Throws Exception "Invalid coded CtoV
    // pointer\n" for an empty row or an offset beyond the row, "PolyCellVertices
    // only accepts POLYHEDRON cells" for another cell type, and the standard
    // length error for a first offset of 0 or decreasing offsets.
    explicit PolyCellVertices(const CellVertices& cell);
    PolyCellVertices(const PolyCellVertices&) = default;
    PolyCellVertices& operator=(const PolyCellVertices&) = default;
    ~PolyCellVertices();

    void clear() noexcept;
    // Appends a copy of `face`'s row, reversed when `keepOrder` is false.
    void addFace(const FaceVertices& face, bool keepOrder);
    unsigned int getNumFaces() const noexcept { return static_cast<unsigned int>(_faces.size()); }
    // Face i as an owned row; throws Exception "Invalid Face in
    // PolyCellVertices" when i is not below the face count.
    void getFace(unsigned int i, FaceVertices& face) const;
    void setFace(unsigned int i, const FaceVertices& face);
    // Replaces `row` by the coded row of the current faces.
    void getCodedCtoV(std::vector<Id>& row) const;

private:
    void checkFace(unsigned int i) const;

    std::vector<std::vector<Id>> _faces;
};

} // namespace VornCore

#endif
