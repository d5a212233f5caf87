// Pairing duplicates with originals: the insertion rules of the one-to-one
// face map and the many-to-one edge and vertex maps, merges, copies, appends
// and every message of the insertion.
#include "interface_maps/DupToOrigMap.h"

#include "MapTestHelpers.h"
#include "support/AllocationCounter.h"
#include "support/ChainedTableModel.h"
#include "support/RunLength.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace {

using MapTest::entriesOf;
using MapTest::EntryRow;
using MapTest::Maps;
using MapTest::messageOf;
using MapTest::translation;
using VornCore::DupToOrigMap;
using VornCore::TransformTable;

// The cases append the map kind in angle brackets and the rest of the text, so a message is
// compared whole, down to the ids it prints.
const std::string kAdd = "InterfaceMaps::VornCore::DupToOrigMap::addDuplicate";
const char* const kNotFound = "InterfaceMaps: Transformation with the index is not found";

// One refused call: setUp builds the state the refusal is measured against, call must fail with
// exactly message, and what labels the case in the output.
struct Refusal {
    const char* what;
    std::function<void(Maps&)> setUp;
    std::function<void(Maps&)> call;
    std::string message;
};

// A refused call has to be all or nothing: the entries of the three maps and their periodic flags
// must read the same before and after it.
TEST(DupToOrigMapInsertTest, RefusedInsertionsChangeNothing) {
    // This pair occupies both ids of a one-to-one map, 7 as duplicate and 4 as original. The
    // conflict cases approach it from both ends; a conflict found through 4's reverse entry is
    // still printed duplicate first, as 7->4.
    auto facePair = [](Maps& m) { m.face.addDuplicate(7, 4, 0); };
    auto vertexPair = [](Maps& m) { m.vertex.addDuplicate(5, 3, 0); };
    auto nothing = [](Maps&) {};
    // The transform cases sit just outside the accepted range of -127 to 127. 65536 and INT32_MIN
    // have a zero low byte, so a check made after narrowing to a byte would mistake them for "no
    // transform". The merge case checks that a bad transform is noticed before the existing group
    // 5->3 is taken apart.
    const Refusal cases[] = {
        {"face onto itself", nothing, [](Maps& m) { m.face.addDuplicate(5, 5, 0); },
         kAdd + "<face>:1076: adding 5->5, cannot map duplicate to itself"},
        {"vertex onto itself", nothing, [](Maps& m) { m.vertex.addDuplicate(5, 5, 0); },
         kAdd + "<vertex>:1076: adding 5->5, cannot map duplicate to itself"},
        {"dup filed otherwise", facePair, [](Maps& m) { m.face.addDuplicate(7, 9, 0); },
         kAdd + "<face>:1092: adding 7->9, different duplicate exists 7->4"},
        {"orig has a duplicate", facePair, [](Maps& m) { m.face.addDuplicate(8, 4, 0); },
         kAdd + "<face>:1127: adding 8->4, cannot be multiply mapped 7->4"},
        {"orig is a duplicate", facePair, [](Maps& m) { m.face.addDuplicate(8, 7, 0); },
         kAdd + "<face>:1111: adding 8->7, cannot be multiply mapped 7->4"},
        {"dup is an original", facePair, [](Maps& m) { m.face.addDuplicate(4, 8, 0); },
         kAdd + "<face>:1092: adding 4->8, different duplicate exists 7->4"},
        {"dup 0", nothing, [](Maps& m) { m.vertex.addDuplicate(0, 3, 0); },
         kAdd + "<vertex>: adding 0->3, invalid id"},
        {"orig Id::max", vertexPair, [](Maps& m) { m.vertex.addDuplicate(3, 0x7fffffff, 0); },
         kAdd + "<vertex>: adding 3->2147483647, invalid id"},
        {"both 0", nothing, [](Maps& m) { m.edge.addDuplicate(0, 0, 0); },
         kAdd + "<edge>: adding 0->0, invalid id"},
        {"face above Id::max", facePair, [](Maps& m) { m.face.addDuplicate(0x80000000u, 5, 0); },
         kAdd + "<face>: adding 2147483648->5, invalid id"},
        {"mapDupToOrig onto itself", nothing, [](Maps& m) { m.vertex.mapDupToOrig(6, 6, 0); },
         "InterfaceMaps::VornCore::DupToOrigMap::mapDupToOrig<vertex>:1149: adding 6->6, "
         "cannot map duplicate to itself"},
        {"mapDupToOrig invalid", nothing, [](Maps& m) { m.edge.mapDupToOrig(6, 0, 0); },
         "InterfaceMaps::VornCore::DupToOrigMap::mapDupToOrig<edge>: adding 6->0, invalid id"},
        {"transform 128", nothing, [](Maps& m) { m.vertex.insert(5, 3, 128); }, kNotFound},
        {"transform -128", vertexPair, [](Maps& m) { m.vertex.addDuplicate(6, 3, -128); },
         kNotFound},
        {"transform 65536", nothing, [](Maps& m) { m.face.addDuplicate(7, 4, 65536); }, kNotFound},
        {"transform INT32_MIN", nothing, [](Maps& m) { m.edge.insert(7, 4, INT32_MIN); },
         kNotFound},
        {"merge transform 200", vertexPair, [](Maps& m) { m.vertex.addDuplicate(9, 5, 200); },
         kNotFound},
        {"append another kind", facePair, [](Maps& m) { m.face.append(m.edge); },
         "InterfaceMaps::assign<face>: rhs is not compatible type"},
        {"assign another kind", facePair, [](Maps& m) { m.face.assign(m.vertex); },
         "InterfaceMaps::assign<face>: rhs is of a different type"},
    };
    for (const Refusal& c : cases) {
        // Fresh maps for each case, so that the entries of one setUp cannot cause the refusal
        // expected by the next.
        Maps m;
        m.table.add(TransformTable::Record(translation(1, 0, 0)));
        c.setUp(m);
        // Taken after setUp, so the baseline holds its pairs. The three kinds are recorded because
        // some calls involve two maps, such as appending the edge map to the face map.
        const auto face = entriesOf(m.face), edge = entriesOf(m.edge), vertex = entriesOf(m.vertex);
        EXPECT_EQ(messageOf([&] { c.call(m); }), c.message) << c.what;
        EXPECT_EQ(entriesOf(m.face), face) << c.what;
        EXPECT_EQ(entriesOf(m.edge), edge) << c.what;
        EXPECT_EQ(entriesOf(m.vertex), vertex) << c.what;
        // Several refused calls carry a nonzero transform; the flag must not stay raised for a
        // pair that was not stored.
        EXPECT_FALSE(m.face.hasPeriodic() || m.edge.hasPeriodic() || m.vertex.hasPeriodic())
            << c.what;
    }
}

