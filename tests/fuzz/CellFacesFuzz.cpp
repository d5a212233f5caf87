// Decodes arbitrary coded polyhedron rows and derives the faces of arbitrary
// cell types and rows, as a host handing over cells read from a file would.
//
// Input: byte 0 picks the cell type (the four fixed shapes, the polyhedron,
// or any code from the next four bytes); byte 1 holds flags (bit 0: entries
// are four-byte ints, else one signed byte each, so that small offsets are
// common; bit 1: the row goes through a TopologyData first; bit 2: the
// decoded polyhedron is edited and coded again); the rest is the row.
//
// The faces must be what the row says: the local face table's positions for
// a fixed shape, the slices between the offsets for a polyhedron; coding and
// decoding again must give the same faces; a copy must outlive its original
// and the relation the row came from. Only the library's own exceptions and
// the standard length and allocation errors may leave the library.
#include "core/Id.h"
#include "platform/Exception.h"
#include "topology/CellFacesFromCellVertices.h"
#include "topology/CellTopology.h"
#include "topology/CellVertices.h"
#include "topology/FaceVertices.h"
#include "topology/LocalFaceTables.h"
#include "topology/PolyCellVertices.h"
#include "topology/TopologyData.h"

#include "FuzzTarget.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace VornCore;

namespace {

using Row = std::vector<Id>;

void check(bool condition, const char* what) { VornFuzz::check("CellFacesFuzz", condition, what); }

bool identical(const FaceVertices& face, const Row& expected) {
    return face.size() == expected.size() &&
           std::equal(face.begin(), face.end(), expected.begin(),
                      [](const Id& a, const Id& b) { return a.identical(b); });
}

Row rowOf(const FaceVertices& face) { return Row(face.begin(), face.end()); }

// The faces `faces` derives, each read into one reused row.
std::vector<Row> facesOf(const CellFacesFromCellVertices& faces) {
    std::vector<Row> result;
    FaceVertices face;
    for (int k = 0; k < faces.getNumFaces(); ++k) {
        faces.getFaceVertices(static_cast<unsigned int>(k), face);
        result.push_back(rowOf(face));
    }
    return result;
}

std::vector<Row> facesOf(const PolyCellVertices& poly) {
    std::vector<Row> result;
    FaceVertices face;
    for (unsigned int k = 0; k < poly.getNumFaces(); ++k) {
        poly.getFace(k, face);
        result.push_back(rowOf(face));
    }
    return result;
}

bool sameFaces(const std::vector<Row>& a, const std::vector<Row>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const Row& x, const Row& y) {
               return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                                 [](const Id& p, const Id& q) { return p.identical(q); });
           });
}

// Runs `call` and tells whether it threw the library's own exception.
template <class Call> bool throwsOwn(Call&& call) {
    try {
        call();
    } catch (const Vorn::Exception&) {
        return true;
    }
    return false;
}

// A face number past the end is refused, and the caller's row is untouched.
void refusesFace(const CellFacesFromCellVertices& faces, unsigned int k) {
    FaceVertices face;
    face.push_back(Id(77));
    check(throwsOwn([&] { faces.getFaceVertices(k, face); }), "a face past the end is refused");
    check(identical(face, Row{Id(77)}), "a refused face leaves the row unchanged");
}

// The faces of a polyhedron's coded row, read straight from its offsets; the
// row was accepted by the decoder, so its offsets lie inside it.
std::vector<Row> slices(const Row& row) {
    std::vector<Row> result;
    const uint32_t count = row[0].getValue() - 1;
    for (uint32_t f = 0; f < count; ++f)
        result.emplace_back(row.begin() + row[f].getValue(), row.begin() + row[f + 1].getValue());
    return result;
}

void codesAndDecodesAgain(const PolyCellVertices& poly) {
    Row coded{Id(9)};
    poly.getCodedCtoV(coded);
    const std::vector<Row> faces = facesOf(poly);
    std::size_t length = faces.size() + 1;
    for (const Row& face : faces)
        length += face.size();
    check(coded.size() == length, "the coded row holds the offsets and every face");
    const PolyCellVertices again(
        CellVertices(static_cast<unsigned int>(coded.size()), coded.data(), POLYHEDRON));
    check(sameFaces(facesOf(again), faces), "a coded row decodes to the faces it was coded from");
    check(sameFaces(slices(coded), faces), "the coded row's offsets bound its faces");
}

void polyhedron(const CellVertices& cell, const CellFacesFromCellVertices& faces, bool edit) {
    PolyCellVertices poly(cell);
    const Row row(cell.begin(), cell.end());
    const std::vector<Row> expected = slices(row);
    check(faces.getNumFaces() == static_cast<int>(poly.getNumFaces()),
          "the cell has the decoded face count");
    check(sameFaces(facesOf(poly), expected), "the decoded faces are the slices between offsets");
    check(sameFaces(facesOf(faces), expected), "the derived faces are the decoded faces");
    FaceVertices face;
    check(throwsOwn([&] { poly.getFace(poly.getNumFaces(), face); }),
          "a polyhedron refuses a face past the end");
    codesAndDecodesAgain(poly);
    if (!edit || expected.empty()) return;

    // Each face reversed in place, then the first one added again as it was.
    for (unsigned int k = 0; k < poly.getNumFaces(); ++k) {
        Row reversed = expected[k];
        std::reverse(reversed.begin(), reversed.end());
        FaceVertices row;
        for (const Id& id : reversed)
            row.push_back(id);
        poly.setFace(k, row);
    }
    FaceVertices first;
    poly.getFace(0, first);
    poly.addFace(first, false);
    std::vector<Row> edited = facesOf(poly);
    check(edited.size() == expected.size() + 1, "an added face counts");
    check(sameFaces(std::vector<Row>(edited.end() - 1, edited.end()),
                    std::vector<Row>(expected.begin(), expected.begin() + 1)),
          "a face added in reverse order is the reverse of the row given");
    codesAndDecodesAgain(poly);
}

