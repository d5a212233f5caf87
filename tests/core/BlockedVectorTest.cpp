/*
 * Tests a vector that grows by whole blocks of 16384 elements and can hand out runs that lie
 * inside one block. Fixed cases pin down block counts, defaults, stable addresses and the fit
 * rule, and a random walk then checks the same rules over mixed runs and resizes.
 */
#include "core/BlockedVector.h"
#include "core/Id.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

using VornCore::Id;
using VornStorage::BlockedVector;

namespace {

constexpr unsigned BS = 16384;
const std::string tooLarge = "BlockedVector::addContiguousBlockToEnd:  Block requested is larger "
                             "than BLOCKSIZE -- cannot satisfy request";

TEST(BlockedVectorTest, NewBlocksHoldDefaults) {
    BlockedVector<Id, 14> ids;
    ids.resize(3);
    EXPECT_EQ(ids.numBlocks(), 1u);
    // Reads the whole block although the size is 3: a new block is filled with defaults beyond the
    // size as well.
    for (unsigned i = 0; i < BS; ++i)
        ASSERT_TRUE(ids[i].identical(Id::max)) << i;
    BlockedVector<int, 14> ints;
    ints.resize(BS + 1);
    for (unsigned i = 0; i < 2 * BS; ++i)
        ASSERT_EQ(ints[i], 0) << i;
}

// The first case shows that resizing an empty vector to 0 still opens a block.
TEST(BlockedVectorTest, ResizeGrowsToNeededBlocksOnly) {
    struct Case {
        unsigned n;
        std::size_t blocks;
    } cases[] = {{0, 1}, {1, 1}, {BS, 1}, {BS + 1, 2}, {3 * BS, 3}, {3 * BS + 1, 4}};
    for (const Case& c : cases) {
        BlockedVector<int, 14> v;
        v.resize(c.n);
        EXPECT_EQ(v.numBlocks(), c.blocks) << c.n;
        EXPECT_EQ(v.capacity(), c.blocks * BS) << c.n;
        EXPECT_EQ(v.size(), c.n);
    }
    // Resizing to exactly the capacity adds no block.
    BlockedVector<int, 14> v;
    v.resize(1);
    v.resize(BS);
    EXPECT_EQ(v.numBlocks(), 1u);
}

TEST(BlockedVectorTest, ShrinkKeepsBlocksValuesAndPointers) {
    BlockedVector<int, 14> v;
    v.resize(100);
    for (unsigned i = 0; i < 100; ++i)
        v[i] = int(i) + 1;
    // The address must stay valid while blocks are added, since callers may hold pointers into a
    // block.
    int* p = &v[50];
    v.resize(5);
    EXPECT_EQ(v.size(), 5u);
    EXPECT_EQ(v.numBlocks(), 1u);
    v.resize(5 * BS); // appends blocks, moves nothing
    EXPECT_EQ(p, &v[50]);
    v.resize(100);
    for (unsigned i = 0; i < 100; ++i)
        ASSERT_EQ(v[i], int(i) + 1);
}

TEST(BlockedVectorTest, FillingResizeWritesOnlyNewElements) {
    BlockedVector<int, 14> v;
    v.resize(10, 7);
    v[3] = 1;
    // Writes 9 to the indices 10 to BS + 4. The next element, BS + 5, lies past the size and keeps
    // its default 0.
    v.resize(BS + 5, 9); // crosses into a second block
    EXPECT_EQ(v[3], 1);
    EXPECT_EQ(v[9], 7);
    EXPECT_EQ(v[10], 9);
    EXPECT_EQ(v[BS + 4], 9);
    EXPECT_EQ(v[BS + 5], 0);
    v.resize(4, 5); // at or below the size: nothing written
    EXPECT_EQ(v.size(), 4u);
    // Growing back uncovers the old values: element 5 still holds 7, so the shrink to 4 neither
    // cleared it nor wrote the 5.
    v.resize(10);
    EXPECT_EQ(v[5], 7);
}

// A run fits only if size plus request is less than the capacity. From size 16000, 383 ends at
// 16383 and fits; 384 would end at exactly 16384, so it starts a new block there and the size
// becomes 16768.
TEST(BlockedVectorTest, ContiguousRunsUseAStrictFit) {
    struct Step {
        unsigned request;
        unsigned expectedFirst;
        unsigned expectedSize;
        std::size_t expectedBlocks;
    };
    struct Case {
        const char* name;
        unsigned startSize; // reached through runs only
        Step step;
    } cases[] = {
        {"full block on empty", 0, {BS, 0, BS, 1}},
        {"zero on empty opens a block", 0, {0, 0, 0, 1}},
        {"383 of 384 free fits", BS - 384, {383, BS - 384, BS - 1, 1}},
        {"384 of 384 free opens a block", BS - 384, {384, BS, BS + 384, 2}},
        {"zero with room", BS - 384, {0, BS - 384, BS - 384, 1}},
        {"zero on full", BS, {0, BS, BS, 2}},
    };
    for (const Case& c : cases) {
        BlockedVector<Id, 14> v;
        if (c.startSize > 0) {
            EXPECT_EQ(v.addContiguousBlockToEnd(c.startSize), 0u) << c.name;
        }
        EXPECT_EQ(v.addContiguousBlockToEnd(c.step.request), c.step.expectedFirst) << c.name;
        EXPECT_EQ(v.size(), c.step.expectedSize) << c.name;
        EXPECT_EQ(v.numBlocks(), c.step.expectedBlocks) << c.name;
    }
}

TEST(BlockedVectorTest, OversizedRunIsRefusedUnchanged) {
    BlockedVector<Id, 14> v;
    v.addContiguousBlockToEnd(10);
    try {
        v.addContiguousBlockToEnd(BS + 1);
        FAIL();
    } catch (const Vorn::Exception& e) {
        EXPECT_EQ(e.what(), tooLarge);
    }
    EXPECT_EQ(v.size(), 10u);
    EXPECT_EQ(v.capacity(), BS);
    // Clearing drops the blocks too, so the next run opens a new first block at index 0.
    v.clear();
    EXPECT_EQ(v.numBlocks(), 0u);
    EXPECT_EQ(v.addContiguousBlockToEnd(5), 0u);
}

// After a shrinking resize the size can lie before the last block; a run must
// still stay inside one block.
TEST(BlockedVectorTest, RunAfterShrinkStaysInsideOneBlock) {
    BlockedVector<Id, 14> v;
    v.resize(40000);
    v.resize(16000);
    // From 16000 the run would end at 17000 and cross the border at 16384, so it starts there
    // instead, in the second of the three blocks already present.
    const unsigned first = v.addContiguousBlockToEnd(1000);
    EXPECT_EQ(first, BS);
    EXPECT_EQ(v.size(), BS + 1000);
    EXPECT_EQ(v.numBlocks(), 3u);
    EXPECT_EQ(v.addContiguousBlockToEnd(BS), 2 * BS); // the existing third block
    EXPECT_EQ(v.numBlocks(), 3u);
    EXPECT_EQ(v.addContiguousBlockToEnd(1), 3 * BS); // now full: a new block
    EXPECT_EQ(v.numBlocks(), 4u);
}

// Random runs and resizes: every run lies inside one block within the
// capacity, and whenever the size lies in the last block the result follows
// the strict fit against the capacity.
TEST(BlockedVectorTest, RandomRunsNeverCrossABlock) {
    // A fixed seed makes every run of the test repeat the same steps.
    std::mt19937 rng(7);
    BlockedVector<int, 14> v;
    for (int step = 0; step < 3000; ++step) {
        if (rng() % 8 == 0) {
            v.resize(rng() % (4 * BS));
            continue;
        }
        const unsigned n = rng() % 3 == 0 ? rng() % (BS + 1) : rng() % 500;
        const unsigned oldSize = v.size(), oldCapacity = v.capacity();
        // When the size lies before the last block, a run may move on to an existing block instead
        // of the end of the capacity, so the exact formula below is checked only for the last
        // block or a full vector.
        const bool inLastBlock = oldSize < oldCapacity && (oldSize >> 14) + 1 == v.numBlocks();
        const unsigned first = v.addContiguousBlockToEnd(n);
        ASSERT_GE(first, oldSize);
        ASSERT_EQ(v.size(), first + n);
        ASSERT_LE(v.size(), v.capacity());
        // An empty run has no last element, and first + n - 1 would wrap around for first = 0.
        if (n > 0) {
            ASSERT_EQ(first >> 14, (first + n - 1) >> 14) << first << " " << n;
        }
        if (inLastBlock || oldSize == oldCapacity) {
            const unsigned expected =
                std::uint64_t(oldCapacity) > std::uint64_t(oldSize) + n ? oldSize : oldCapacity;
            ASSERT_EQ(first, expected);
        }
    }
}

} // namespace
