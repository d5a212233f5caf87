#ifndef VORNCORE_TESTS_TOPOLOGY_RELATIONTESTHELPERS_H
#define VORNCORE_TESTS_TOPOLOGY_RELATIONTESTHELPERS_H

// Shared by the tests of the relation container and of TopologyData: the
// refusals of a change to fixed width, and exceptions as text.

#include "platform/Exception.h"

#include <string>

namespace VornTest {

const char* const TOO_WIDE =
    "ArrayContainer::setFixed: ragged array has row too wide for conversion";
const char* const WIDTH_CHANGE =
    "ArrayContainer::setFixed: changing width of non-empty fixed-width arrays not supported";

// The message of the Vorn::Exception `f` throws, or "no exception".
template <class F> std::string messageOf(F f) {
    try {
        f();
    } catch (const Vorn::Exception& e) {
        return e.what();
    }
    return "no exception";
}

} // namespace VornTest

#endif
