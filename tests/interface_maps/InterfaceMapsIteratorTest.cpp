// Walks over the duplicates and the originals of each map, against the
// entries of the map's table in table order, and the iterator's ownership of
// its position.
#include "interface_maps/InterfaceMaps.h"

#include "InterfaceMapsTestHelpers.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <type_traits>
#include <vector>

namespace {

using MapTest::entriesOf;
using MapTest::EntryRow;
using MapTest::Impl;
using MapTest::implOf;
using MapTest::Pair;
using MapTest::translation;
using MapTest::walk;
using VornCore::DupToOrigMap;
using VornCore::Id;
using VornCore::InterfaceMaps;
using Iterator = InterfaceMaps::ConstIterator;

static_assert(!std::is_copy_constructible<Iterator>::value,
              "an iterator owns its position: copies would delete it twice");
static_assert(std::is_move_constructible<Iterator>::value &&
                  std::is_move_assignable<Iterator>::value,
              "begin results are taken over by construction and assignment");

// The duplicate walk expected from a map's entries: every duplicate entry in
// table order.
std::vector<Pair> duplicatesOf(const DupToOrigMap& map) {
    // A row with its flag unset is the pair as it was added, so it is taken over unchanged. The
    // result keeps the order of the rows, which is what the walks are measured against.
    std::vector<Pair> pairs;
    for (const EntryRow& e : entriesOf(map))
        if (!std::get<3>(e)) pairs.emplace_back(std::get<0>(e), std::get<1>(e), std::get<2>(e));
    return pairs;
}

// The originals walk expected: the first reverse entry of each original in
// table order, shown duplicate to original.
std::vector<Pair> originalsOf(const DupToOrigMap& map) {
    std::vector<Pair> pairs;
    std::set<uint32_t> seen;
    // A reverse row is keyed by the original, so the set lets the first row of each original
    // through and drops the others. Row 5 6 -2 is shown as the pair 6 5 2: ids exchanged and index
    // negated.
    for (const EntryRow& e : entriesOf(map))
        if (std::get<3>(e) && seen.insert(std::get<0>(e)).second)
            pairs.emplace_back(std::get<1>(e), std::get<0>(e), -std::get<2>(e));
    return pairs;
}

TEST(InterfaceMapsIterator, AFaceMapIsWalkedByItsPairsAndByItsOriginalsInTableOrder) {
    InterfaceMaps maps;
    maps.addTransform(translation(1, 0, 0));
    maps.addTransform(translation(0, 1, 0));
    maps.addDuplicateFace(Id(7), Id(3), 2);
    maps.addDuplicateFace(Id(9), Id(4), 0);
    // The sign of an id is not kept: the walk shows 200, and the transform index -1 stays as
    // given.
    maps.addDuplicateFace(Id(-200), Id(5), -1);
    const std::vector<Pair> duplicates = walk(maps.beginFace());
    // The table has 193 buckets, so 200 falls into bucket 7 together with 7. It is shown first
    // because a new entry goes in front of those already in its bucket. Changing the bucket count
    // or the place of insertion changes this order.
    EXPECT_EQ(duplicates, (std::vector<Pair>{{200, 5, -1}, {7, 3, 2}, {9, 4, 0}}));
    EXPECT_EQ(duplicates, duplicatesOf(implOf(maps)->face));
    // The originals walk shows the reverse entries 3, 4 and 5 (buckets 3, 4,
    // 5), each as its pair, the transform read duplicate to original.
    EXPECT_EQ(walk(maps.beginOriginalFace()),
              (std::vector<Pair>{{7, 3, 2}, {9, 4, 0}, {200, 5, -1}}));
}

TEST(InterfaceMapsIterator, AnOriginalWithSeveralDuplicatesIsShownOnceInTheOriginalsWalk) {
    InterfaceMaps maps;
    maps.addDuplicateVertex(Id(6), Id(5), 0);
    maps.addDuplicateVertex(Id(8), Id(5), 0);
    EXPECT_EQ(walk(maps.beginVertex()), (std::vector<Pair>{{6, 5, 0}, {8, 5, 0}}));
    const std::vector<Pair> originals = walk(maps.beginOriginalVertex());
    ASSERT_EQ(originals.size(), 1u);
    // Only the original is fixed here. Which of the duplicates 6 and 8 stands for it depends on
    // the table order, so that is left to the comparison with the model.
    EXPECT_EQ(std::get<1>(originals[0]), 5);
    EXPECT_EQ(originals, originalsOf(implOf(maps)->vertex));
}

// Many groups in a growing table, chains merged through composites: each
// walk is the model's, and each pair or original appears once.
TEST(InterfaceMapsIterator, EveryWalkOfARandomMapIsItsTableOrderFiltered) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        InterfaceMaps maps;
        maps.addTransform(translation(1, 0, 0));
        maps.addTransform(translation(0, 1, 0));
        for (int i = 0; i < 1500; ++i) {
            const uint32_t dup = 1 + rng() % 3000, orig = 1 + rng() % 3000;
            // Gives -2 to 2: the two transforms added above, their inverses, and 0.
            const int32_t t = static_cast<int32_t>(rng() % 5) - 2;
            if (dup == orig) continue;
            // The three calls share one try block, so a refused vertex also skips the edge and
            // face of that step. The maps can therefore hold different pairs, and each is compared
            // with its own table and count.
            try {
                maps.addDuplicateVertex(Id(static_cast<int32_t>(dup)),
                                        Id(static_cast<int32_t>(orig)), t);
                maps.addDuplicateEdge(Id(static_cast<int32_t>(dup)), Id(static_cast<int32_t>(orig)),
                                      0);
                maps.addDuplicateFace(Id(static_cast<int32_t>(dup)), Id(static_cast<int32_t>(orig)),
                                      t);
            } catch (const Vorn::Exception&) {
                // Conflicts of the face map and full tables are refused.
            }
        }
        const Impl* impl = implOf(maps);
        // Ties a map to the member functions that walk it and to its number of pairs, so that one
        // loop body serves all three kinds.
        struct Kind {
            const DupToOrigMap& map;
            Iterator (InterfaceMaps::*duplicates)() const;
            Iterator (InterfaceMaps::*originals)() const;
            uint32_t pairs;
        };
        for (const Kind& k : {Kind{impl->face, &InterfaceMaps::beginFace,
                                   &InterfaceMaps::beginOriginalFace, maps.numFaces()},
                              Kind{impl->edge, &InterfaceMaps::beginEdge,
                                   &InterfaceMaps::beginOriginalEdge, maps.numEdges()},
                              Kind{impl->vertex, &InterfaceMaps::beginVertex,
                                   &InterfaceMaps::beginOriginalVertex, maps.numVertices()}}) {
            SCOPED_TRACE(k.map.kindName());
            // The table must have grown beyond its smallest size, or the walks would not be tested
            // over entries that were moved to new buckets.
            ASSERT_GT(k.map.entries().bucketCount(), 193u);
            const std::vector<Pair> duplicates = walk((maps.*k.duplicates)());
            EXPECT_EQ(duplicates, duplicatesOf(k.map));
            EXPECT_EQ(duplicates.size(), k.pairs);
            std::set<int32_t> dups;
            // The insertion fails for an id seen before, so a duplicate shown twice is caught even
            // if the model made the same mistake.
            for (const Pair& p : duplicates)
                EXPECT_TRUE(dups.insert(std::get<0>(p)).second);
            const std::vector<Pair> originals = walk((maps.*k.originals)());
            EXPECT_EQ(originals, originalsOf(k.map));
            std::set<int32_t> origs;
            for (const Pair& p : originals)
                EXPECT_TRUE(origs.insert(std::get<1>(p)).second);
            std::set<int32_t> expected;
            for (const Pair& p : duplicates)
                expected.insert(std::get<1>(p));
            // Links the two walks without the model: the originals shown must be those named by
            // the duplicates.
            EXPECT_EQ(origs, expected);
        }
    }
}