// Maps built with false keep no reverse entries. The face map can live without them as long as
// pairs have no transform, while addDuplicate on a many-to-one map needs them even for transform
// 0.
TEST(DupToOrigMapInsertTest, TransformsNeedReverseEntries) {
    Maps m(false);
    EXPECT_EQ(messageOf([&] { m.face.insert(7, 4, 2); }),
              "InterfaceMaps::VornCore::DupToOrigMap::insert<face>:1055: requires mapping to "
              "be bidirectional");
    // The flag is raised before the missing reverse entries are noticed, so here it reads true
    // although the map is still empty. The range refusals of the previous test leave it false.
    EXPECT_TRUE(m.face.hasPeriodic());
    EXPECT_TRUE(m.face.empty());
    // addDuplicate hands the pair on to insert, which is why the message names insert and not
    // addDuplicate.
    EXPECT_EQ(messageOf([&] { m.face.addDuplicate(7, 4, 1); }),
              "InterfaceMaps::VornCore::DupToOrigMap::insert<face>:1055: requires mapping to "
              "be bidirectional");
    // The many-to-one maps need reverse entries whatever the transform.
    EXPECT_EQ(messageOf([&] { m.vertex.addDuplicate(5, 3, 0); }),
              "InterfaceMaps::VornCore::DupToOrigMap::mapDupToOrig<vertex>:1144: requires "
              "mapping to be bidirectional");
    EXPECT_FALSE(m.vertex.hasPeriodic());
    // Without a transform the face map takes the pair, without reverse entry.
    EXPECT_EQ(m.face.addDuplicate(7, 4, 0), 1);
    EXPECT_EQ(entriesOf(m.face), (std::vector<EntryRow>{{7, 4, 0, false}}));
    // insert does not apply the many-to-one rule of addDuplicate: with transform 0 the same pair
    // that was refused above is stored, as a single forward entry.
    EXPECT_TRUE(m.vertex.insert(5, 3, 0));
    EXPECT_EQ(entriesOf(m.vertex), (std::vector<EntryRow>{{5, 3, 0, false}}));
}

