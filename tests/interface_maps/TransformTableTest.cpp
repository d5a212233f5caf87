/*
 * Exercises a table that numbers transforms with signed integers: n stands for record n's matrix,
 * -n for its inverse and 0 for the identity. Fixed cases pin down adding, searching, clearing, the
 * limit of 128 records, and composites, which are noted as pairs of numbers so that a repeated
 * request gets the same answer. Random cases, with fixed seeds, fill tables to that limit and
 * compare them with a separately written rule for translations, or with the matrix product once
 * turns are mixed in. Numbers are handed out in sequence, so expected values depend on the order
 * of calls within a test.
 */
#include "interface_maps/TransformTable.h"

#include "TransformTestHelpers.h"
#include "support/RunLength.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace {

using MapTest::matrixOf;
using MapTest::messageOf;
using MapTest::translation;
using VornCore::TransformTable;
using Record = TransformTable::Record;

// Compared with the thrown text in full, so a change of wording in the table must be repeated
// here.
const char* const kNotFound = "InterfaceMaps: Transformation with the index is not found";
const char* const kIdentity = "Request made for the identity transformation";
const char* const kTooMany = "InterfaceMaps: Too many transforms";

// The composite rule as first written: complete flattening, the pairwise
// cancel, reduced answers taken without looking at their matrices. Where the
// factors commute (translations) the table must give exactly its answers.
struct FirstRule {
    // The identity takes slot 0, so the first added record is 1 and a sign can always tell a
    // matrix from its inverse.
    std::vector<Record> records{Record(TransformationMatrix::identity())};
    std::map<std::pair<int32_t, int32_t>, int32_t> index;
    // The reverse of index: a signed composite number leads back to the two factors it was made
    // of, which is what flattening follows.
    std::map<int32_t, std::pair<int32_t, int32_t>> pairs;

    const TransformationMatrix& at(int32_t i) const {
        return i > 0 ? records[i].matrix : records[-i].inverse;
    }

    // Answers from the cheapest source first: opposite numbers, a pair already noted, a reduced
    // factor list, and last a new record.
    int32_t composite(int32_t a, int32_t b) {
        if (a + b == 0) return 0;
        if (index.count({a, b})) return index[{a, b}];
        std::vector<int32_t> f;
        for (int32_t x : {a, b}) {
            // A queue that grows while it is walked, hence the loop by position: push_back may
            // move the elements. Composites open level by level, so with 4 = (1, 2) and 5 = (4,
            // 3), opening 5 yields 3, 1, 2 and not 1, 2, 3.
            std::vector<int32_t> work{x};
            for (std::size_t i = 0; i < work.size(); ++i) {
                auto p = pairs.find(work[i]);
                if (p == pairs.end()) {
                    f.push_back(work[i]);
                } else {
                    work.push_back(p->second.first);
                    work.push_back(p->second.second);
                }
            }
        }
        // A cancelled position becomes 0 and can then match nothing but another 0, so a factor
        // cancels at most once: 1, 2, -1, -1 becomes 0, 2, 0, -1.
        for (std::size_t i = 0; i < f.size(); ++i)
            for (std::size_t j = i + 1; j < f.size(); ++j)
                if (f[i] + f[j] == 0) f[i] = f[j] = 0;
        std::vector<int32_t> kept;
        for (int32_t x : f)
            if (x != 0) kept.push_back(x);
        if (kept.size() == 1) return kept[0];
        if (kept.size() == 2) {
            if (kept[0] + kept[1] == 0) return 0;
            if (index.count({kept[0], kept[1]})) return index[{kept[0], kept[1]}];
            // The new record is noted under the reduced pair. With no factor left, or three and
            // more, a and b stay the caller's pair.
            a = kept[0];
            b = kept[1];
        }
        const int32_t n = static_cast<int32_t>(records.size());
        // The product is complete before the vector grows, so the references returned by at() are
        // no longer needed if the records move.
        records.emplace_back(at(a) * at(b));
        index[{a, b}] = n;
        // The inverse of a product is the product of the inverses in reverse order, so (1, 2) = 3
        // also gives (-2, -1) = -3.
        index[{-b, -a}] = -n;
        pairs[n] = {a, b};
        pairs[-n] = {-b, -a};
        return n;
    }
};

