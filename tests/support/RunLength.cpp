/*
 * Reads the environment on every call, so a change between two calls takes effect.
 */
#include "support/RunLength.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

std::size_t VornTest::runLength(std::size_t full, std::size_t minimum) {
    const char* value = std::getenv("VORNCORE_SHORT_RUNS");
    const bool shortRuns = value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
    // With `full` 50 and `minimum` 80 the result is 50.
    return shortRuns ? std::min(full, std::max(full / 10, minimum)) : full;
}
