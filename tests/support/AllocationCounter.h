#ifndef VORNCORE_TESTS_SUPPORT_ALLOCATIONCOUNTER_H
#define VORNCORE_TESTS_SUPPORT_ALLOCATIONCOUNTER_H

#include <cstddef>

namespace VornTest {

// Number of calls of the global operator new so far (every form) in this
// test program, the library's own allocations included.
std::size_t allocationCount() noexcept;

// Counts the allocations made while it lives.
class AllocationScope {
public:
    AllocationScope() noexcept : _start(allocationCount()) {}
    std::size_t count() const noexcept { return allocationCount() - _start; }

private:
    std::size_t _start;
};

// While it lives, every allocation after the first `allowed` ones fails: the
// throwing forms throw std::bad_alloc, the non-throwing ones return null.
class FailingAllocations {
public:
    explicit FailingAllocations(std::size_t allowed) noexcept;
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;
};

} // namespace VornTest

#endif