TEST(InterfaceMapsIterator, AssignmentAndMovingTransferThePositionAndCloneCopiesIt) {
    InterfaceMaps maps;
    // Four pairs, 11 to 1 up to 14 to 4; the counts of remaining pairs below start from these.
    for (int32_t i = 1; i <= 4; ++i)
        maps.addDuplicateVertex(Id(10 + i), Id(i), 0);

    Iterator first = maps.beginVertex();
    ++first;
    const Pair second{first->dup.getRaw(), first->orig.getRaw(), first->transform};
    Iterator taker;
    // Assigning from a named iterator takes its position away, although no std::move is written.
    // The source is left at the end, so code that still needs it must assign from a clone().
    taker = first;
    EXPECT_TRUE(first == maps.endVertex());
    EXPECT_EQ(first->dup, Id::min);
    ++first; // no position: stays at the end
    EXPECT_TRUE(first == maps.endVertex());
    EXPECT_EQ(Pair(taker->dup.getRaw(), taker->orig.getRaw(), taker->transform), second);

    Iterator& same = taker;
    // Assigning an iterator to itself must keep the position. Releasing the old one before taking
    // over the new would lose it.
    taker = same;
    EXPECT_EQ(taker->dup.getRaw(), std::get<0>(second));

    Iterator copy = taker.clone();
    EXPECT_TRUE(copy == taker);
    ++copy;
    EXPECT_FALSE(copy == taker);
    EXPECT_EQ(taker->dup.getRaw(), std::get<0>(second));
    // The clone was advanced to the third of four pairs, so two remain. The iterator it came from
    // still stands at the second and has three.
    EXPECT_EQ(walk(std::move(copy)).size(), 2u);
    EXPECT_EQ(walk(taker.clone()).size(), 3u);
    EXPECT_EQ(walk(std::move(taker)).size(), 3u);

    // A begin result assigned to an iterator that held a position.
    Iterator it = maps.beginVertex();
    ++it;
    // The position held before is replaced, not continued: all four pairs are walked again.
    it = maps.beginVertex();
    EXPECT_EQ(walk(std::move(it)).size(), 4u);
    Iterator moved(maps.beginVertex());
    Iterator target(std::move(moved));
    EXPECT_TRUE(moved == maps.endVertex());
    EXPECT_EQ(walk(std::move(target)).size(), 4u);

    EXPECT_TRUE(Iterator().clone() == maps.endVertex());
}

