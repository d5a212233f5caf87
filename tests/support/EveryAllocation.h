#ifndef VORNCORE_TESTS_SUPPORT_EVERYALLOCATION_H
#define VORNCORE_TESTS_SUPPORT_EVERYALLOCATION_H

#include "support/AllocationCounter.h"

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

} // namespace VornTest

#endif