// insert is the raw way in: apart from the transform range, the reverse-entry demand and the pair
// of equal ids, it applies none of the pairing rules of addDuplicate.
TEST(DupToOrigMapInsertTest, InsertStoresWithoutChecks) {
    Maps m;
    // Equal ids are answered with false instead of an exception, and the transform 1 of the
    // dropped pair leaves the flag down.
    EXPECT_FALSE(m.vertex.insert(4, 4, 1));
    EXPECT_FALSE(m.vertex.hasPeriodic());
    // A present pair goes in again; an index the table lacks is stored.
    EXPECT_TRUE(m.vertex.insert(5, 3, 0));
    EXPECT_TRUE(m.vertex.insert(5, 3, 127));
    EXPECT_TRUE(m.vertex.hasPeriodic());
    // The rows are key, value, transform, reverse. A reverse entry swaps the ids and negates the
    // transform, so 5->3 under 127 is also filed as 3->5 under -127.
    EXPECT_EQ(entriesOf(m.vertex),
              (std::vector<EntryRow>{
                  {3, 5, 0, true}, {3, 5, -127, true}, {5, 3, 0, false}, {5, 3, 127, false}}));
    EXPECT_TRUE(m.face.insert(7, 9, -127));
    EXPECT_EQ(m.face.size(), 2u);
}

// Repeating a stored pair answers 0 and changes nothing, even with another transform: 7->4 keeps
// transform 0 and the flag stays down until 9->2 really brings a transform in.
TEST(DupToOrigMapInsertTest, FaceMapKeepsTheFirstOfARepeatedPair) {
    Maps m;
    m.table.add(TransformTable::Record(translation(1, 0, 0)));
    EXPECT_EQ(m.face.addDuplicate(7, 4, 0), 1);
    EXPECT_EQ(m.face.addDuplicate(7, 4, 0), 0);
    EXPECT_EQ(m.face.addDuplicate(7, 4, 1), 0);
    EXPECT_FALSE(m.face.hasPeriodic());
    EXPECT_EQ(entriesOf(m.face), (std::vector<EntryRow>{{4, 7, 0, true}, {7, 4, 0, false}}));
    EXPECT_EQ(m.face.addDuplicate(9, 2, -1), 1);
    EXPECT_TRUE(m.face.hasPeriodic());
    EXPECT_EQ(entriesOf(m.face),
              (std::vector<EntryRow>{
                  {2, 9, 1, true}, {4, 7, 0, true}, {7, 4, 0, false}, {9, 2, -1, false}}));
}

// As long as the duplicate is new and the original is not itself a duplicate, the pair is filed as
// given and answered with 1. So 3 stays the original although 2 is smaller.
TEST(DupToOrigMapInsertTest, SimpleInsertionsDoNotReRoot) {
    Maps m;
    EXPECT_EQ(m.vertex.addDuplicate(5, 3, 0), 1);
    EXPECT_EQ(m.vertex.addDuplicate(7, 3, 0), 1);
    EXPECT_EQ(m.vertex.addDuplicate(2, 3, 0), 1);
    EXPECT_EQ(m.vertex.addDuplicate(2, 3, 0), 0);
    // 3's reverse entries in the order of the equal-key insertion: the first,
    // then the newest behind it.
    EXPECT_EQ(entriesOf(m.vertex), (std::vector<EntryRow>{{2, 3, 0, false},
                                                          {3, 5, 0, true},
                                                          {3, 2, 0, true},
                                                          {3, 7, 0, true},
                                                          {5, 3, 0, false},
                                                          {7, 3, 0, false}}));
    for (uint32_t dup : {2u, 5u, 7u})
        EXPECT_EQ(m.vertex.getOriginal(dup, VornCore::Id::max, false).getRaw(), 3);
}

