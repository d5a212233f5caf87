#include "platform/MemoryPool.h"

#include <new>
#include <stdexcept>

namespace VornMemory {

namespace {

// Growth policy of every pool: a first block of 32 chunks, doubling without
// bound (a request larger than that sizes its own block).
constexpr uint32_t kInitialNextSize = 32;

uint32_t checkedSize(uint32_t requestedSize) {
    if (requestedSize == 0)
        throw std::invalid_argument("MemoryPool::MemoryPool:  requested size must not be 0");
    return requestedSize;
}

void releaseBlocks(const MemoryPool& pool) {
    void* block = pool._firstBlock;
    std::size_t size = pool._firstBlockSize;
    while (block != nullptr) {
        // The trailer lies behind the chunks: size - trailer bytes in.
        const std::size_t chunkBytes = size - sizeof(MemoryPool::BlockTrailer);
        const auto* trailer = reinterpret_cast<const MemoryPool::BlockTrailer*>(
            static_cast<char*>(block) + chunkBytes);
        void* next = trailer->nextBlock;
        const std::size_t nextSize = trailer->nextBlockSize;
        ::operator delete(block);
        block = next;
        size = nextSize;
    }
}

} // namespace

MemoryPoolManager::MemoryPoolManager() = default;

MemoryPoolManager::~MemoryPoolManager() {
    for (auto& entry : _poolsBySize) {
        releaseBlocks(*entry.second);
        delete entry.second;
    }
}

MemoryPool::MemoryPool(uint32_t requestedSize, MemoryPoolManager& manager)
    : _firstFree(nullptr), _firstBlock(nullptr), _firstBlockSize(0),
      _requestedSize(checkedSize(requestedSize)), _nextSize(kInitialNextSize),
      _doubleNextSize(true), _maxSize(0), _manager(&manager) {}

} // namespace VornMemory
