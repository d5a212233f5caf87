/*
 * Tests an allocator that draws from pools kept by a manager, one pool per element size. A pool
 * takes blocks from the system, cuts them into chunks, serves requests from its free list and
 * takes another block when no suitable run is there. Many tests set the pool's growth fields by
 * hand before the first allocation, so block sizes are predictable, then walk the free list and
 * block list to compare them. Memory is handed back with the count it was taken with.
 */
#include "core/PoolAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

using VornCore::PoolAllocator;
using VornCore::PoolManagerHandle;
using VornMemory::MemoryPool;
using VornMemory::MemoryPoolManager;

namespace {

// Each block ends with a trailer that links to the next one, so a block of n chunks measures n
// times the chunk size plus this.
constexpr std::size_t kTrailer = sizeof(MemoryPool::BlockTrailer);

// A free chunk stores the address of the next free one in its first bytes, so the list is walked
// through the chunks themselves. It ends at null, and the order returned is the order in the list.
std::vector<char*> freeList(const MemoryPool& pool) {
    std::vector<char*> chunks;
    for (void* p = pool._firstFree; p != nullptr; p = *static_cast<void**>(p))
        chunks.push_back(static_cast<char*>(p));
    return chunks;
}

// Collects address and byte size of each block. The size is needed to find the trailer at the
// block's end, and that trailer gives both address and size of the next block, so the two must be
// carried along together.
std::vector<std::pair<char*, std::size_t>> blockList(const MemoryPool& pool) {
    std::vector<std::pair<char*, std::size_t>> blocks;
    void* block = pool._firstBlock;
    std::size_t size = pool._firstBlockSize;
    while (block != nullptr) {
        blocks.emplace_back(static_cast<char*>(block), size);
        const auto* trailer = reinterpret_cast<const MemoryPool::BlockTrailer*>(
            static_cast<char*>(block) + size - kTrailer);
        block = trailer->nextBlock;
        size = trailer->nextBlockSize;
    }
    return blocks;
}

struct Bytes24 {
    char bytes[24];
};
struct Bytes12 {
    int32_t words[3];
};

// GoogleTest builds a new fixture for each test, so the manager starts without pools and counts
// such as the size of _poolsBySize are exact. As a member it also outlives the allocators declared
// in the test bodies.
class PoolAllocatorTest : public ::testing::Test {
protected:
    MemoryPoolManager manager;
};

TEST_F(PoolAllocatorTest, ChunkIsLcmOfSizeAndPointer) {
    // A chunk must fit both the element and the free-list pointer, hence the least common multiple
    // with an 8-byte pointer: 10 gives 40 and 28 gives 56, while 24 is already a multiple.
    const std::pair<uint32_t, std::size_t> cases[] = {
        {1, 8}, {2, 8}, {4, 8}, {6, 24}, {8, 8}, {10, 40}, {12, 24}, {16, 16}, {24, 24}, {28, 56}};
    for (const auto& c : cases)
        EXPECT_EQ(VornCore::PoolDetail::chunkSize(c.first), c.second) << c.first;
}

// The refused pool is released and never entered; the pools already there stay.
TEST_F(PoolAllocatorTest, PoolOfSizeZeroIsRefusedAndNotKept) {
    MemoryPool* eight = manager.getPool(8);
    EXPECT_THROW(manager.getPool(0), std::invalid_argument);
    ASSERT_EQ(manager._poolsBySize.size(), 1u);
    EXPECT_EQ(manager._poolsBySize.begin()->second, eight);
    EXPECT_EQ(manager.getPool(8), eight);
    EXPECT_THROW(manager.getPool(0), std::invalid_argument);
    EXPECT_EQ(manager._poolsBySize.count(0), 0u);
}

TEST_F(PoolAllocatorTest, FirstRequestTakesOneBlockAndFreesTheRest) {
    PoolAllocator<Bytes24> alloc(manager);
    MemoryPool& pool = *alloc.pool();
    // Five chunks per block and no doubling, so one request leaves exactly four free.
    pool._nextSize = 5;
    pool._doubleNextSize = false;
    char* p = reinterpret_cast<char*>(alloc.allocate(1));
    const auto blocks = blockList(pool);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].first, p);
    EXPECT_EQ(blocks[0].second, 5 * 24 + kTrailer);
    // The first chunk is handed out and the other four, 24 bytes apart, are listed in ascending
    // address order.
    EXPECT_EQ(freeList(pool), (std::vector<char*>{p + 24, p + 48, p + 72, p + 96}));
    EXPECT_EQ(pool._nextSize, 5u);
    alloc.deallocate(reinterpret_cast<Bytes24*>(p));
}

