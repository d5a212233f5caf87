/*
 * Tests a pair of an id and a process rank: its constants, equality, hash, validity and text form,
 * and finally its use as a key in a pooled hash table. Equality and hash both take the id by
 * magnitude and the rank as it is, so equal pairs hash alike, as the table requires.
 */
#include "core/IdProc.h"
#include "core/PoolAllocator.h"
#include "core/PoolHashTable.h"

#include "support/StreamText.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <utility>

using VornCore::Id;
using VornCore::IdProc;

namespace {

std::string text(const IdProc& p) { return VornTest::streamText(p); }

TEST(IdProcTest, Constants) {
    EXPECT_EQ(IdProc::min.getId().getRaw(), 0);
    EXPECT_EQ(IdProc::min.getProc(), INT_MIN);
    EXPECT_EQ(IdProc::firstValid.getId().getRaw(), 1);
    EXPECT_EQ(IdProc::firstValid.getProc(), 0);
    EXPECT_EQ(IdProc::max.getId().getRaw(), 0x7fffffff);
    EXPECT_EQ(IdProc::max.getProc(), 0x7fffffff);
    EXPECT_TRUE(IdProc().getId().identical(Id::max));
    const IdProc copy = IdProc::firstValid;
    EXPECT_TRUE(copy == IdProc::firstValid);
}

TEST(IdProcTest, EqualityIgnoresOrientationNotRank) {
    struct Case {
        IdProc a, b;
        bool equal;
    };
    // Only the sign of the id is ignored; a different rank or magnitude makes the pairs differ.
    // INT_MIN has no positive counterpart in 32 bits and must still equal itself.
    const Case cases[] = {
        {IdProc(-7, 3), IdProc(7, 3), true},
        {IdProc(-7, 3), IdProc(7, 4), false},
        {IdProc(7, 3), IdProc(8, 3), false},
        {IdProc(Id(5), 0), IdProc(5, 0), true},
        {IdProc(INT_MIN, 1), IdProc(INT_MIN, 1), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << text(c.a) << " / " << text(c.b);
        EXPECT_EQ(c.a != c.b, !c.equal);
        EXPECT_EQ(IdProc::EqualKey()(c.a, c.b), c.equal);
    }
}

TEST(IdProcTest, HashWrapsInThirtyTwoBits) {
    IdProc::HashFcn hash;
    // The hash is the id's magnitude plus the rank, here 5 + 2. For IdProc::max the sum of
    // 0x7fffffff with itself is 4294967294, which is -2 as a signed 32-bit number.
    EXPECT_EQ(hash(IdProc(-5, 2)), 7);
    EXPECT_EQ(hash(IdProc::max), -2);
    EXPECT_EQ(static_cast<uint32_t>(hash(IdProc::max)), 4294967294u);
    EXPECT_EQ(hash(IdProc(3, -10)), -7);
    EXPECT_EQ(hash(IdProc::min), INT_MIN);
}

TEST(IdProcTest, Validity) {
    struct Case {
        IdProc p;
        bool valid;
    };
    // A valid pair needs a valid id and a rank from 0 to 0x7ffffffe. The rank 0x7fffffff belongs
    // to IdProc::max and is refused, while a negative id is accepted.
    const Case cases[] = {
        {IdProc::firstValid, true},     {IdProc(1, -1), false},
        {IdProc(1, 0x7fffffff), false}, {IdProc(0, 0), false},
        {IdProc::min, false},           {IdProc::max, false},
        {IdProc(-9, 0x7ffffffe), true}, {IdProc(0x7fffffff, 2), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.p.isValid(), c.valid) << text(c.p);
}

TEST(IdProcTest, Writing) {
    EXPECT_EQ(text(IdProc(-12, 3)), "-12 3");
    // Only the id has a special text; the rank is written as a number even where it makes the pair
    // invalid.
    EXPECT_EQ(text(IdProc::max), "(invalid) 2147483647");
    EXPECT_EQ(text(IdProc(0, 5)), "(invalid) 5");
    EXPECT_EQ(text(IdProc(4, -1)), "4 -1");
}

TEST(IdProcTest, Reading) {
    struct Case {
        const char* input;
        bool ok;
        int32_t id;
        int proc;
    };
    // Id 0 and a negative rank are read without complaint, so reading checks the format and not
    // validity. The written form "(invalid) 3" does not read back. Input after the second number
    // is left in the stream.
    const Case cases[] = {
        {"12 3", true, 12, 3},       {"-4 0", true, -4, 0}, {"0 -7", true, 0, -7},
        {"  5\n6 rest", true, 5, 6}, {"12", false, 0, 0},   {"(invalid) 3", false, 0, 0},
        {"", false, 0, 0},           {"7 x", false, 0, 0},  {"99999999999 1", false, 0, 0},
    };
    for (const Case& c : cases) {
        std::istringstream is(c.input);
        // Starts from a value that is neither a result nor IdProc::max, so the reset on failure is
        // visible.
        IdProc p(1, 1);
        is >> p;
        EXPECT_EQ(bool(is), c.ok) << c.input;
        if (c.ok) {
            EXPECT_EQ(p.getId().getRaw(), c.id) << c.input;
            EXPECT_EQ(p.getProc(), c.proc) << c.input;
        } else {
            // A failed read sets both parts to the maximum, even for "12" and "7 x", where the id
            // itself could be read.
            EXPECT_TRUE(p.getId().identical(Id::max)) << c.input;
            EXPECT_EQ(p.getProc(), 0x7fffffff) << c.input;
        }
    }
    // End of file alone is success.
    std::istringstream is("8 9");
    IdProc p;
    is >> p;
    EXPECT_TRUE(is.eof());
    EXPECT_EQ(p.getProc(), 9);
}

// Keys that wrap: IdProc::max lands in bucket 4294967294 mod the count.
TEST(IdProcTest, KeysAPooledTable) {
    using Entry = std::pair<const IdProc, IdProc>;
    using Map =
        VornCore::PoolHashTable<Entry, IdProc, IdProc::HashFcn, VornCore::SelectFirst<Entry>,
                                IdProc::EqualKey, VornCore::PoolAllocator<Entry>>;
    Map map;
    map.insertUnique(Entry(IdProc::max, IdProc(1, 1)));
    // 4294967294 % 193 = 106, so a key with hash 106 shares its bucket and,
    // inserted later, comes first.
    map.insertUnique(Entry(IdProc(100, 6), IdProc(2, 2)));
    // -100 equals the key 100 already present and has the same hash, so nothing is inserted and
    // the size stays 2.
    map.insertUnique(Entry(IdProc(-100, 6), IdProc(3, 3)));
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(4294967294u % 193u, 106u);
    auto it = map.begin();
    EXPECT_TRUE(it->first == IdProc(100, 6));
    ++it;
    EXPECT_TRUE(it->first == IdProc::max);
    EXPECT_TRUE(++it == map.end());
}

} // namespace