TEST(TransformTableTest, NewTableHoldsOnlyTheIdentity) {
    TransformTable table;
    EXPECT_EQ(table.size(), 1u);
    EXPECT_TRUE(table.records()[0].matrix.isEqual(TransformationMatrix::identity(), 0));
    EXPECT_TRUE(table.records()[0].inverse.isEqual(TransformationMatrix::identity(), 0));
    // Record 0 exists, yet asking for it has a message of its own, distinct from that of a missing
    // index.
    EXPECT_EQ(messageOf([&] { table.at(0); }), kIdentity);
    // INT32_MIN has no positive counterpart in int32_t, so it covers a negative index whose sign
    // cannot simply be flipped.
    for (int32_t index : {1, -1, 127, INT32_MIN, INT32_MAX})
        EXPECT_EQ(messageOf([&] { table.at(index); }), kNotFound) << index;
}

TEST(TransformTableTest, AtGivesTheMatrixOrItsInverseBySign) {
    TransformTable table;
    EXPECT_EQ(table.add(Record(translation(1, 2, 3))), 1);
    EXPECT_EQ(table.at(1)(1, 3), 2);
    EXPECT_EQ(table.at(-1)(1, 3), -2);
    EXPECT_EQ(messageOf([&] { table.at(2); }), kNotFound);
    EXPECT_EQ(messageOf([&] { table.at(-2); }), kNotFound);
}

TEST(TransformTableTest, AddRefusesThe129thRecordAndKeepsTheTable) {
    TransformTable table;
    // The identity counts towards the 128 records, which leaves room for numbers 1 to 127.
    for (int32_t i = 1; i < 128; ++i)
        ASSERT_EQ(table.add(Record(translation(i, 0, 0))), i);
    EXPECT_EQ(table.size(), 128u);
    EXPECT_EQ(messageOf([&] { table.add(Record(translation(500, 0, 0))); }), kTooMany);
    EXPECT_EQ(table.size(), 128u);
    EXPECT_EQ(table.at(127)(0, 3), 127);
}

TEST(TransformTableTest, ClearDropsTheIdentityAndAddRestoresItFirst) {
    TransformTable table;
    table.add(Record(translation(1, 0, 0)));
    table.composite(1, 1);
    table.clear();
    // Clearing leaves no record at all, unlike a new table, so even the identity is not found
    // until the next add.
    EXPECT_EQ(table.size(), 0u);
    EXPECT_TRUE(table.compositeIndex().empty());
    EXPECT_TRUE(table.compositePairs().empty());
    EXPECT_EQ(messageOf([&] { table.at(1); }), kNotFound);
    int32_t index = 5;
    EXPECT_FALSE(table.find(Record(TransformationMatrix::identity()), &index));
    EXPECT_EQ(table.add(Record(translation(0, 1, 0))), 1);
    // One add makes two records: the identity returns to slot 0 first, which is why the added one
    // is again 1.
    EXPECT_EQ(table.size(), 2u);
    EXPECT_TRUE(table.records()[0].matrix.isEqual(TransformationMatrix::identity(), 0));
}

TEST(TransformTableTest, FindTriesMatrixThenInverseOfEachRecordInTurn) {
    TransformTable table;
    const TransformationMatrix t = translation(1, 2, 3);
    table.add(Record(t));
    table.add(Record(t.inverse()));
    struct Case {
        TransformationMatrix matrix;
        bool found;
        int32_t index;
    };
    TransformationMatrix nearT = t, farT = t;
    // The two shifts bracket the matching tolerance: an entry off by 0.99e-8 still matches, one
    // off by 2e-8 does not.
    nearT(0, 3) += 1e-8 * 0.99;
    farT(0, 3) += 2e-8;
    const Case cases[] = {
        {TransformationMatrix::identity(), true, 0},
        {t, true, 1},
        // Record 1's inverse matches before record 2's matrix is looked at.
        {t.inverse(), true, -1},
        {nearT, true, 1},
        {farT, false, 0},
        {translation(3, 2, 1), false, 0},
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, so a hit that failed to write the index would show.
        int32_t index = 99;
        EXPECT_EQ(table.find(Record(c.matrix), &index), c.found);
        if (c.found) {
            EXPECT_EQ(index, c.index);
        }
    }
}

