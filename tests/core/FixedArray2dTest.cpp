/*
 * Tests a two-dimensional array of fixed row width whose rows are stored in blocks of at most 9960
 * elements. The storage sizes the array by its last row id, so id n means n + 1 rows, and the
 * array does the row access, the block arithmetic and the text output. Growth adds blocks, a
 * shrinking resize keeps them, and compress and clear release them. Rows are compared as raw
 * integers, since comparing ids directly would ignore signs.
 */
#include "core/FixedArray2dStorage.h"

#include "support/CompressModel.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

using namespace VornCore;

namespace {

using Row = std::vector<int32_t>;

// Reads through the row pointer, which is enough because a row lies whole inside one block.
Row readRow(const FixedArray2d<Id>& a, unsigned r) {
    Row out;
    const Id* p = a.getRowPointer(r);
    for (unsigned k = 0; k < a.getWidth(); ++k)
        out.push_back(p[k].getRaw());
    return out;
}

std::vector<Row> readRows(const FixedArray2d<Id>& a) {
    std::vector<Row> out;
    for (unsigned r = 0; r < a.getNumRows(); ++r)
        out.push_back(readRow(a, r));
    return out;
}

// New rows hold default ids, whose raw value is that of Id::max.
Row blankRow(unsigned width) { return Row(width, Id::max.getRaw()); }

// Rows 0 .. last, each slot a distinct value.
void fill(FixedArray2dStorage<Id>& s, unsigned last) {
    // The parameter is the last row, so 3000 gives 3001 rows, which at width 4 and 2490 rows per
    // block take two blocks. Slot k of row r becomes r * 100 + k + 1, so row 3 begins 301, 302.
    s.resizeNoShrink(Id(int32_t(last)));
    FixedArray2d<Id>& a = s.getArray();
    for (unsigned r = 0; r <= last; ++r)
        for (unsigned k = 0; k < a.getWidth(); ++k)
            a.getRowPointer(r)[k] = Id(int32_t(r * 100 + k + 1));
}

std::string text(const FixedArray2dStorage<Id>& s) {
    std::ostringstream os;
    os << s;
    return os.str();
}

TEST(FixedArray2dTest, BlockGeometry) {
    // Rows per block is 9960 divided by the width, rounded down, and the block length is that many
    // whole rows. Width 7 gives 1422 rows and 9954 elements; the 6 left over cannot hold a row, so
    // the length counts as custom. Width 4 divides evenly and keeps 9960.
    struct Case {
        unsigned width, rowsPerBlock, blockLength;
        bool custom;
    } cases[] = {{1, 9960, 9960, false}, {4, 2490, 9960, false}, {7, 1422, 9954, true},
                 {8, 1245, 9960, false}, {9959, 1, 9959, true},  {9960, 1, 9960, false}};
    for (const Case& c : cases) {
        FixedArray2d<Id> a(c.width);
        EXPECT_EQ(a.getRowsPerBlock(), c.rowsPerBlock) << c.width;
        EXPECT_EQ(a.getBlockLength(), c.blockLength) << c.width;
        EXPECT_EQ(a.hasCustomBlockLength(), c.custom) << c.width;
        EXPECT_EQ(a.getNumRows(), 0u);
        EXPECT_EQ(a.getNumBlocks(), 0u);
    }
    FixedArray2dStorage<Id> s(7);
    // Row 1422 is the first that no longer fits block 0, whose rows are 0 to 1421, so it must
    // start exactly at block 1's data.
    s.resizeNoShrink(Id(1422));
    const FixedArray2d<Id>& a = s.getArray();
    ASSERT_EQ(a.getNumBlocks(), 2u);
    EXPECT_EQ(a.getRowPointer(1422), a.getBlock(1)->data);
    EXPECT_EQ(a.getRowPointer(1421), a.getBlock(0)->data + 1421 * 7);
}

TEST(FixedArray2dTest, WidthOutOfRangeIsRefused) {
    // 9961 is the first width whose row would not fit in one block, and 0 would give no usable
    // rows per block. UINT_MAX is what -1 becomes when converted to unsigned.
    for (unsigned width : {0u, 9961u, 20000u, UINT_MAX}) {
        try {
            FixedArray2dStorage<Id> s(width);
            FAIL() << width;
        } catch (const Vorn::Exception& e) {
            EXPECT_STREQ(e.what(),
                         "FixedArray2d::FixedArray2d:  width must lie between 1 and 9960");
        }
        // The array refuses the width itself, so it is protected without a storage around it.
        EXPECT_THROW(FixedArray2d<Id> a(width), Vorn::Exception);
    }
}

TEST(FixedArray2dTest, GrowthAddsBlocksByDeficit) {
    FixedArray2dStorage<Id> s(4);
    const FixedArray2d<Id>& a = s.getArray();
    EXPECT_TRUE(s.empty());
    s.resizeNoShrink(Id(1));
    EXPECT_FALSE(s.empty());
    EXPECT_EQ(a.getNumBlocks(), 1u);
    EXPECT_EQ(a.getRowCapacity(), 2490u);
    EXPECT_EQ(readRows(a), std::vector<Row>(2, blankRow(4)));
    s.resizeNoShrink(Id(2488)); // 2489 rows
    EXPECT_EQ(a.getNumBlocks(), 1u);
    // Growth adds a block as soon as the row count reaches the capacity, not only when it passes
    // it, so after growing there is room for at least one more row.
    s.resizeNoShrink(Id(2489)); // 2490 rows: exactly the capacity
    EXPECT_EQ(a.getNumBlocks(), 2u);
    EXPECT_EQ(a.getRowCapacity(), 4980u);
    // 30001 rows need 13 blocks of 2490: twelve hold 29880 and thirteen hold 32370.
    s.resizeNoShrink(Id(-30000)); // a negative id counts by magnitude; several blocks at once
    EXPECT_EQ(a.getNumRows(), 30001u);
    EXPECT_EQ(a.getNumBlocks(), 13u);
    s.resizeNoShrink(Id(5)); // below the row count: nothing
    EXPECT_EQ(a.getNumRows(), 30001u);
}

// A shrinking resize keeps every block, and growing again within them adds
// none; the rows that come back are blank.
TEST(FixedArray2dTest, ShrinkingResizeKeepsEveryBlock) {
    FixedArray2dStorage<Id> s(4);
    fill(s, 3000); // two blocks
    const FixedArray2d<Id>& a = s.getArray();
    s.resize(Id(2));
    EXPECT_EQ(a.getNumRows(), 3u);
    EXPECT_EQ(a.getNumBlocks(), 2u);
    EXPECT_EQ(a.getRowCapacity(), 4980u);
    s.resizeNoShrink(Id(3000));
    EXPECT_EQ(a.getNumBlocks(), 2u);
    // Row 2490 is the first row of the second block and held 249001 onwards after fill. Its block
    // survived the shrink, so reading blanks here shows that the old values do not come back with
    // the row.
    EXPECT_EQ(readRow(a, 2490), blankRow(4));
}

TEST(FixedArray2dTest, SetRowFromEachSource) {
    FixedArray2dStorage<Id> s(3);
    s.resizeNoShrink(Id(3));
    FixedArray2d<Id>& a = s.getArray();
    a.setRow(1, std::vector<Id>{Id(4), Id::max, Id(-2)});
    // The source is a handle into the same array, so the copy runs between two of its own rows.
    a.setRow(2, a.getRow(1));
    EXPECT_EQ(readRow(a, 2), (Row{4, 0x7fffffff, -2}));
    // The unary plus turns each captureless lambda into a plain function pointer. Without it the
    // two would have different types and could not share one braced list. One source is too short
    // and the other too long.
    for (auto attempt : {+[](FixedArray2d<Id>& x) {
                             x.setRow(3, std::vector<Id>{Id(1), Id(2)});
                         },
                         +[](FixedArray2d<Id>& x) {
                             Id four[4] = {1, 2, 3, 4};
                             x.setRow(3, FixedArray2d<Id>::Row(4, four));
                         }}) {
        try {
            attempt(a);
            FAIL();
        } catch (const Vorn::Exception& e) {
            EXPECT_STREQ(e.what(), "FixedArray2d::setRow: row size does not match");
        }
        // The size is compared before anything is written, so a refused row stays wholly blank.
        EXPECT_EQ(readRow(a, 3), blankRow(3));
    }
}

TEST(FixedArray2dTest, RowText) {
    FixedArray2dStorage<Id> s(3);
    EXPECT_EQ(text(s), "");
    s.resizeNoShrink(Id(0));
    // Row 0 exists now but is left out of the text, so a storage with only that row prints
    // nothing. In the later output, row numbering starts at 1 for the same reason.
    EXPECT_EQ(text(s), "");
    s.resizeNoShrink(Id(2));
    s.getArray().setRow(1, std::vector<Id>{Id(4), Id::max, Id(-2)});
    s.getArray().setRow(2, std::vector<Id>{Id(0), Id(7), Id(8)});
    EXPECT_EQ(text(s), "1: 4,(invalid),-2\n2: (invalid),7,8\n");
    std::ostringstream bare;
    bare << s.getArray();
    EXPECT_EQ(bare.str(), text(s));
}

TEST(FixedArray2dTest, CompressTrimsBlocksFromTheEnd) {
    FixedArray2dStorage<Id> s(4);
    fill(s, 3000); // two blocks
    const FixedArray2d<Id>& a = s.getArray();
    // Old bound 3, new bound 2, with old row 1 staying at 1 and old row 3 moving to 2. Rows 0 to 2
    // remain, which is why one block is enough and row 2 then reads 301 to 304.
    VornTest::MapCase c{"", 3, 2, {{1, 1}, {3, 2}}, true};
    CompressionData map = VornTest::makeMap(c);
    s.compress(map);
    EXPECT_EQ(a.getNumRows(), 3u);
    EXPECT_EQ(a.getNumBlocks(), 1u);
    EXPECT_EQ(a.getRowCapacity(), 2490u);
    EXPECT_EQ(readRow(a, 2), (Row{301, 302, 303, 304}));

    // Exactly one block of rows: capacity equals the row count, and the next
    // growth beyond adds a block.
    FixedArray2dStorage<Id> t(4);
    fill(t, 3000);
    // A new bound of 2489 means 2490 rows, a full block. Growing to that count would add a second
    // block, but compress trims down to the blocks that the rows need.
    VornTest::MapCase exact{"", 2489, 2489, {}, true};
    CompressionData exactMap = VornTest::makeMap(exact);
    t.compress(exactMap);
    EXPECT_EQ(t.getArray().getNumRows(), 2490u);
    EXPECT_EQ(t.getArray().getRowCapacity(), 2490u);
    t.resizeNoShrink(Id(2490));
    EXPECT_EQ(t.getArray().getNumBlocks(), 2u);
}

TEST(FixedArray2dTest, ClearKeepsWidth) {
    FixedArray2dStorage<Id> s(5);
    fill(s, 3000);
    s.clear();
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(s.getArray().getNumBlocks(), 0u);
    EXPECT_EQ(s.getArray().getRowCapacity(), 0u);
    // Growing after clear needs no width argument. Row 1 held 101 to 105 before and must now be
    // blank.
    s.resizeNoShrink(Id(1));
    EXPECT_EQ(readRow(s.getArray(), 1), blankRow(5));
}

// One row per block: a new id past the map's bound would land in no block,
// and every block past the new rows goes.
TEST(FixedArray2dTest, CompressWithOneRowPerBlock) {
    FixedArray2dStorage<Id> s(9960);
    fill(s, 5);
    // The rows are copied out first because compress rewrites the storage in place, and the model
    // needs the old contents to work out the expected result.
    const std::vector<Row> before = readRows(s.getArray());
    // Old id 2 asks for row 40, though the new bound is 3, and old id 5 has no entry. Neither has
    // a place in the result, which keeps rows 0 to 3 and so four blocks of one row each.
    VornTest::MapCase c{"", 5, 3, {{1, 1}, {2, 40}, {3, 2}, {4, 3}}, true};
    CompressionData map = VornTest::makeMap(c);
    s.compress(map);
    EXPECT_EQ(readRows(s.getArray()), VornTest::modelCompress(before, c, blankRow(9960)));
    EXPECT_EQ(s.getArray().getNumBlocks(), 4u);
    EXPECT_EQ(s.getArray().getRowCapacity(), 4u);
}

} // namespace
