/*
 * Checks the coded form of a polyhedral cell in both directions: decoding a row into faces and
 * writing faces back as a row. A coded row starts with offsets, one more than there are faces, and
 * the vertex ids of the faces follow them. The helpers decode a row, list its faces and encode it
 * again, so a test can compare both the faces and the round trip. Malformed rows must be refused
 * during construction, and bad face numbers must change neither the cell nor the caller's output.
 */
#include "topology/PolyCellVertices.h"

#include "core/Exception.h"
#include "platform/Exception.h"

#include "support/RowTestHelpers.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

using namespace VornCore;
using VornTest::ids;
using VornTest::raws;

namespace {

std::vector<std::vector<int>> facesOf(const PolyCellVertices& poly) {
    std::vector<std::vector<int>> out;
    for (unsigned int f = 0; f < poly.getNumFaces(); ++f) {
        FaceVertices face;
        poly.getFace(f, face);
        out.push_back(raws(face));
    }
    return out;
}

PolyCellVertices decode(const std::vector<Id>& row, CellTopology type = POLYHEDRON) {
    return PolyCellVertices(CellVertices(static_cast<unsigned int>(row.size()), row.data(), type));
}

std::vector<int> encode(const PolyCellVertices& poly) {
    std::vector<Id> row = ids({99, 98}); // replaced, not appended to
    poly.getCodedCtoV(row);
    return raws(row);
}

// The tetrahedron-like example: faces [a, b, c], [a, d, b], [b, d, c], [a, c, d]
// with a..d = 21, -22, 23, 24.
const std::vector<int> EXAMPLE = {5,  8,   11,  14, 17, 21, -22, 23, 21,
                                  24, -22, -22, 24, 23, 21, 23,  24};
// The offsets 5, 8, 11, 14, 17 cut the ids into four runs of three. The first offset is also the
// number of offsets, and the last is the length of the row.
const std::vector<std::vector<int>> EXAMPLE_FACES = {
    {21, -22, 23}, {21, 24, -22}, {-22, 24, 23}, {21, 23, 24}};

std::vector<Id> asIds(const std::vector<int>& raw) {
    std::vector<Id> out;
    for (int v : raw)
        out.push_back(Id(v));
    return out;
}

TEST(PolyCellCodedRow, ExampleRoundTripsWithSigns) {
    const std::vector<Id> row = asIds(EXAMPLE);
    const PolyCellVertices poly = decode(row);
    EXPECT_EQ(poly.getNumFaces(), 4u);
    EXPECT_EQ(facesOf(poly), EXAMPLE_FACES);
    EXPECT_EQ(encode(poly), EXAMPLE);
}

TEST(PolyCellCodedRow, DecodesWhatItReads) {
    struct Case {
        const char* name;
        std::vector<int> row;
        std::vector<std::vector<int>> faces;
        std::vector<int> reencoded;
    };
    // Encoding gives a normalized row, not always the one that was read: offsets come back
    // positive, and entries after the last offset are gone. In {4, 4, 6, 8, ...} the first face
    // runs from 4 up to 4 and is empty, but it still counts as one of the three faces.
    const Case cases[] = {
        {"no faces", {1}, {}, {1}},
        {"negated offsets", {-3, -5, -7, 1, 2, 3, 4}, {{1, 2}, {3, 4}}, {3, 5, 7, 1, 2, 3, 4}},
        {"equal offsets are an empty face",
         {4, 4, 6, 8, 1, 2, 3, 4},
         {{}, {1, 2}, {3, 4}},
         {4, 4, 6, 8, 1, 2, 3, 4}},
        {"entries past the last offset are ignored", {2, 4, 7, -8, 9, 9}, {{7, -8}}, {2, 4, 7, -8}},
        {"offsets read by magnitude", {2, -3, 5}, {{5}}, {2, 3, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Id> row = asIds(c.row);
        const PolyCellVertices poly = decode(row);
        EXPECT_EQ(facesOf(poly), c.faces);
        EXPECT_EQ(encode(poly), c.reencoded);
    }
}

// Each bad row lies at the front of a longer array, so that a decoder that
// read past the row's own length would find plausible entries there.
TEST(PolyCellCodedRow, RefusesBadRowsWithoutReadingPastThem) {
    // CODED and TYPE are both the library's Exception and differ only in the message; LENGTH is
    // std::length_error.
    enum Outcome { CODED, TYPE, LENGTH };
    struct Case {
        const char* name;
        std::vector<int> row;
        CellTopology type;
        Outcome outcome;
    };
    // The order of the checks shows in which error wins. An empty row is reported before a wrong
    // type. In {3, 2, 9, 1, 2} the first face would run from 3 back to 2, which gives LENGTH
    // before the 9 beyond the row is looked at. A first offset of 0 would mean -1 faces and also
    // ends as LENGTH.
    const Case cases[] = {
        {"empty row", {}, POLYHEDRON, CODED},
        {"empty row of another type reports the row first", {}, TETRAHEDRON, CODED},
        {"another type", {5, 8, 11, 14, 17, 1, 2, 3, 1, 4, 2, 2, 4, 3, 1, 3, 4}, TETRAHEDRON, TYPE},
        {"first offset beyond the row", {4, 4, 4}, POLYHEDRON, CODED},
        {"first offset of most negative magnitude", {INT32_MIN}, POLYHEDRON, CODED},
        {"first offset 0", {0, 1, 2}, POLYHEDRON, LENGTH},
        {"decreasing offsets", {3, 5, 4, 1, 2}, POLYHEDRON, LENGTH},
        {"last offset beyond the row", {3, 4, 6, 1, 2}, POLYHEDRON, CODED},
        {"middle offset beyond the row", {4, 5, 9, 9, 1, 2, 3}, POLYHEDRON, CODED},
        {"huge last offset", {2, 0x7ffffffe, 1}, POLYHEDRON, CODED},
        {"decreasing before beyond: the first bad face decides",
         {3, 2, 9, 1, 2},
         POLYHEDRON,
         LENGTH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Id> storage = asIds(c.row);
        // Taken before the padding is added, so the cell still claims only its own entries.
        const unsigned int length = static_cast<unsigned int>(storage.size());
        for (int k = 0; k < 12; ++k)
            storage.push_back(Id(1));
        const CellVertices cell(length, storage.data(), c.type);
        try {
            PolyCellVertices poly(cell);
            ADD_FAILURE() << "decoded a bad row into " << poly.getNumFaces() << " faces";
        } catch (const Exception& e) {
            // Both handlers check the outcome as well, because the type of the exception is part
            // of what is expected.
            EXPECT_NE(c.outcome, LENGTH);
            EXPECT_EQ(std::string(e.what()),
                      c.outcome == CODED ? "Invalid coded CtoV pointer\n"
                                         : "PolyCellVertices only accepts POLYHEDRON cells");
        } catch (const std::length_error& e) {
            EXPECT_EQ(c.outcome, LENGTH);
            EXPECT_EQ(std::string(e.what()), "vector<T> too long");
        }
    }
}

TEST(PolyCellCodedRow, FacesAddedAndSetKeepTheirIdsAndSigns) {
    PolyCellVertices poly;
    // A cell without faces still has one offset, so it encodes as {1} and not as an empty row.
    EXPECT_EQ(encode(poly), (std::vector<int>{1}));
    const std::vector<Id> quad = ids({1, -2, 3, 4});
    const FaceVertices face(4, quad.data());
    // `false` adds the face in reverse order but keeps the sign of each id: -2 stays negative in
    // {4, 3, -2, 1}.
    poly.addFace(face, false);
    poly.addFace(face, true);
    EXPECT_EQ(facesOf(poly), (std::vector<std::vector<int>>{{4, 3, -2, 1}, {1, -2, 3, 4}}));
    EXPECT_EQ(raws(face), (std::vector<int>{1, -2, 3, 4})); // the source is not changed

    const std::vector<Id> tri = ids({-7, 8, 9});
    poly.setFace(0, FaceVertices(3, tri.data()));
    // The new face has three ids where the old one had four, so the offsets move: 3 for two faces,
    // 3 + 3 = 6, and 6 + 4 = 10.
    EXPECT_EQ(encode(poly), (std::vector<int>{3, 6, 10, -7, 8, 9, 1, -2, 3, 4}));

    // Copies are deep: changing the original leaves the copy alone.
    PolyCellVertices copy(poly);
    PolyCellVertices assigned;
    // Assignment is checked next to copy construction. Both are made before `poly` is cleared, so
    // faces shared with it would be lost.
    assigned = poly;
    poly.clear();
    EXPECT_EQ(poly.getNumFaces(), 0u);
    EXPECT_EQ(encode(copy), (std::vector<int>{3, 6, 10, -7, 8, 9, 1, -2, 3, 4}));
    EXPECT_EQ(encode(assigned), encode(copy));
}

TEST(PolyCellCodedRow, GetFaceGivesAnOwnedRowIndependentOfTheCellRow) {
    std::vector<Id> row = asIds(EXAMPLE);
    const PolyCellVertices poly = decode(row);
    std::vector<Id> previous = ids({5, 5, 5, 5, 5});
    // The output starts out referring to `previous`, a longer row that belongs to the caller.
    FaceVertices face(5, previous.data());
    poly.getFace(1, face);
    row.assign(row.size(), Id(0)); // the decoded faces are copies
    EXPECT_EQ(raws(face), (std::vector<int>{21, 24, -22}));
    // getFace must give the output a new row and not write through the old pointer, so `previous`
    // still holds its 5s.
    EXPECT_NE(face.ptr(), previous.data());
    EXPECT_EQ(previous[0].getRaw(), 5);
}

TEST(PolyCellCodedRow, FaceNumberOutOfRangeChangesNothing) {
    const std::vector<Id> row = asIds(EXAMPLE);
    PolyCellVertices poly = decode(row);
    const std::vector<Id> kept = ids({1, 2});
    FaceVertices face(2, kept.data());
    // The cell has faces 0 to 3: 4 is the first number beyond them, and the largest unsigned value
    // would wrap to 0 if 1 were added to it.
    for (unsigned int bad : {4u, 5u, 0xffffffffu}) {
        // The inner handler checks the message and throws again, so that EXPECT_THROW can still
        // check the type.
        EXPECT_THROW(
            try { poly.getFace(bad, face); } catch (const Exception& e) {
                EXPECT_EQ(std::string(e.what()), "Invalid Face in PolyCellVertices");
                throw;
            },
            Exception);
        EXPECT_THROW(poly.setFace(bad, face), Exception);
    }
    EXPECT_EQ(face.ptr(), kept.data());
    EXPECT_EQ(encode(poly), EXAMPLE);
    // A default cell has no faces, so even number 0 is out of range.
    EXPECT_THROW(PolyCellVertices().getFace(0, face), Exception);
}

} // namespace
