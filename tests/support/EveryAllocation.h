#ifndef VORNCORE_TESTS_SUPPORT_EVERYALLOCATION_H
#define VORNCORE_TESTS_SUPPORT_EVERYALLOCATION_H

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <new>

namespace VornTest {

// Makes an operation run out of memory at each of its allocations in turn.
// For allowed = 0, 1, 2, ...: `prepare()` makes a fresh subject with every
// allocation granted, then `run(subject)` runs with only the first `allowed`
// allocations granted. After each std::bad_alloc, `failed(subject, allowed)`
// checks what the failure left; the first run that completes is handed to
// `completed(subject)` and ends the search. Returns the number of failed
// runs, that is the allocations the operation made; `limit` failures end
// the search too, without a completed run.
template <class Prepare, class Run, class Failed, class Completed>
std::size_t failAtEveryAllocation(Prepare prepare, Run run, Failed failed, Completed completed,
                                  std::size_t limit = 100000) {
    for (std::size_t allowed = 0; allowed < limit; ++allowed) {
        auto subject = prepare();
        bool threw = false;
        {
            FailingAllocations failing(allowed);
            try {
                run(subject);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
        }
        if (!threw) {
            completed(subject);
            return allowed;
        }
        failed(subject, allowed);
    }
    return limit;
}

// The same search on one subject that every run works on, for an operation
// whose failure must leave it as the next run expects: for allowed = 0, 1,
// 2, ..., `run()` with only the first `allowed` allocations granted and,
// after each std::bad_alloc, `failed(allowed)` to check what it left, until
// a run completes. A fatal failure (ASSERT_*) in `failed` ends the search;
// wrap the call in ASSERT_NO_FATAL_FAILURE to end the test with it. Returns
// the number of failed runs.
template <class Run, class Failed>
std::size_t failAtEveryAllocationInPlace(Run run, Failed failed) {
    for (std::size_t allowed = 0;; ++allowed) {
        bool threw = false;
        {
            FailingAllocations failing(allowed);
            try {
                run();
            } catch (const std::bad_alloc&) {
                threw = true;
            }
        }
        if (!threw) return allowed;
        failed(allowed);
        if (::testing::Test::HasFatalFailure()) return allowed;
    }
}

} // namespace VornTest

#endif
