// Taking pairs out of a map, renaming ids in it, and switching directions.
#include "interface_maps/DupToOrigMap.h"

#include "MapTestHelpers.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <new>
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
using Rows = std::vector<EntryRow>;

// Prefix of the messages replaceId throws; the cases append the member kind in angle brackets and
// the reason.
const std::string kReplace = "InterfaceMaps::VornCore::DupToOrigMap::replaceId";

// {5->3, 7->3} with 7 under transform 1.
void star(Maps& m) {
    // Pairs refer to transforms by table index, and the first record added gets index 1, so this
    // is the record the pair of 7 names.
    m.table.add(TransformTable::Record(translation(1, 0, 0)));
    m.vertex.addDuplicate(5, 3, 0);
    m.vertex.addDuplicate(7, 3, 1);
}

TEST(DupToOrigMapRemoveTest, RemoveDuplicateTakesOneDuplicatesPair) {
    Maps m;
    star(m);
    const Rows before = entriesOf(m.vertex);
    // Only the duplicate side of a pair counts here. 3 is an original and 4 is in no pair, so both
    // calls leave the four entries as they are, order included.
    m.vertex.removeDuplicate(3);
    m.vertex.removeDuplicate(4);
    EXPECT_EQ(entriesOf(m.vertex), before);
    m.vertex.removeDuplicate(5);
    // A row reads key, value, transform, reverse. The reverse entry under the original carries the
    // negated index, so 7->3 with 1 is mirrored by 3->7 with -1.
    EXPECT_EQ(entriesOf(m.vertex), (Rows{{3, 7, -1, true}, {7, 3, 1, false}}));
    EXPECT_TRUE(m.vertex.hasPeriodic());
    m.vertex.removeDuplicate(7);
    EXPECT_TRUE(m.vertex.empty());
    // hasPeriodic tells that a periodic pair was once put in, not that one is still there: it
    // stays true even when the map is empty.
    EXPECT_TRUE(m.vertex.hasPeriodic());
}

TEST(DupToOrigMapRemoveTest, RemoveOriginalTakesTheWholeStar) {
    Maps m;
    star(m);
    // An id that is present but a duplicate is refused with an exception, while an id without
    // entries, such as 4 below, is silently ignored. Neither changes the size.
    EXPECT_EQ(messageOf([&] { m.vertex.removeOriginal(5); }),
              "InterfaceMaps::eraseOriginal<vertex>: not given original iterator");
    EXPECT_EQ(m.vertex.size(), 4u);
    m.vertex.removeOriginal(4);
    EXPECT_EQ(m.vertex.size(), 4u);
    // Three entries have to be found from one id: both reverse entries in the run of 3, and then
    // the entries under 5 and 7 they point to.
    m.vertex.removeOriginal(3);
    EXPECT_TRUE(m.vertex.empty());
    // Either side of a face pair removes it.
    for (uint32_t side : {7u, 4u}) {
        // A fresh map for each side, since the call consumes the pair. The pair 9->2 is there to
        // show that nothing else goes.
        Maps f;
        f.face.addDuplicate(7, 4, 0);
        f.face.addDuplicate(9, 2, 0);
        f.face.removeOriginal(side);
        EXPECT_EQ(entriesOf(f.face), (Rows{{2, 9, 0, true}, {9, 2, 0, false}})) << side;
    }
    // Maps(false) builds maps that keep no reverse entries. Without them the duplicates of 3
    // cannot be looked up from 3, so the call throws instead of removing a part.
    Maps u(false);
    u.vertex.insert(5, 3, 0);
    EXPECT_EQ(messageOf([&] { u.vertex.removeOriginal(3); }),
              "InterfaceMaps::VornCore::DupToOrigMap::removeOriginal<vertex>:1316: requires "
              "mapping to be bidirectional");
}