TEST_F(PoolAllocatorTest, LargeRequestGetsABlockOfItsOwnSize) {
    struct Case {
        uint32_t maxSize;
        uint32_t nextAfter;
    };
    // A request for 7 exceeds the next size of 4, so the block gets exactly 7 chunks and none are
    // left over. The next size then doubles from 7, not from 4, to 14; a maximum of 10 cuts it to
    // 10, and a maximum of 0 means no limit.
    for (const Case c : {Case{0, 14}, Case{10, 10}}) {
        MemoryPoolManager local;
        PoolAllocator<int64_t> alloc(local);
        MemoryPool& pool = *alloc.pool();
        pool._nextSize = 4;
        pool._doubleNextSize = true;
        pool._maxSize = c.maxSize;
        int64_t* p = alloc.allocate(7);
        EXPECT_TRUE(freeList(pool).empty());
        ASSERT_EQ(blockList(pool).size(), 1u);
        EXPECT_EQ(blockList(pool)[0].second, 7 * 8 + kTrailer);
        EXPECT_EQ(pool._nextSize, c.nextAfter);
        alloc.deallocate(p, 7);
    }
}

TEST_F(PoolAllocatorTest, DoublingIsCappedByMaxSize) {
    PoolAllocator<int64_t> alloc(manager);
    MemoryPool& pool = *alloc.pool();
    pool._nextSize = 2;
    pool._doubleNextSize = true;
    pool._maxSize = 6;
    std::vector<int64_t*> taken;
    std::vector<uint32_t> nextSizes;
    // The 18 single requests use up blocks of 2, 4, 6 and 6 chunks exactly, so four blocks are
    // taken.
    for (int i = 0; i < 2 + 4 + 6 + 6; ++i) {
        const std::size_t before = blockList(pool).size();
        taken.push_back(alloc.allocate(1));
        if (blockList(pool).size() != before) nextSizes.push_back(pool._nextSize);
    }
    // The next size as read after each new block: 2 doubles to 4, then 4 would double to 8 but is
    // held at 6.
    EXPECT_EQ(nextSizes, (std::vector<uint32_t>{4, 6, 6, 6}));
    // A request beyond the bound still gets a block of its own size.
    int64_t* big = alloc.allocate(9);
    EXPECT_EQ(pool._nextSize, 6u);
    bool found = false;
    for (const auto& b : blockList(pool))
        found = found || (b.first == reinterpret_cast<char*>(big) && b.second == 9 * 8 + kTrailer);
    EXPECT_TRUE(found);
    alloc.deallocate(big, 9);
    for (int64_t* p : taken)
        alloc.deallocate(p);
}

TEST_F(PoolAllocatorTest, FreedChunksAreReusedFirst) {
    PoolAllocator<Bytes12> alloc(manager);
    Bytes12* a = alloc.allocate(1);
    Bytes12* b = alloc.allocate(1);
    alloc.deallocate(a);
    // The chunk freed last is at the head of the list, so it is the next one returned.
    EXPECT_EQ(alloc.allocate(1), a);
    Bytes12* run = alloc.allocate(10);
    alloc.deallocate(run, 10);
    EXPECT_EQ(alloc.allocate(10), run);
    alloc.deallocate(run, 10);
    alloc.deallocate(a);
    alloc.deallocate(b);
}

TEST_F(PoolAllocatorTest, RunMustBeConsecutiveInTheListAndInMemory) {
    PoolAllocator<int64_t> alloc(manager);
    MemoryPool& pool = *alloc.pool();
    pool._nextSize = 8;
    pool._doubleNextSize = false;
    std::vector<int64_t*> p;
    for (int i = 0; i < 8; ++i)
        p.push_back(alloc.allocate(1));
    // Adjacent in memory, but listed p2 then p1: not a run of two.
    alloc.deallocate(p[1]);
    // Chunk 2 is freed after chunk 1 and lands in front of it. A run needs each chunk to be
    // followed in the list by its neighbour in memory, and here the order is reversed, so the pair
    // must come from a second block.
    alloc.deallocate(p[2]);
    ASSERT_EQ(blockList(pool).size(), 1u);
    int64_t* pair = alloc.allocate(2);
    ASSERT_EQ(blockList(pool).size(), 2u);
    EXPECT_NE(pair, p[1]);
    EXPECT_NE(pair, p[2]);
    alloc.deallocate(pair, 2);
    alloc.deallocate(p[1]);
    alloc.deallocate(p[2]);
    for (int i : {0, 3, 4, 5, 6, 7})
        alloc.deallocate(p[i]);
}

TEST_F(PoolAllocatorTest, BlocksStayInAscendingAddressOrder) {
    PoolAllocator<int64_t> alloc(manager);
    MemoryPool& pool = *alloc.pool();
    pool._doubleNextSize = false;
    std::vector<std::pair<int64_t*, std::size_t>> taken;
    // Large blocks come from mappings that often lie below earlier ones.
    for (std::size_t n : {40000, 3, 70000, 50, 90000, 20000, 1}) {
        pool._nextSize = 1; // every block exactly the request, nothing left free
        taken.emplace_back(alloc.allocate(n), n);
    }
    const auto blocks = blockList(pool);
    EXPECT_EQ(blocks.size(), 7u);
    // std::less gives a total order even for pointers into unrelated blocks, where the built-in
    // comparison leaves the result unspecified.
    for (std::size_t i = 1; i < blocks.size(); ++i)
        EXPECT_TRUE(std::less<char*>()(blocks[i - 1].first, blocks[i].first));
    for (auto& t : taken)
        alloc.deallocate(t.first, t.second);
}

