/*
 * Checks the message texts of the exception classes, that a copy keeps its text once the source is
 * gone, and which handlers catch which class. InvalidIndex and InvalidTag are siblings under the
 * library's Exception, which derives from Vorn::Exception and through it from std::exception.
 */
#include "core/Exception.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace VornCore;

namespace {

TEST(Exception, MessageTexts) {
    // A valid id is printed with its sign, while 0 and Id::max are printed as "(invalid)".
    EXPECT_STREQ(InvalidIndex(Id(-4)).what(), "Invalid Index -4");
    EXPECT_STREQ(InvalidIndex(Id(0)).what(), "Invalid Index (invalid)");
    EXPECT_STREQ(InvalidIndex(Id::max).what(), "Invalid Index (invalid)");
    EXPECT_STREQ(InvalidTag("ab").what(), "Invalid Tag: ab");
    EXPECT_STREQ(InvalidTag("").what(), "Invalid Tag: ");
    EXPECT_STREQ(Exception("cellVolume:  insufficient information").what(),
                 "cellVolume:  insufficient information");
    EXPECT_STREQ(Vorn::Exception("plain").what(), "plain");
}

TEST(Exception, CopyOutlivesOriginal) {
    auto original = std::make_unique<InvalidIndex>(Id(17));
    InvalidIndex copy(*original);
    // The original is destroyed before the copy is read, so a copy that merely pointed at the
    // original's text would be left dangling. The inner scope below does the same for assignment.
    original.reset();
    EXPECT_STREQ(copy.what(), "Invalid Index 17");
    InvalidTag assigned("x");
    {
        InvalidTag other("other");
        assigned = other;
    }
    EXPECT_STREQ(assigned.what(), "Invalid Tag: other");
}

// The throw copies its operand with the static type Thrown, so the argument must be passed as its
// most derived type. The catch-all turns a mismatch into false and keeps the exception from
// leaving the test.
template <class Handler, class Thrown> bool caughtAs(const Thrown& thrown) {
    try {
        throw thrown;
    } catch (const Handler&) {
        return true;
    } catch (...) {
        return false;
    }
}

TEST(Exception, HandlersForEveryBase) {
    const InvalidIndex index(Id(3));
    const InvalidTag tag("t");
    EXPECT_TRUE(caughtAs<InvalidIndex>(index));
    EXPECT_TRUE(caughtAs<Exception>(index));
    EXPECT_TRUE(caughtAs<Vorn::Exception>(index));
    EXPECT_TRUE(caughtAs<std::exception>(index));
    // Sharing a base is not enough: a handler for one sibling must let the other pass.
    EXPECT_FALSE(caughtAs<InvalidTag>(index));
    EXPECT_TRUE(caughtAs<InvalidTag>(tag));
    EXPECT_TRUE(caughtAs<Exception>(tag));
    EXPECT_TRUE(caughtAs<Vorn::Exception>(tag));
    EXPECT_TRUE(caughtAs<std::exception>(tag));
    // What the containers throw as the bare base is not a library Exception.
    EXPECT_FALSE(caughtAs<Exception>(Vorn::Exception("bare")));
    EXPECT_TRUE(caughtAs<std::exception>(Vorn::Exception("bare")));
}

} // namespace
