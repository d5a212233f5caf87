/*
 * Hands out runs of fixed-size chunks cut from larger blocks, with a manager keeping one pool per
 * element size. Free chunks form a list threaded through their own first bytes; an allocation
 * searches it before asking for a new block, and a release puts chunks back at its head. Blocks
 * form a second list, in address order, linked through a trailer at each block's end.
 */
#include "core/PoolAllocator.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

namespace VornCore {

namespace PoolDetail {

// The least common multiple of the requested size and the pointer size, so each free chunk can
// hold an aligned link. With 8-byte pointers, 12 has the common divisor 4 and gives 12 / 4 * 8 =
// 24.
std::size_t chunkSize(uint32_t requestedSize) noexcept {
    if (requestedSize % sizeof(void*) == 0) return requestedSize;
    std::size_t a = requestedSize, b = sizeof(void*);
    while (b != 0) {
        const std::size_t r = a % b;
        a = b;
        b = r;
    }
    return std::size_t(requestedSize) / a * sizeof(void*);
}

// Doubles in 64 bits so that nothing wraps before the caps apply; with a maxSize of 0 only
// kMaxChunks limits the result.
uint32_t grownNextSize(uint32_t nextSize, uint32_t maxSize) noexcept {
    uint64_t grown = uint64_t(nextSize) * 2;
    if (grown > kMaxChunks) grown = kMaxChunks;
    if (maxSize != 0 && grown > maxSize) grown = maxSize;
    return static_cast<uint32_t>(grown);
}

} // namespace PoolDetail

PoolManagerHandle::~PoolManagerHandle() {
    if (_owns) delete _manager;
}

} // namespace VornCore

namespace VornMemory {

namespace {

using Trailer = MemoryPool::BlockTrailer;

void*& nextFree(void* chunk) noexcept { return *static_cast<void**>(chunk); }

Trailer* trailerOf(void* block, std::size_t blockSize) noexcept {
    return reinterpret_cast<Trailer*>(static_cast<char*>(block) + (blockSize - sizeof(Trailer)));
}

// std::less orders unrelated pointers too, which the built-in < does not promise.
bool below(const void* a, const void* b) noexcept { return std::less<const void*>()(a, b); }

// Chunks spanned by n elements; 0 when that cannot be expressed.
std::size_t chunksFor(std::size_t n, uint32_t requestedSize, std::size_t chunk) noexcept {
    if (n > std::numeric_limits<std::size_t>::max() / requestedSize) return 0;
    const std::size_t bytes = n * requestedSize;
    // Rounds up: 3 elements of 12 bytes need 36 bytes, which take 2 chunks of 24.
    const std::size_t k = bytes / chunk + (bytes % chunk != 0 ? 1 : 0);
    return k > VornCore::PoolDetail::kMaxChunks ? 0 : k;
}

// Links k chunks from `first` in ascending order ahead of `head`.
void linkChunks(char* first, std::size_t k, std::size_t chunk, void* head) noexcept {
    for (std::size_t i = 0; i + 1 < k; ++i)
        nextFree(first + i * chunk) = first + (i + 1) * chunk;
    nextFree(first + (k - 1) * chunk) = head;
}

} // namespace

MemoryPool* MemoryPoolManager::getPool(uint32_t size) {
    const auto found = _poolsBySize.find(size);
    if (found != _poolsBySize.end()) return found->second;
    // The unique_ptr owns the pool until the map holds it, so a throwing emplace leaks nothing.
    std::unique_ptr<MemoryPool> pool(new MemoryPool(size, *this));
    _poolsBySize.emplace(size, pool.get());
    return pool.release();
}

void* MemoryPool::orderedMalloc(std::size_t n) {
    // One element is always one chunk: the head of the free list.
    if (n == 1 && _firstFree != nullptr) {
        void* p = _firstFree;
        _firstFree = nextFree(p);
        return p;
    }
    const std::size_t chunk = VornCore::PoolDetail::chunkSize(_requestedSize);
    const std::size_t k = chunksFor(n, _requestedSize, chunk);
    // Zero elements end here too, with a null result.
    if (k == 0) return nullptr;

    // A run of k chunks that follow each other in the list and in memory.
    void* before = nullptr;
    void* start = _firstFree;
    while (start != nullptr) {
        void* last = start;
        std::size_t found = 1;
        // Chunks that touch in memory count as a run only if the list also links them in ascending
        // order.
        while (found < k && nextFree(last) == static_cast<char*>(last) + chunk) {
            last = nextFree(last);
            ++found;
        }
        if (found == k) {
            if (before == nullptr)
                _firstFree = nextFree(last);
            else
                nextFree(before) = nextFree(last);
            return start;
        }
        // No later start within this run could reach k, so the search resumes behind it.
        before = last;
        start = nextFree(last);
    }

    if (_nextSize < k) _nextSize = static_cast<uint32_t>(k);
    const std::size_t blockChunks = _nextSize;
    if (blockChunks > (std::numeric_limits<std::size_t>::max() - sizeof(Trailer)) / chunk)
        return nullptr;
    const std::size_t blockSize = blockChunks * chunk + sizeof(Trailer);
    char* block = static_cast<char*>(::operator new(blockSize, std::nothrow));
    if (block == nullptr) return nullptr;

    // The request takes the front of the block and the rest becomes free: with 32 chunks and k =
    // 3, 29 join the list.
    if (k < blockChunks) {
        linkChunks(block + k * chunk, blockChunks - k, chunk, _firstFree);
        _firstFree = block + k * chunk;
    }
    if (_doubleNextSize) _nextSize = VornCore::PoolDetail::grownNextSize(_nextSize, _maxSize);

    Trailer* trailer = trailerOf(block, blockSize);
    if (_firstBlock == nullptr || below(block, _firstBlock)) {
        // A trailer can be located only from its block's size, so address and size are passed on
        // together.
        trailer->nextBlock = _firstBlock;
        trailer->nextBlockSize = _firstBlockSize;
        _firstBlock = block;
        _firstBlockSize = blockSize;
    } else {
        Trailer* previous = trailerOf(_firstBlock, _firstBlockSize);
        while (previous->nextBlock != nullptr && !below(block, previous->nextBlock))
            previous = trailerOf(previous->nextBlock, previous->nextBlockSize);
        trailer->nextBlock = previous->nextBlock;
        trailer->nextBlockSize = previous->nextBlockSize;
        previous->nextBlock = block;
        previous->nextBlockSize = blockSize;
    }
    return block;
}

// n must be the count given to orderedMalloc, because the number of chunks is worked out from it
// again.
void MemoryPool::free(void* p, std::size_t n) {
    if (n == 1) {
        nextFree(p) = _firstFree;
        _firstFree = p;
        return;
    }
    const std::size_t chunk = VornCore::PoolDetail::chunkSize(_requestedSize);
    const std::size_t k = chunksFor(n, _requestedSize, chunk);
    linkChunks(static_cast<char*>(p), k, chunk, _firstFree);
    _firstFree = p;
}

} // namespace VornMemory
