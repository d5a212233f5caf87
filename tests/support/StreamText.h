#ifndef VORNCORE_TESTS_SUPPORT_STREAMTEXT_H
#define VORNCORE_TESTS_SUPPORT_STREAMTEXT_H

#include <sstream>
#include <string>

namespace VornTest {

// What `operator<<` writes for a value, as one string.
template <class T> std::string streamText(const T& value) {
    std::ostringstream os;
    os << value;
    return os.str();
}

} // namespace VornTest

#endif
