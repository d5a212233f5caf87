#ifndef VORNCORE_TESTS_FUZZ_FUZZTARGET_H
#define VORNCORE_TESTS_FUZZ_FUZZTARGET_H

// What the fuzz targets share: ending the run on a broken property, and the
// exceptions an input may raise without being a fault.

#include "platform/Exception.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace VornFuzz {

// Prints "<target>: <what>" and aborts when `condition` is false.
inline void check(const char* target, bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "%s: %s\n", target, what);
        std::abort();
    }
}

// Runs `run(data, size)`. The library's own exceptions (Vorn::Exception and
// its subclasses), std::length_error and std::bad_alloc end the input
// quietly; anything else escapes, and the fuzzer reports it.
template <class Run> int runInput(Run run, const uint8_t* data, std::size_t size) {
    try {
        run(data, size);
    } catch (const Vorn::Exception&) {
    } catch (const std::length_error&) {
    } catch (const std::bad_alloc&) {
    }
    return 0;
}

} // namespace VornFuzz

#endif
