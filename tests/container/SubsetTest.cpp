/*
 * Unit tests that pin the observable behaviour of Subset, a set of ids held in a hash table in
 * mode 1 and in a bit vector in the other mode values tried here. Tests build small sets, change
 * them and compare walk(), the raw ids in iteration order, with literal lists, so that bucket
 * order, lost signs and walks that stop early show directly. Snapshot gathers the state that can
 * be read without touching the cached extremes, while Extremes gathers the count, min and max,
 * whose queries can fill those caches. expectUnchangedOnFailure() combines the two to check that a
 * call interrupted by a failed allocation changes nothing. Many expected orders rest on a new
 * table having 193 buckets, with the newest element first in its bucket.
 */
#include "container/Subset.h"
#include "container/SubsetIterator.h"
#include "core/CompressionData.h"
#include "core/Id.h"
#include "topology/ConstTopologyData.h"
#include "topology/TopologyDataPointer.h"

#include "SubsetTestHelpers.h"
#include "support/ChainedTableModel.h"
#include "support/EveryAllocation.h"
#include "support/StreamText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <new>
#include <ostream>
#include <random>
#include <string>
#include <vector>

using VornCore::Id;
using VornCore::Subset;
using VornCore::SubsetIterator;
using VornTest::addAll;
using VornTest::modeValue;
using VornTest::walk;

namespace {

const Subset::Mode SET = Subset::SET;
const Subset::Mode VECTOR = Subset::VECTOR;

// The hash of an Id: its magnitude.
struct MagnitudeHash {
    // Keys up to INT32_MAX stay non-negative after the cast, so the bucket is simply key modulo
    // bucket count, for example 198 % 193 = 5.
    int operator()(uint32_t key) const { return static_cast<int>(key); }
};
using TableModel = VornTest::ChainedTableModel<MagnitudeHash>;

// Turns the model's entries into the same form as walk(), so the two can be compared directly; the
// id is taken from the second half of each entry.
std::vector<int> modelWalk(const TableModel& model) {
    std::vector<int> out;
    for (const VornTest::ModelEntry& e : model.order())
        out.push_back(static_cast<int>(e.second));
    return out;
}

// Everything a caller can observe without filling a cache.
struct Snapshot {
    // Held as a plain integer because the tests also use mode values without a name, such as 7 or
    // -1.
    int32_t mode;
    std::vector<int> walk;
    uint32_t buckets;
    // Kept beside the words because sets of different bit sizes can fill the same number of words:
    // 10 bits and 11 bits both take one.
    uint32_t bits;
    std::vector<uint32_t> words;