// addDuplicate answers 2 when the duplicate already has entries or the original is a duplicate.
// The groups involved are then rewritten with the smallest member as original, so no chain
// remains.
TEST(DupToOrigMapInsertTest, ChainsMergeIntoAStarAtTheSmallestId) {
    // The pairs in before must go in without merging, which the answer 1 confirms; added is the
    // one that merges.
    struct Case {
        const char* what;
        std::vector<std::pair<uint32_t, uint32_t>> before;
        std::pair<uint32_t, uint32_t> added;
        std::vector<EntryRow> after;
    };
    // Trace of "two groups": 6->5 joins {3, 5} and {6, 8}, so 3 becomes the original. Writing the
    // duplicates in ascending order files 5 first, then 6 directly behind it, then 8 directly
    // behind 5 again, which gives the run 5, 8, 6.
    const Case cases[] = {
        {"onto a duplicate",
         {{5, 3}},
         {9, 5},
         {{3, 5, 0, true}, {3, 9, 0, true}, {5, 3, 0, false}, {9, 3, 0, false}}},
        {"two groups",
         {{5, 3}, {8, 6}},
         {6, 5},
         {{3, 5, 0, true},
          {3, 8, 0, true},
          {3, 6, 0, true},
          {5, 3, 0, false},
          {6, 3, 0, false},
          {8, 3, 0, false}}},
        {"an original onto another",
         {{5, 4}, {2, 8}},
         {4, 8},
         {{2, 4, 0, true},
          {2, 8, 0, true},
          {2, 5, 0, true},
          {4, 2, 0, false},
          {5, 2, 0, false},
          {8, 2, 0, false}}},
        {"within one group",
         {{5, 3}, {7, 3}},
         {5, 7},
         {{3, 5, 0, true}, {3, 7, 0, true}, {5, 3, 0, false}, {7, 3, 0, false}}},
    };
    for (const Case& c : cases) {
        Maps m;
        for (auto p : c.before)
            ASSERT_EQ(m.vertex.addDuplicate(p.first, p.second, 0), 1) << c.what;
        EXPECT_EQ(m.vertex.addDuplicate(c.added.first, c.added.second, 0), 2) << c.what;
        EXPECT_EQ(entriesOf(m.vertex), c.after) << c.what;
    }
}

// Checks the composed transforms by geometry and not by index. A quarter turn and a shift do not
// commute, so composing them in the wrong order would put points elsewhere.
TEST(DupToOrigMapInsertTest, MergedPeriodicMembersCarryTheirPoints) {
    // Every id has a point; a pair dup -> orig under t has dup = at(t) orig.
    Maps m;
    const int32_t r = m.table.add(TransformTable::Record(MapTest::quarterTurnZ()));
    const int32_t t = m.table.add(TransformTable::Record(translation(1, 0, 0)));
    const int32_t s = m.table.add(TransformTable::Record(translation(0, 0, 2)));
    std::map<uint32_t, MapTest::Point> point;
    point[3] = {0.5, 0.25, 0};
    // The new point is worked out from the original's before the pair is added, so orig must
    // already have one; point.at throws otherwise. A negative transform stands for the inverse of
    // the record.
    auto pair = [&](uint32_t dup, uint32_t orig, int32_t transform) {
        point[dup] = MapTest::apply(MapTest::matrixOf(m.table, transform), point.at(orig));
        return m.vertex.addDuplicate(dup, orig, transform);
    };
    EXPECT_EQ(pair(5, 3, r), 1);
    // From here on the original named is itself a duplicate, so each addition merges and its
    // stored transform has to be a composite leading directly to 3.
    EXPECT_EQ(pair(9, 5, t), 2);
    EXPECT_EQ(pair(7, 9, -r), 2);
    EXPECT_EQ(pair(11, 7, 0), 2);
    EXPECT_EQ(pair(4, 11, s), 2);
    // Five duplicates of 3, with a forward and a reverse entry each.
    EXPECT_EQ(m.vertex.size(), 10u);
    for (const DupToOrigMap::Entry& e : m.vertex.entries()) {
        // A reverse entry is read back as its forward pair by swapping key and value and negating
        // the transform, so both entries of a pair face the same check.
        const uint32_t dup = e.reverse ? e.value : e.key, orig = e.reverse ? e.key : e.value;
        EXPECT_EQ(orig, 3u);
        const int32_t tr = e.reverse ? -e.transform : e.transform;
        const MapTest::Point p = MapTest::apply(MapTest::matrixOf(m.table, tr), point.at(orig));
        EXPECT_NEAR(p.x, point[dup].x, 1e-12) << dup;
        EXPECT_NEAR(p.y, point[dup].y, 1e-12) << dup;
        EXPECT_NEAR(p.z, point[dup].z, 1e-12) << dup;
    }
}

