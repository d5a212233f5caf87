/*
 * Exercises the table that maps old ids to new ones during a compression. A map gets its bounds
 * from initialize, its entries from setCompressedId, and is then read by getCompressedId or turned
 * round by buildInverseMap. Id::max is the answer for an id without an entry, so it stands for a
 * dropped id throughout. Checks that need exact signs use identical or getRaw, because Id's own
 * equality compares magnitudes only.
 */
#include "core/CompressionData.h"

#include "core/Exception.h"
#include "core/VectorStorage.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

using namespace VornCore;

namespace {

TEST(CompressionData, DefaultAndClearedMapDropEverything) {
    CompressionData map;
    for (CompressionData* m : {&map}) {
        EXPECT_TRUE(m->getMaxUncompressedId().identical(Id::min));
        EXPECT_TRUE(m->getMaxCompressedId().identical(Id::min));
        EXPECT_TRUE(m->getCompressedId(Id(1)).identical(Id::max));
    }
    map.initialize(Id(4), Id(2));
    // Entry 3 is filled first, so the Id::max read after clear proves that clear removed it and
    // not that it was never set.
    map.setCompressedId(Id(3), Id(1));
    map.clear();
    EXPECT_TRUE(map.getCompressedId(Id(3)).identical(Id::max));
    EXPECT_TRUE(map.getMaxUncompressedId().identical(Id::min));
    EXPECT_TRUE(map.getMaxCompressedId().identical(Id::min));
}

TEST(CompressionData, InitializeAndLookup) {
    CompressionData map;
    map.initialize(Id(5), Id(3));
    // Bound 5 gives entries 0 to 5. Ids 0, 1, 5 and -5 have an entry that is still unset, while 6,
    // 9 and 0x7fffffff lie past the table. Both kinds answer Id::max, so a lookup does not throw
    // where a write does.
    for (int32_t raw : {0, 1, 5, 6, 9, 0x7fffffff, -5})
        EXPECT_TRUE(map.getCompressedId(Id(raw)).identical(Id::max)) << raw;
    EXPECT_THROW(map.setCompressedId(Id(6), Id(1)), std::out_of_range);
    map.setCompressedId(Id(5), Id(1)); // the last entry exists

    map.setCompressedId(Id(4), Id(2));
    EXPECT_EQ(map.getCompressedId(Id(4)).getRaw(), 2);
    // The old id is looked up by magnitude, so -4 reads entry 4. The stored new id keeps its own
    // sign and is returned unchanged: after -2 is stored, both 4 and -4 answer -2, with no sign
    // combined from the two.
    EXPECT_EQ(map.getCompressedId(Id(-4)).getRaw(), 2);
    map.setCompressedId(Id(4), Id(-2));
    EXPECT_EQ(map.getCompressedId(Id(4)).getRaw(), -2);
    EXPECT_EQ(map.getCompressedId(Id(-4)).getRaw(), -2);

    map.setCompressedId(Id(0), Id(1)); // entry 0 is written but never answered
    EXPECT_TRUE(map.getCompressedId(Id(0)).identical(Id::max));

    // A negative bound counts by magnitude: -2 gives entries 0 to 2, which is why writing entry 3
    // throws. The getter still returns the bound with the sign it was given.
    map.initialize(Id(-2), Id(1)); // reinitialising drops every old entry
    EXPECT_EQ(map.getMaxUncompressedId().getRaw(), -2);
    EXPECT_TRUE(map.getCompressedId(Id(2)).identical(Id::max));
    EXPECT_THROW(map.setCompressedId(Id(3), Id(1)), std::out_of_range);
    map.initialize(Id(-5), Id(1));
    EXPECT_EQ(map.getMaxUncompressedId().getRaw(), -5);
    EXPECT_NO_THROW(map.setCompressedId(Id(5), Id(1)));
    EXPECT_THROW(map.setCompressedId(Id(6), Id(1)), std::out_of_range);
}

TEST(CompressionData, InitializeBeyondVectorLimitThrowsLengthError) {
    CompressionData map;
    try {
        // Id::max as the bound is refused with std::length_error. The text is compared as well, so
        // its wording is part of what callers may rely on.
        map.initialize(Id::max, Id(1));
        FAIL();
    } catch (const std::length_error& e) {
        EXPECT_STREQ(e.what(), "vector<T> too long");
    }
    // After the refusal the map must still accept clear and answer lookups.
    map.clear();
    EXPECT_TRUE(map.getCompressedId(Id(1)).identical(Id::max));
}

// A refused initialize leaves the map it had, bounds and entries together.
TEST(CompressionData, RefusedInitializeKeepsThePreviousMap) {
    CompressionData map;
    map.initialize(Id(5), Id(3));
    map.setCompressedId(Id(4), Id(2));
    // Both arguments differ from the bounds in place, 5 and 3, so storing either one before the
    // allocation is refused would show in the checks below.
    EXPECT_THROW(map.initialize(Id::max, Id(9)), std::length_error);
    EXPECT_TRUE(map.getMaxUncompressedId().identical(Id(5)));
    EXPECT_TRUE(map.getMaxCompressedId().identical(Id(3)));
    EXPECT_TRUE(map.getCompressedId(Id(4)).identical(Id(2)));
}

// Old ids 2, 4 and 5 become 1, 2 and 3, while 1 and 3 get no entry and so are dropped. Each call
// builds a new map, so a test can alter its own without touching another's.
CompressionData dropOneAndThree() {
    CompressionData map;
    map.initialize(Id(5), Id(3));
    map.setCompressedId(Id(2), Id(1));
    map.setCompressedId(Id(4), Id(2));
    map.setCompressedId(Id(5), Id(3));
    return map;
}

TEST(CompressionData, BuildInverseMap) {
    const CompressionData map = dropOneAndThree();
    VectorStorage<Id> inverse;
    map.buildInverseMap(inverse);
    // The size reported is the last id, not a count, so 3 means slots 0 to 3. Slot n holds the old
    // id whose new id is n. No old id maps to 0 here, which leaves slot 0 at Id::max.
    ASSERT_EQ(inverse.size().getRaw(), 3);
    EXPECT_TRUE(inverse[Id(0)].identical(Id::max));
    EXPECT_EQ(inverse[Id(1)].getRaw(), 2);
    EXPECT_EQ(inverse[Id(2)].getRaw(), 4);
    EXPECT_EQ(inverse[Id(3)].getRaw(), 5);

    // A larger target shrinks to the map's new bound; kept entries stay.
    VectorStorage<Id> larger;
    larger.set(Id(6), Id(9));
    larger.set(Id(3), Id(8));
    dropOneAndThree().buildInverseMap(larger);
    // The bound comes from the map, whatever the target held before, and slot 3 now names old id
    // 5.
    EXPECT_EQ(larger.size().getRaw(), 3);
    EXPECT_EQ(larger[Id(3)].getRaw(), 5);
}

TEST(CompressionData, BuildInverseMapRefusesEntriesThatDoNotFit) {
    // New ids that have no place in slots 1 to 3: 4 is one past the bound, while 0 and INT_MIN are
    // not valid ids, so the message shows them as "(invalid)" and not as numbers.
    struct Case {
        int32_t newId;
        const char* message;
    } cases[] = {{4, "Invalid Index 4"},
                 {0, "Invalid Index (invalid)"},
                 {INT_MIN, "Invalid Index (invalid)"}};
    for (const Case& c : cases) {
        CompressionData map = dropOneAndThree();
        // The bad new id goes to the last old id. Entries 2 and 4 are therefore handled first, and
        // their results in slots 1 and 2 can be checked after the throw.
        map.setCompressedId(Id(5), Id(c.newId));
        VectorStorage<Id> inverse;
        try {
            map.buildInverseMap(inverse);
            FAIL() << c.newId;
        } catch (const InvalidIndex& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // Entries written before the failure stay written.
        EXPECT_EQ(inverse[Id(1)].getRaw(), 2);
        EXPECT_EQ(inverse[Id(2)].getRaw(), 4);
    }
    // Entry 0 is treated like any other; -Id::max counts as dropped.
    CompressionData map = dropOneAndThree();
    map.setCompressedId(Id(0), Id(3));
    map.setCompressedId(Id(1), Id(-0x7fffffff));
    // Old id 5 normally maps to 3 too. Dropping it leaves old id 0 as the one source for slot 3,
    // so the 0 read there can only come from entry 0.
    map.setCompressedId(Id(5), Id::max);
    VectorStorage<Id> inverse;
    map.buildInverseMap(inverse);
    EXPECT_EQ(inverse[Id(3)].getRaw(), 0);
}

TEST(CompressionData, CopiesAreDeep) {
    CompressionData map = dropOneAndThree();
    CompressionData copy(map);
    // The source changes after the copy was made; a shared table would show 3 in the copy instead
    // of 1. Clearing the copy below tests assignment in the same way.
    map.setCompressedId(Id(2), Id(3));
    EXPECT_EQ(copy.getCompressedId(Id(2)).getRaw(), 1);
    CompressionData assigned;
    assigned = copy;
    copy.clear();
    EXPECT_EQ(assigned.getCompressedId(Id(5)).getRaw(), 3);
    EXPECT_EQ(assigned.getMaxCompressedId().getRaw(), 3);
}

} // namespace
