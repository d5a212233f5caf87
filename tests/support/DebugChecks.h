#ifndef VORNCORE_TESTS_SUPPORT_DEBUGCHECKS_H
#define VORNCORE_TESTS_SUPPORT_DEBUGCHECKS_H

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

namespace VornTest {

// A caller's error on an unchecked path, and the reason its debug check
// gives.
struct Misuse {
    const char* name;
    std::function<void()> run;
    const char* reason;
};

// Each misuse stops the program with the check's message and reason. Only
// meaningful without NDEBUG: the caller skips the test otherwise.
inline void expectEachStops(std::initializer_list<Misuse> cases) {
    for (const Misuse& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(c.run(), std::string("VornCore check failed: ") + c.reason);
    }
}

} // namespace VornTest

#endif
