#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
std::size_t allocations = 0;
bool failing = false;
std::size_t allowedAllocations = 0;

// Counts one allocation; false when it is to fail.
bool admit() noexcept {
    ++allocations;
    if (!failing) return true;
    if (allowedAllocations == 0) return false;
    --allowedAllocations;
    return true;
}
} // namespace

std::size_t VornTest::allocationCount() noexcept { return allocations; }

VornTest::FailingAllocations::FailingAllocations(std::size_t allowed) noexcept {
    allowedAllocations = allowed;
    failing = true;
}
VornTest::FailingAllocations::~FailingAllocations() { failing = false; }

// Every form is replaced, not only the plain one: under the sanitizers each
// form has its own interceptor, and mixing ours with theirs is a mismatch.
void* operator new(std::size_t size) {
    if (!admit()) throw std::bad_alloc();
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (!admit()) return nullptr;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return ::operator new(size, tag);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
