/*
 * Exercises the copy-on-write row TopologyDataPointer and the related CellVertices and
 * FaceVertices. A row either borrows, holding a count and a pointer into a caller's array, or owns
 * its entries; the first change turns a borrowed row into an owned one. The tests tell the two
 * states apart by comparing ptr() with the address of the array, and check that the array keeps
 * its values. Later tests cover checked reads, the cyclic step inc(), plain equality and the loop
 * comparison logicalEquality().
 */
#include "topology/TopologyDataPointer.h"
#include "topology/CellVertices.h"
#include "topology/FaceVertices.h"

#include "core/Exception.h"

#include "support/RowTestHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

using namespace VornCore;
using VornTest::ids;
using VornTest::raws;

namespace {

const int MAX = 0x7fffffff;

// Builds the row with push_back, so it owns its entries and depends on no array.
TopologyDataPointer owned(std::initializer_list<int> raw) {
    TopologyDataPointer r;
    for (int v : raw)
        r.push_back(Id(v));
    return r;
}

TEST(CopyOnWriteRow, FirstChangeCopiesAndNeverWritesThrough) {
    std::vector<Id> array = ids({4, 5, 6});
    TopologyDataPointer r(3, array.data());
    // Before any change the row is only a pointer to the caller's array, which must therefore
    // outlive it.
    EXPECT_EQ(r.ptr(), array.data());
    r.set(0, Id(9));
    EXPECT_EQ(raws(r), (std::vector<int>{9, 5, 6}));
    EXPECT_EQ(array[0].getRaw(), 4);
    EXPECT_NE(r.ptr(), array.data());
    // Later changes work on the owned copy; the array is no longer read.
    array[1] = Id(77);
    r.push_back(Id(-1));
    EXPECT_EQ(raws(r), (std::vector<int>{9, 5, 6, -1}));
}

// Every changing operation, applied to a borrowed row and to the same entries
// in a plain local row as the reference: the results agree and the borrowed
// array is never written.
TEST(CopyOnWriteRow, ChangingOperationsMatchTheLocalRowModel) {
    // One change in two forms, for the row under test and for the reference. The reference form is
    // empty for reserve and detach, since these must leave the entries as they are.
    struct Op {
        const char* name;
        std::function<void(TopologyDataPointer&)> onPointer;
        std::function<void(LocalTopologyData&)> onModel;
    };
    // Some cases sit on an edge of the five-entry row: set at index 6 writes past the end and must
    // grow the row as the model does, and insertEnd uses an index equal to the size, which insert
    // accepts.
    const std::vector<Op> ops = {
        {"resize5", [](TopologyDataPointer& r) { r.resize(5); },
         [](LocalTopologyData& m) { m.resize(5, Id::max); }},
        {"resize1", [](TopologyDataPointer& r) { r.resize(1); },
         [](LocalTopologyData& m) { m.resize(1); }},
        {"reserve", [](TopologyDataPointer& r) { r.reserve(100); }, [](LocalTopologyData&) {}},
        {"push_back", [](TopologyDataPointer& r) { r.push_back(Id(8)); },
         [](LocalTopologyData& m) { m.push_back(Id(8)); }},
        {"pop_back", [](TopologyDataPointer& r) { r.pop_back(); },
         [](LocalTopologyData& m) { m.pop_back(); }},
        {"set", [](TopologyDataPointer& r) { r.set(6, Id(2)); },
         [](LocalTopologyData& m) { m.set(6, Id(2)); }},
        {"setOrientation", [](TopologyDataPointer& r) { r.setOrientation(1, false); },
         [](LocalTopologyData& m) { m.setOrientation(1, false); }},
        {"reverseOrientation", [](TopologyDataPointer& r) { r.reverseOrientation(2); },
         [](LocalTopologyData& m) { m.reverseOrientation(2); }},
        {"insert", [](TopologyDataPointer& r) { r.insert(1, Id(-9)); },
         [](LocalTopologyData& m) { m.insert(m.begin() + 1, Id(-9)); }},
        {"insertEnd", [](TopologyDataPointer& r) { r.insert(int(r.size()), Id(-9)); },
         [](LocalTopologyData& m) { m.push_back(Id(-9)); }},
        {"eraseOne", [](TopologyDataPointer& r) { r.erase(0u); },
         [](LocalTopologyData& m) { m.erase(0u); }},
        {"eraseRange", [](TopologyDataPointer& r) { r.erase(3, 1); },
         [](LocalTopologyData& m) { m.erase(3, 1); }},
        {"swap", [](TopologyDataPointer& r) { r.swap(0, 3); },
         [](LocalTopologyData& m) { m.swap(0, 3); }},
        {"sort", [](TopologyDataPointer& r) { r.sort(); }, [](LocalTopologyData& m) { m.sort(); }},
        {"makeUnique", [](TopologyDataPointer& r) { r.makeUnique(); },
         [](LocalTopologyData& m) { m.makeUnique(); }},
        {"removeConsecDups", [](TopologyDataPointer& r) { r.removeConsecDups(); },
         [](LocalTopologyData& m) { m.removeConsecDups(); }},
        {"removeConsecDups2", [](TopologyDataPointer& r) { EXPECT_TRUE(r.removeConsecDups2()); },
         [](LocalTopologyData& m) { m.removeConsecDups2(); }},
        {"reverse", [](TopologyDataPointer& r) { r.reverse(); },
         [](LocalTopologyData& m) { m.reverse(); }},
        {"detach", [](TopologyDataPointer& r) { r.detach(); }, [](LocalTopologyData&) {}},
    };
    for (const Op& op : ops) {
        // The repeat 3,3 and the pair 7 and -7, equal in magnitude but not in sign, give the
        // sorting and duplicate-removing operations something to act on. The row is built anew for
        // each operation, so no case sees the result of another.
        const std::vector<Id> original = ids({7, 3, 3, -7, 5});
        std::vector<Id> array = original;
        TopologyDataPointer r(unsigned(array.size()), array.data());
        LocalTopologyData model(unsigned(array.size()), array.data());
        op.onPointer(r);
        op.onModel(model);
        std::vector<int> expected;
        for (const Id& id : model)
            expected.push_back(id.getRaw());
        EXPECT_EQ(raws(r), expected) << op.name;
        // The borrowed array is compared entry by entry with the untouched original, which would
        // reveal a write made before the row was copied.
        for (std::size_t i = 0; i < array.size(); ++i)
            EXPECT_TRUE(array[i].identical(original[i])) << op.name;
        // The view shows the owned entries.
        EXPECT_TRUE(r.empty() ? r.ptr() == nullptr : r.ptr() != array.data()) << op.name;
    }
}

TEST(CopyOnWriteRow, PopBackAndClearOnEmptyOrUnreadableRows) {
    // A valid address with count 0: the null ptr() after pop_back shows that the row let go of the
    // array although there was nothing to remove.
    const Id spot[1] = {Id(1)};
    TopologyDataPointer empty(0, spot);
    empty.pop_back();
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.ptr(), nullptr); // owned now
    empty.pop_back();
    EXPECT_TRUE(empty.empty());