    bool operator==(const Snapshot& o) const {
        return mode == o.mode && walk == o.walk && buckets == o.buckets && bits == o.bits &&
               words == o.words;
    }
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails. The words are
// compared but not printed, so two snapshots that print alike yet differ must differ in their
// words.
void PrintTo(const Snapshot& s, std::ostream* os) {
    *os << "mode " << s.mode << ", walk " << testing::PrintToString(s.walk) << ", " << s.buckets
        << " buckets, " << s.bits << " bits";
}

// The values are listed in the order of the struct's members, since Snapshot is an aggregate
// without a constructor; keep both in step.
Snapshot snapshot(const Subset& s) {
    return {s.getMode(), walk(s), s.bucketCount(), s.bits().size(), s.bits().words()};
}

struct Extremes {
    unsigned count;
    int min;
    int max;
    bool operator==(const Extremes& o) const {
        return count == o.count && min == o.min && max == o.max;
    }
};

void PrintTo(const Extremes& e, std::ostream* os) {
    *os << "count " << e.count << ", min " << e.min << ", max " << e.max;
}

// Asking for min or max can trigger a scan that fills the caches, so calling this between two
// steps changes the state from which the second one starts. An empty set gives {0, INT32_MAX, 0}.
Extremes extremes(const Subset& s) {
    return {s.getNumElements(), s.getMinId().getRaw(), s.getMaxId().getRaw()};
}

TEST(Subset, NewSetIsEmptyInEveryMode) {
    // 1 is SET and 2 is VECTOR; 7, 0 and -1 have no name and must still give a usable empty set
    // that reports its value unchanged.
    for (int32_t mode : {1, 2, 7, 0, -1}) {
        SCOPED_TRACE(mode);
        Subset s(modeValue(mode));
        EXPECT_EQ(s.getMode(), mode);
        EXPECT_TRUE(s.empty());
        EXPECT_EQ(s.getNumElements(), 0u);
        // The second round asks again after the first query has run, so an empty scan that cached
        // a wrong answer would show up.
        for (int twice = 0; twice < 2; ++twice) {
            // With no elements the bounds are crossed: min is the largest id and max the smallest.
            EXPECT_TRUE(s.getMinId().identical(Id::max));
            EXPECT_TRUE(s.getMaxId().identical(Id::min));
        }
        EXPECT_EQ(s.bucketCount(), 193u);
        EXPECT_EQ(s.bits().size(), 0u);
        EXPECT_EQ(VornTest::streamText(s), "");
        SubsetIterator it = s.begin();
        EXPECT_TRUE(it == s.end());
        // On a new set the end position reads as Id::min; an iterator that has walked off the end
        // of the bits reads as Id::max instead, as WalkOrderFollowsTheBuckets checks.
        EXPECT_TRUE((*it).identical(Id::min));
    }
}

TEST(Subset, ElementsAreTakenByMagnitude) {
    Subset hashed;
    EXPECT_TRUE(hashed.add(Id(-5)));
    EXPECT_FALSE(hashed.add(Id(5)));
    EXPECT_EQ(hashed.getNumElements(), 1u);
    EXPECT_TRUE(hashed.contains(Id(5)));
    EXPECT_TRUE(hashed.contains(Id(-5)));
    // The sign first added is kept.
    EXPECT_EQ(walk(hashed), std::vector<int>{-5});
    EXPECT_EQ(VornTest::streamText(hashed), "-5");

    Subset bits(VECTOR);
    EXPECT_TRUE(bits.add(Id(-7)));
    EXPECT_FALSE(bits.add(Id(7)));
    // A bit position records just the magnitude, so -7 comes back from the walk as 7.
    EXPECT_EQ(walk(bits), std::vector<int>{7});
    // Magnitude 7 needs bits 0 to 7, hence a size of 8.
    EXPECT_EQ(bits.bits().size(), 8u);
    // The caches hold the element as it was added.
    EXPECT_EQ(bits.getMinId().getRaw(), -7);
    EXPECT_EQ(bits.getMaxId().getRaw(), -7);
    EXPECT_TRUE(bits.remove(Id(-7)));
    EXPECT_TRUE(bits.empty());
}

// Count and extremes after each step.
TEST(Subset, CachesFollowEveryAddAndRemove) {
    // One call and its outcome: add selects add() or remove(), result is the value it returns and
    // after is the state once it is done.
    struct Step {
        bool add;
        int id;
        bool result;
        Extremes after;
    };
    // The first table shows how signs live in the caches: -7 stays the maximum until 7 is removed,
    // and the replacement 5 is then read from the bits. Removing -3 takes out 3, so the minimum
    // moves to 5. Removing the last element brings back the empty values, and the following add of
    // -2 sets both extremes.
    struct Case {
        const char* name;
        Subset::Mode mode;
        std::vector<Step> steps;
    } cases[] = {
        {"vector removals repair the extremes from the bits",
         VECTOR,
         {{true, 3, true, {1, 3, 3}},
          {true, -7, true, {2, 3, -7}},
          {true, 5, true, {3, 3, -7}},
          {false, 5, true, {2, 3, -7}},
          {true, 5, true, {3, 3, -7}},
          {false, -3, true, {2, 5, -7}},
          {false, 7, true, {1, 5, 5}},
          {false, 9, false, {1, 5, 5}},
          {false, 5, true, {0, INT32_MAX, 0}},
          {true, -2, true, {1, -2, -2}}}},
        {"vector adds widen the extremes",
         VECTOR,
         {{true, 10, true, {1, 10, 10}},
          {true, -4, true, {2, -4, 10}},
          {true, 12, true, {3, -4, 12}},
          {true, 4, false, {3, -4, 12}},
          {false, 12, true, {2, -4, 10}}}},
        {"set removals leave the extremes to a scan",
         SET,
         {{true, 3, true, {1, 3, 3}},
          {true, 5, true, {2, 3, 5}},
          {true, -7, true, {3, 3, -7}},
          {false, 3, true, {2, 5, -7}},
          {true, 1, true, {3, 1, -7}},
          {false, -7, true, {2, 1, 5}},
          {false, 1, true, {1, 5, 5}},
          {false, 5, true, {0, INT32_MAX, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Subset s(c.mode);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.id);
            EXPECT_EQ(step.add ? s.add(Id(step.id)) : s.remove(Id(step.id)), step.result);
            // This query also leaves both extremes filled for the next step, so these tables never
            // test adds made while they are unset; SetExtremesAreRescannedAfterARemoval covers
            // that.
            EXPECT_EQ(extremes(s), step.after);
        }
    }
}

// A SET add never fills an unset extreme, and both become unset on a
// removal: the next query scans and finds the element as it is stored.
TEST(Subset, SetExtremesAreRescannedAfterARemoval) {
    Subset s;
    addAll(s, {3, -5, 7});
    s.remove(Id(3));
    // Nothing asks for an extreme between the removal and these adds. If an add filled an unset
    // extreme, 9 would become the minimum and hide the smaller elements already in the set.
    s.add(Id(9));
    s.add(Id(-1));
    EXPECT_EQ(s.getMinId().getRaw(), -1);
    EXPECT_EQ(s.getMaxId().getRaw(), 9);
    // Takes out the stored -1, since magnitudes are compared. The scan that follows must return -5
    // with its sign, as the hash table keeps it.
    s.remove(Id(1));
    EXPECT_EQ(s.getMinId().getRaw(), -5);
}

TEST(Subset, ModeNames) {
    // Value 1 alone maps to "Set" here; 0, negative and large values fall to "Vector", matching
    // how the set stores its elements in those modes.
    const std::pair<int32_t, std::string> cases[] = {
        {1, "Set"}, {2, "Vector"}, {7, "Vector"}, {0, "Vector"}, {-1, "Vector"}};
    for (const auto& c : cases)
        EXPECT_EQ(Subset::modeToChar(modeValue(c.first)), c.second) << c.first;
}

TEST(Subset, SetModeConvertsBetweenHashAndBits) {
    Subset s;
    addAll(s, {70, 3});
    s.setMode(VECTOR);
    EXPECT_EQ(s.getMode(), VECTOR);
    EXPECT_EQ(s.bits().size(), 71u);
    // Id n is bit n % 32 of word n / 32: 3 is bit 3 of word 0, and 70 = 2 * 32 + 6 is bit 6 of
    // word 2. The 71 bits take three words, the middle one empty.
    EXPECT_EQ(s.bits().words(), (std::vector<uint32_t>{1u << 3, 0u, 1u << 6}));
    EXPECT_EQ(walk(s), (std::vector<int>{3, 70}));
    EXPECT_EQ(extremes(s), (Extremes{2, 3, 70}));
    // The hash table keeps its bucket count while the elements live in the bits, ready for the way
    // back.
    EXPECT_EQ(s.bucketCount(), 193u);

    s.setMode(SET);
    EXPECT_EQ(s.getMode(), SET);
    EXPECT_EQ(s.bits().size(), 0u);
    EXPECT_TRUE(s.bits().words().empty());
    EXPECT_EQ(walk(s), (std::vector<int>{3, 70}));

    // Setting the mode the set already has must change nothing, walk order and bucket count
    // included.
    const Snapshot before = snapshot(s);
    s.setMode(SET);
    EXPECT_EQ(snapshot(s), before);

    Subset none;
    none.setMode(VECTOR);
    EXPECT_EQ(none.bits().size(), 0u);
    EXPECT_TRUE(none.empty());
}

// To SET every element comes back positive, but the caches stay as they
// were, signs included.
TEST(Subset, SignsDoNotSurviveBits) {
    Subset s;
    addAll(s, {-3, 70, -9});
    s.setMode(VECTOR);
    EXPECT_EQ(walk(s), (std::vector<int>{3, 9, 70}));
    // The walk already yields 3, but the cached minimum is still the -3 that was added.
    EXPECT_EQ(s.getMinId().getRaw(), -3);
    s.setMode(SET);
    EXPECT_EQ(walk(s), (std::vector<int>{3, 9, 70}));
    EXPECT_EQ(s.getMinId().getRaw(), -3);
    // Removing an element in SET mode unsets the extremes, so the next query scans the table. It
    // finds a positive 9, because the sign of -9 was lost in the bits.
    EXPECT_TRUE(s.remove(Id(3)));
    EXPECT_EQ(s.getMinId().getRaw(), 9);
}

// Between two values other than 1 only the value changes: the bits stay.
TEST(Subset, SetModeBetweenTwoVectorValuesKeepsTheElements) {
    // Each pair is the starting mode and the one switched to; neither side is 1, so no conversion
    // to or from the hash table takes place.
    const std::pair<int32_t, int32_t> cases[] = {{2, 3}, {7, 2}, {2, -4}, {0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        Subset s(modeValue(c.first));
        addAll(s, {9, 4, 40});
        // Taken before the switch so that the raw words can be compared, not just the elements
        // they stand for.
        const std::vector<uint32_t> words = s.bits().words();
        s.setMode(modeValue(c.second));
        EXPECT_EQ(s.getMode(), c.second);
        EXPECT_EQ(walk(s), (std::vector<int>{4, 9, 40}));
        EXPECT_EQ(s.bits().words(), words);
        EXPECT_EQ(s.bits().size(), 41u);
        EXPECT_EQ(extremes(s), (Extremes{3, 4, 40}));
        s.setMode(SET);
        EXPECT_EQ(walk(s), (std::vector<int>{4, 9, 40}));
    }
}

// A scan of the representation sees every element, even one that ends
// every walk.
TEST(Subset, ConversionKeepsAnElementThatEndsTheWalk) {
    Subset s;
    addAll(s, {5, 0, 2});
    EXPECT_EQ(s.getNumElements(), 3u);
    EXPECT_EQ(s.getMinId().getRaw(), 0);
    s.setMode(VECTOR);
    EXPECT_EQ(s.bits().size(), 6u);
    // Bits 0, 2 and 5 give 1 + 4 + 32 = 0x25.
    EXPECT_EQ(s.bits().words(), std::vector<uint32_t>{0x25u});
    // Bit 0 comes first, so the walk stops before 2 and 5. A conversion that used the iterator
    // would therefore lose all three elements.
    EXPECT_TRUE(walk(s).empty());
    s.setMode(SET);
    EXPECT_EQ(s.getNumElements(), 3u);
    EXPECT_TRUE(s.contains(Id(0)));
    EXPECT_TRUE(s.remove(Id(0)));
    EXPECT_EQ(walk(s), (std::vector<int>{2, 5}));
}

// A walk cannot show 0, so its presence is checked through the count and contains() in both modes.
TEST(Subset, ZeroIsStoredLikeAnyOtherId) {
    for (Subset::Mode mode : {SET, VECTOR}) {
        SCOPED_TRACE(mode);
        Subset s(mode);
        EXPECT_TRUE(s.add(Id(0)));
        EXPECT_EQ(s.getNumElements(), 1u);
        EXPECT_TRUE(s.contains(Id(0)));
        EXPECT_TRUE(walk(s).empty());
        EXPECT_TRUE(s.remove(Id(0)));
        EXPECT_TRUE(s.empty());
    }
}

TEST(Subset, ResizeGrowsOnlyTheBits) {
    Subset s(VECTOR);
    // The argument is an id that must fit, not a size: 9 asks for bits 0 to 9, -100 counts by its
    // magnitude, and the smaller 5 does not shrink anything.
    s.resize(Id(9));
    EXPECT_EQ(s.bits().size(), 10u);
    s.resize(Id(-100));
    EXPECT_EQ(s.bits().size(), 101u);
    s.resize(Id(5));
    EXPECT_EQ(s.bits().size(), 101u);
    EXPECT_TRUE(s.empty());
    // 101 is the first id past the 101 bits. Looking up or removing an id out of range returns
    // false and must not grow the bits.
    EXPECT_FALSE(s.contains(Id(101)));
    EXPECT_FALSE(s.remove(Id(500)));
    EXPECT_EQ(s.bits().size(), 101u);

    Subset h;
    h.resize(Id(100));
    EXPECT_EQ(h.bits().size(), 0u);
}

TEST(Subset, ClearKeepsBucketsAndBitCount) {
    Subset bits(VECTOR);
    addAll(bits, {4, 90});
    bits.clear();
    EXPECT_TRUE(bits.empty());
    // clear() empties the set but leaves room for ids up to 90, whereas clearAll() below drops the
    // bits as well. Neither changes the mode.
    EXPECT_EQ(bits.bits().size(), 91u);
    EXPECT_TRUE(walk(bits).empty());
    EXPECT_TRUE(bits.getMinId().identical(Id::max));
    bits.add(Id(6));
    EXPECT_EQ(extremes(bits), (Extremes{1, 6, 6}));
    bits.clearAll();
    EXPECT_EQ(bits.bits().size(), 0u);
    EXPECT_TRUE(bits.bits().words().empty());
    EXPECT_EQ(bits.getMode(), VECTOR);

    Subset hashed;
    for (int i = 1; i <= 200; ++i)
        hashed.add(Id(i));
    // The 200 elements exceed 193 buckets, so the table has grown once; in SET mode neither
    // clear() nor clearAll() shrinks it again.
    EXPECT_EQ(hashed.bucketCount(), 389u);
    hashed.clear();
    EXPECT_EQ(hashed.bucketCount(), 389u);
    EXPECT_TRUE(hashed.empty());
    hashed.add(Id(2));
    hashed.clearAll();
    EXPECT_EQ(hashed.bucketCount(), 389u);
    EXPECT_EQ(extremes(hashed), (Extremes{0, INT32_MAX, 0}));
}

// Only renumbering a set through a map gives it a new table.
TEST(Subset, BucketCountSurvivesAllButCompressSlave) {
    VornCore::CompressionData map;
    map.initialize(Id(4), Id(4));
    map.setCompressedId(Id(4), Id(1));
    // A change applied to a fresh set of 200 elements in 389 buckets, and the bucket count
    // expected afterwards.
    struct Case {
        const char* name;
        std::function<void(Subset&)> change;
        uint32_t buckets;
    } cases[] = {
        {"clear", [](Subset& s) { s.clear(); }, 389},
        {"clearAll", [](Subset& s) { s.clearAll(); }, 389},
        {"removing itself", [](Subset& s) { s.remove(s); }, 389},
        {"to VECTOR and back",
         [](Subset& s) {
             s.setMode(VECTOR);
             s.setMode(SET);
         },
         389},
        {"compressMaster",
         [](Subset& s) {
             VornCore::CompressionData out;
             s.compressMaster(out);
             s.setMode(SET);
         },
         389},
        {"assignment of a small set",
         [](Subset& s) {
             Subset small;
             small.add(Id(4));
             s = small;
         },
         389},
        {"compressSlave", [&](Subset& s) { s.compressSlave(map); }, 193},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Subset s;
        for (int i = 1; i <= 200; ++i)
            s.add(Id(i));
        // A precondition: if the table had not grown, the cases that expect 389 would say nothing
        // about what the change kept.
        ASSERT_EQ(s.bucketCount(), 389u);
        c.change(s);
        EXPECT_EQ(s.bucketCount(), c.buckets);
    }
}

TEST(Subset, TextForm) {
    Subset vec(VECTOR), neg, chained, none;
    addAll(vec, {3, 1, 2});
    addAll(neg, {-4});
    // 5 and 198 share bucket 5, where the later 198 comes first; -6 lies in bucket 6 and keeps its
    // sign.
    addAll(chained, {5, 198, -6});
    const std::pair<const Subset*, std::string> cases[] = {
        {&vec, "1,2,3"}, {&neg, "-4"}, {&chained, "198,5,-6"}, {&none, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(VornTest::streamText(*c.first), c.second);
}

TEST(Subset, WalkOrderFollowsTheBuckets) {
    Subset chained;
    addAll(chained, {5, 198});
    EXPECT_EQ(walk(chained), (std::vector<int>{198, 5}));
    Subset spread;
    // 200 % 193 = 7, so 3 in bucket 3 comes first although it was added later.
    addAll(spread, {200, 3});
    EXPECT_EQ(walk(spread), (std::vector<int>{3, 200}));
    Subset bits(VECTOR);
    // 31 and 32 are the last bit of one word and the first of the next, so the walk has to cross a
    // word boundary correctly.
    addAll(bits, {70, 3, 31, 32});
    EXPECT_EQ(walk(bits), (std::vector<int>{3, 31, 32, 70}));

    SubsetIterator it = bits.begin();
    for (int i = 0; i < 4; ++i)
        ++it;
    EXPECT_TRUE(it == bits.end());
    EXPECT_TRUE((*it).identical(Id::max));
    EXPECT_EQ(it->getRaw(), INT32_MAX);
}

// 0 and Id::max end a walk where they are reached.
TEST(Subset, AnInvalidElementEndsTheWalk) {
    Subset zeroFirst;
    addAll(zeroFirst, {193, 0, 5}); // bucket 0 holds 0, 193
    EXPECT_TRUE(walk(zeroFirst).empty());
    Subset zeroSecond;
    addAll(zeroSecond, {0, 193, 5}); // bucket 0 holds 193, 0
    EXPECT_EQ(walk(zeroSecond), std::vector<int>{193});

    // The remainder is 53, so the three ids added below fall into neighbouring buckets 52, 53 and
    // 54. The walk returns 52, meets INT32_MAX and never reaches 54.
    const int maxBucket = int(0x7fffffffu % 193u);
    Subset withMax;
    addAll(withMax, {maxBucket - 1, INT32_MAX, maxBucket + 1});
    EXPECT_EQ(walk(withMax), std::vector<int>{maxBucket - 1});
    // The walk is cut short, but the count and the maximum still take in all three elements.
    EXPECT_EQ(withMax.getNumElements(), 3u);
    EXPECT_EQ(withMax.getMaxId().getRaw(), INT32_MAX);

    Subset bitsWithZero(VECTOR);
    addAll(bitsWithZero, {4, 0});
    EXPECT_TRUE(walk(bitsWithZero).empty());
    EXPECT_EQ(bitsWithZero.getNumElements(), 2u);
}

// The 194th element rehashes 193 buckets into 389, reordering the walk.
TEST(Subset, GrowthReordersTheWalk) {
    // The fixed seed makes each run draw the same ids. Ids repeat now and then; a repeat changes
    // neither the model nor the set, so the loop runs until 194 distinct ids are in.
    std::mt19937 rng(7);
    Subset s;
    TableModel model(100, false);
    std::vector<int> before;
    while (model.size() < 194) {
        const uint32_t id = 1 + rng() % 5000;
        model.insertUnique({id, id});
        s.add(Id(int32_t(id)));
        // Records the last order before the growth; a repeated id drawn at this size just records
        // the same walk again.
        if (model.size() == 193) before = walk(s);
        ASSERT_EQ(s.bucketCount(), model.bucketCount());
        ASSERT_EQ(walk(s), modelWalk(model));
    }
    EXPECT_EQ(s.bucketCount(), 389u);
    // The 193 earlier elements, in their new order.
    std::vector<int> earlier;
    for (int v : walk(s))
        if (std::find(before.begin(), before.end(), v) != before.end()) earlier.push_back(v);
    // All 193 must still be there, or the difference in order checked next could come from a lost
    // element.
    ASSERT_EQ(earlier.size(), 193u);
    EXPECT_NE(earlier, before);
}

// A copy's table is sized for the count: 53 buckets for ten elements.
TEST(Subset, CopyStartsFromTheCountsBucketCount) {
    Subset s;
    // In 193 buckets 54 has a bucket of its own and is walked last, which is what the smaller
    // table of the copy changes.
    addAll(s, {1, 54, 2, 3, 4, 5, 6, 7, 8, -9});
    EXPECT_EQ(walk(s), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, -9, 54}));
    const Subset copy(s);
    EXPECT_EQ(copy.bucketCount(), 53u);
    // 1 and 54 share bucket 1 of 53; 54 was inserted last.
    EXPECT_EQ(walk(copy), (std::vector<int>{54, 1, 2, 3, 4, 5, 6, 7, 8, -9}));
    EXPECT_EQ(copy.getMode(), SET);
    EXPECT_EQ(extremes(copy), extremes(s));

    Subset bits(VECTOR);
    addAll(bits, {-3, 40});
    const Subset bitsCopy(bits);
    EXPECT_EQ(walk(bitsCopy), (std::vector<int>{3, 40}));
    EXPECT_EQ(bitsCopy.bits().size(), 41u);
    // The bits hold 3, so the sign can only have come from the cached minimum, copied along with
    // the elements.
    EXPECT_EQ(bitsCopy.getMinId().getRaw(), -3);
}

TEST(Subset, AssignmentKeepsTheTargetsBuckets) {
    Subset source;
    addAll(source, {5, 198, 2});
    Subset target;
    for (int i = 1; i <= 200; ++i)
        target.add(Id(i));
    target = source;
    EXPECT_EQ(target.bucketCount(), 389u);
    // The source itself walks 2, 198, 5, because 5 and 198 share a bucket of 193. In the target's
    // 389 buckets they lie apart and come out ascending.
    EXPECT_EQ(walk(target), (std::vector<int>{2, 5, 198}));
    EXPECT_EQ(extremes(target), (Extremes{3, 2, 198}));

    Subset bits(VECTOR);
    addAll(bits, {-8, 3});
    target = bits;
    EXPECT_EQ(target.getMode(), VECTOR);
    EXPECT_EQ(walk(target), (std::vector<int>{3, 8}));
    EXPECT_EQ(target.getMaxId().getRaw(), -8);
    // The target is in VECTOR mode now, yet its unused hash table still has the grown size.
    EXPECT_EQ(target.bucketCount(), 389u);

    const Snapshot before = snapshot(target);
    Subset& self = target;
    target = self;
    EXPECT_EQ(snapshot(target), before);
}

TEST(Subset, SwapExchangesContentsAndKeepsBucketCounts) {
    Subset a;
    for (int i = 1; i <= 200; ++i)
        a.add(Id(i));
    // Grown to 389 buckets and then emptied, so that a and the other two sets differ in bucket
    // count and not just in contents.
    a.clear();
    a.add(Id(7));
    Subset b(VECTOR);
    addAll(b, {4, 9});
    Subset c;
    addAll(c, {5, 198});

    a.swap(c);
    EXPECT_EQ(a.bucketCount(), 389u);
    EXPECT_EQ(c.bucketCount(), 193u);
    // Elements move but tables keep their size: 5 and 198 lie apart in a's 389 buckets. Once they
    // reach b, with 193, they share bucket 5 again and 198 comes first.
    EXPECT_EQ(walk(a), (std::vector<int>{5, 198}));
    EXPECT_EQ(walk(c), std::vector<int>{7});
    a.swap(b);
    EXPECT_EQ(a.getMode(), VECTOR);
    EXPECT_EQ(walk(a), (std::vector<int>{4, 9}));
    EXPECT_EQ(b.getMode(), SET);
    EXPECT_EQ(walk(b), (std::vector<int>{198, 5}));
    EXPECT_EQ(extremes(b), (Extremes{2, 5, 198}));

    const Snapshot before = snapshot(a);
    a.swap(a);
    EXPECT_EQ(snapshot(a), before);
}

// Elements go in in the other set's walk order, which a SET target shows.
TEST(Subset, AddingASetFollowsItsWalk) {
    Subset ascending(VECTOR);
    addAll(ascending, {198, 5});
    Subset fromBits;
    fromBits.add(ascending);
    // The bits are walked as 5, 198, so 198 is inserted last and leads its bucket. From the
    // chained set below the walk is 198, 5, which leaves 5 in front.
    EXPECT_EQ(walk(fromBits), (std::vector<int>{198, 5}));

    Subset chained;
    addAll(chained, {5, 198});
    Subset fromChain;
    fromChain.add(chained);
    EXPECT_EQ(walk(fromChain), (std::vector<int>{5, 198}));

    const Snapshot before = snapshot(chained);
    chained.add(chained);
    EXPECT_EQ(snapshot(chained), before);
}

// The set walked is this one only when it is strictly smaller; a walk ends
// at an element 0, so which set is walked shows.
TEST(Subset, RemovingASetWalksTheSmallerOne) {
    // mine holds the elements of the set that is removed from, removed the expected return value
    // and left what a walk then shows.
    struct Case {
        std::vector<int> mine;
        bool removed;
        std::vector<int> left;
    } cases[] = {
        {{2, 3}, true, {}},                        // 2 < 4: this set is walked
        {{2, 3, 9, 11}, false, {2, 3, 9, 11}},     // equal: the other, ending at 0
        {{2, 3, 5, 6, 7}, false, {2, 3, 5, 6, 7}}, // larger: the other
        {{2, 8, 10}, true, {8, 10}},               // 3 < 4
    };
    for (const Case& c : cases) {
        for (Subset::Mode mode : {SET, VECTOR}) {
            SCOPED_TRACE(c.mine.size());
            Subset other(VECTOR);
            // Four elements, with 0 as the first bit, so a walk of this set ends at once and
            // removes nothing. Elements disappear just when the smaller set is walked and looked
            // up in this one.
            addAll(other, {0, 2, 3, 4});
            Subset s(mode);
            for (int v : c.mine)
                s.add(Id(v));
            EXPECT_EQ(s.remove(other), c.removed);
            EXPECT_EQ(walk(s), c.left);
        }
    }
}

// Walking this set while removing from it: each node goes after the walk
// has left it.
TEST(Subset, RemovingAnotherSetFromAChainedSet) {
    Subset s;
    // Bucket 5 holds 391, 198, 5 and bucket 7 holds -200, 7. Both chains lose nodes during the
    // walk, and 7 must survive the removal of the node in front of it.
    addAll(s, {5, 198, 391, 7, -200});
    Subset other;
    for (int i = 1; i <= 400; ++i)
        if (i != 7) other.add(Id(i));
    // The other set has 399 elements against 5 here, so this set is the one walked while it
    // shrinks.
    EXPECT_TRUE(s.remove(other));
    EXPECT_EQ(walk(s), std::vector<int>{7});
    EXPECT_EQ(extremes(s), (Extremes{1, 7, 7}));
    EXPECT_FALSE(s.remove(other));
}

TEST(Subset, RemovingItselfEmptiesIt) {
    for (Subset::Mode mode : {SET, VECTOR}) {
        Subset s(mode);
        // Removing an empty set from itself still returns true, unlike removing an empty list,
        // which returns false.
        EXPECT_TRUE(s.remove(s));
        addAll(s, {3, 40});
        EXPECT_TRUE(s.remove(s));
        EXPECT_TRUE(s.empty());
        EXPECT_EQ(extremes(s), (Extremes{0, INT32_MAX, 0}));
        // As after clear(), the bits keep their size: 40 was the largest id, so 41 remain.
        EXPECT_EQ(s.bits().size(), mode == SET ? 0u : 41u);
    }
}

TEST(Subset, RemovingListsAndRows) {
    // The row mixes a negative id, an absent one and a duplicate. The call returns true because
    // something was removed, even though 99 and the second 4 find nothing.
    const std::vector<Id> row = {Id(4), Id(-2), Id(99), Id(4)};
    struct Case {
        // The row view and row pointer cases take a length and a pointer into row, so row must
        // outlive them. The pointer case starts at the second entry with length 2, covering -2 and
        // 99, so just 2 is removed.
        const char* name;
        std::function<bool(Subset&)> remove;
        bool removed;
        std::vector<int> left;
    } cases[] = {
        {"vector", [&](Subset& s) { return s.remove(row); }, true, {1, 3}},
        {"empty vector",
         [](Subset& s) { return s.remove(std::vector<Id>()); },
         false,
         {1, 2, 3, 4}},
        {"absent ids",
         [](Subset& s) {
             return s.remove(std::vector<Id>{Id(7), Id(8)});
         },
         false,
         {1, 2, 3, 4}},
        {"row view",
         [&](Subset& s) { return s.remove(VornCore::ConstTopologyData(4, row.data())); },
         true,
         {1, 3}},
        {"row pointer",
         [&](Subset& s) { return s.remove(VornCore::TopologyDataPointer(2, row.data() + 1)); },
         true,
         {1, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Subset s(VECTOR);
        addAll(s, {1, 2, 3, 4});
        EXPECT_EQ(c.remove(s), c.removed);
        EXPECT_EQ(walk(s), c.left);
    }
}

TEST(Subset, IntersectKeepsTheCommonElements) {
    for (Subset::Mode mine : {SET, VECTOR}) {
        for (Subset::Mode theirs : {SET, VECTOR}) {
            Subset s(mine), other(theirs);
            // The common magnitudes are 2 and 4. The result keeps this set's positive 2, while a
            // SET on the other side still holds its -2 afterwards.
            addAll(s, {1, 2, -3, 4});
            addAll(other, {-2, 4, 6});
            s.intersect(other);
            EXPECT_EQ(s.getMode(), mine);
            EXPECT_EQ(walk(s), (std::vector<int>{2, 4}));
            EXPECT_EQ(s.getNumElements(), 2u);
            EXPECT_EQ(walk(other),
                      theirs == SET ? (std::vector<int>{-2, 4, 6}) : (std::vector<int>{2, 4, 6}));
            const Snapshot before = snapshot(s);
            // The set is both source and target here, so an implementation that cleared it before
            // reading would lose everything.
            s.intersect(s);
            EXPECT_EQ(snapshot(s), before);
        }
    }
}

// Runs `change` with allocations failing after 0, 1, 2, ... successful ones
// until it succeeds; every failure must leave the sets as they were.
template <class Change>
void expectUnchangedOnFailure(std::initializer_list<Subset*> sets, Change change) {
    std::vector<Snapshot> before;
    std::vector<Extremes> cached;
    for (Subset* s : sets) {
        // The snapshot is taken before extremes() fills the caches, and the change then starts
        // from filled ones. That lets the later comparison tell whether a failed call altered
        // them.
        before.push_back(snapshot(*s));
        cached.push_back(extremes(*s));
    }
    // Each attempt runs on the same sets, not on fresh copies, so a failed call must also leave
    // them fit for the next try.
    VornTest::failAtEveryAllocationInPlace(change, [&](std::size_t allowed) {
        std::size_t i = 0;
        for (Subset* s : sets) {
            // A failed assertion returns from this lambda alone, not from the test; the number
            // printed tells how many allocations had succeeded.
            ASSERT_EQ(snapshot(*s), before[i]) << allowed;
            ASSERT_EQ(extremes(*s), cached[i]) << allowed;
            ++i;
        }
    });
}

TEST(Subset, FailedCallsLeaveTheSetUnchanged) {
    Subset bits(VECTOR);
    addAll(bits, {3, -9});
    // Id 5000 lies far beyond the 10 bits in use, so the add has to enlarge them before it can set
    // the bit.
    expectUnchangedOnFailure({&bits}, [&] { bits.add(Id(5000)); });
    EXPECT_EQ(walk(bits), (std::vector<int>{3, 9, 5000}));

    Subset toSet(VECTOR);
    addAll(toSet, {3, 9, 400, 77});
    expectUnchangedOnFailure({&toSet}, [&] { toSet.setMode(SET); });
    EXPECT_EQ(walk(toSet), (std::vector<int>{3, 9, 400, 77})); // 400 lies in bucket 14

    Subset toBits;
    addAll(toBits, {3, 9, 400, 77});
    expectUnchangedOnFailure({&toBits}, [&] { toBits.setMode(VECTOR); });
    EXPECT_EQ(toBits.getMode(), VECTOR);

    Subset source;
    for (int i = 1; i <= 300; ++i)
        source.add(Id(i * 7));
    Subset target;
    addAll(target, {5, 198});
    // The 300 elements do not fit the target's 193 buckets, so the assignment must also grow its
    // table, which adds points at which it can fail.
    expectUnchangedOnFailure({&target}, [&] { target = source; });
    EXPECT_EQ(target.getNumElements(), 300u);

    Subset other(VECTOR);
    addAll(other, {1, 2});
    Subset mine;
    addAll(mine, {5, 198, 11});
    // The two sets are in different modes, so both representations change hands, and both sets are
    // checked after each failure.
    expectUnchangedOnFailure({&mine, &other}, [&] { mine.swap(other); });
    EXPECT_EQ(walk(other), (std::vector<int>{198, 5, 11}));
    EXPECT_EQ(walk(mine), (std::vector<int>{1, 2}));
}

// The conversion to SET grows the hash set as it inserts: a failure after a
// growth must not leave the larger bucket count behind, or a later
// conversion would walk in another order.
TEST(Subset, FailedConversionToSetKeepsTheBucketCount) {
    Subset s(VECTOR);
    for (int i = 1; i <= 300; ++i)
        s.add(Id(i * 5));
    // Adding in VECTOR mode leaves the hash table at its starting size, so any growth seen later
    // comes from the conversion.
    ASSERT_EQ(s.bucketCount(), 193u);
    // The snapshots include the bucket count, so an attempt that fails after the table has grown
    // to 389 must still show 193. The larger count may appear just once the conversion succeeds.
    expectUnchangedOnFailure({&s}, [&] { s.setMode(SET); });
    EXPECT_EQ(s.getMode(), SET);
    EXPECT_EQ(s.bucketCount(), 389u);
    EXPECT_EQ(s.getNumElements(), 300u);
}

} // namespace
