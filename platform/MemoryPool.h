#ifndef VORNCORE_PLATFORM_MEMORYPOOL_H
#define VORNCORE_PLATFORM_MEMORYPOOL_H

#include "platform/Config.h"

#include <cstddef>
#include <cstdint>
#include <map>

namespace VornMemory {

class MemoryPool;

// Keeps one pool per element size and owns them. The pooled containers look
// pools up and create them themselves; destroying the manager destroys every
// pool with all its blocks.
class VORNCORE_API MemoryPoolManager {
public:
    MemoryPoolManager();
    ~MemoryPoolManager();
    MemoryPoolManager(const MemoryPoolManager&) = delete;
    MemoryPoolManager& operator=(const MemoryPoolManager&) = delete;

    // The pool for elements of `size` bytes, created on first request; a
    // size the pool refuses (0) leaves the manager as it was. Defined by the
    // pool allocator (core/PoolAllocator.cpp).
    MemoryPool* getPool(uint32_t size);

    std::map<uint32_t, MemoryPool*> _poolsBySize;
};

// Fixed-size chunks carved out of blocks taken from the general heap. A block
// holds its chunks followed by a trailer {next block, its byte size}; blocks
// are listed in ascending address order. The pooled containers take and give
// back chunks by working on these fields directly.
class VORNCORE_API MemoryPool {
public:
    // Trailer at the end of every block.
    struct BlockTrailer {
        void* nextBlock;
        std::size_t nextBlockSize;
    };

    // A size of 0 has no chunk to carve (every request would divide by it):
    // refused with std::invalid_argument.
    MemoryPool(uint32_t requestedSize, MemoryPoolManager& manager);
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    // n contiguous elements, or null when the heap refuses a block or the
    // request is too large to express. Defined by the pool allocator
    // (core/PoolAllocator.cpp), like free.
    void* orderedMalloc(std::size_t n);
    // Gives back what one orderedMalloc(n) returned.
    void free(void* p, std::size_t n);

    void* _firstFree;
    void* _firstBlock;
    std::size_t _firstBlockSize;
    uint32_t _requestedSize;
    uint32_t _nextSize;
    bool _doubleNextSize;
    uint32_t _maxSize;
    MemoryPoolManager* _manager;
};

} // namespace VornMemory

#endif