void fixedShape(const CellVertices& cell, const CellFacesFromCellVertices& faces,
                const LocalFaceTable& table) {
    check(faces.getNumFaces() == table.faceCount, "a fixed shape has its table's face count");
    FaceVertices face;
    for (unsigned int k = 0; k < table.faceCount; ++k) {
        if (cell.size() < table.vertexCount) {
            face.clear();
            face.push_back(Id(77));
            check(throwsOwn([&] { faces.getFaceVertices(k, face); }),
                  "a row shorter than the shape is refused");
            check(identical(face, Row{Id(77)}), "a refused face leaves the row unchanged");
            continue;
        }
        faces.getFaceVertices(k, face);
        const LocalFace& local = table.faces[k];
        Row expected;
        for (unsigned int j = 0; j < local.size; ++j)
            expected.push_back(cell[local.position[j]]);
        check(identical(face, expected), "a fixed shape's face takes the table's positions");
    }
}

void run(const uint8_t* data, std::size_t size) {
    if (size < 2) return;
    std::size_t at = 2;
    CellTopology type = HEXAHEDRON;
    switch (data[0] % 8) {
    case 0:
        break;
    case 1:
        type = PRISM;
        break;
    case 2:
        type = TETRAHEDRON;
        break;
    case 3:
        type = PYRAMID;
        break;
    case 7: {
        uint32_t code = 0;
        for (int b = 0; b < 4 && at < size; ++b)
            code |= uint32_t(data[at++]) << (8 * b);
        type = static_cast<CellTopology>(static_cast<int32_t>(code));
        break;
    }
    default:
        type = POLYHEDRON;
        break;
    }
    const uint8_t flags = data[1];
    std::vector<int> raw;
    if (flags & 1) {
        for (; at + 4 <= size; at += 4)
            raw.push_back(static_cast<int32_t>(uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 |
                                               uint32_t(data[at + 2]) << 16 |
                                               uint32_t(data[at + 3]) << 24));
    } else {
        for (; at < size; ++at)
            raw.push_back(static_cast<int8_t>(data[at]));
    }
    Row row(raw.begin(), raw.end());
    const CellVertices cell(static_cast<unsigned int>(row.size()), row.data(), type);

    const LocalFaceTable* table = localFaceTable(type);
    if (table == nullptr && type != POLYHEDRON) {
        check(throwsOwn([&] { CellFacesFromCellVertices faces(cell); }),
              "a cell type that names no shape is refused");
        return;
    }

    // The faces of a polyhedron fail to decode exactly when its row does.
    std::unique_ptr<CellFacesFromCellVertices> original;
    // Through the relation: the faces are derived from the row it lends, and
    // `reused` borrows that row too; both outlive the relation.
    FaceVertices reused;
    bool decodes = true;
    try {
        if (flags & 2) {
            TopologyData topology;
            topology.setCtoV(Id(2), type, static_cast<int>(raw.size()), raw.data());
            reused = topology.getCtoV(Id(2));
            original =
                std::make_unique<CellFacesFromCellVertices>(CellVertices(topology.getCtoV(Id(2))));
        } else {
            original = std::make_unique<CellFacesFromCellVertices>(cell);
        }
    } catch (const Vorn::Exception&) {
        decodes = false;
    } catch (const std::length_error&) {
        decodes = false;
    }
    if (type == POLYHEDRON && !decodes) {
        bool refused = false;
        try {
            PolyCellVertices poly(cell);
        } catch (const Vorn::Exception&) {
            refused = true;
        } catch (const std::length_error&) {
            refused = true;
        }
        check(refused, "a row the faces refuse does not decode either");
        return;
    }
    check(decodes, "a fixed shape's faces are derived from any row");

    // A copy owns its faces: it reads the same after the original is gone.
    const bool readable = table == nullptr || cell.size() >= table->vertexCount;
    const std::vector<Row> before = readable ? facesOf(*original) : std::vector<Row>();
    const CellFacesFromCellVertices copy(*original);
    original.reset();
    if (readable) check(sameFaces(facesOf(copy), before), "a copy reads the faces of its original");
    if (readable && !before.empty()) {
        copy.getFaceVertices(0, reused);
        check(identical(reused, before[0]), "a row that borrowed from a lost relation is refilled");
    }
    refusesFace(copy, static_cast<unsigned int>(copy.getNumFaces()));

    if (type == POLYHEDRON)
        polyhedron(cell, copy, (flags & 4) != 0);
    else
        fixedShape(cell, copy, *table);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    return VornFuzz::runInput(run, data, size);
}
