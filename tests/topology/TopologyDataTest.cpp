/*
 * Exercises the relation setters, getters and storage switches of TopologyData, mostly through the
 * cell-to-vertex relation, which also carries a type per cell. Tests fill rows through setCell,
 * switch between ragged, fixed and blank-terminated storage, then compare raw ids, row sizes and
 * types. Row handling rests on Array2dContainer, whose blank padding, trimming and exception texts
 * are pinned here exactly. Several tests provoke a failure and then read the relation again, since
 * what survives a throw is part of the contract.
 */
#include "topology/TopologyData.h"

#include "platform/Exception.h"
#include "topology/CellVertices.h"

#include "RelationTestHelpers.h"
#include "support/RowTestHelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace VornCore;
using VornTest::messageOf;
using VornTest::raws;
using VornTest::TOO_WIDE;
using VornTest::WIDTH_CHANGE;

namespace {

// Raw value of Id::max, the blank written into the unused slots when a short ragged row becomes
// fixed.
const int MAX = 0x7fffffff;
const char* const ROW_SIZE = "FixedArray2d::setRow: row size does not match";

// The vector's length becomes the row's count, so for a fixed relation the caller must pad the
// vector to the full width.
void setCell(TopologyData& t, int cell, CellTopology type, const std::vector<int>& v) {
    const int n = int(v.size());
    t.setCtoV(Id(cell), type, n, v.data());
}

TEST(TopologyDataBasics, NewTopologyIsEmptyAndRagged) {
    TopologyData t;
// Relations.def invokes this macro once per relation, so the emptiness check follows the list of
// relations.
#define VORNCORE_RELATION(XtoY, From, To, Tos, flags) EXPECT_EQ(t.size##XtoY(), 0u) << #XtoY;
#include "topology/Relations.def"
    t.setCtoVStorage(TopologyData::FIXED, 8);
    EXPECT_EQ(t.sizeCtoV(), 0u);
    // Ragged: a grown row is empty.
    t.resizeEtoV(Id(10), 0);
    // The size is the highest index, not the stored row count: ten entities take eleven rows
    // because row 0 is unused.
    EXPECT_EQ(t.sizeEtoV(), 10u);
    EXPECT_TRUE(t.getEtoV(Id(10)).empty());
    EXPECT_EQ(t.getEtoV(Id(10)).ptr(), nullptr);
}

TEST(TopologyDataBasics, SetCtoVStoresRowAndType) {
    TopologyData t;
    setCell(t, 5, TETRAHEDRON, {1, 2, -3, 4});
    EXPECT_EQ(t.sizeCtoV(), 5u);
    // Rows are indexed by the id's magnitude, so 5 and -5 read the same row and type.
    for (int cell : {5, -5}) {
        const ConstCellVertices row = t.getCtoV(Id(cell));
        EXPECT_EQ(raws(row), (std::vector<int>{1, 2, -3, 4}));
        EXPECT_EQ(int(row.topology()), 13);
    }
    // Cells 1 to 4 came into being when the relation grew to reach cell 5; they have no vertices
    // and type 0.
    for (int cell = 1; cell <= 4; ++cell) {
        EXPECT_TRUE(t.getCtoV(Id(cell)).empty());
        EXPECT_EQ(int(t.getCtoV(Id(cell)).topology()), 0);
    }
    // A row replaced by a shorter one, and an empty row.
    setCell(t, 5, PYRAMID, {7, 8});
    EXPECT_EQ(raws(t.getCtoV(Id(5))), (std::vector<int>{7, 8}));
    EXPECT_EQ(t.getCtoV(Id(5)).topology(), PYRAMID);
    // With a count of zero the null pointer is never read, yet the type is still stored.
    t.setCtoV(Id(2), POLYHEDRON, 0, nullptr);
    EXPECT_TRUE(t.getCtoV(Id(2)).empty());
    EXPECT_EQ(t.getCtoV(Id(2)).topology(), POLYHEDRON);
}

TEST(TopologyDataBasics, SetCtoVFailuresKeepTheGrowthAndWriteNoType) {
    TopologyData t;
    t.setCtoVStorage(TopologyData::FIXED_BLANK_TERMINATED, 8);
    // Four ids do not match the width of 8. The relation has already grown to cell 3 when the row
    // is refused, and that growth stays.
    EXPECT_EQ(messageOf([&] { setCell(t, 3, TETRAHEDRON, {1, 2, 3, 4}); }), ROW_SIZE);
    EXPECT_EQ(t.sizeCtoV(), 3u);
    // The row exists as blanks and reads type 0, not past the cell types.
    EXPECT_TRUE(t.getCtoV(Id(3)).empty());
    EXPECT_EQ(int(t.getCtoV(Id(3)).topology()), 0);
    // A fixed row needs exactly eight values; the read then stops at the first blank, slot 4, and
    // returns four.
    setCell(t, 3, TETRAHEDRON, {1, 2, 3, 4, MAX, MAX, MAX, MAX});
    EXPECT_EQ(raws(t.getCtoV(Id(3))), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(t.getCtoV(Id(3)).topology(), TETRAHEDRON);
    t.setCtoVStorage(TopologyData::FIXED, 8);
    EXPECT_EQ(t.getCtoV(Id(3)).size(), 8u);

    // A failed row beyond every stored type reads type 0 too.
    EXPECT_EQ(messageOf([&] { setCell(t, 40, HEXAHEDRON, {1}); }), ROW_SIZE);
    EXPECT_EQ(t.sizeCtoV(), 40u);
    EXPECT_EQ(int(t.getCtoV(Id(40)).topology()), 0);
    EXPECT_EQ(int(t.getCtoV(Id(-40)).topology()), 0);

    TopologyData ragged;
    const int negative = -1;
    // The null pointer shows that a negative count must be rejected before any vertex is read.
    EXPECT_THROW(ragged.setCtoV(Id(2), HEXAHEDRON, negative, nullptr), std::length_error);
    EXPECT_EQ(ragged.sizeCtoV(), 2u);
    EXPECT_EQ(int(ragged.getCtoV(Id(2)).topology()), 0);
    // A count no row of Ids could hold fails as making that row would, in
    // either form, before the vertices are read.
    const int tooLong = 0x40000000;
    // The fixed target must also report the length error, not the row size mismatch, so the count
    // is checked ahead of the width.
    for (TopologyData* target : {&ragged, &t}) {
        try {
            target->setCtoV(Id(7), HEXAHEDRON, tooLong, nullptr);
            ADD_FAILURE() << "no exception";
        } catch (const std::length_error& e) {
            EXPECT_STREQ(e.what(), "vector<T> too long");
        }
        // The ragged target grows from 2 to 7, while the fixed one already covers 40 cells, hence
        // a lower bound instead of equality.
        EXPECT_GE(target->sizeCtoV(), 7u);
        EXPECT_EQ(int(target->getCtoV(Id(7)).topology()), 0);
    }
    // Two separate limits apply to a ragged row: 65536 ids exceed the row width, 16385 exceed one
    // storage block by a single id, and 16384 still fit.
    std::vector<int> huge(65536, 1);
    EXPECT_EQ(messageOf([&] { setCell(ragged, 2, POLYHEDRON, huge); }),
              "RaggedArray2d<T>::resizeRow:  Maximum row width exceeded");
    huge.resize(16385);
    EXPECT_EQ(messageOf([&] { setCell(ragged, 2, POLYHEDRON, huge); }),
              "BlockedVector::addContiguousBlockToEnd:  Block requested is larger than BLOCKSIZE "
              "-- cannot satisfy request");
    EXPECT_TRUE(ragged.getCtoV(Id(2)).empty());
    EXPECT_EQ(int(ragged.getCtoV(Id(2)).topology()), 0);
    huge.resize(16384);
    setCell(ragged, 2, POLYHEDRON, huge);
    EXPECT_EQ(ragged.getCtoV(Id(2)).size(), 16384u);
}

TEST(TopologyDataBasics, ModeSwitchesKeepRows) {
    TopologyData t;
    setCell(t, 1, TETRAHEDRON, {1, 2, 3, 4});
    setCell(t, 2, HEXAHEDRON, {1, 2, 3, 4, 5, 6, 7, 8});
    setCell(t, 3, PYRAMID, {4, 3, 2, 1, 9});
    t.setCtoVStorage(TopologyData::FIXED, 8);
    EXPECT_EQ(raws(t.getCtoV(Id(1))), (std::vector<int>{1, 2, 3, 4, MAX, MAX, MAX, MAX}));
    EXPECT_EQ(raws(t.getCtoV(Id(3))), (std::vector<int>{4, 3, 2, 1, 9, MAX, MAX, MAX}));
    EXPECT_EQ(t.getCtoV(Id(3)).topology(), PYRAMID);
    // The same width only flips the flag, rows and all.
    t.setCtoVStorage(TopologyData::FIXED_BLANK_TERMINATED, 8);
    EXPECT_EQ(t.getCtoV(Id(1)).size(), 4u);
    // Another width fails and keeps the flags.
    EXPECT_EQ(messageOf([&] { t.setCtoVStorage(TopologyData::FIXED, 9); }), WIDTH_CHANGE);
    // Four, not eight, shows that the failed call did not switch off blank termination.
    EXPECT_EQ(t.getCtoV(Id(1)).size(), 4u);
    t.setCtoVStorage(TopologyData::RAGGED, 0);
    // Going ragged trims blanks from the end, so the eight slots of cell 1 shrink back to its four
    // ids.
    EXPECT_EQ(t.getCtoV(Id(1)).size(), 4u);
    EXPECT_EQ(t.getCtoV(Id(2)).size(), 8u);
    EXPECT_EQ(t.getCtoV(Id(3)).size(), 5u);
    EXPECT_EQ(t.getCtoV(Id(2)).topology(), HEXAHEDRON);
    // Too narrow: refused, nothing changed.
    EXPECT_EQ(messageOf([&] { t.setCtoVStorage(TopologyData::FIXED, 6); }), TOO_WIDE);
    EXPECT_EQ(t.getCtoV(Id(2)).size(), 8u);
    EXPECT_EQ(t.getCtoV(Id(3)).size(), 5u);
}

TEST(TopologyDataBasics, FixedToRaggedKeepsInnerBlanks) {
    TopologyData t;
    t.setCtoFStorage(TopologyData::FIXED_BLANK_TERMINATED, 4);
    t.resizeCtoF(Id(2), 0);
    EXPECT_EQ(t.sizeCtoF(), 2u);
    EXPECT_TRUE(t.getCtoF(Id(2)).empty());
    t.setCtoFStorage(TopologyData::FIXED, 4);
    EXPECT_EQ(t.getCtoF(Id(2)).size(), 4u); // a blank row still exists
    t.setCtoFStorage(TopologyData::RAGGED, 4);
    EXPECT_TRUE(t.getCtoF(Id(2)).empty());
    // Rows that trim down to nothing still count, because the ragged target is resized to the last
    // index before rows are copied.
    EXPECT_EQ(t.sizeCtoF(), 2u);

    // Inner blanks are kept by the cell-vertex relation too.
    setCell(t, 1, TETRAHEDRON, {5, MAX, 7});
    t.setCtoVStorage(TopologyData::FIXED_BLANK_TERMINATED, 4);
    // At width 4 the slots are 5, MAX, 7, MAX. This read stops at slot 1, but the 7 stays stored,
    // and the switch to ragged drops just the last slot.
    EXPECT_EQ(raws(t.getCtoV(Id(1))), (std::vector<int>{5}));
    t.setCtoVStorage(TopologyData::RAGGED, 0);
    EXPECT_EQ(raws(t.getCtoV(Id(1))), (std::vector<int>{5, MAX, 7}));
}

TEST(TopologyDataBasics, StorageModeTable) {
    TopologyData t;
    t.resizeCtoF(Id(3), 0);
    t.setCtoFStorage(TopologyData::FIXED, 6);
    t.setCtoFStorage(TopologyData::FIXED_BLANK_TERMINATED, 6);
    EXPECT_TRUE(t.getCtoF(Id(3)).empty());
    EXPECT_EQ(messageOf([&] { t.setCtoFStorage(TopologyData::FIXED, 4); }), WIDTH_CHANGE);
    // No such mode: nothing changes.
    t.setCtoFStorage(static_cast<TopologyData::StorageMode>(3), 4);
    t.setCtoFStorage(static_cast<TopologyData::StorageMode>(-1), 0);
    EXPECT_TRUE(t.getCtoF(Id(3)).empty());
    t.setCtoFStorage(TopologyData::FIXED, 6);
    EXPECT_EQ(t.getCtoF(Id(3)).size(), 6u);
}

TEST(TopologyDataBasics, FixedWidthOutsideTheRangeIsRefused) {
    TopologyData t;
    setCell(t, 1, TETRAHEDRON, {1, 2, 3, 4});
    // 9961 is one past the widest fixed row allowed, 9960.
    for (int width : {0, -1, -8, 9961, 100000}) {
        for (TopologyData::StorageMode mode :
             {TopologyData::FIXED, TopologyData::FIXED_BLANK_TERMINATED}) {
            EXPECT_THROW(t.setCtoVStorage(mode, width), Vorn::Exception) << width;
            // This relation has no rows, so the refusal cannot depend on there being data to
            // convert.
            EXPECT_THROW(t.setEtoVStorage(mode, width), Vorn::Exception) << width;
        }
    }
    EXPECT_EQ(raws(t.getCtoV(Id(1))), (std::vector<int>{1, 2, 3, 4}));
    // Ragged and unknown modes ignore the width.
    t.setCtoVStorage(TopologyData::RAGGED, 0);
    t.setCtoVStorage(TopologyData::RAGGED, -5);
    t.setCtoVStorage(static_cast<TopologyData::StorageMode>(9), 0);
    EXPECT_EQ(raws(t.getCtoV(Id(1))), (std::vector<int>{1, 2, 3, 4}));
    // A refused width keeps a fixed relation's flags.
    t.setCtoVStorage(TopologyData::FIXED_BLANK_TERMINATED, 5);
    EXPECT_THROW(t.setCtoVStorage(TopologyData::FIXED, 0), Vorn::Exception);
    // Had the refused call applied the FIXED flags, this would read all five slots.
    EXPECT_EQ(t.getCtoV(Id(1)).size(), 4u);
}

TEST(TopologyDataBasics, ClearKeepsModesAndWidths) {
    TopologyData t;
    t.setFtoVStorage(TopologyData::FIXED_BLANK_TERMINATED, 4);
    setCell(t, 4, PRISM, {1, 2, 3, 4, 5, 6});
    t.resizeFtoV(Id(6), 0);
    t.clear();
    EXPECT_EQ(t.sizeCtoV(), 0u);
    EXPECT_EQ(t.sizeFtoV(), 0u);
    t.resizeFtoV(Id(1), 0);
    EXPECT_EQ(t.getFtoV(Id(1)).size(), 0u); // blank-terminated width 4
    t.setFtoVStorage(TopologyData::FIXED, 4);
    EXPECT_EQ(t.getFtoV(Id(1)).size(), 4u);
    // Cell 4 was a PRISM before the clear; growing back over it must not bring the old type up
    // again.
    t.resizeCtoV(Id(4), 0);
    EXPECT_EQ(int(t.getCtoV(Id(4)).topology()), 0);
}

TEST(TopologyDataBasics, AssignmentIsADeepCopy) {
    auto source = std::make_unique<TopologyData>();
    source->setCtoVStorage(TopologyData::FIXED_BLANK_TERMINATED, 8);
    setCell(*source, 2, TETRAHEDRON, {1, 2, 3, 4, MAX, MAX, MAX, MAX});
    source->setFtoVStorage(TopologyData::FIXED, 3);
    source->resizeFtoV(Id(5), 0);
    source->resizeVtoC(Id(3), 0);

    TopologyData copy;
    // The target starts with more cells, another form and another type, so leftovers from before
    // the assignment would show up below.
    setCell(copy, 9, HEXAHEDRON, {1, 2, 3, 4, 5, 6, 7, 8});
    copy = *source;
    TopologyData constructed(*source);
    // Overwriting and then destroying the source exposes any storage still shared with the copies.
    source->setCtoV(Id(2), PYRAMID, 8, std::vector<int>(8, 6).data());
    source.reset();

    for (const TopologyData* t : {&copy, &constructed}) {
        EXPECT_EQ(t->sizeCtoV(), 2u);
        EXPECT_EQ(raws(t->getCtoV(Id(2))), (std::vector<int>{1, 2, 3, 4}));
        EXPECT_EQ(t->getCtoV(Id(2)).topology(), TETRAHEDRON);
        EXPECT_EQ(t->sizeFtoV(), 5u);
        EXPECT_EQ(t->getFtoV(Id(5)).size(), 3u);
        EXPECT_EQ(t->sizeVtoC(), 3u);
        EXPECT_TRUE(t->getVtoC(Id(3)).empty());
    }
    // Modes and widths came along.
    EXPECT_EQ(messageOf([&] { copy.setCtoVStorage(TopologyData::FIXED, 4); }), WIDTH_CHANGE);
    copy.setCtoVStorage(TopologyData::FIXED, 8);
    EXPECT_EQ(copy.getCtoV(Id(2)).size(), 8u);
    // Changing the flags of one copy must not reach the other, which still stops at the first
    // blank.
    EXPECT_EQ(constructed.getCtoV(Id(2)).size(), 4u);
    copy = copy;
    EXPECT_EQ(copy.getCtoV(Id(2)).size(), 8u);
}

// A relation filled ragged with random rows of valid ids reads the same rows
// when fixed and blank-terminated at a width that holds every row, and again
// when back to ragged; fixed without the flag it reads them padded.
TEST(TopologyDataBasics, RandomRowsThroughEveryMode) {
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> length(0, 9);
    // Leaves out 0 and MAX, which are blanks: one inside a row would cut the blank-terminated read
    // short, and one at its end would be lost on the way back to ragged.
    std::uniform_int_distribution<int> value(1, MAX - 1);
    std::bernoulli_distribution negative(0.3);
    const int cells = 3000;
    const unsigned int width = 9;
    std::vector<std::vector<int>> model(cells + 1);
    TopologyData t;
    for (int c = 1; c <= cells; ++c) {
        // Skipped cells exist through the growth caused by later ones. Cell 3000 is not a multiple
        // of 7, so it is set and the size reaches the full count.
        if (c % 7 == 0) continue; // some cells get no row at all
        const int n = length(random);
        for (int i = 0; i < n; ++i) {
            const int v = value(random);
            model[c].push_back(negative(random) ? -v : v);
        }
        setCell(t, c, HEXAHEDRON, model[c]);
    }
    const auto check = [&](bool padded, const char* stage) {
        ASSERT_EQ(t.sizeCtoV(), unsigned(cells));
        for (int c = 1; c <= cells; ++c) {
            std::vector<int> expected = model[c];
            // Expects the fixed form to fill up with blanks: a row of three ids is followed by six
            // MAX.
            if (padded) expected.resize(width, MAX);
            ASSERT_EQ(raws(t.getCtoV(Id(c))), expected) << stage << " cell " << c;
        }
    };
    check(false, "ragged");
    t.setCtoVStorage(TopologyData::FIXED_BLANK_TERMINATED, int(width));
    check(false, "blank-terminated");
    t.setCtoVStorage(TopologyData::FIXED, int(width));
    check(true, "fixed");
    t.setCtoVStorage(TopologyData::RAGGED, 0);
    check(false, "ragged again");
}

TEST(TopologyDataBasics, CellVerticesBorrowTheGetterRow) {
    TopologyData t;
    setCell(t, 3, PRISM, {10, 11, 12, 13, 14, 15});
    const CellVertices cell(t.getCtoV(Id(3)));
    EXPECT_EQ(cell.topology(), PRISM);
    // Equal pointers prove that the view refers to the relation's own row and did not copy it.
    EXPECT_EQ(cell.ptr(), t.getCtoV(Id(3)).ptr());
    EXPECT_EQ(cell[5].getRaw(), 15);
    CellVertices local(cell);
    // Must come before row 3 is rewritten: detaching gives this object its own ids, which then
    // outlive the change to the row.
    local.detach();
    setCell(t, 3, HEXAHEDRON, {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(raws(local), (std::vector<int>{10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(local.topology(), PRISM);
}

} // namespace
