/*
 * Checks the state of a new pool, the refusal of element size 0 and the release of memory by the
 * manager. The last test builds a block list by hand in the pool's own layout, then deletes the
 * manager, which has to find every block through that list.
 */
#include "platform/MemoryPool.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

using VornMemory::MemoryPool;
using VornMemory::MemoryPoolManager;

namespace {

TEST(MemoryPoolPlatform, NewPoolHasNoMemoryAndAGrowthPolicy) {
    MemoryPoolManager manager;
    EXPECT_TRUE(manager._poolsBySize.empty());
    MemoryPool pool(12, manager);
    EXPECT_EQ(pool._firstFree, nullptr);
    EXPECT_EQ(pool._firstBlock, nullptr);
    EXPECT_EQ(pool._requestedSize, 12u);
    EXPECT_GT(pool._nextSize, 0u);
    EXPECT_EQ(pool._manager, &manager);
}

// Every request divides by the element size.
TEST(MemoryPoolPlatform, SizeZeroIsRefused) {
    MemoryPoolManager manager;
    try {
        MemoryPool pool(0, manager);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "MemoryPool::MemoryPool:  requested size must not be 0");
    }
    EXPECT_TRUE(manager._poolsBySize.empty());
}

// The manager walks the block list through the trailers and releases every
// block; the sanitizer build reports anything left behind.
TEST(MemoryPoolPlatform, ManagerReleasesPoolsAndTheirBlocks) {
    auto* manager = new MemoryPoolManager;
    auto* pool = new MemoryPool(8, *manager);
    // Entering a pool in the map hands it to the manager, which deletes it; hence both come from
    // new.
    manager->_poolsBySize[8] = pool;
    manager->_poolsBySize[16] = new MemoryPool(16, *manager);

    const std::size_t trailer = sizeof(MemoryPool::BlockTrailer);
    const std::size_t sizes[] = {3 * 8 + trailer, 5 * 8 + trailer};
    void* blocks[] = {::operator new(sizes[0]), ::operator new(sizes[1])};
    // The trailer sits behind the elements: 3 * 8 = 24 bytes into the first block, 5 * 8 = 40 into
    // the second.
    auto* first = reinterpret_cast<MemoryPool::BlockTrailer*>(static_cast<char*>(blocks[0]) + 24);
    auto* second = reinterpret_cast<MemoryPool::BlockTrailer*>(static_cast<char*>(blocks[1]) + 40);
    // Each trailer stores the next block's size too, since that size is needed to find the next
    // trailer.
    first->nextBlock = blocks[1];
    first->nextBlockSize = sizes[1];
    second->nextBlock = nullptr;
    second->nextBlockSize = 0;
    pool->_firstBlock = blocks[0];
    pool->_firstBlockSize = sizes[0];
    delete manager;
}

} // namespace