TEST(TransformTableTest, CompositeOfInversesIsTheIdentityWithoutARecord) {
    TransformTable table;
    table.add(Record(translation(1, 0, 0)));
    EXPECT_EQ(table.composite(1, -1), 0);
    EXPECT_EQ(table.composite(-1, 1), 0);
    // Not even an index the table lacks is looked at.
    EXPECT_EQ(table.composite(50, -50), 0);
    EXPECT_EQ(table.size(), 2u);
    int32_t index = 7;
    EXPECT_TRUE(table.findComposite(3, -3, &index));
    EXPECT_EQ(index, 0);
    // A pair not yet noted is reported as absent; this query does not give it a number.
    EXPECT_FALSE(table.findComposite(1, 1, &index));
}

TEST(TransformTableTest, CompositeIsNotedBothWaysAndReducesCancellingFactors) {
    TransformTable table;
    table.add(Record(translation(1, 0, 0)));
    table.add(Record(translation(0, 1, 0)));
    const int32_t n = table.composite(1, 2);
    EXPECT_EQ(n, 3);
    EXPECT_TRUE(table.at(n).isEqual(table.at(1) * table.at(2), 0));
    EXPECT_EQ(table.composite(1, 2), n);
    EXPECT_EQ(table.composite(-2, -1), -n);
    EXPECT_EQ(table.compositePairs().at(n), std::make_pair(1, 2));
    EXPECT_EQ(table.compositePairs().at(-n), std::make_pair(-2, -1));
    // The factors 1, 2, -2 cancel to 1.
    EXPECT_EQ(table.composite(n, -2), 1);
    // (2, 1) is a record of its own: composites do not look for equal matrices.
    const int32_t m = table.composite(2, 1);
    // Both products shift by (1, 1, 0), but composites are told apart by their factors, so the
    // second order gets number 4.
    EXPECT_EQ(m, 4);
    EXPECT_TRUE(table.at(m).isEqual(table.at(n), 0));
    EXPECT_EQ(table.size(), 5u);
    // 1, 2, -1, -2 cancel completely; the caller's pair still gets a record.
    const int32_t none = table.composite(n, -m);
    // The matrix equals the identity, yet the answer is the new number 5 and not 0: 0 is given for
    // directly opposite arguments.
    EXPECT_EQ(none, 5);
    EXPECT_EQ(table.compositePairs().at(none), std::make_pair(n, -m));
    EXPECT_TRUE(table.at(none).isEqual(TransformationMatrix::identity(), 0));
}

TEST(TransformTableTest, ReducedPairIsRecordedInsteadOfTheCallersPair) {
    TransformTable table;
    for (int i = 1; i <= 3; ++i)
        table.add(Record(translation(i == 1, i == 2, i == 3)));
    const int32_t c12 = table.composite(1, 2);
    const int32_t c123 = table.composite(c12, 3);
    EXPECT_EQ(table.compositePairs().at(c123), std::make_pair(c12, 3));
    // Nested composites open level by level: (c12, 3) gives 3 before 1 and
    // 2, so 3, 1, 2, -2 leave (3, 1), which is what gets noted.
    const int32_t c31 = table.composite(c123, -2);
    EXPECT_EQ(table.compositePairs().at(c31), std::make_pair(3, 1));
    // The caller's pair is not noted, so the repeated request below reduces to (3, 1) once more
    // and finds the record there. The table ends with the identity, three plain records and three
    // composites.
    EXPECT_EQ(table.compositeIndex().count({c123, -2}), 0u);
    EXPECT_EQ(table.composite(c123, -2), c31);
    EXPECT_EQ(table.composite(3, 1), c31);
    EXPECT_EQ(table.size(), 7u);
}

TEST(TransformTableTest, TranslationCompositesAreThoseOfTheCompleteFlattening) {
    std::mt19937 rng(11);
    const std::size_t runs = VornTest::runLength(40, 4);
    for (std::size_t run = 0; run < runs; ++run) {
        TransformTable table;
        FirstRule rule;
        const int plain = 2 + int(rng() % 4);
        for (int i = 1; i <= plain; ++i) {
            // The shift along z is i, so no two plain records are equal and none is the identity.
            // Whole-number shifts add exactly, which allows the comparison with tolerance 0
            // further down.
            const Record r(translation(int(rng() % 7) - 3, int(rng() % 7) - 3, i));
            table.add(r);
            rule.records.push_back(r);
        }
        // A round adds at most one record, so the table stops at exactly 128 without running into
        // the limit.
        while (table.size() < 128) {
            const int32_t count = int32_t(table.size());
            // Draws from 1 to count - 1, leaving out the identity; the signs are drawn separately.
            int32_t a = 1 + int32_t(rng() % (count - 1)), b = 1 + int32_t(rng() % (count - 1));
            if (rng() % 2) a = -a;
            if (rng() % 2) b = -b;
            const int32_t expected = rule.composite(a, b);
            ASSERT_EQ(table.composite(a, b), expected) << run << ": " << a << " " << b;
            ASSERT_EQ(table.size(), rule.records.size());
            ASSERT_EQ(table.compositeIndex(), rule.index);
            ASSERT_EQ(table.compositePairs(), rule.pairs);
            // Opposite arguments give 0, an index that at() refuses.
            if (expected != 0) {
                ASSERT_TRUE(table.at(expected).isEqual(rule.at(expected), 0));
            }
        }
    }
}

