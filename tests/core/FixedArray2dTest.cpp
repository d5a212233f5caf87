#include "core/FixedArray2dStorage.h"

#include "support/AllocationCounter.h"
#include "support/CompressModel.h"

#include <gtest/gtest.h>

#include <climits>
#include <new>
#include <sstream>
#include <string>
#include <vector>

using namespace VornCore;
using VornTest::MapCase;

namespace {

using Row = std::vector<int32_t>;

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

Row blankRow(unsigned width) { return Row(width, Id::max.getRaw()); }

// Rows 0 .. last, each slot a distinct value.
void fill(FixedArray2dStorage<Id>& s, unsigned last) {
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
    s.resizeNoShrink(Id(1422));
    const FixedArray2d<Id>& a = s.getArray();
    ASSERT_EQ(a.getNumBlocks(), 2u);
    EXPECT_EQ(a.getRowPointer(1422), a.getBlock(1)->data);
    EXPECT_EQ(a.getRowPointer(1421), a.getBlock(0)->data + 1421 * 7);
}

TEST(FixedArray2dTest, WidthOutOfRangeIsRefused) {
    for (unsigned width : {0u, 9961u, 20000u, UINT_MAX}) {
        try {
            FixedArray2dStorage<Id> s(width);
            FAIL() << width;
        } catch (const Vorn::Exception& e) {
            EXPECT_STREQ(e.what(),
                         "FixedArray2d::FixedArray2d:  width must lie between 1 and 9960");
        }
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
    s.resizeNoShrink(Id(2489)); // 2490 rows: exactly the capacity
    EXPECT_EQ(a.getNumBlocks(), 2u);
    EXPECT_EQ(a.getRowCapacity(), 4980u);
    s.resizeNoShrink(Id(-30000)); // a negative id counts by magnitude; several blocks at once
    EXPECT_EQ(a.getNumRows(), 30001u);
    EXPECT_EQ(a.getNumBlocks(), 13u);
    s.resizeNoShrink(Id(5)); // below the row count: nothing
    EXPECT_EQ(a.getNumRows(), 30001u);
}

// Rows cut off by a shrinking resize come back blank, so an append that
// fills the first blank sees no stale ids.
TEST(FixedArray2dTest, ShrinkingResizeKeepsBlocksAndBlanksCutRows) {
    FixedArray2dStorage<Id> s(3);
    fill(s, 10);
    const FixedArray2d<Id>& a = s.getArray();
    const std::vector<Row> before = readRows(a);
    s.resize(Id(2));
    EXPECT_EQ(a.getNumRows(), 3u);
    EXPECT_EQ(a.getNumBlocks(), 1u);
    s.resizeNoShrink(Id(10));
    std::vector<Row> expected(before.begin(), before.begin() + 3);
    expected.resize(11, blankRow(3));
    EXPECT_EQ(readRows(a), expected);
    s.resize(Id(0));
    EXPECT_EQ(a.getNumRows(), 1u);
    s.resize(Id(20)); // growing resize
    EXPECT_EQ(readRow(a, 2), blankRow(3));
    EXPECT_EQ(readRow(a, 0), before[0]);
}

TEST(FixedArray2dTest, EraseBlanksOneRow) {
    FixedArray2dStorage<Id> s(2);
    fill(s, 3);
    const std::vector<Row> before = readRows(s.getArray());
    s.erase(Id(-2));
    s.erase(Id(4)); // beyond the rows: nothing
    s.erase(Id::max);
    std::vector<Row> expected = before;
    expected[2] = blankRow(2);
    EXPECT_EQ(readRows(s.getArray()), expected);
}

TEST(FixedArray2dTest, SetRowFromEachSource) {
    FixedArray2dStorage<Id> s(3);
    s.resizeNoShrink(Id(3));
    FixedArray2d<Id>& a = s.getArray();
    a.setRow(1, std::vector<Id>{Id(4), Id::max, Id(-2)});
    a.setRow(2, a.getRow(1));
    EXPECT_EQ(readRow(a, 2), (Row{4, 0x7fffffff, -2}));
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
        EXPECT_EQ(readRow(a, 3), blankRow(3));
    }
}

TEST(FixedArray2dTest, RowText) {
    FixedArray2dStorage<Id> s(3);
    EXPECT_EQ(text(s), "");
    s.resizeNoShrink(Id(0));
    EXPECT_EQ(text(s), "");
    s.resizeNoShrink(Id(2));
    s.getArray().setRow(1, std::vector<Id>{Id(4), Id::max, Id(-2)});
    s.getArray().setRow(2, std::vector<Id>{Id(0), Id(7), Id(8)});
    EXPECT_EQ(text(s), "1: 4,(invalid),-2\n2: (invalid),7,8\n");
    std::ostringstream bare;
    bare << s.getArray();
    EXPECT_EQ(bare.str(), text(s));
}

// Every map of the table, on a width that divides 9960 and one that does not,
// over several blocks: rows 1 .. n as the model says, row 0 untouched, rows
// past the end blank when they come back, and no copy for an ascending map.
TEST(FixedArray2dTest, CompressMatchesModel) {
    for (unsigned width : {8u, 7u}) {
        const unsigned last = 3000; // three blocks at width 7
        for (const MapCase& c : VornTest::mapCases(last)) {
            FixedArray2dStorage<Id> s(width);
            fill(s, last);
            const FixedArray2d<Id>& a = s.getArray();
            const std::vector<Row> before = readRows(a);
            CompressionData map = VornTest::makeMap(c);
            VornTest::AllocationScope scope;
            s.compress(map);
            const std::size_t allocations = scope.count();
            if (c.ascending) {
                EXPECT_EQ(allocations, 0u) << c.name;
            } else if (c.maxNew <= last) {
                EXPECT_EQ(allocations, 1u) << c.name; // the one copy of the old rows
            }
            EXPECT_EQ(readRows(a), VornTest::modelCompress(before, c, blankRow(width)))
                << c.name << " width " << width;
            EXPECT_EQ(a.getNumBlocks(), (c.maxNew + a.getRowsPerBlock()) / a.getRowsPerBlock())
                << c.name;
            EXPECT_EQ(a.getRowCapacity(), a.getNumBlocks() * a.getRowsPerBlock());
            s.resizeNoShrink(Id(int32_t(last + 10)));
            for (unsigned r = c.maxNew + 1; r <= last + 10; ++r)
                ASSERT_EQ(readRow(a, r), blankRow(width)) << c.name << " row " << r;
        }
    }
}

TEST(FixedArray2dTest, CompressTrimsBlocksFromTheEnd) {
    FixedArray2dStorage<Id> s(4);
    fill(s, 3000); // two blocks
    const FixedArray2d<Id>& a = s.getArray();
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
    VornTest::MapCase exact{"", 2489, 2489, {}, true};
    CompressionData exactMap = VornTest::makeMap(exact);
    t.compress(exactMap);
    EXPECT_EQ(t.getArray().getNumRows(), 2490u);
    EXPECT_EQ(t.getArray().getRowCapacity(), 2490u);
    t.resizeNoShrink(Id(2490));
    EXPECT_EQ(t.getArray().getNumBlocks(), 2u);
}

TEST(FixedArray2dTest, IncompleteCompressChangesNothing) {
    FixedArray2dStorage<Id> s(2);
    fill(s, 4);
    const std::vector<Row> before = readRows(s.getArray());
    CompressionData map;
    map.initialize(Id(5), Id(3));
    try {
        s.compress(map);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Trying to compress incomplete FixedArray2dStorage");
    }
    EXPECT_EQ(readRows(s.getArray()), before);

    FixedArray2dStorage<Id> empty(2);
    map.initialize(Id(1), Id(1));
    EXPECT_THROW(empty.compress(map), Exception);
    EXPECT_TRUE(empty.empty());
    map.initialize(Id(0), Id(2)); // covers nothing: just the new rows
    empty.compress(map);
    EXPECT_EQ(readRows(empty.getArray()), std::vector<Row>(3, blankRow(2)));
}

TEST(FixedArray2dTest, ImpossibleGrowthFailsBeforeAllocating) {
    FixedArray2dStorage<Id> s(4);
    fill(s, 2);
    const std::vector<Row> before = readRows(s.getArray());
    for (int32_t raw : {0x7fffffff, -0x7fffffff, INT_MIN}) {
        VornTest::AllocationScope scope;
        try {
            s.resizeNoShrink(Id(raw));
            FAIL();
        } catch (const std::bad_alloc& e) {
            EXPECT_STREQ(e.what(), "bad allocation");
        }
        EXPECT_THROW(s.resize(Id(raw)), std::bad_alloc);
        EXPECT_EQ(scope.count(), 0u);
    }
    CompressionData map;
    map.initialize(Id(2), Id::max);
    EXPECT_THROW(s.compress(map), std::bad_alloc);
    EXPECT_EQ(readRows(s.getArray()), before);
    EXPECT_EQ(s.getArray().getNumBlocks(), 1u);
}

TEST(FixedArray2dTest, ClearKeepsWidth) {
    FixedArray2dStorage<Id> s(5);
    fill(s, 3000);
    s.clear();
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(s.getArray().getNumBlocks(), 0u);
    EXPECT_EQ(s.getArray().getRowCapacity(), 0u);
    s.resizeNoShrink(Id(1));
    EXPECT_EQ(readRow(s.getArray(), 1), blankRow(5));
}

} // namespace