TEST(DupToOrigMapRemoveTest, EraseOriginalTakesItsDuplicatesStandingRightBehindItsRun) {
    // 196 and 389 share bucket 3 with their original: the chain reads
    // 389, 3->196, 3->389, 196, so 196's own entry follows 3's run.
    Maps m;
    // The ids are chosen for a table of 193 buckets: 196 - 193 = 3 and 389 - 2 * 193 = 3. A new
    // key goes to the front of its bucket, while a further entry of a known key goes behind the
    // first of its run.
    m.vertex.addDuplicate(196, 3, 0);
    m.vertex.addDuplicate(389, 3, 0);
    m.vertex.addDuplicate(8, 6, 0);
    ASSERT_EQ(entriesOf(m.vertex), (Rows{{389, 3, 0, false},
                                         {3, 196, 0, true},
                                         {3, 389, 0, true},
                                         {196, 3, 0, false},
                                         {6, 8, 0, true},
                                         {8, 6, 0, false}}));
    // Erasing the pair 3->196 also erases the entry under 196, which is the one right behind the
    // run. A loop that had remembered that entry as its end would go on from an erased node.
    m.vertex.eraseOriginal(m.vertex.entries().find(3));
    EXPECT_EQ(entriesOf(m.vertex), (Rows{{6, 8, 0, true}, {8, 6, 0, false}}));
    // From the middle of a run: the rest of the run and their duplicates.
    Maps n;
    for (uint32_t d : {5u, 7u, 9u})
        n.vertex.addDuplicate(d, 3, 0);
    // Checks the order the next step relies on. Later entries go behind the first of the run, so
    // adding 5, 7, 9 gives 3->5, 3->9, 3->7, and the second position holds 9.
    ASSERT_EQ(std::get<1>(entriesOf(n.vertex)[1]), 9u);
    // Starting at 3->9 takes 9 and 7 with their own entries. 3->5 stands before the start and
    // keeps its pair.
    n.vertex.eraseOriginal(std::next(n.vertex.entries().find(3)));
    EXPECT_EQ(entriesOf(n.vertex), (Rows{{3, 5, 0, true}, {5, 3, 0, false}}));
    // The end iterator is accepted and erases nothing.
    n.vertex.eraseOriginal(n.vertex.entries().end());
    EXPECT_EQ(n.vertex.size(), 2u);
}

TEST(DupToOrigMapRemoveTest, RemovalsFromPairsAFileBroughtAgainstTheRulesTakeWholePairs) {
    // A file's pairs are stored unchecked, so an id may be duplicate and
    // original at once or a face have two duplicates. The entry under the
    // other id that a removal takes must be the one of the same pair.
    struct Case {
        const char* what;
        // Selects the face map, which is 1-to-1, instead of the vertex map.
        bool face;
        // Pairs as duplicate, original, all stored with transform 0, so that only ids and the
        // reverse flag can tell entries apart.
        std::vector<std::pair<uint32_t, uint32_t>> inserted;
        std::function<void(DupToOrigMap&)> remove;
        Rows after;
    };
    // In the third case 1 holds two entries with value 3: the reverse one of the pair 3->1 and the
    // plain one of 1->3. Removing duplicate 3 must take the reverse one. In the last case 4->3
    // would become 4->4, so that pair disappears and only 2->4 is left.
    const Case cases[] = {
        {"a face with two duplicates loses one as an original",
         true,
         {{2, 1}, {3, 1}},
         [](DupToOrigMap& map) { map.removeOriginal(3); },
         {{1, 2, 0, true}, {2, 1, 0, false}}},
        {"a duplicate of two originals loses one",
         false,
         {{2, 1}, {2, 3}},
         [](DupToOrigMap& map) { map.removeOriginal(3); },
         {{1, 2, 0, true}, {2, 1, 0, false}}},
        {"a duplicate that is also an original of its own original",
         false,
         {{1, 2}, {3, 1}, {1, 3}},
         [](DupToOrigMap& map) { map.removeDuplicate(3); },
         {{1, 2, 0, false}, {1, 3, 0, false}, {2, 1, 0, true}, {3, 1, 0, true}}},
        {"an original replaced by its own original",
         false,
         {{2, 4}, {4, 3}},
         [](DupToOrigMap& map) { map.replaceId(3, 4); },
         {{2, 4, 0, false}, {4, 2, 0, true}}},
    };
    for (const Case& c : cases) {
        Maps m;
        DupToOrigMap& map = c.face ? m.face : m.vertex;
        // insert stores a pair without the checks of addDuplicate, which is what lets these
        // combinations into the map.
        for (const auto& p : c.inserted)
            map.insert(p.first, p.second, 0);
        c.remove(map);
        Rows actual = entriesOf(map);
        // Entry order depends on buckets and on the history of insertions, so both sides are
        // compared in sorted order.
        std::sort(actual.begin(), actual.end());
        EXPECT_EQ(actual, c.after) << c.what;
    }
}

