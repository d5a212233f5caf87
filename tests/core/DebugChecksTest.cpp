// The debug checks on the storages' unchecked row and element accesses: in a
// build without NDEBUG an access outside the storage stops the program with
// the reason.

#include "core/BlockedVector.h"
#include "core/FixedArray2dStorage.h"
#include "core/Id.h"
#include "core/RaggedArray2dStorage.h"
#include "core/VectorStorage.h"

#include "support/DebugChecks.h"

#include <gtest/gtest.h>

using namespace VornCore;

namespace {

// Each case holds a label, a lambda that makes one bad access, and the reason expected when the
// program stops. The suite name ends in DeathTest, which makes GoogleTest run it ahead of ordinary
// suites.
TEST(StorageDebugChecksDeathTest, UncheckedAccessOutsideTheStorageStops) {
#ifdef NDEBUG
    // The cases must not run in this build: with no check to stop them, the accesses would be
    // undefined behaviour.
    GTEST_SKIP() << "the checks compile to nothing with NDEBUG";
#else
    VornTest::expectEachStops({
        {"ragged row beyond the row count",
         [] {
             RaggedArray2dStorage<Id> ragged;
             // The argument is the last row, so rows 0 to 2 exist and row 3 is the first one
             // outside.
             ragged.resize(Id(2));
             (void)ragged.getArray().getRowPointer(3);
         },
         "row beyond the row count"},
        {"ragged resize beyond the row count",
         [] {
             RaggedArray2dStorage<Id> ragged;
             // A new storage has no rows at all, so even row 0 is refused; resizing a row does not
             // create it.
             ragged.getArray().resizeRow(0, 1);
         },
         "row beyond the row count"},
        {"ragged row handle index",
         [] {
             RaggedArray2dStorage<Id> ragged;
             ragged.resize(Id(1));
             // Row 1 gets two elements, indices 0 and 1, which makes index 2 exactly one past the
             // end.
             ragged.getArray().resizeRow(1, 2);
             (void)ragged.getArray().getRow(1)[2];
         },
         "index beyond the row"},
        {"fixed row beyond the row count",
         [] {
             FixedArray2dStorage<Id> fixed(3);
             // Rows 0 to 2 exist. At width 3 a block has room for 3320 rows, so row 3 lies inside
             // allocated memory and only the check against the row count can stop it.
             fixed.resize(Id(2));
             (void)fixed.getArray().getRow(3);
         },
         "row beyond the row count"},
        {"fixed row beyond the blocks",
         [] {
             // Without a resize there are no blocks, so row 0 has no address. The row pointer is
             // checked against the blocks, whereas the row handle above is checked against the row
             // count.
             FixedArray2dStorage<Id> fixed(3);
             (void)fixed.getArray().getRowPointer(0);
         },
         "row beyond the array's blocks"},
        {"blocked vector beyond its blocks",
         [] {
             VornStorage::BlockedVector<int, 4> blocked;
             // The reason speaks of blocks and not of the size, so the index is 16, well past the
             // 3 elements asked for here.
             blocked.resize(3);
             (void)blocked[16];
         },
         "element beyond the blocks"},
        {"vector storage beyond its entries",
         [] {
             VectorStorage<int> vector;
             // Entries 0 to 2 exist. The index counts by magnitude, so -3 means entry 3, the first
             // one outside.
             vector.resize(Id(2));
             (void)vector[Id(-3)];
         },
         "entry beyond the storage"},
    });
#endif
}

} // namespace
