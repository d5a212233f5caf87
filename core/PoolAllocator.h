#ifndef VORNCORE_CORE_POOLALLOCATOR_H
#define VORNCORE_CORE_POOLALLOCATOR_H

#include "platform/Config.h"
#include "core/StandardLimits.h"
#include "platform/MemoryPool.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace VornCore {

namespace PoolDetail {

// Chunks are pointer-sized and pointer-aligned so that a free chunk can hold
// the free-list link: lcm(element size, pointer size).
VORNCORE_API std::size_t chunkSize(uint32_t requestedSize) noexcept;

// Largest number of chunks one request or one block may span.
constexpr uint32_t kMaxChunks = 0xfffffffeu;

// The chunk count of the block after one of `nextSize` chunks: doubled,
// capped at kMaxChunks and at maxSize when that is not 0.
VORNCORE_API uint32_t grownNextSize(uint32_t nextSize, uint32_t maxSize) noexcept;

} // namespace PoolDetail

// Standard allocator over the pool of one element size in a memory-pool
// manager. Copies share the pool; rebinding looks up (or creates) the pool for
// the new element size in the same manager.
template <class T> class VORNCORE_API PoolAllocator {
    static_assert(alignof(T) <= alignof(void*), "pool chunks are only pointer-aligned");

public:
    using value_type = T;
    using pointer = T*;
    using const_pointer = const T*;
    using reference = T&;
    using const_reference = const T&;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    template <class U> struct rebind { using other = PoolAllocator<U>; };

    explicit PoolAllocator(VornMemory::MemoryPoolManager& manager)
        : _pool(manager.getPool(static_cast<uint32_t>(sizeof(T)))) {}
    template <class U>
    PoolAllocator(const PoolAllocator<U>& other)
        : _pool(other.pool()->_manager->getPool(static_cast<uint32_t>(sizeof(T)))) {}
    PoolAllocator(const PoolAllocator&) noexcept = default;
    PoolAllocator& operator=(const PoolAllocator&) noexcept = default;

    // Null for n = 0, without touching the pool.
    T* allocate(size_type n) {
        if (n == 0) return nullptr;
        void* p = _pool->orderedMalloc(n);
        if (p == nullptr) throwBadAllocation();
        return static_cast<T*>(p);
    }
    void deallocate(T* p) noexcept { _pool->free(p, 1); }
    void deallocate(T* p, size_type n) noexcept { _pool->free(p, n); }

    // A vector over this allocator raises no length error of its own.
    size_type max_size() const noexcept { return 0xffffffffu; }

    template <class U, class... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U> void destroy(U* p) noexcept { p->~U(); }

    VornMemory::MemoryPool* pool() const noexcept { return _pool; }

    template <class U> bool operator==(const PoolAllocator<U>& other) const noexcept {
        return static_cast<const void*>(_pool) == static_cast<const void*>(other.pool());
    }
    template <class U> bool operator!=(const PoolAllocator<U>& other) const noexcept {
        return !(*this == other);
    }

private:
    VornMemory::MemoryPool* _pool;
};

// The manager whose pools a hash table draws from, and whether the table made
// it (and so destroys it).
class VORNCORE_API PoolManagerHandle {
public:
    PoolManagerHandle(VornMemory::MemoryPoolManager* manager, bool owns) noexcept
        : _manager(manager), _owns(owns) {}
    ~PoolManagerHandle();
    PoolManagerHandle(const PoolManagerHandle&) = delete;
    PoolManagerHandle& operator=(const PoolManagerHandle&) = delete;

    VornMemory::MemoryPoolManager* manager() const noexcept { return _manager; }
    bool owns() const noexcept { return _owns; }

private:
    VornMemory::MemoryPoolManager* _manager;
    bool _owns;
};

} // namespace VornCore

#endif
