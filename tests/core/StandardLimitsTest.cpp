/*
 * Pins the largest element counts the limit helpers report, which follow 32-bit sizes whatever the
 * platform, and the exact texts of the exceptions they raise.
 */
#include "core/StandardLimits.h"

#include "core/Id.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace VornCore;

namespace {

TEST(StandardLimits, OriginalVectorMaxSizes) {
    // The limit is 0xffffffff divided by a 32-bit element size: 4 bytes for Id, int and pointers,
    // 8 for double, 12 for a vector.
    EXPECT_EQ(originalVectorMaxSize<Id>(), 0x3fffffffu);
    EXPECT_EQ(originalVectorMaxSize<int>(), 0x3fffffffu);
    EXPECT_EQ(originalVectorMaxSize<void*>(), 0x3fffffffu);
    EXPECT_EQ(originalVectorMaxSize<double>(), 0x1fffffffu);
    // A vector of vectors (the face lists of a polyhedron): three pointers each.
    EXPECT_EQ(originalVectorMaxSize<std::vector<Id>>(), 0xffffffffu / 12);
    EXPECT_NO_THROW(checkVectorLength<Id>(0x3fffffff));
    EXPECT_THROW(checkVectorLength<Id>(0x40000000), std::length_error);
}

TEST(StandardLimits, Texts) {
    try {
        throwVectorTooLong();
    } catch (const std::length_error& e) {
        EXPECT_STREQ(e.what(), "vector<T> too long");
    }
    try {
        throwInvalidSubscript();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid vector<T> subscript");
    }
    try {
        throwBadAllocation();
    } catch (const std::bad_alloc& e) {
        EXPECT_STREQ(e.what(), "bad allocation");
    }
}

} // namespace