// append sends the pairs through the rules of addDuplicate instead of copying them: b's 9->5
// arrives where 5 is already a duplicate of 3, so it is stored as 9->3.
TEST(DupToOrigMapInsertTest, AppendAddsTheDuplicateEntriesThroughTheRules) {
    Maps a, b;
    a.vertex.addDuplicate(5, 3, 0);
    a.vertex.addDuplicate(7, 3, 0);
    b.vertex.addDuplicate(9, 5, 0);
    b.vertex.addDuplicate(12, 11, 0);
    a.vertex.append(b.vertex);
    // The group is written anew in ascending id, each reverse entry going
    // directly behind the first of the run.
    EXPECT_EQ(entriesOf(a.vertex), (std::vector<EntryRow>{{3, 5, 0, true},
                                                          {3, 9, 0, true},
                                                          {3, 7, 0, true},
                                                          {5, 3, 0, false},
                                                          {7, 3, 0, false},
                                                          {9, 3, 0, false},
                                                          {11, 12, 0, true},
                                                          {12, 11, 0, false}}));
    // A conflict stops the walk, keeping what was added before it.
    Maps c, d;
    // 2->1 goes in, 8->4 collides with 7->4, and 9->6 is not reached. An append that throws is
    // therefore not rolled back, unlike a single refused insertion.
    c.face.addDuplicate(7, 4, 0);
    d.face.addDuplicate(2, 1, 0);
    d.face.addDuplicate(8, 4, 0);
    d.face.addDuplicate(9, 6, 0);
    EXPECT_EQ(messageOf([&] { c.face.append(d.face); }),
              kAdd + "<face>:1127: adding 8->4, cannot be multiply mapped 7->4");
    EXPECT_EQ(entriesOf(c.face),
              (std::vector<EntryRow>{
                  {1, 2, 0, true}, {2, 1, 0, false}, {4, 7, 0, true}, {7, 4, 0, false}}));
}

TEST(DupToOrigMapInsertTest, AppendingAMapToItselfCollapsesChainsItHolds) {
    // Chains as a file can bring them: 5 -> 3 -> 2 and 8 -> 6 -> 5.
    Maps m;
    // insert is used since addDuplicate would merge the chain as it grows. Ids 3, 5 and 6 end up
    // as duplicate and original at once.
    m.vertex.insert(5, 3, 0);
    m.vertex.insert(3, 2, 0);
    m.vertex.insert(8, 6, 0);
    m.vertex.insert(6, 5, 0);
    // Source and target are the same map, so the walk has to cope with merges that replace the
    // very entries it is reading.
    m.vertex.append(m.vertex);
    EXPECT_EQ(entriesOf(m.vertex), (std::vector<EntryRow>{{2, 3, 0, true},
                                                          {2, 8, 0, true},
                                                          {2, 6, 0, true},
                                                          {2, 5, 0, true},
                                                          {3, 2, 0, false},
                                                          {5, 2, 0, false},
                                                          {6, 2, 0, false},
                                                          {8, 2, 0, false}}));
    // The map is a star by now, so its pairs are repeats and the four duplicates keep their eight
    // entries.
    m.vertex.append(m.vertex);
    EXPECT_EQ(m.vertex.size(), 8u);
}