TEST(DupToOrigMapRemoveTest, EraseIdLeavesTheGroupOrTakesItAll) {
    struct Case {
        const char* what;
        uint32_t erased;
        // Empty means that the call must leave the map unchanged.
        Rows after;
    };
    const Case cases[] = {
        {"smallest, the original", 3, {{12, 11, 0, false}, {11, 12, 0, true}}},
        {"a duplicate",
         5,
         {{3, 7, -1, true}, {7, 3, 1, false}, {11, 12, 0, true}, {12, 11, 0, false}}},
        {"outside any group", 4, {}},
    };
    for (const Case& c : cases) {
        Maps m;
        star(m);
        // A second group, to show that erasing an id touches only the group it belongs to.
        m.vertex.addDuplicate(12, 11, 0);
        const Rows before = entriesOf(m.vertex);
        m.vertex.eraseId(c.erased);
        Rows expected = c.after.empty() ? before : c.after;
        std::sort(expected.begin(), expected.end());
        Rows actual = entriesOf(m.vertex);
        std::sort(actual.begin(), actual.end());
        EXPECT_EQ(actual, expected) << c.what;
    }
    // An original that is not the smallest id takes its duplicates' pairs.
    Maps o;
    // 3 stays the original although 2 is smaller, so erasing 3 has to take both pairs.
    o.vertex.addDuplicate(5, 3, 0);
    o.vertex.addDuplicate(2, 3, 0);
    o.vertex.eraseId(3);
    EXPECT_TRUE(o.vertex.empty());
    // Only the first entry naming the id goes from each member.
    Maps twice;
    twice.vertex.insert(5, 3, 0);
    twice.vertex.insert(5, 3, 0);
    twice.vertex.eraseId(5);
    // Of the four entries, both under 5 are gone but only one of the two under 3, which leaves a
    // reverse entry without its counterpart.
    EXPECT_EQ(entriesOf(twice.vertex), (Rows{{3, 5, 0, true}}));
}

TEST(DupToOrigMapRemoveTest, ReplaceIdPutsTheNewIdInTheOldOnesPlace) {
    struct Case {
        const char* what;
        uint32_t oldId, newId;
        // Expected rows of the star only; the loop adds the pair of 11 and 12. Empty means
        // unchanged.
        Rows after;
    };
    // Each replacement has to rewrite both entries of a pair and keep their transforms. Replacing
    // 3 by 11 joins two groups: 5 and 7 come to stand beside 12 under 11, with 7 still at 1 and
    // its reverse entry at -1.
    const Case cases[] = {
        {"original by a new id",
         3,
         4,
         {{4, 5, 0, true}, {4, 7, -1, true}, {5, 4, 0, false}, {7, 4, 1, false}}},
        {"duplicate by a new id",
         5,
         6,
         {{3, 7, -1, true}, {3, 6, 0, true}, {6, 3, 0, false}, {7, 3, 1, false}}},
        {"periodic duplicate",
         7,
         8,
         {{3, 5, 0, true}, {3, 8, -1, true}, {5, 3, 0, false}, {8, 3, 1, false}}},
        {"unknown old id", 9, 2, {}},
        {"the same id", 3, 3, {}},
        {"original onto another original",
         3,
         11,
         {{5, 11, 0, false},
          {7, 11, 1, false},
          {11, 12, 0, true},
          {11, 5, 0, true},
          {11, 7, -1, true},
          {12, 11, 0, false}}},
    };
    for (const Case& c : cases) {
        Maps m;
        star(m);
        m.vertex.addDuplicate(12, 11, 0);
        const Rows before = entriesOf(m.vertex);
        m.vertex.replaceId(c.oldId, c.newId);
        Rows actual = entriesOf(m.vertex);
        if (c.after.empty()) {
            // Compared unsorted: a call with nothing to do must not even reorder the entries.
            EXPECT_EQ(actual, before) << c.what;
            continue;
        }
        Rows kept;
        // Keys above 10 belong to the pair of 11 and 12, which the other replacements must leave
        // alone.
        for (const EntryRow& r : before)
            if (std::get<0>(r) > 10) kept.push_back(r);
        Rows expected = c.after;
        // When the new id is 11 that pair is already listed in the case, because its group is part
        // of the result.
        if (c.newId != 11) expected.insert(expected.end(), kept.begin(), kept.end());
        std::sort(expected.begin(), expected.end());
        std::sort(actual.begin(), actual.end());
        EXPECT_EQ(actual, expected) << c.what;
    }
}