TEST(TransformTableTest, ReducedAnswerMustCarryTheProductWhenFactorsDoNotCommute) {
    TransformTable table;
    const int32_t r = table.add(Record(MapTest::quarterTurnZ()));
    const int32_t t = table.add(Record(translation(1, 0, 0)));
    const int32_t s = table.add(Record(translation(0, 0, 1)));
    const int32_t rt = table.composite(r, t);
    // R T R^-1 shifts along y; the cancel alone would answer T.
    const int32_t conjugate = table.composite(rt, -r);
    EXPECT_NE(conjugate, t);
    EXPECT_TRUE(table.at(conjugate).isEqual(translation(0, 1, 0), 1e-12));
    EXPECT_EQ(table.compositePairs().at(conjugate), std::make_pair(rt, -r));
    // A reduced pair (T, S) is not R T R^-1 S either, noted or not.
    const int32_t ms = table.composite(-r, s);
    // The factors 1, 2, -1, 3 would reduce to (2, 3), a shift by (1, 0, 1), but the product shifts
    // by (0, 1, 1).
    const int32_t mixed = table.composite(rt, ms);
    EXPECT_TRUE(table.at(mixed).isEqual(translation(0, 1, 1), 1e-12));
    EXPECT_EQ(table.compositePairs().at(mixed), std::make_pair(rt, ms));
    const int32_t ts = table.composite(t, s);
    // Here the factors -1, 3, 1, 2 reduce to (3, 2). That is another pair than (2, 3), so the
    // number differs from ts although both shift by (1, 0, 1).
    const int32_t other = table.composite(ms, rt);
    EXPECT_NE(other, ts);
    EXPECT_TRUE(table.at(other).isEqual(table.at(ms) * table.at(rt), 1e-12));
}

TEST(TransformTableTest, EveryCompositeCarriesItsProduct) {
    std::mt19937 rng(5);
    const std::size_t runs = VornTest::runLength(30, 3);
    for (std::size_t run = 0; run < runs; ++run) {
        TransformTable table;
        table.add(Record(MapTest::quarterTurnZ()));
        table.add(Record(MapTest::rigid(1, 0, 0, M_PI / 2, 0, 0, 0)));
        table.add(Record(translation(1, 0, 0)));
        table.add(Record(translation(0, 2, 0)));
        while (table.size() < 128) {
            const int32_t count = int32_t(table.size());
            int32_t a = 1 + int32_t(rng() % (count - 1)), b = 1 + int32_t(rng() % (count - 1));
            if (rng() % 2) a = -a;
            if (rng() % 2) b = -b;
            // matrixOf stands in for at() because a composite may be 0. The tolerance leaves room
            // for rounding that builds up as composites are made from earlier composites.
            const TransformationMatrix expected = matrixOf(table, a) * matrixOf(table, b);
            const int32_t c = table.composite(a, b);
            ASSERT_TRUE(matrixOf(table, c).isEqual(expected, 1e-8)) << a << " " << b;
        }
    }
}