// assign replaces the contents and both flags but keeps the bucket count of the target. Since the
// entries are inserted anew, their walk order may differ from that of the source.
TEST(DupToOrigMapInsertTest, AssignCopiesEntriesInOrderAndFlags) {
    Maps a, b;
    b.table.add(TransformTable::Record(translation(1, 0, 0)));
    // Grow a to 389 buckets; the copy keeps them.
    for (uint32_t i = 1; i <= 100; ++i)
        a.edge.addDuplicate(1000 + i, i, 0);
    // The expected order below holds for this bucket count alone, so the test stops here if the
    // growth went differently.
    ASSERT_EQ(a.edge.entries().bucketCount(), 389u);
    b.edge.addDuplicate(5, 3, 1);
    // 392 is 389 + 3, an id picked in relation to the target's bucket count; its entries let the
    // walk orders of the two maps differ.
    b.edge.addDuplicate(392, 3, 0);
    b.edge.addDuplicate(4, 200, 0);
    a.edge.assign(b.edge);
    EXPECT_EQ(a.edge.entries().bucketCount(), 389u);
    EXPECT_TRUE(a.edge.hasPeriodic());
    // The order of inserting b's entries, in b's order, into 389 buckets.
    VornTest::ChainedTableModel<DupToOrigMap::KeyHash> model(389, true);
    // The model is fed in b's walk order, not in the order the pairs were added, because that is
    // the sequence assign reads.
    for (const DupToOrigMap::Entry& e : b.edge.entries())
        model.insertEqual({e.key, e.value});
    std::vector<VornTest::ModelEntry> order;
    for (const DupToOrigMap::Entry& e : a.edge.entries())
        order.emplace_back(e.key, e.value);
    EXPECT_EQ(order, model.order());
    // Makes sure the comparison with the model says something: had both maps the same order, a
    // plain copy would pass as well.
    EXPECT_NE(entriesOf(a.edge), entriesOf(b.edge));
    const auto before = entriesOf(a.edge);
    // Self-assignment must leave even the walk order alone, not just the set of entries.
    a.edge.assign(a.edge);
    EXPECT_EQ(entriesOf(a.edge), before);
    // Flags come along: a map without reverse entries.
    Maps c(false);
    c.edge.assign(a.edge);
    EXPECT_TRUE(c.edge.isBidirectional());
    // Flags are also taken from an empty source: reverse entries go off and the periodic flag
    // drops together with the entries.
    a.edge.assign(Maps(false).edge);
    EXPECT_FALSE(a.edge.isBidirectional());
    EXPECT_FALSE(a.edge.hasPeriodic());
    EXPECT_TRUE(a.edge.empty());
}

// Lets assign run out of memory after 0, 1, 2 and more allocations until it gets through. After
// each failure the target must still hold its old pair.
TEST(DupToOrigMapInsertTest, FailedAssignLeavesTheMapAsItWas) {
    Maps a, b;
    a.vertex.addDuplicate(5, 3, 0);
    for (uint32_t i = 1; i <= 300; ++i)
        b.vertex.addDuplicate(1000 + i, i, 0);
    const auto before = entriesOf(a.vertex);
    bool failed = false;
    for (std::size_t allowed = 0;; ++allowed) {
        try {
            // Declared inside the try block, so it is gone before the handler runs and entriesOf
            // there can allocate.
            VornTest::FailingAllocations failing(allowed);
            a.vertex.assign(b.vertex);
        } catch (const std::bad_alloc&) {
            failed = true;
            ASSERT_EQ(entriesOf(a.vertex), before) << allowed;
            continue;
        }
        break;
    }
    // Without this the test would also pass if no allocation had ever been made to fail.
    EXPECT_TRUE(failed);
    // 300 pairs with two entries each; the former pair 5->3 has been replaced, not added to.
    EXPECT_EQ(a.vertex.size(), 600u);
}

TEST(DupToOrigMapInsertTest, PairsLieInTheOrderOfTheChainedTable) {
    // Insertions without merges, through growths: the entries stand as the
    // table's rules place them, so every id's first entry is the model's.
    std::mt19937 rng(17);
    Maps m;
    VornTest::ChainedTableModel<DupToOrigMap::KeyHash> model(100, true);
    std::vector<uint32_t> originals;
    uint32_t next = 1;
    const std::size_t pairs = VornTest::runLength(3000, 300);
    for (std::size_t i = 0; i < pairs; ++i) {
        // Ids spread so that buckets collide and runs get reversed by growth.
        const uint32_t dup = next++ * 193;
        uint32_t orig;
        // About a third of the pairs open a new original, and the others pile onto existing ones
        // to make long runs of equal keys. The empty test comes first because the else branch
        // takes a remainder by the size.
        if (originals.empty() || rng() % 3 == 0) {
            orig = next++ * 193 + 3;
            originals.push_back(orig);
        } else {
            orig = originals[rng() % originals.size()];
        }
        ASSERT_EQ(m.vertex.addDuplicate(dup, orig, 0), 1);
        // Forward entry first, then the reverse one. The order counts, since a table places an
        // entry according to those already there.
        model.insertEqual({dup, orig});
        model.insertEqual({orig, dup});
    }
    std::vector<VornTest::ModelEntry> order;
    for (const DupToOrigMap::Entry& e : m.vertex.entries())
        order.emplace_back(e.key, e.value);
    EXPECT_EQ(m.vertex.entries().bucketCount(), model.bucketCount());
    EXPECT_EQ(order, model.order());
}

} // namespace