TEST(DupToOrigMapRemoveTest, ReplaceIdOfAFaceKeepsTheTransformOnBothEntries) {
    Maps m;
    m.table.add(TransformTable::Record(translation(1, 0, 0)));
    // The second record makes index 2 valid for the face pair.
    m.table.add(TransformTable::Record(translation(0, 1, 0)));
    m.face.addDuplicate(7, 4, 2);
    // First the original's end of the pair is renamed, then the duplicate's. The signs stay with
    // the roles: 2 on the duplicate's entry, -2 on the reverse one.
    m.face.replaceId(4, 8);
    EXPECT_EQ(entriesOf(m.face), (Rows{{7, 8, 2, false}, {8, 7, -2, true}}));
    m.face.replaceId(7, 9);
    EXPECT_EQ(entriesOf(m.face), (Rows{{8, 9, -2, true}, {9, 8, 2, false}}));
}

TEST(DupToOrigMapRemoveTest, RefusedReplacementsChangeNothing) {
    struct Case {
        const char* what;
        std::function<void(Maps&)> call;
        std::string message;
    };
    // Two rules are kept. No id may be duplicate and original at once, which would be a chain, and
    // a duplicate has one original, as a face original has one duplicate. New ids of 0, Id::max or
    // above are refused as well.
    const Case cases[] = {
        {"original onto its duplicate", [](Maps& m) { m.vertex.replaceId(3, 5); },
         kReplace + "<vertex>: replace will create chain"},
        {"duplicate onto a duplicate", [](Maps& m) { m.vertex.replaceId(5, 7); },
         kReplace + "<vertex>: replace will violate 1-to-1"},
        {"duplicate onto an original", [](Maps& m) { m.vertex.replaceId(5, 3); },
         kReplace + "<vertex>: replace will create chain"},
        {"duplicate onto another original", [](Maps& m) { m.vertex.replaceId(5, 11); },
         kReplace + "<vertex>: replace will create chain"},
        {"face original onto an original", [](Maps& m) { m.face.replaceId(4, 2); },
         kReplace + "<face>: replace will violate 1-to-1"},
        {"face duplicate onto an original", [](Maps& m) { m.face.replaceId(7, 2); },
         kReplace + "<face>: replace will create chain"},
        {"face duplicate onto a duplicate", [](Maps& m) { m.face.replaceId(7, 9); },
         kReplace + "<face>: replace will violate 1-to-1"},
        {"new id 0", [](Maps& m) { m.vertex.replaceId(3, 0); }, kReplace + "<vertex>: invalid id"},
        {"new id Id::max", [](Maps& m) { m.face.replaceId(7, 0x7fffffff); },
         kReplace + "<face>: invalid id"},
        {"new id above Id::max", [](Maps& m) { m.vertex.replaceId(5, 0xfffffffbu); },
         kReplace + "<vertex>: invalid id"},
    };
    for (const Case& c : cases) {
        Maps m;
        star(m);
        m.vertex.addDuplicate(12, 11, 0);
        m.face.addDuplicate(7, 4, 0);
        m.face.addDuplicate(9, 2, 0);
        // Taken from both maps and compared unsorted afterwards, so a refusal that had already
        // moved an entry would show.
        const Rows face = entriesOf(m.face), vertex = entriesOf(m.vertex);
        EXPECT_EQ(messageOf([&] { c.call(m); }), c.message) << c.what;
        EXPECT_EQ(entriesOf(m.face), face) << c.what;
        EXPECT_EQ(entriesOf(m.vertex), vertex) << c.what;
    }
    // An unknown old id is nothing to replace, whatever the new one.
    Maps m;
    star(m);
    // The lookup of the old id comes before the check of the new one, so the invalid 0 raises
    // nothing here.
    m.vertex.replaceId(9, 0);
    EXPECT_EQ(m.vertex.size(), 4u);
    Maps u(false);
    // The direction is tested before everything else: 3 is unknown and 0 invalid, yet this message
    // is the one that comes.
    EXPECT_EQ(messageOf([&] { u.vertex.replaceId(3, 0); }),
              kReplace + "<vertex>:1212: requires mapping to be bidirectional");
}

