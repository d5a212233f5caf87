/*
 * Checks the row of ids that owns its entries: copying, growth, checked access, and the edits that
 * erase, sort or remove duplicates. Signs matter in these tests, because some operations compare
 * ids by magnitude and others by their full signed value. Bad indexes must raise InvalidIndex, and
 * lengths that are too large std::length_error, with the row left as it was. The erase and
 * duplicate rules treat a row as a closed ring, so their tables include cases that join its end to
 * its start.
 */
#include "topology/LocalTopologyData.h"

#include "core/Exception.h"

#include "support/RowTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace VornCore;
using VornTest::raws;

namespace {

LocalTopologyData row(std::initializer_list<int> raw) {
    LocalTopologyData r;
    for (int v : raw)
        r.push_back(Id(v));
    return r;
}

// Returns a fixed text when nothing is thrown, so that a missing exception shows up as a readable
// mismatch. An exception of another type passes through and fails the test.
template <class F> std::string invalidIndexMessage(F f) {
    try {
        f();
    } catch (const InvalidIndex& e) {
        return e.what();
    }
    return "no exception";
}

// The raw value of a blank entry, as `set` writes it into gaps.
const int MAX = 0x7fffffff;

TEST(LocalRowBasics, ConstructionCopiesAndAssignmentFromView) {
    Id source[] = {Id(4), Id(-5), Id(6)};
    LocalTopologyData copied(3, source);
    // Changes the source after the copy: the row must still read 4 in front.
    source[0] = Id(99);
    EXPECT_EQ(raws(copied), (std::vector<int>{4, -5, 6}));
    EXPECT_TRUE(LocalTopologyData(0, nullptr).empty());

    LocalTopologyData other = copied;
    other.set(0, Id(1));
    EXPECT_EQ(copied[0].getRaw(), 4);

    LocalTopologyData assigned = row({7, 7, 7, 7, 7});
    // Five entries become two: assignment replaces the row and leaves no old tail behind.
    assigned = ConstTopologyData(2, source + 1);
    EXPECT_EQ(raws(assigned), (std::vector<int>{-5, 6}));
    assigned = ConstTopologyData();
    EXPECT_TRUE(assigned.empty());

    // A view of the row's own entries.
    LocalTopologyData self = row({1, 2, 3, 4});
    // The view points into the row being assigned. The entries 2 and 3 have to survive until they
    // are in place, so clearing the row first would lose them.
    self = ConstTopologyData(2, self.data() + 1);
    EXPECT_EQ(raws(self), (std::vector<int>{2, 3}));
}

TEST(LocalRowBasics, SetGrowsWithBlanks) {
    LocalTopologyData r;
    // Index 5 in an empty row makes six entries: five blanks, then the value.
    r.set(5, Id(8));
    EXPECT_EQ(raws(r), (std::vector<int>{MAX, MAX, MAX, MAX, MAX, 8}));
    LocalTopologyData abc = row({1, 2, 3});
    abc.set(1, Id(-9));
    EXPECT_EQ(raws(abc), (std::vector<int>{1, -9, 3}));
}

TEST(LocalRowBasics, SetAtLargestIndexFailsCleanlyWithoutWrapping) {
    // i + 1 for the largest index must not wrap to 0 and write past the row.
    LocalTopologyData r = row({1, 2});
    EXPECT_THROW(r.set(0xffffffffu, Id(3)), std::length_error);
    EXPECT_EQ(raws(r), (std::vector<int>{1, 2}));
    // The type of the exception matters: std::length_error means refused for its length, where a
    // failed attempt to allocate would give std::bad_alloc.
    EXPECT_THROW(r.resize(0x40000000u), std::length_error);
    EXPECT_THROW(r.reserve(0x40000000u), std::length_error);
    // The source has only two entries, so the length must be refused before anything is copied
    // from it.
    EXPECT_THROW(LocalTopologyData(0xffffffffu, r.data()), std::length_error);
    EXPECT_EQ(raws(r), (std::vector<int>{1, 2}));
}

TEST(LocalRowBasics, IndexTestedOperationsThrowInvalidIndex) {
    LocalTopologyData r = row({4, 5});
    EXPECT_EQ(invalidIndexMessage([&] { r.at(2); }), "Invalid Index 2");
    EXPECT_EQ(invalidIndexMessage([&] { r.erase(2u); }), "Invalid Index 2");
    EXPECT_EQ(invalidIndexMessage([&] { r.setOrientation(3, false); }), "Invalid Index 3");
    EXPECT_EQ(invalidIndexMessage([&] { r.reverseOrientation(7); }), "Invalid Index 7");
    LocalTopologyData empty;
    // For an empty row the message has "(invalid)" in place of the number, even though 0 was
    // passed.
    EXPECT_EQ(invalidIndexMessage([&] { empty.at(0); }), "Invalid Index (invalid)");
    EXPECT_EQ(invalidIndexMessage([&] { empty.erase(0u); }), "Invalid Index (invalid)");
    EXPECT_EQ(raws(r), (std::vector<int>{4, 5}));
    // The vector's own checked access is not what callers get.
    const LocalTopologyData& c = r;
    // Repeated through a const reference, since std::vector's own `at` would throw
    // std::out_of_range there.
    EXPECT_THROW(c.at(9), InvalidIndex);
}

TEST(LocalRowBasics, Orientation) {
    LocalTopologyData r = row({4, 0, -4});
    r.setOrientation(0, false);
    // Id 0 has no negative form, so it stays 0.
    r.setOrientation(1, false);
    r.reverseOrientation(2);
    EXPECT_EQ(raws(r), (std::vector<int>{-4, 0, 4}));
    // Setting an orientation is not a flip: a second `false` leaves -4 as it is.
    r.setOrientation(0, false);
    EXPECT_EQ(r[0].getRaw(), -4);
    r.setOrientation(0, true);
    EXPECT_EQ(r[0].getRaw(), 4);
}

TEST(LocalRowBasics, FindAndEraseOne) {
    LocalTopologyData r = row({2, 3, -2});
    // `find` goes by magnitude and returns the first match, so -2 is found at 0, where 2 stands,
    // and not at 2.
    EXPECT_EQ(r.find(Id(-2)), 0);
    EXPECT_EQ(r.find(Id(3)), 1);
    EXPECT_EQ(r.find(Id(7)), -1);
    EXPECT_EQ(LocalTopologyData().find(Id(1)), -1);
    r.erase(1u);
    EXPECT_EQ(raws(r), (std::vector<int>{2, -2}));
}

// One call erase(first, last), with the row before and after it.
struct RangeErase {
    std::vector<int> before;
    int first, last;
    std::vector<int> after;
};

// With `first` up to `last` the call removes the entries from `first` to just before `last`. With
// `first` greater it wraps around: (3, 1) on {1, 2, 3, 4, 5} removes 4 and 5 at the end and 1 at
// the front. The two numbers are compared as passed, before a negative one is limited: (-5, -2)
// removes nothing, but (-1, -3) counts as wrapping and empties the row.
TEST(LocalRowBasics, EraseRangeTable) {
    const std::vector<RangeErase> cases = {
        {{1, 2, 3, 4}, 1, 3, {1, 4}},
        {{1, 2, 3}, -2, 2, {3}},
        {{1, 2, 3, 4}, 2, 9, {1, 2}},
        {{1, 2, 3, 4}, 6, 9, {1, 2, 3, 4}},
        {{1, 2, 3, 4}, 2, 2, {1, 2, 3, 4}},
        {{1, 2, 3, 4}, -5, -2, {1, 2, 3, 4}},
        // Cyclic.
        {{1, 2, 3, 4, 5}, 3, 1, {2, 3}},
        {{1, 2, 3, 4}, 2, 0, {1, 2}},
        {{1, 2, 3, 4}, 4, 0, {1, 2, 3, 4}},
        {{1, 2, 3, 4}, 9, 2, {3, 4}},
        // Caller errors stay inside the row: `last` beyond what is left is
        // limited to it, a negative `first` counts as 0.
        {{1, 2, 3, 4}, 9, 4, {}},
        {{1, 2, 3, 4}, 3, 7, {1, 2, 3}},
        {{1, 2, 3, 4}, -1, -3, {}},
    };
    for (const RangeErase& c : cases) {
        LocalTopologyData r;
        for (int v : c.before)
            r.push_back(Id(v));
        r.erase(c.first, c.last);
        EXPECT_EQ(raws(r), c.after) << "erase(" << c.first << ", " << c.last << ")";
    }
}

TEST(LocalRowBasics, SwapOutsideTheRowChangesNothing) {
    LocalTopologyData r = row({1, 2, 3});
    r.swap(0, 2);
    EXPECT_EQ(raws(r), (std::vector<int>{3, 2, 1}));
    // One index is good and one is bad. The message names the bad one, and the good one must not
    // be written either.
    EXPECT_EQ(invalidIndexMessage([&] { r.swap(0, 3); }), "Invalid Index 3");
    EXPECT_EQ(invalidIndexMessage([&] { r.swap(-1, 1); }), "Invalid Index -1");
    // Swapping an entry with itself still needs the entry to exist.
    EXPECT_THROW(LocalTopologyData().swap(0, 0), InvalidIndex);
    EXPECT_EQ(raws(r), (std::vector<int>{3, 2, 1}));
}

TEST(LocalRowBasics, IncIsCyclic) {
    LocalTopologyData r = row({1, 2, 3});
    EXPECT_EQ(r.inc(r.begin()), r.begin() + 1);
    EXPECT_EQ(r.inc(r.begin() + 2), r.begin());
    // The end position steps to the front, just as the last entry does.
    EXPECT_EQ(r.inc(r.end()), r.begin());
    LocalTopologyData one = row({5});
    EXPECT_EQ(one.inc(one.begin()), one.begin());
    EXPECT_EQ(one.inc(one.end()), one.begin());
    // A position of another row never leads outside this one.
    LocalTopologyData other = row({7, 8, 9, 10});
    auto next = r.inc(other.begin() + 1);
    EXPECT_TRUE(next == r.begin() || (next > r.begin() && next < r.end()));
    LocalTopologyData empty;
    // An empty row has no entry to wrap to, so the result is its end.
    EXPECT_EQ(empty.inc(empty.begin()), empty.end());
}

TEST(LocalRowBasics, SortReverseMakeUnique) {
    LocalTopologyData r = row({7, 3, -7, 1});
    r.sort();
    EXPECT_EQ(r[0].getRaw(), 1);
    EXPECT_EQ(r[1].getRaw(), 3);
    // 7 and -7 have equal magnitude and tie in the sort. Their order is left open, so only the
    // magnitudes are compared.
    EXPECT_EQ(r[2].getValue(), 7u);
    EXPECT_EQ(r[3].getValue(), 7u);
    r.reverse();
    EXPECT_EQ(r[3].getRaw(), 1);
    // The input is unsorted: makeUnique also sorts, which brings the two 7s together.
    LocalTopologyData u = row({7, 3, 7, 1});
    u.makeUnique();
    EXPECT_EQ(raws(u), (std::vector<int>{1, 3, 7}));
    // Magnitudes compare as unsigned: Id::max sorts last.
    LocalTopologyData m = row({MAX, 2, -1});
    m.makeUnique();
    EXPECT_EQ(raws(m), (std::vector<int>{-1, 2, MAX}));
}

struct DupCase {
    std::vector<int> before;
    std::vector<int> after;
};

// Neighbours are dropped only when equal with their signs, so {5, -5, 7} stays. The last entry is
// compared with the first by magnitude, so {5, 7, -5} loses its -5. In {-4, -4, 4} both rules
// apply, one after the other.
TEST(LocalRowBasics, RemoveConsecDupsTable) {
    const std::vector<DupCase> cases = {
        {{1, 1, 2, 2, 3}, {1, 2, 3}}, {{5, -5, 7}, {5, -5, 7}}, {{5, 7, -5}, {5, 7}},
        {{3, 3, 1, 2, 3}, {3, 1, 2}}, {{5, 5, 5}, {5}},         {{}, {}},
        {{-4, -4, 4}, {-4}},
    };
    for (const DupCase& c : cases) {
        LocalTopologyData r;
        for (int v : c.before)
            r.push_back(Id(v));
        r.removeConsecDups();
        EXPECT_EQ(raws(r), c.after);
    }
}

// Besides repeats this removes spikes, where the row steps to an id and straight back: in {1, 2,
// 3, 2, 4} the 3 goes together with one 2. The row counts as closed, so {1, 2, 3, 4, 1, 5} has the
// spike 1, 5, 1 across its end and loses the last two entries.
TEST(LocalRowBasics, RemoveConsecDups2Table) {
    const std::vector<DupCase> cases = {
        {{1, 2, 1}, {1}},
        {{1, 2, 3, 2, 4}, {1, 2, 4}},
        {{1, 1, 2, 3}, {1, 2, 3}},
        {{1, 2, 3, 1}, {1, 2, 3}},
        {{1, 2, 3, 4, 1, 5}, {1, 2, 3, 4}},
        {{7, 1, 2, 3, 4, 1}, {2, 3, 4, 1}},
        {{5, -5}, {5}},
        {{1, 2, 3}, {1, 2, 3}},
        {{4}, {4}},
        {{}, {}},
        // A repeat dropped, then a spike across the junction.
        {{1, 2, 2, 1, 3}, {1, 2}},
        // Several pairs dropped at the front.
        {{9, 1, 8, 1, 2, 3, 1}, {2, 3, 1}},
    };
    for (const DupCase& c : cases) {
        LocalTopologyData r;
        for (int v : c.before)
            r.push_back(Id(v));
        const bool changed = r.removeConsecDups2();
        EXPECT_EQ(raws(r), c.after);
        // The operation only removes entries, so a changed row is exactly one that got shorter.
        EXPECT_EQ(changed, c.before.size() != c.after.size());
    }
}

} // namespace