TEST(TransformTableTest, FactorsBeyondTheCapKeepTheCallersPair) {
    TransformTable table;
    table.add(Record(translation(1, 0, 0)));
    table.add(Record(translation(0, 1, 0)));
    // d[k] holds 2^(k-1) factors 1; y[j] holds 2^(j+1) - 1 factors -1.
    std::vector<int32_t> d{0, 1};
    // Entry 0 is a filler so that d[k] lines up with k. Factors of one sign never cancel, so each
    // step here and in the next loop adds a record under the pair it was given.
    for (int k = 2; k <= 16; ++k)
        d.push_back(table.composite(d[k - 1], d[k - 1]));
    std::vector<int32_t> y{-1};
    for (int j = 1; j <= 14; ++j)
        y.push_back(table.composite(-d[j + 1], y[j - 1]));
    // 32768 ones and 32767 minus ones and a 2: 65536 factors reduce to (1, 2).
    const int32_t within = table.composite(y[14], 2);
    // The ones come first and the 2 precedes the minus ones; a single 1 outlives the cancelling,
    // which leaves 1 before 2.
    const int32_t reduced = table.composite(d[16], within);
    EXPECT_EQ(table.compositePairs().at(reduced), std::make_pair(1, 2));
    EXPECT_TRUE(table.at(reduced).isEqual(translation(1, 1, 0), 0));
    // 32768 ones, 32768 minus ones and a 2: one factor too many to reduce.
    const int32_t beyond = table.composite(-d[16], 2);
    // With 65537 factors the list is not reduced to the lone 2, so a new record is made although
    // its matrix equals that of record 2.
    const int32_t kept = table.composite(d[16], beyond);
    EXPECT_EQ(table.compositePairs().at(kept), std::make_pair(d[16], beyond));
    EXPECT_TRUE(table.at(kept).isEqual(translation(0, 1, 0), 0));
}

TEST(TransformTableTest, DeepCompositeTableStaysCheap) {
    // Record k is the composite of k - 1 with itself: 2^(k-1) factors.
    TransformTable table;
    // Doubling 126 times brings the shift to 2^126 * 1e-30, about 8.5e7. Opening record 127
    // completely would take 2^126 steps, so this test can finish only if flattening stops early.
    table.add(Record(translation(1e-30, 0, 0)));
    int32_t last = 1;
    while (table.size() < 128)
        last = table.composite(last, last);
    EXPECT_EQ(last, 127);
    EXPECT_EQ(table.compositePairs().at(127), std::make_pair(126, 126));
    // A noted pair is still answered when the table is full, here through its mirrored entry.
    EXPECT_EQ(table.composite(-126, -126), -127);
    // Full: a new composite fails and leaves the table as it was.
    const auto index = table.compositeIndex();
    EXPECT_EQ(messageOf([&] { table.composite(127, 126); }), kTooMany);
    EXPECT_EQ(table.size(), 128u);
    EXPECT_EQ(table.compositeIndex(), index);
    // Numbers 2 to 127 are composites, 126 of them, each noted under both signs.
    EXPECT_EQ(table.compositePairs().size(), 2u * 126u);
}

TEST(TransformTableTest, CompositeNeedsItsRecords) {
    TransformTable table;
    table.add(Record(translation(1, 0, 0)));
    EXPECT_EQ(messageOf([&] { table.composite(1, 5); }), kNotFound);
    EXPECT_EQ(messageOf([&] { table.composite(INT32_MIN, 1); }), kNotFound);
    // The failed requests must leave neither a record nor a noted pair behind.
    EXPECT_EQ(table.size(), 2u);
    EXPECT_TRUE(table.compositeIndex().empty());
}

// The pairwise walk: each position against every later one.
std::vector<int32_t> pairwiseCancel(std::vector<int32_t> f) {
    // Adding as uint32_t wraps instead of overflowing, so two INT32_MIN cancel each other: 2^31 +
    // 2^31 is 0 modulo 2^32.
    for (std::size_t i = 0; i < f.size(); ++i)
        for (std::size_t j = i + 1; j < f.size(); ++j)
            if (uint32_t(f[i]) + uint32_t(f[j]) == 0u) f[i] = f[j] = 0;
    return f;
}

TEST(TransformTableTest, LinearCancelGivesThePairwiseResult) {
    std::mt19937 rng(3);
    const int32_t alphabet[] = {1, -1, 2, -2, 3, -3, 0, INT32_MIN, 127, -127};
    const std::size_t runs = VornTest::runLength(20000, 1000);
    for (std::size_t run = 0; run < runs; ++run) {
        std::vector<int32_t> f(rng() % 14);
        // Uses the first 2 to 10 letters of the alphabet; small choices make repeats and opposites
        // frequent. The list itself may be empty.
        const std::size_t letters = 2 + rng() % 9;
        for (int32_t& x : f)
            x = alphabet[rng() % letters];
        std::vector<int32_t> fast = f;
        // Works in place and leaves 0 where a factor was cancelled, so the comparison covers which
        // positions were paired, not just the factors that remain.
        VornCore::TransformDetail::cancelInverses(fast);
        ASSERT_EQ(fast, pairwiseCancel(f)) << run;
    }
}

} // namespace