TEST(DupToOrigMapRemoveTest, DirectionsAreDroppedAndRebuilt) {
    Maps m;
    star(m);
    const Rows before = entriesOf(m.vertex);
    m.vertex.setBidirectional(true);
    EXPECT_EQ(entriesOf(m.vertex), before);
    m.vertex.setBidirectional(false);
    // Switching off drops the reverse entries and keeps the pairs themselves with their
    // transforms.
    EXPECT_EQ(entriesOf(m.vertex), (Rows{{5, 3, 0, false}, {7, 3, 1, false}}));
    EXPECT_FALSE(m.vertex.isBidirectional());
    EXPECT_TRUE(m.vertex.hasPeriodic());
    // Called directly, makeBidirectional refuses while the map is set to one direction;
    // setBidirectional(true) is the way to rebuild.
    EXPECT_EQ(messageOf([&] { m.vertex.makeBidirectional(); }),
              "InterfaceMaps::VornCore::DupToOrigMap::makeBidirectional<vertex>:738: requires "
              "mapping to be bidirectional");
    m.vertex.setBidirectional(true);
    EXPECT_EQ(entriesOf(m.vertex), before);
    // Grown for twice the count first: a walk over 150 pairs meets no growth.
    Maps u(false);
    for (uint32_t i = 1; i <= 150; ++i)
        u.face.insert(1000 + i, i, 0);
    // 150 entries fit 193 buckets, but the 300 needed for both directions do not, so the switch
    // has to grow the table to 389.
    ASSERT_EQ(u.face.entries().bucketCount(), 193u);
    u.face.setBidirectional(true);
    EXPECT_EQ(u.face.entries().bucketCount(), 389u);
    EXPECT_EQ(u.face.size(), 300u);
    for (uint32_t i = 1; i <= 150; ++i)
        ASSERT_EQ(u.face.getEquivalentId(i, nullptr), 1000 + i);
}

TEST(DupToOrigMapRemoveTest, FailedSwitchToBidirectionalLeavesTheMapAsItWas) {
    bool failed = false;
    // Allows one more allocation in each round until the switch succeeds, so each allocation it
    // makes fails once.
    for (std::size_t allowed = 0;; ++allowed) {
        Maps u(false);
        // The originals are 1 to 40 with seven or eight duplicates each, so reverse entries form
        // runs, not just single entries.
        for (uint32_t i = 1; i <= 300; ++i)
            u.vertex.insert(1000 + i, i % 40 + 1, 0);
        Rows before = entriesOf(u.vertex);
        std::sort(before.begin(), before.end());
        try {
            // Lives inside the try block, so it is gone before the handler makes its own
            // allocations.
            VornTest::FailingAllocations failing(allowed);
            u.vertex.setBidirectional(true);
        } catch (const std::bad_alloc&) {
            failed = true;
            // The growth made first stays, and with it a new order.
            Rows after = entriesOf(u.vertex);
            std::sort(after.begin(), after.end());
            ASSERT_EQ(after, before) << allowed;
            // The direction must be back to one way too, or later queries would rely on reverse
            // entries that were never completed.
            ASSERT_FALSE(u.vertex.isBidirectional());
            continue;
        }
        EXPECT_EQ(u.vertex.size(), 600u);
        break;
    }
    // Without at least one failed round the loop would have tested nothing.
    EXPECT_TRUE(failed);
}

} // namespace
