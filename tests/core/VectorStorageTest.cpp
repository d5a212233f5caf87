/*
 * Checks the dense storage's index rules, where lookups ignore the sign of an id and a write past
 * the end grows the array, and that stored raw pointers are left to their owner.
 */
#include "core/VectorStorage.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <stdexcept>

using namespace VornCore;

namespace {

// What the storage contract does not say: the last index, existence, the
// checked and unchecked reads and set.
TEST(VectorStorage, AccessorsFollowTheLastIndex) {
    VectorStorage<int> s;
    EXPECT_TRUE(s.size().identical(Id::min));
    for (int32_t raw : {0, 1, -1, 2})
        EXPECT_FALSE(s.exists(Id(raw)));
    s.resizeNoShrink(Id(5));
    EXPECT_EQ(s.size().getRaw(), 5);
    EXPECT_TRUE(s.exists(Id(-5)));
    EXPECT_FALSE(s.exists(Id(6)));
    for (int32_t raw : {0, 0x7fffffff, 7, 6, INT_MIN})
        EXPECT_THROW(s.at(Id(raw)), InvalidIndex) << raw;
    // Grows the size from 5 to 9; skipped slots such as 7 read as 0.
    s.set(Id(9), 4);
    EXPECT_EQ(s.size().getRaw(), 9);
    EXPECT_EQ(s.at(Id(-9)), 4);
    EXPECT_EQ(s[Id(7)], 0);
    s.set(Id(10), 5); // one past the end: appended
    EXPECT_EQ(s.size().getRaw(), 10);
    EXPECT_EQ(s.at(Id(10)), 5);
    // INT32_MIN has no positive counterpart in 32 bits, so it is refused and the size stays 10.
    EXPECT_THROW(s.set(Id(INT32_MIN), 1), std::length_error);
    EXPECT_EQ(s.size().getRaw(), 10);
}

TEST(VectorStorage, PointersAreNeverDeleted) {
    // The shared_ptr owns the int, so a delete in erase, compress, resize, clear or the destructor
    // would free it twice.
    auto target = std::make_shared<int>(5);
    {
        VectorStorage<int*> s;
        s.set(Id(1), target.get());
        s.set(Id(2), target.get());
        s.erase(Id(1));
        EXPECT_EQ(s[Id(1)], nullptr);
        CompressionData map;
        map.initialize(Id(2), Id(1));
        map.setCompressedId(Id(1), Id(1));
        s.compress(map);
        s.set(Id(3), target.get());
        s.resize(Id(1));
        s.set(Id(3), target.get());
        s.clear();
        s.set(Id(3), target.get());
    }
    EXPECT_EQ(*target, 5);
}

} // namespace
