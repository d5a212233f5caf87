/*
 * Converts a polyhedron's vertex row between its coded form and one owned id list per face. The
 * decoding constructor tests each offset before it reads vertices through it, and getCodedCtoV
 * computes fresh offsets from the current lists, so edits never have to maintain them. Face
 * numbers start at 0.
 */
#include "topology/PolyCellVertices.h"

#include "core/Exception.h"
#include "core/StandardLimits.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace VornCore {

namespace {

[[noreturn]] void throwInvalidCodedRow() { throw Exception("Invalid coded CtoV pointer\n"); }

} // namespace

PolyCellVertices::PolyCellVertices(const CellVertices& cell) {
    const uint32_t length = cell.size();
    if (length == 0) throwInvalidCodedRow();
    if (cell.topology() != POLYHEDRON)
        throw Exception("PolyCellVertices only accepts POLYHEDRON cells");
    const Id* row = cell.ptr();
    const uint32_t offsets = row[0].getValue();
    // Entry 0 is both where the first face starts and how many offsets there are, so this bound
    // also keeps the loop's reads of row[f + 1] inside the row. With offsets 3, 6, 9 and length 9,
    // count is 2 and the faces are entries 3 to 5 and 6 to 8.
    if (offsets > length) throwInvalidCodedRow();
    // A first offset of 0 leaves one face less than none.
    if (offsets == 0 || offsets - 1 > originalVectorMaxSize<std::vector<Id>>())
        throwVectorTooLong();
    const uint32_t count = offsets - 1;

    std::vector<std::vector<Id>> faces(count);
    for (uint32_t f = 0; f < count; ++f) {
        uint32_t first = 0, last = 0;
        switch (codedFaceBounds(row, length, f, first, last)) {
        case CodedFaceBounds::Decreasing:
            throwVectorTooLong();
        case CodedFaceBounds::BeyondRow:
            throwInvalidCodedRow();
        case CodedFaceBounds::Inside:
            break;
        }
        faces[f].assign(row + first, row + last);
    }
    _faces.swap(faces);
}

PolyCellVertices::~PolyCellVertices() = default;

// Swapping with a temporary also releases the memory, which the vector's own clear would keep.
void PolyCellVertices::clear() noexcept { std::vector<std::vector<Id>>().swap(_faces); }

void PolyCellVertices::addFace(const FaceVertices& face, bool keepOrder) {
    checkVectorLength<std::vector<Id>>(_faces.size() + 1);
    std::vector<Id> list(face.begin(), face.end());
    if (!keepOrder) std::reverse(list.begin(), list.end());
    _faces.push_back(std::move(list));
}

void PolyCellVertices::checkFace(unsigned int i) const {
    if (i >= _faces.size()) throw Exception("Invalid Face in PolyCellVertices");
}

void PolyCellVertices::getFace(unsigned int i, FaceVertices& face) const {
    checkFace(i);
    const std::vector<Id>& list = _faces[i];
    // Emptied without reading what it held; a reused row keeps its capacity.
    face.clear();
    face.reserve(static_cast<unsigned int>(list.size()));
    for (const Id& id : list)
        face.push_back(id);
}

void PolyCellVertices::setFace(unsigned int i, const FaceVertices& face) {
    checkFace(i);
    // The copy is finished before the swap, so a failed allocation leaves the old face in place.
    std::vector<Id> list(face.begin(), face.end());
    _faces[i].swap(list);
}

void PolyCellVertices::getCodedCtoV(std::vector<Id>& row) const {
    // Summed in 64 bits so that the total cannot wrap before it is checked.
    uint64_t length = uint64_t(_faces.size()) + 1;
    for (const std::vector<Id>& face : _faces)
        length += face.size();
    // Offsets are stored as Ids, and the row is a vector of the original platform.
    checkVectorLength<Id>(length);
    row.clear();
    row.reserve(static_cast<std::size_t>(length));
    // The first list starts right behind the F + 1 offsets: faces of 3 and 4 vertices give offsets
    // 3, 6, 10.
    uint32_t offset = static_cast<uint32_t>(_faces.size()) + 1;
    for (const std::vector<Id>& face : _faces) {
        row.push_back(Id(static_cast<int32_t>(offset)));
        offset += static_cast<uint32_t>(face.size());
    }
    // The closing offset equals the row length and marks the end of the last face.
    row.push_back(Id(static_cast<int32_t>(offset)));
    for (const std::vector<Id>& face : _faces)
        row.insert(row.end(), face.begin(), face.end());
}

} // namespace VornCore
