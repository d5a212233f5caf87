/*
 * Tests a signed 32-bit id whose magnitude is the index and whose sign is an orientation.
 * Equality, ordering and hash use the magnitude; identical and the Identical functors use the raw
 * value. The magnitudes 0 and 0x7fffffff and above are not valid ids.
 */
#include "core/Id.h"

#include "support/StreamText.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>

using VornCore::Id;

namespace {

std::string text(const Id& id) { return VornTest::streamText(id); }

TEST(Id, DefaultIsMaxAndInvalid) {
    Id id;
    EXPECT_TRUE(id.identical(Id::max));
    EXPECT_FALSE(id.isValid());
    EXPECT_EQ(text(id), "(invalid)");
    EXPECT_EQ(Id::min.getRaw(), 0);
    EXPECT_EQ(Id::firstValid.getRaw(), 1);
    EXPECT_EQ(Id::max.getRaw(), 0x7fffffff);
}

TEST(Id, SignedConstruction) {
    Id negative(5u, false), positive(5u, true);
    EXPECT_EQ(negative.getRaw(), -5);
    EXPECT_EQ(negative.getValue(), 5u);
    EXPECT_FALSE(negative.getSign());
    EXPECT_TRUE(negative == positive);
    EXPECT_FALSE(negative.identical(positive));
    EXPECT_FALSE(Id::IdenticalKey()(negative, positive));
    EXPECT_TRUE(Id::EqualKey()(negative, positive));
    // The hash drops the sign, so ids that EqualKey treats as equal also hash alike.
    EXPECT_EQ(Id::HashFcn()(negative), 5);

    // This magnitude is one more than a positive int32_t can hold, so the raw value becomes
    // INT_MIN. It is still returned in full as an unsigned value.
    Id big(2147483648u, true);
    EXPECT_EQ(big.getRaw(), INT_MIN);
    EXPECT_EQ(big.getValue(), 2147483648u);
    EXPECT_FALSE(big.isValid());
    EXPECT_EQ(Id(0u, false).getRaw(), 0);
    EXPECT_EQ(Id(-7).getRaw(), -7);
}

TEST(Id, Validity) {
    struct Case {
        int32_t raw;
        // Valid magnitudes run from 1 to 0x7ffffffe with either sign, so each limit is tested from
        // both sides.
        bool valid;
    } cases[] = {{1, true},  {-1, true},          {0x7ffffffe, true},   {-0x7ffffffe, true},
                 {0, false}, {0x7fffffff, false}, {-0x7fffffff, false}, {INT_MIN, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(Id(c.raw).isValid(), c.valid) << c.raw;
        EXPECT_EQ(!Id(c.raw), !c.valid) << c.raw;
    }
}

TEST(Id, ComparisonUsesMagnitude) {
    EXPECT_TRUE(Id(-3) < Id(5));
    EXPECT_FALSE(Id(-5) < Id(3));
    EXPECT_TRUE(Id(-3) <= Id(3));
    EXPECT_TRUE(Id(-3) >= Id(3));
    EXPECT_FALSE(Id(-3) != Id(3));
    // The magnitude of INT_MIN is 2147483648, one above Id::max.
    EXPECT_TRUE(Id(INT_MIN) > Id::max);
    // This functor orders by the signed raw value, -5 < -1 < 0 < 3, so 5 and -5 stay separate keys
    // in a sorted container.
    Id::IdenticalStrictWeakOrdering less;
    EXPECT_TRUE(less(Id(-5), Id(-1)));
    EXPECT_TRUE(less(Id(-1), Id(0)));
    EXPECT_TRUE(less(Id(0), Id(3)));
}

TEST(Id, SignAndValueSetters) {
    Id a(-2);
    // setValue replaces the magnitude and keeps the sign, so -2 becomes -7. Zero counts as
    // positive, so 0 becomes 7.
    a.setValue(7);
    EXPECT_EQ(a.getRaw(), -7);
    Id zero(0);
    zero.setValue(7);
    EXPECT_EQ(zero.getRaw(), 7);
    Id z(0);
    // Zero cannot carry a negative sign, so the request has no effect.
    z.setSign(false);
    EXPECT_EQ(z.getRaw(), 0);
    EXPECT_TRUE(z.getSign());
    Id m(INT_MIN);
    // Negating INT_MIN does not fit in 32 bits; the value has to stay as it is.
    m.invertSign();
    EXPECT_EQ(m.getRaw(), INT_MIN);
    Id b(4);
    b.setSign(false);
    EXPECT_EQ(b.getRaw(), -4);
    // setSign sets the sign and does not flip it, so a second identical call changes nothing.
    b.setSign(false);
    EXPECT_EQ(b.getRaw(), -4);
    EXPECT_EQ(b.set(9, true).getRaw(), 9);
    Id c(1), d(-2);
    c.swap(d);
    EXPECT_EQ(c.getRaw(), -2);
    EXPECT_EQ(d.getRaw(), 1);
}

TEST(Id, GetUniqueAndValidAndIdentical) {
    // Returns the id whose magnitude has no partner among the arguments. Signs are ignored in
    // pairing and lost in the result: of 3, -8, 3 the answer is 8.
    EXPECT_EQ(Id::getUnique(Id(-4), Id(9), Id(4)).getRaw(), 9);
    EXPECT_EQ(Id::getUnique(Id(3), Id(-8), Id(3)).getRaw(), 8);
    EXPECT_EQ(Id::getUnique(Id(1), Id(2), Id(-1), Id(-6), Id(2)).getRaw(), 6);
    // Identical values are not enough here, because both must also be valid.
    EXPECT_FALSE(Id::max.validAndIdentical(Id::max));
    EXPECT_FALSE(Id(3).validAndIdentical(Id(-3)));
    EXPECT_TRUE(Id(-3).validAndIdentical(Id(-3)));
}

TEST(Id, TextForm) {
    EXPECT_EQ(text(Id(-12)), "-12");
    EXPECT_EQ(text(Id(0)), "(invalid)");
    std::ostringstream hex;
    hex << std::hex << Id(255);
    EXPECT_EQ(hex.str(), "ff");

    struct Case {
        const char* input;
        int32_t raw;
        bool failed;
    } cases[] = {{"   42", 42, false},
                 {"-7", -7, false},
                 {"0", 0, false},
                 {"(invalid)", 0x7fffffff, true},
                 {"", 0x7fffffff, true}};
    for (const Case& c : cases) {
        std::istringstream is(c.input);
        // Starts at 3, so each case shows that the id was overwritten. A failed read leaves
        // Id::max, whereas "0" succeeds and gives 0 although that id is invalid.
        Id id(3);
        is >> id;
        EXPECT_EQ(id.getRaw(), c.raw) << c.input;
        EXPECT_EQ(is.fail(), c.failed) << c.input;
    }
    std::istringstream two("42");
    Id id;
    two >> id;
    EXPECT_EQ(id.getRaw(), 42);
    EXPECT_TRUE(two.eof());
}

} // namespace