TEST(InterfaceMapsIterator, AtTheEndAnIteratorStaysThereAndComparesByMagnitudes) {
    InterfaceMaps maps;
    maps.addDuplicateFace(Id(7), Id(3), 0);
    Iterator it = maps.beginFace();
    ASSERT_TRUE(it != maps.endFace());
    EXPECT_EQ(it->dup.getRaw(), 7);
    ++it;
    EXPECT_TRUE(it == maps.endFace());
    // Incrementing at the end changes nothing, so a loop that steps too far does not leave the
    // table.
    ++it;
    ++it;
    EXPECT_TRUE(it == maps.endFace());
    // At the end there is no entry to show, and both ids read as Id::min. This is also what makes
    // iterators at the end of different maps equal.
    EXPECT_EQ(it->dup, Id::min);
    EXPECT_EQ(it->orig, Id::min);
    Iterator original = maps.beginOriginalFace();
    ++original;
    ++original;
    EXPECT_TRUE(original == maps.endFace());

    Iterator fresh;
    ++fresh;
    EXPECT_TRUE(fresh == maps.endFace());
    EXPECT_EQ((*fresh).transform, 0);

    // Positions and transforms aside, the pair decides.
    InterfaceMaps other;
    other.addTransform(translation(1, 0, 0));
    other.addDuplicateFace(Id(70), Id(71), 0);
    other.addDuplicateVertex(Id(7), Id(3), 1);
    // The iterators belong to different objects and kinds, and their indices are 0 and 1, yet they
    // are equal because both show 7 and 3. Equality therefore does not prove that two iterators
    // walk the same map.
    EXPECT_TRUE(maps.beginFace() == other.beginVertex());
    EXPECT_FALSE(maps.beginFace() != other.beginVertex());
    EXPECT_TRUE(maps.beginFace() != other.beginFace());
    EXPECT_TRUE(Iterator() == maps.beginEdge());
}

TEST(InterfaceMapsIterator, APeriodicPairReadsItsTransformInBothWalks) {
    InterfaceMaps maps;
    maps.addTransform(translation(1, 0, 0));
    maps.addTransform(translation(0, 1, 0));
    maps.addDuplicateVertex(Id(6), Id(5), 2);
    EXPECT_EQ(walk(maps.beginVertex()), (std::vector<Pair>{{6, 5, 2}}));
    EXPECT_EQ(walk(maps.beginOriginalVertex()), (std::vector<Pair>{{6, 5, 2}}));
    const std::vector<EntryRow> rows = entriesOf(implOf(maps)->vertex);
    // The stored reverse row has -2, whereas both walks show 2. The walk over originals has to
    // negate the index when it turns the row round.
    EXPECT_EQ(rows, (std::vector<EntryRow>{{5, 6, -2, true}, {6, 5, 2, false}}));
}

TEST(InterfaceMapsIterator, AWalkOverAnEmptiedMapBeginsAtTheEndWithoutAllocating) {
    InterfaceMaps maps;
    maps.addDuplicateEdge(Id(7), Id(3), 0);
    maps.clearEdges();
    // Counting starts after the pair was added and removed, so only the begin and end calls are
    // measured. An iterator that finds no entry must not allocate a position.
    VornTest::AllocationScope scope;
    EXPECT_TRUE(maps.beginEdge() == maps.endEdge());
    EXPECT_TRUE(maps.beginOriginalEdge() == maps.endEdge());
    EXPECT_TRUE(maps.beginFace() == maps.endFace());
    EXPECT_EQ(scope.count(), 0u);
}

} // namespace
