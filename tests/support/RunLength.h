#ifndef VORNCORE_TESTS_SUPPORT_RUNLENGTH_H
#define VORNCORE_TESTS_SUPPORT_RUNLENGTH_H

#include <cstddef>

namespace VornTest {

// The number of steps of a long random run: `full`, or a tenth of it (at
// least `minimum`) when the environment variable VORNCORE_SHORT_RUNS is set
// to anything but "0". Only the length changes, never which cases run, so a
// slow checker (valgrind) still goes through every test.
std::size_t runLength(std::size_t full, std::size_t minimum = 1);

} // namespace VornTest

#endif