    // clear() must not read the borrowed row: this one cannot be read.
    TopologyDataPointer unreadable(5, nullptr);
    unreadable.clear();
    EXPECT_TRUE(unreadable.empty());
    EXPECT_EQ(unreadable.ptr(), nullptr);
    // The cleared row starts again from size 0, not from the borrowed count of 5, and takes new
    // entries as usual.
    unreadable.push_back(Id(7));
    EXPECT_EQ(raws(unreadable), (std::vector<int>{7}));
}

TEST(CopyOnWriteRow, CopiesBorrowOrOwnAsTheSourceDoes) {
    std::vector<Id> array = ids({1, 2});
    TopologyDataPointer borrowed(ConstTopologyData(2, array.data()));
    TopologyDataPointer borrowedCopy(borrowed);
    // Copying a borrowed row copies only the pointer, so the copy depends on the life of the same
    // array.
    EXPECT_EQ(borrowedCopy.ptr(), array.data());

    // Held by pointer so that the source can be destroyed while its copies are still in use.
    auto source = std::make_unique<TopologyDataPointer>(owned({3, 4, 5}));
    TopologyDataPointer ownedCopy(*source);
    TopologyDataPointer ownedAssigned;
    ownedAssigned = *source;
    EXPECT_NE(ownedCopy.ptr(), source->ptr());
    EXPECT_NE(ownedAssigned.ptr(), source->ptr());
    // Changing and then destroying the source would expose a copy that shared its entries or still
    // pointed into it.
    source->set(0, Id(99));
    source.reset();
    EXPECT_EQ(raws(ownedCopy), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(raws(ownedAssigned), (std::vector<int>{3, 4, 5}));
    // A copy points at its own entries again after it grows.
    ownedCopy.push_back(Id(6));
    ownedCopy.reserve(1000);
    EXPECT_EQ(raws(ownedCopy), (std::vector<int>{3, 4, 5, 6}));

    // Assigning a borrowed row drops the owned entries and borrows.
    ownedAssigned = borrowed;
    EXPECT_EQ(ownedAssigned.ptr(), array.data());
    // Self-assignment is tried in both states: a borrowed row must keep its pointer, and an owned
    // one must not drop its entries before copying from them.
    ownedAssigned = ownedAssigned;
    EXPECT_EQ(ownedAssigned.ptr(), array.data());
    TopologyDataPointer self = owned({8, 9});
    self = self;
    EXPECT_EQ(raws(self), (std::vector<int>{8, 9}));
}

TEST(CopyOnWriteRow, AssignmentFromViewAndLocalRow) {
    std::vector<Id> array = ids({10, 11, 12});
    TopologyDataPointer r = owned({1, 2, 3, 4});
    // Assigning a view discards the four owned entries and borrows the array, whereas assigning a
    // local row further down copies the entries.
    r = ConstTopologyData(3, array.data());
    EXPECT_EQ(r.ptr(), array.data());
    EXPECT_EQ(raws(r), (std::vector<int>{10, 11, 12}));
    LocalTopologyData local(2, array.data());
    r = local;
    EXPECT_NE(r.ptr(), local.data());
    // The write to the local row must not show in r, which would still read 10 first.
    local[0] = Id(0);
    EXPECT_EQ(raws(r), (std::vector<int>{10, 11}));
}

TEST(CopyOnWriteRow, AppendingARowToItselfDoublesIt) {
    std::vector<Id> array = ids({1, 2});
    TopologyDataPointer borrowed(2, array.data());
    // The argument is the row being changed, so its entries may move when the row takes its own
    // copy or grows. The append must still add exactly the entries present at the start: 2 become
    // 4, and in the owned case below 4 become 8.
    borrowed.insertAtEnd(borrowed);
    EXPECT_EQ(raws(borrowed), (std::vector<int>{1, 2, 1, 2}));
    TopologyDataPointer r = owned({1, 2});
    r.insertAtEnd(r);
    r.insertAtEnd(r);
    EXPECT_EQ(raws(r), (std::vector<int>{1, 2, 1, 2, 1, 2, 1, 2}));
    r.insertAtEnd(TopologyDataPointer());
    EXPECT_EQ(r.size(), 8u);
}

// A changing call takes its own copy first and tests the index afterwards, so a rejected index
// still ends the borrowing while the entries stay the same.
TEST(CopyOnWriteRow, FailedIndexTestLeavesTheRowOwnedAndUnchanged) {
    std::vector<Id> array = ids({1, 2});
    // With two entries, 2 is the first bad index for erase, swap and setOrientation, but 3 is the
    // first for insert, which allows the position just past the end. Negative indices are rejected
    // as well.
    const std::vector<std::function<void(TopologyDataPointer&)>> failing = {
        [](TopologyDataPointer& r) { r.setOrientation(2, false); },
        [](TopologyDataPointer& r) { r.reverseOrientation(5); },
        [](TopologyDataPointer& r) { r.erase(2u); },
        [](TopologyDataPointer& r) { r.insert(3, Id(1)); },
        [](TopologyDataPointer& r) { r.insert(-1, Id(1)); },
        [](TopologyDataPointer& r) { r.swap(0, 2); },
        [](TopologyDataPointer& r) { r.swap(-3, 0); },
    };
    for (const auto& f : failing) {
        TopologyDataPointer r(2, array.data());
        EXPECT_THROW(f(r), InvalidIndex);
        // A different address after the throw is what shows that the copy came before the index
        // test.
        EXPECT_NE(r.ptr(), array.data());
        EXPECT_EQ(raws(r), (std::vector<int>{1, 2}));
    }
    TopologyDataPointer r(2, array.data());
    try {
        r.erase(2u);
    } catch (const InvalidIndex& e) {
        EXPECT_STREQ(e.what(), "Invalid Index 2");
    }
    // set() grows the row for an index past the end, so it fails in another way. Index 0xffffffff
    // would need one entry more than a 32-bit count can hold; a count wrapped round to 0 must not
    // empty the row.
    EXPECT_THROW(r.set(0xffffffffu, Id(1)), std::length_error);
    EXPECT_EQ(raws(r), (std::vector<int>{1, 2}));
}

TEST(CopyOnWriteRow, CheckedReads) {
    std::vector<Id> array = ids({6, -7});
    const TopologyDataPointer r(2, array.data());
    EXPECT_EQ(r.front().getRaw(), 6);
    EXPECT_EQ(r.back().getRaw(), -7);
    EXPECT_EQ(r.at(1).getRaw(), -7);
    // The search goes by magnitude: looking for 7 finds -7 at index 1.
    EXPECT_EQ(r.find(Id(7)), 1);
    EXPECT_THROW(r.at(2), InvalidIndex);
    const TopologyDataPointer empty;
    try {
        // With no entry there is no index to report, so the message carries the blank marker in
        // place of a number. FAIL() ends the test if front() returns.
        empty.front();
        FAIL();
    } catch (const InvalidIndex& e) {
        EXPECT_STREQ(e.what(), "Invalid Index (invalid)");
    }
    EXPECT_THROW(empty.back(), InvalidIndex);
}

// inc(i) gives i + 1 while that is still below the size and 0 otherwise, which steps round a
// closed loop. For three entries, 0 goes to 1 and 2 goes back to 0.
TEST(CopyOnWriteRow, IncIsASignedTest) {
    const TopologyDataPointer r = owned({1, 2, 3});
    EXPECT_EQ(r.inc(0), 1);
    EXPECT_EQ(r.inc(2), 0);
    EXPECT_EQ(r.inc(7), 0);
    // The comparison must be signed: taken as unsigned, -5 would be a huge index and give 0
    // instead of -4.
    EXPECT_EQ(r.inc(-5), -4);
    // INT_MAX + 1 would overflow, so the limit has to be tested without relying on that sum.
    EXPECT_EQ(r.inc(INT_MAX), 0);
    EXPECT_EQ(TopologyDataPointer().inc(-1), 0);
    EXPECT_EQ(TopologyDataPointer().inc(0), 0);
    // A borrowed row longer than the largest int: no index beyond it exists.
    const Id one[1] = {Id(1)};
    // Only the count matters to inc(), so one real entry is enough behind this huge size.
    // Converted to int the size would turn negative, and every step from a valid index would
    // wrongly give 0.
    const TopologyDataPointer longRow(0xffffffffu, one);
    EXPECT_EQ(longRow.inc(INT_MAX - 1), INT_MAX);
    EXPECT_EQ(longRow.inc(INT_MAX), 0);
}

// Signs are ignored but order and length count; the loop comparison tested further down is looser.
TEST(CopyOnWriteRow, EqualityByMagnitudeInOrder) {
    EXPECT_TRUE(owned({1, -2}) == owned({-1, 2}));
    EXPECT_FALSE(owned({1, 2}) == owned({2, 1}));
    EXPECT_TRUE(owned({1, 2}) != owned({2, 1}));
    EXPECT_FALSE(owned({1, 2}) == owned({1, 2, 3}));
    EXPECT_TRUE(TopologyDataPointer() == TopologyDataPointer());
}

// One line of the table: two rows, whether they count as the same loop, and the direction flag
// expected from the call.
struct LogicalCase {
    std::vector<int> a, b;
    bool equal;
    int direction; // 1 true, 0 false, -1 not checked
};

TEST(CopyOnWriteRow, LogicalEqualityTable) {
    // Rows are compared as closed loops by magnitude: {1,2,3} equals {2,3,1}, which starts
    // elsewhere, and {3,2,1}, which runs backwards. A repeat inside a row is passed over, as in
    // {1,2,2,3}, but one at the first or last entry, as in {1,1,2,3}, or across the closing, as in
    // {1,2,3,1}, makes the loops differ from {1,2,3}. Rows with a single distinct id have results
    // of their own: {5,-5} equals {5}, but {5} does not equal {5,5,5}.
    const std::vector<LogicalCase> cases = {
        {{1, 2, 3}, {2, 3, 1}, true, 1},
        {{1, 2, 3}, {3, 2, 1}, true, 0},
        {{1, 2, 3}, {1, 3, 2}, true, 0},
        {{5, -7, 9}, {7, 9, 5}, true, -1},
        {{1, 2, 3}, {1, 2, 4}, false, 1},
        {{1, 2, 2, 3}, {1, 2, 3}, true, -1},
        {{1, 2, 3}, {1, 2, 2, 3}, true, -1},
        {{1, 2, 3, 1}, {1, 2, 3}, false, -1},
        {{1, 1, 2, 3}, {1, 2, 3}, false, -1},
        {{5}, {5}, true, -1},
        {{5, -5}, {5}, true, -1},
        {{2, 2}, {2}, true, -1},
        {{5}, {5, 5, 5}, false, -1},
        {{1, 2, 3, 3}, {1, 2, 3}, false, -1},
        {{1, 2, 3}, {1, 2, 3, 3}, false, -1},
        {{}, {}, true, 0},
        {{}, {1}, false, 0},
        {{1}, {}, false, 0},
        {{1, 2, 3, 4}, {1, 2, 3}, false, -1},
        {{1, 2, 3, 4}, {3, 2, 1, 4}, true, 0},
        {{1, 2, 3}, {4, 5, 6}, false, 0},
        {{1, 2, 3, 4}, {1, 3, 2, 4}, false, -1},
    };
    for (const LogicalCase& c : cases) {
        TopologyDataPointer a, b;
        for (int v : c.a)
            a.push_back(Id(v));
        for (int v : c.b)
            b.push_back(Id(v));
        // Starting from true shows that the call itself writes false where the table has direction
        // 0. That includes two empty rows, which are equal and still report false.
        bool same = true;
        EXPECT_EQ(a.logicalEquality(b, &same), c.equal)
            << ::testing::PrintToString(c.a) << " vs " << ::testing::PrintToString(c.b);
        if (c.direction >= 0) {
            EXPECT_EQ(same, c.direction == 1)
                << ::testing::PrintToString(c.a) << " vs " << ::testing::PrintToString(c.b);
        }
        // The direction flag is optional, and leaving it out must not alter the result.
        EXPECT_EQ(a.logicalEquality(b, nullptr), c.equal);
    }
}

TEST(CopyOnWriteRow, LogicalEqualityOfLongRotatedLoops) {
    // Long enough for the sorted anchor lookup.
    TopologyDataPointer a, b, reversed, changed;
    const int n = 300;
    for (int i = 0; i < n; ++i) {
        a.push_back(Id(i + 1));
        // The same loop started 117 entries later: i = 0 gives 118, i = 182 gives 300 and i = 183
        // wraps to 1.
        b.push_back(Id((i + 117) % n + 1));
        reversed.push_back(Id(n - i));
        // Differs from a only at index 250, where 999 replaces 251, so a comparison that stops
        // early would miss it.
        changed.push_back(Id(i == 250 ? 999 : i + 1));
    }
    // Starts as false here, so the true expected next must have been written by the call.
    bool same = false;
    EXPECT_TRUE(a.logicalEquality(b, &same));
    EXPECT_TRUE(same);
    EXPECT_TRUE(a.logicalEquality(reversed, &same));
    EXPECT_FALSE(same);
    EXPECT_FALSE(a.logicalEquality(changed, &same));
    // Holds 1000 to 1299 and so shares no id with a: there is no entry at which the two loops
    // could be lined up.
    TopologyDataPointer disjoint;
    for (int i = 0; i < n; ++i)
        disjoint.push_back(Id(1000 + i));
    EXPECT_FALSE(a.logicalEquality(disjoint, nullptr));
}

TEST(CellVerticesRow, BorrowsTheRowWithItsType) {
    std::vector<Id> prismRow = ids({1, 2, 3, 4, 5, 6});
    const ConstCellVertices view(6, prismRow.data(), PRISM);
    const CellVertices cell(view);
    EXPECT_EQ(cell.topology(), PRISM);
    // The number is pinned as well as the name, so renumbering the cell types fails here.
    EXPECT_EQ(int(cell.topology()), 12);
    EXPECT_EQ(cell.ptr(), prismRow.data());
    EXPECT_EQ(cell.size(), 6u);
    EXPECT_EQ(cell[5].getRaw(), 6);

    CellVertices local(cell);
    local.detach();
    // Written straight to the array: the borrowed cell sees the new value, while the detached copy
    // keeps 1.
    prismRow[0] = Id(-50);
    EXPECT_EQ(cell[0].getRaw(), -50); // still a view of the row
    EXPECT_EQ(local[0].getRaw(), 1);
    EXPECT_EQ(local.topology(), PRISM);
    EXPECT_EQ(local.size(), 6u);

    CellVertices assigned;
    EXPECT_EQ(int(assigned.topology()), 0);
    // Assignment must carry the cell type along with the entries; before it the type is 0.
    assigned = local;
    EXPECT_EQ(assigned.topology(), PRISM);
    EXPECT_EQ(assigned.size(), 6u);
    // Count and type come from the caller, so the six-entry array can also be viewed as a
    // four-vertex cell.
    const CellVertices tet(4, prismRow.data(), TETRAHEDRON);
    EXPECT_EQ(tet.topology(), TETRAHEDRON);
    EXPECT_EQ(tet.size(), 4u);
}

TEST(FaceVerticesRow, CreatedEmptyFilledAndReassigned) {
    FaceVertices face;
    EXPECT_TRUE(face.empty());
    face.push_back(Id(3));
    face.push_back(Id(-4));
    EXPECT_EQ(raws(face), (std::vector<int>{3, -4}));
    std::vector<Id> array = ids({7, 8, 9});
    // Replaces the two owned entries with a borrowed view, just as for the base row.
    face = ConstFaceVertices(3, array.data());
    EXPECT_EQ(face.ptr(), array.data());
    // Changing the face through its base class must copy first too, so the array still begins with
    // 7 after the reversal.
    TopologyDataPointer& base = face;
    base.reverse();
    EXPECT_EQ(raws(face), (std::vector<int>{9, 8, 7}));
    EXPECT_EQ(array[0].getRaw(), 7);
    const FaceVertices over(2, array.data());
    EXPECT_EQ(over.size(), 2u);
}

} // namespace
