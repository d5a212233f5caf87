/*
 * Checks how a cell's row of signed vertex ids is turned into faces. Fixed shapes pick ids by
 * position through a local table, while a polyhedron carries its faces in the row itself, as
 * offsets followed by vertices. An unknown type or a malformed coded row already fails in the
 * constructor. A bad face number, or a row too short for a fixed shape, fails later, in
 * getFaceVertices, and must leave the output as it was.
 */
#include "topology/CellFacesFromCellVertices.h"

#include "core/Exception.h"
#include "platform/Exception.h"
#include "topology/LocalFaceTables.h"

#include "support/RowTestHelpers.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <typeinfo>
#include <vector>

using namespace VornCore;
using VornTest::ids;
using VornTest::raws;

namespace {

// Goes through the public getters, so fixed shapes and polyhedra are compared in the same form.
// Each face gets a fresh FaceVertices, so nothing carries over from the one before.
std::vector<std::vector<int>> allFaces(const CellFacesFromCellVertices& faces) {
    std::vector<std::vector<int>> out;
    for (int f = 0; f < faces.getNumFaces(); ++f) {
        FaceVertices face;
        faces.getFaceVertices(static_cast<unsigned int>(f), face);
        out.push_back(raws(face));
    }
    return out;
}

// Vertex ids 10 + position (negative for odd positions, to follow the signs).
std::vector<Id> cellRow(unsigned int n) {
    std::vector<Id> row;
    for (unsigned int i = 0; i < n; ++i)
        row.push_back(Id(static_cast<int32_t>(i % 2 ? -(10 + int(i)) : 10 + int(i))));
    return row;
}

// The face lists of every fixed shape, written out by hand from the tables
// (with vertex k at position k given the id 10 + k, signs as in cellRow).
TEST(CellFacesFixedShapes, FacesFollowTheLocalTables) {
    struct Case {
        CellTopology type;
        unsigned int vertices;
        std::vector<std::vector<int>> faces;
    };
    // Position 3 holds id -13, so the hexahedron's first face {10, -13, 12, -11} stands for
    // positions 0, 3, 2, 1. The lists are compared entry by entry, so the order around a face
    // counts, not just the set of ids.
    const Case cases[] = {
        {HEXAHEDRON,
         8,
         {{10, -13, 12, -11},
          {14, -15, 16, -17},
          {10, 14, -17, -13},
          {12, 16, -15, -11},
          {10, -11, -15, 14},
          {12, -13, -17, 16}}},
        {PRISM,
         6,
         {{10, -13, -15, 12},
          {10, -11, 14, -13},
          {-11, 12, -15, 14},
          {10, 12, -11},
          {-13, 14, -15}}},
        {TETRAHEDRON, 4, {{10, -11, -13}, {12, 10, -13}, {-11, 12, -13}, {10, 12, -11}}},
        {PYRAMID,
         5,
         {{10, -11, 14}, {-13, 10, 14}, {12, -13, 14}, {-11, 12, 14}, {10, -13, 12, -11}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const std::vector<Id> row = cellRow(c.vertices);
        const CellFacesFromCellVertices faces(CellVertices(c.vertices, row.data(), c.type));
        EXPECT_EQ(faces.getNumFaces(), static_cast<int>(c.faces.size()));
        EXPECT_EQ(allFaces(faces), c.faces);
        // A `vertexCount` that is too small could still go with the right faces, so the table is
        // checked directly.
        const LocalFaceTable* table = localFaceTable(c.type);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->vertexCount, c.vertices);
    }
    // A polyhedron has no fixed face list, so a caller of localFaceTable must be ready for null.
    EXPECT_EQ(localFaceTable(POLYHEDRON), nullptr);
}

TEST(CellFacesFixedShapes, HoldsItsOwnCopyOfTheRow) {
    std::vector<Id> row = ids({1, 2, 3, 4, 5, 6, 7, 8});
    const CellFacesFromCellVertices faces(CellVertices(8, row.data(), HEXAHEDRON));
    // Overwrites the caller's row after construction: a cell that kept only a pointer to it would
    // now give zeros.
    row.assign(8, Id(0));
    FaceVertices face;
    faces.getFaceVertices(3, face);
    // Face 3 of the hexahedron takes positions 2, 6, 5, 1, which hold 3, 7, 6, 2 here.
    EXPECT_EQ(raws(face), (std::vector<int>{3, 7, 6, 2}));
}

TEST(CellFacesFixedShapes, OutputIsExactlyTheFace) {
    const std::vector<Id> row = ids({1, 2, 3, 4, 5, 6});
    const CellFacesFromCellVertices faces(CellVertices(6, row.data(), PRISM));
    FaceVertices face;
    // Seven old entries, more than a prism face has, so leftovers would show. The first read must
    // shrink the output to three ids and the second must grow it to four.
    for (int v : {90, 91, 92, 93, 94, 95, 96})
        face.push_back(Id(v));
    faces.getFaceVertices(3, face);
    EXPECT_EQ(raws(face), (std::vector<int>{1, 3, 2}));
    faces.getFaceVertices(0, face);
    EXPECT_EQ(raws(face), (std::vector<int>{1, 4, 6, 3}));
}

TEST(CellFacesFixedShapes, UnknownTypeThrowsTheBaseException) {
    const std::vector<Id> row = ids({1, 2, 3, 4});
    // 15 and 254 lie just outside the known codes 11 to 14 and 255. No face is asked for, so the
    // constructor itself has to refuse them.
    for (int code : {0, 7, -3, 15, 254}) {
        SCOPED_TRACE(code);
        try {
            CellFacesFromCellVertices faces(
                CellVertices(4, row.data(), static_cast<CellTopology>(code)));
            ADD_FAILURE() << "accepted type " << code;
        } catch (const Vorn::Exception& e) {
            // The catch by reference would also accept a derived exception; `typeid` insists on
            // exactly the base type.
            EXPECT_TRUE(typeid(e) == typeid(Vorn::Exception));
            EXPECT_EQ(std::string(e.what()),
                      "VolumeFileHandler::handleCell: Cell is of unknown topology type: " +
                          std::to_string(code));
        }
    }
}

// A face number beyond the table, or a row too short for the shape, is
// refused and leaves the output alone, as the polyhedral path does.
TEST(CellFacesFixedShapes, OutOfRangeFaceOrShortRowThrowsAndChangesNothing) {
    const std::vector<Id> kept = ids({7, 8});
    struct Case {
        CellTopology type;
        unsigned int rowLength;
        unsigned int face;
    };
    // A hexahedron has faces 0 to 5, so 6 is the first number out of range. The row of 7 is
    // refused even for face 0, which needs only positions 0 to 3: the row must be long enough for
    // the whole shape.
    const Case cases[] = {
        {HEXAHEDRON, 8, 6}, {HEXAHEDRON, 8, 0xffffffffu}, {PRISM, 6, 5}, {TETRAHEDRON, 4, 4},
        {PYRAMID, 5, 5},    {HEXAHEDRON, 7, 0},           {PRISM, 0, 3}, {TETRAHEDRON, 3, 0},
        {PYRAMID, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.rowLength << " " << c.face);
        const std::vector<Id> row = cellRow(c.rowLength);
        const CellFacesFromCellVertices faces(CellVertices(c.rowLength, row.data(), c.type));
        FaceVertices face(2, kept.data());
        EXPECT_THROW(faces.getFaceVertices(c.face, face), Exception);
        // The pointer shows that the output still refers to `kept`, and was not given a new row
        // with equal values.
        EXPECT_EQ(face.ptr(), kept.data());
        EXPECT_EQ(face.size(), 2u);
    }
}

TEST(CellFacesPolyhedron, FacesComeFromTheCodedRow) {
    // The first entry, 5, is where the first face begins, so there are 5 - 1 = 4 faces. Each face
    // ends where the next offset begins: the first covers entries 5 to 7, which hold 1, 2, 3.
    const std::vector<Id> row = ids({5, 8, 11, 14, 17, 1, 2, 3, 1, -4, 2, 2, -4, 3, 1, 3, -4});
    const CellFacesFromCellVertices faces(CellVertices(17, row.data(), POLYHEDRON));
    EXPECT_EQ(faces.getNumFaces(), 4);
    EXPECT_EQ(allFaces(faces),
              (std::vector<std::vector<int>>{{1, 2, 3}, {1, -4, 2}, {2, -4, 3}, {1, 3, -4}}));
    FaceVertices face;
    try {
        faces.getFaceVertices(4, face);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), "Invalid Face in PolyCellVertices");
    }
}