namespace {

// One row per block: a new id past the map's bound would land in no block.
TEST(FixedArray2dTest, CompressDropsNewIdsBeyondTheBound) {
    FixedArray2dStorage<Id> s(9960);
    fill(s, 5);
    const std::vector<Row> before = readRows(s.getArray());
    VornTest::MapCase c{"", 5, 3, {{1, 1}, {2, 40}, {3, 2}, {4, 3}}, true};
    CompressionData map = VornTest::makeMap(c);
    s.compress(map);
    EXPECT_EQ(readRows(s.getArray()), VornTest::modelCompress(before, c, blankRow(9960)));
    EXPECT_EQ(s.getArray().getNumBlocks(), 4u);
}

// An upward move past the capacity makes compress copy and grow by several
// blocks; running out of memory at any of its allocations leaves rows, row
// count and blocks as they were.
TEST(FixedArray2dCompress, FailedAllocationLeavesRowsAndBlocks) {
    MapCase c{"", 9, 8000, {{1, 8000}, {2, 1}}, false};
    const CompressionData map = VornTest::makeMap(c);
    std::size_t failures = 0;
    for (std::size_t allowed = 0;; ++allowed) {
        FixedArray2dStorage<Id> s(4);
        fill(s, 9);
        const std::vector<Row> before = readRows(s.getArray());
        CompressionData copy(map);
        bool threw = false;
        {
            VornTest::FailingAllocations failing(allowed);
            try {
                s.compress(copy);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
        }
        if (!threw) break;
        ++failures;
        EXPECT_EQ(readRows(s.getArray()), before) << "allowed " << allowed;
        EXPECT_EQ(s.getArray().getNumBlocks(), 1u) << "allowed " << allowed;
        EXPECT_EQ(s.getArray().getRowCapacity(), 2490u) << "allowed " << allowed;
    }
    EXPECT_GE(failures, 3u);
}

} // namespace