TEST_F(PoolAllocatorTest, ZeroElementsTouchNothing) {
    PoolAllocator<int64_t> alloc(manager);
    // A request for no elements returns null and must not make the pool take a block.
    EXPECT_EQ(alloc.allocate(0), nullptr);
    EXPECT_EQ(alloc.pool()->_firstBlock, nullptr);
    EXPECT_EQ(alloc.pool()->_firstFree, nullptr);
}

TEST_F(PoolAllocatorTest, RebindingSharesTheManagerAndCreatesPools) {
    PoolAllocator<int32_t> ints(manager);
    PoolAllocator<Bytes24> records(ints);
    PoolAllocator<int64_t> longs(ints);
    // Building an allocator enters a pool for its element size if there is none, here for 4, 24
    // and 8 bytes, before anything is allocated.
    EXPECT_EQ(manager._poolsBySize.size(), 3u);
    EXPECT_EQ(records.pool()->_manager, &manager);
    EXPECT_EQ(records.pool()->_requestedSize, 24u);
    // Allocators are equal when they draw from the same pool, so one made directly from the
    // manager matches the rebound one, while different element sizes do not.
    EXPECT_EQ(PoolAllocator<Bytes24>(manager), records);
    EXPECT_NE(ints, longs);
    EXPECT_EQ(ints.max_size(), 0xffffffffu);

    std::vector<int64_t, PoolAllocator<int64_t>> v(longs);
    for (int64_t i = 0; i < 1000; ++i)
        v.push_back(i);
    EXPECT_EQ(v[999], 999);
}

// Sizes that do not fit: the allocation error, the pool unchanged.
TEST_F(PoolAllocatorTest, OversizedRequestsThrowBadAllocation) {
    PoolAllocator<Bytes24> alloc(manager);
    // One chunk is taken first, so the pool already has a block and a free list that a failed
    // request could disturb.
    Bytes24* keep = alloc.allocate(1);
    MemoryPool& pool = *alloc.pool();
    void* const firstFree = pool._firstFree;
    void* const firstBlock = pool._firstBlock;
    const uint32_t nextSize = pool._nextSize;
    // 0xffffffff elements, then 2^62, whose byte count at 24 bytes each is a multiple of 2^64 and
    // would wrap to 0, then the largest size_t.
    const std::size_t counts[] = {std::size_t(0xfffffffeu) + 1, std::size_t(1) << 62,
                                  ~std::size_t(0)};
    for (std::size_t n : counts) {
        try {
            alloc.allocate(n);
            ADD_FAILURE() << n;
        } catch (const std::bad_alloc& e) {
            EXPECT_STREQ(e.what(), "bad allocation");
        }
        EXPECT_EQ(pool._firstFree, firstFree);
        EXPECT_EQ(pool._firstBlock, firstBlock);
        EXPECT_EQ(pool._nextSize, nextSize);
    }
    alloc.deallocate(keep);
}

// A block whose byte size overflows is refused, not wrapped.
TEST_F(PoolAllocatorTest, BlockByteSizeOverflowIsRefused) {
    MemoryPool pool(0xffffffffu, manager);
    // The chunk is the least common multiple of 0xffffffff and 8, about 2^35 bytes, so 2^31 of
    // them come to about 2^66 and do not fit in 64 bits. The pool answers null here, whereas the
    // allocator reports an oversized request by throwing.
    pool._nextSize = 0x80000000u;
    EXPECT_EQ(pool.orderedMalloc(1), nullptr);
    EXPECT_EQ(pool._firstBlock, nullptr);
}

TEST_F(PoolAllocatorTest, GrowthNeverWraps) {
    using VornCore::PoolDetail::grownNextSize;
    EXPECT_EQ(grownNextSize(32, 0), 64u);
    // Doubling 0x80000000 would wrap to 0 in 32 bits, so the result stops at 0xfffffffe and stays
    // there. A nonzero second argument is a lower cap, which applies even when the current size
    // already exceeds it.
    EXPECT_EQ(grownNextSize(0x80000000u, 0), 0xfffffffeu);
    EXPECT_EQ(grownNextSize(0xfffffffeu, 0), 0xfffffffeu);
    EXPECT_EQ(grownNextSize(0x90000000u, 100), 100u);
    EXPECT_EQ(grownNextSize(40, 100), 80u);
}

TEST(PoolManagerHandleTest, DestroysOnlyAnOwnedManager) {
    MemoryPoolManager shared;
    {
        PoolManagerHandle borrowed(&shared, false);
        EXPECT_FALSE(borrowed.owns());
        PoolManagerHandle owned(new MemoryPoolManager, true);
        // Gives the owned manager a pool with a block, so that there is memory to release when the
        // handle goes out of scope.
        PoolAllocator<int32_t>(*owned.manager()).allocate(3);
        EXPECT_TRUE(owned.owns());
    }
    // The borrowing handle is gone by now, and the shared manager must still be able to provide a
    // pool.
    EXPECT_EQ(PoolAllocator<int32_t>(shared).pool()->_manager, &shared);
}

} // namespace
