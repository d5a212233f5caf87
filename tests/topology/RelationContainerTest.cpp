/*
 * Exercises Array2dContainer<Id> in its two forms, ragged rows of differing lengths and fixed rows
 * of one width, and the conversions between them. Most tests write rows with put, convert or
 * reconfigure the relation, and read it back with rowOf, comparing raw ids. Refused conversions
 * are checked twice: for the exception, and for the form, width or rows the relation must still
 * have afterwards. Reads depend on the blank-terminated setting, so the same stored row can read
 * back at different lengths. Further tests cover where fixed rows lie in memory and how assign
 * separates a copy from its source.
 */
#include "topology/Array2dContainer.h"

#include "core/Id.h"
#include "platform/Exception.h"

#include "RelationTestHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace VornCore;
using VornTest::messageOf;
using VornTest::TOO_WIDE;
using VornTest::WIDTH_CHANGE;

namespace {

using Relation = Array2dContainer<Id>;
// Raw value that padding writes into a fixed row: [4] widened to width 3 reads back as 4, MAX,
// MAX.
const int MAX = 0x7fffffff;

// Copies the raw ids out of the row view, so the result stays valid after the relation changes. It
// reads through getRow, so a blank-terminated relation yields only the ids before the first blank.
std::vector<int> rowOf(const Relation& relation, int r) {
    const ConstTopologyData row = relation.getRow(Id(r));
    std::vector<int> out;
    for (const Id& id : row)
        out.push_back(id.getRaw());
    return out;
}

// Grows the storage to cover row r before writing it. Rows skipped on the way stay without entries
// in a ragged relation and are blank in a fixed one. For a fixed relation, raw must hold exactly
// the width.
void put(Relation& relation, int r, const std::vector<int>& raw) {
    relation.storage().resizeNoShrink(Id(r));
    relation.setRow(Id(r), unsigned(raw.size()), raw.data());
}

// Rows 1 = [1, 2, 3], 2 = [], 3 = [4].
struct SmallRagged : Relation {
    SmallRagged() : Relation(1, 0) {
        put(*this, 1, {1, 2, 3});
        // Jumping from row 1 to row 3 is what leaves row 2 without entries.
        put(*this, 3, {4});
    }
};

TEST(RelationContainer, NewContainers) {
    const Relation ragged(1, 0);
    EXPECT_FALSE(ragged.isFixed());
    EXPECT_EQ(ragged.mode(), 1);
    EXPECT_TRUE(ragged.storeBlanks());
    EXPECT_FALSE(ragged.blankTerminated());
    EXPECT_TRUE(ragged.lastIndex().identical(Id::min));
    EXPECT_FALSE(ragged.rowExists(Id(1)));
    const Relation fixed(0, 5);
    EXPECT_TRUE(fixed.isFixed());
    EXPECT_EQ(fixed.width(), 5u);
    EXPECT_TRUE(fixed.lastIndex().identical(Id::min));
}

// Conversion turns row 2, which did not exist while ragged, into a row of three blanks that does
// exist.
TEST(RelationContainer, RaggedToFixedPadsWithBlanks) {
    SmallRagged relation;
    EXPECT_FALSE(relation.rowExists(Id(2)));
    relation.setFixed(3);
    ASSERT_TRUE(relation.isFixed());
    EXPECT_EQ(rowOf(relation, 1), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(rowOf(relation, 2), (std::vector<int>{MAX, MAX, MAX}));
    EXPECT_EQ(rowOf(relation, 3), (std::vector<int>{4, MAX, MAX}));
    for (int r = 1; r <= 3; ++r)
        EXPECT_TRUE(relation.rowExists(Id(r))) << r;
    EXPECT_FALSE(relation.rowExists(Id(4)));
    EXPECT_FALSE(relation.rowExists(Id(0)));
    // The sign of a row id is ignored: -3 names row 3.
    EXPECT_TRUE(relation.rowExists(Id(-3)));
    // Only reading changes here; the stored blanks remain. The rows now end at their first blank,
    // giving lengths 3, 0 and 1.
    relation.setBlankTerminated(true);
    EXPECT_EQ(relation.getRow(Id(1)).size(), 3u);
    EXPECT_EQ(relation.getRow(Id(2)).size(), 0u);
    EXPECT_EQ(relation.getRow(Id(3)).size(), 1u);
    EXPECT_EQ(relation.lastIndex().getRaw(), 3);
}

TEST(RelationContainer, TooWideRowLeavesTheRelationAsItWas) {
    // The first offending row is row 4; rows before and after stay intact.
    Relation relation(1, 0);
    put(relation, 1, {1, 2});
    put(relation, 2, {3});
    put(relation, 4, {5, 6, 7});
    put(relation, 6, {8, 9, 10, 11});
    // Rows 1 and 2 fit width 2 and come before the offending row 4, so a conversion that moved
    // rows as it went would show up in the reads below.
    EXPECT_EQ(messageOf([&] { relation.setFixed(2); }), TOO_WIDE);
    EXPECT_FALSE(relation.isFixed());
    EXPECT_EQ(relation.lastIndex().getRaw(), 6);
    EXPECT_EQ(rowOf(relation, 1), (std::vector<int>{1, 2}));
    EXPECT_EQ(rowOf(relation, 2), (std::vector<int>{3}));
    EXPECT_EQ(rowOf(relation, 4), (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(rowOf(relation, 6), (std::vector<int>{8, 9, 10, 11}));
    SmallRagged small;
    EXPECT_EQ(messageOf([&] { small.setFixed(2); }), TOO_WIDE);
    EXPECT_EQ(rowOf(small, 1), (std::vector<int>{1, 2, 3}));
    // Without padding every row must match the width exactly.
    small.setStoreBlanks(false);
    // Row 1 fills width 3 exactly, but row 3 holds one id and may not be padded, so the conversion
    // is refused as a whole.
    EXPECT_EQ(messageOf([&] { small.setFixed(3); }),
              "FixedArray2d::setRow: row size does not match");
    EXPECT_FALSE(small.isFixed());
    EXPECT_EQ(rowOf(small, 3), (std::vector<int>{4}));
}

TEST(RelationContainer, WidthOutsideTheRangeIsRefusedBeforeAnyChange) {
    for (unsigned int width : {0u, 9961u, 0xffffffffu}) {
        SmallRagged relation;
        EXPECT_THROW(relation.setFixed(width), Vorn::Exception) << width;
        EXPECT_FALSE(relation.isFixed());
        EXPECT_EQ(rowOf(relation, 1), (std::vector<int>{1, 2, 3}));
        Relation empty(1, 0);
        // The range check does not depend on rows: an empty relation refuses the same widths.
        EXPECT_THROW(empty.setFixed(width), Vorn::Exception) << width;
        EXPECT_FALSE(empty.isFixed());
        Relation emptyFixed(0, 3);
        EXPECT_THROW(emptyFixed.setFixed(width), Vorn::Exception) << width;
        EXPECT_EQ(emptyFixed.width(), 3u);
        // The constructor takes a signed width, so 0xffffffff arrives as -1.
        EXPECT_THROW(Relation(0, int(width)), Vorn::Exception) << width;
    }
    EXPECT_THROW(Relation(0, -1), Vorn::Exception);
    // The edges of the range hold.
    Relation one(1, 0);
    put(one, 2, {7});
    one.setFixed(1);
    EXPECT_EQ(rowOf(one, 2), (std::vector<int>{7}));
    Relation widest(0, 9960);
    put(widest, 3, std::vector<int>(9960, 5));
    EXPECT_EQ(widest.getRow(Id(3)).size(), 9960u);
    // Unknown constructor modes ignore the width and build ragged rows.
    EXPECT_FALSE(Relation(7, 0).isFixed());
}

TEST(RelationContainer, FixedToRaggedTrimsTrailingBlanksOnly) {
    Relation relation(0, 4);
    put(relation, 1, {5, MAX, 7, MAX});
    put(relation, 2, {MAX, MAX, MAX, MAX});
    // Every invalid id is a blank: raw 0 and magnitudes of Id::max or more.
    put(relation, 3, {0, 9, INT_MIN, -MAX});
    put(relation, 4, {1, 2, 3, 4});
    relation.setBlankTerminated(true); // inner blanks stay whatever it says
    // A fixed row exists even when all of it is blank; after setRagged the same row has no entries
    // and no longer exists.
    EXPECT_TRUE(relation.rowExists(Id(2)));
    relation.setRagged();
    ASSERT_FALSE(relation.isFixed());
    EXPECT_EQ(rowOf(relation, 1), (std::vector<int>{5, MAX, 7}));
    EXPECT_TRUE(rowOf(relation, 2).empty());
    EXPECT_EQ(relation.getRow(Id(2)).ptr(), nullptr);
    EXPECT_FALSE(relation.rowExists(Id(2)));
    EXPECT_EQ(rowOf(relation, 3), (std::vector<int>{0, 9}));
    EXPECT_EQ(rowOf(relation, 4), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(relation.lastIndex().getRaw(), 4);
    // Blank-terminated reading stops at any invalid id too.
    Relation fixed(0, 3);
    put(fixed, 1, {4, 0, 6});
    fixed.setBlankTerminated(true);
    EXPECT_EQ(rowOf(fixed, 1), (std::vector<int>{4}));
}

TEST(RelationContainer, EmptyConversionsAndRowCount) {
    Relation ragged(1, 0);
    ragged.setFixed(4);
    EXPECT_TRUE(ragged.isFixed());
    EXPECT_TRUE(ragged.lastIndex().identical(Id::min));
    ragged.setRagged();
    EXPECT_FALSE(ragged.isFixed());
    EXPECT_TRUE(ragged.lastIndex().identical(Id::min));

    SmallRagged relation;
    // Rows 4 to 9 are added without entries. Both conversions must carry them along, so the last
    // index stays 9 rather than falling back to row 3.
    relation.storage().resizeNoShrink(Id(9));
    relation.setFixed(3);
    EXPECT_EQ(relation.lastIndex().getRaw(), 9);
    relation.setRagged();
    EXPECT_EQ(relation.lastIndex().getRaw(), 9);
    EXPECT_EQ(rowOf(relation, 3), (std::vector<int>{4}));
}

TEST(RelationContainer, WidthChangeNeedsARelationWithoutRows) {
    Relation relation(0, 3);
    relation.storage().resizeNoShrink(Id(2)); // blank rows still count
    // Asking for the present width is accepted even with rows; only a different width is refused.
    relation.setFixed(3);
    EXPECT_EQ(messageOf([&] { relation.setFixed(4); }), WIDTH_CHANGE);
    EXPECT_EQ(relation.width(), 3u);
    EXPECT_EQ(relation.lastIndex().getRaw(), 2);
    // Clearing drops the rows but keeps the fixed form, after which the width may change.
    relation.storage().clear();
    relation.setFixed(4);
    EXPECT_EQ(relation.width(), 4u);
}

// Every row written with its own values and read back: checks where fixed
// rows lie, across block boundaries, for constant and custom block lengths.
TEST(RelationContainer, FixedRowPlacementAcrossBlocks) {
    for (unsigned int width : {1u, 6u, 7u, 13u, 9960u}) {
        Relation relation(0, int(width));
        // At width 9960 one row fills a block, so four rows already span four blocks; 3000 rows of
        // width 7 span three.
        const int rows = width == 9960u ? 4 : 3000;
        std::vector<std::vector<int>> model(rows);
        relation.storage().resizeNoShrink(Id(rows - 1));
        for (int r = 1; r < rows; ++r) {
            // The slot part is at most 9960, below the factor 10000, so no two slots share a
            // value. All rows are written before any is read, which exposes rows that overlap.
            for (unsigned int s = 0; s < width; ++s)
                model[r].push_back(r * 10000 + int(s) + 1);
            relation.setRow(Id(r), width, model[r].data());
        }
        for (int r = 1; r < rows; ++r)
            ASSERT_EQ(rowOf(relation, r), model[r]) << "width " << width << " row " << r;
    }
    // Width 7 holds 1422 rows per block: row 1422 opens the second block.
    Relation seven(0, 7);
    seven.storage().resizeNoShrink(Id(1423));
    const Id* last = seven.getRow(Id(1421)).ptr();
    const Id* next = seven.getRow(Id(1422)).ptr();
    // 1422 rows of 7 use 9954 of a block's 9960 ids. The 6 left over cannot hold a row, so row
    // 1422 does not directly follow row 1421.
    EXPECT_NE(next, last + 7);
    EXPECT_EQ(seven.getRow(Id(1423)).ptr(), next + 7);
}

TEST(RelationContainer, AssignCopiesEverythingDeeply) {
    SmallRagged source;
    source.setFixed(3);
    source.setBlankTerminated(true);
    Relation copy(1, 0);
    // The target starts ragged and must take over the source's form, width and reading mode as
    // well as its rows.
    copy.assign(source);
    EXPECT_TRUE(copy.isFixed());
    EXPECT_EQ(copy.width(), 3u);
    EXPECT_TRUE(copy.blankTerminated());
    EXPECT_EQ(rowOf(copy, 3), (std::vector<int>{4}));
    put(source, 3, {7, 8, 9});
    EXPECT_EQ(rowOf(copy, 3), (std::vector<int>{4}));
    EXPECT_NE(copy.getRow(Id(1)).ptr(), source.getRow(Id(1)).ptr());

    Relation raggedCopy(0, 2);
    // The source is a temporary that is gone after this statement, so the reads below depend on
    // the copy owning its rows.
    raggedCopy.assign(SmallRagged());
    EXPECT_FALSE(raggedCopy.isFixed());
    EXPECT_EQ(raggedCopy.lastIndex().getRaw(), 3);
    EXPECT_EQ(rowOf(raggedCopy, 1), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(raggedCopy.rowExists(Id(2)));
    // Assigning a relation to itself must not lose its rows.
    raggedCopy.assign(raggedCopy);
    EXPECT_EQ(rowOf(raggedCopy, 3), (std::vector<int>{4}));
}

} // namespace