TEST(CellFacesPolyhedron, DecodingFailuresPassThrough) {
    // An offset table with the single entry 1 means 1 - 1 = 0 faces. This is a valid cell, but
    // even face 0 is then out of range.
    const std::vector<Id> one = ids({1});
    const CellFacesFromCellVertices none(CellVertices(1, one.data(), POLYHEDRON));
    EXPECT_EQ(none.getNumFaces(), 0);
    FaceVertices face;
    EXPECT_THROW(none.getFaceVertices(0, face), Exception);

    try {
        CellFacesFromCellVertices empty(CellVertices(0, nullptr, POLYHEDRON));
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), "Invalid coded CtoV pointer\n");
    }
    // One face from entry 2 up to entry 9, in a row of only 3 entries.
    const std::vector<Id> beyond = ids({2, 9, 1});
    EXPECT_THROW(CellFacesFromCellVertices(CellVertices(3, beyond.data(), POLYHEDRON)), Exception);
}

// Copies own their decoded faces: destroying one leaves the other whole (the
// sanitizer build catches a second delete or a read after it).
TEST(CellFacesPolyhedron, CopiesAreIndependent) {
    const std::vector<Id> row = ids({3, 5, 8, 1, 2, 3, 4, 5});
    auto* original = new CellFacesFromCellVertices(CellVertices(8, row.data(), POLYHEDRON));
    const CellFacesFromCellVertices copy(*original);
    delete original;
    EXPECT_EQ(allFaces(copy), (std::vector<std::vector<int>>{{1, 2}, {3, 4, 5}}));

    // The same for a shape whose faces come from the table and not from a decoded row.
    const std::vector<Id> tet = ids({1, 2, 3, 4});
    const CellFacesFromCellVertices fixed(CellVertices(4, tet.data(), TETRAHEDRON));
    const CellFacesFromCellVertices fixedCopy(fixed);
    EXPECT_EQ(allFaces(fixedCopy), allFaces(fixed));
}

} // namespace
