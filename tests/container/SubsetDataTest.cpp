/*
 * Exercises a container that keeps one array of Subset pointers per entity kind, indexed by the
 * magnitude of an id. A table of member pointers lets one test body run against cells, faces,
 * edges and vertices in turn, while the dump, iterator and copy tests name their kinds directly.
 * Tests of failing calls snapshot the walks of all sets beforehand and compare afterwards.
 * Expected walks depend on bucket counts and insertion order, because a later element heads its
 * chain, so the order of elements given to addAll matters.
 */
#include "container/SubsetData.h"
#include "container/Subset.h"
#include "core/CompressionData.h"
#include "core/Exception.h"
#include "core/Id.h"
#include "core/VectorStorage.h"

#include "SubsetTestHelpers.h"
#include "support/EveryAllocation.h"
#include "support/StreamText.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using VornCore::CompressionData;
using VornCore::Id;
using VornCore::Subset;
using VornCore::SubsetData;
using VornTest::addAll;
using VornTest::walk;

namespace {

const Subset::Mode SET = Subset::SET;
const Subset::Mode VECTOR = Subset::VECTOR;

// One entity kind's members, so that every case runs for all four.
struct Kind {
    const char* name;
    // The field types choose between overloads. The table writes the same getter name for this
    // field and the next: the one-argument const form lands here, the form taking a mode lands in
    // getOrCreate. This one creates nothing, so its result may be null.
    Subset* (SubsetData::*get)(const Id&) const noexcept;
    Subset* (SubsetData::*getOrCreate)(const Id&, Subset::Mode);
    void (SubsetData::*set)(const Id&, const Subset&);
    void (SubsetData::*erase)(const Id&) noexcept;
    void (SubsetData::*remove)(const Id&);
    void (SubsetData::*compress)(const Id&, CompressionData&);
    const char* missingMaster;
    // A plain function pointer, because the iterator type differs by kind; setIds hides that type
    // behind one signature.
    std::vector<Id> (*walkSets)(const SubsetData&);
};

template <class Iterator> std::vector<Id> setIds(const SubsetData& d) {
    std::vector<Id> ids;
    for (Iterator it(d); !it.done(); ++it)
        ids.push_back(it.getId());
    return ids;
}

// contents() emits one entry per row in this order. Tests compare row addresses to tell kinds
// apart, so loops must bind rows by reference, not by copy.
const Kind kinds[] = {
    {"cell", &SubsetData::getCellSet, &SubsetData::getCellSet, &SubsetData::setCellSet,
     &SubsetData::eraseCellSet, &SubsetData::removeCell, &SubsetData::compressCellSets,
     "SubsetData::compressCellSets: master cell set does not exist",
     &setIds<VornCore::CellSetIterator>},
    {"face", &SubsetData::getFaceSet, &SubsetData::getFaceSet, &SubsetData::setFaceSet,
     &SubsetData::eraseFaceSet, &SubsetData::removeFace, &SubsetData::compressFaceSets,
     "SubsetData::compressFaceSets: master face set does not exist",
     &setIds<VornCore::FaceSetIterator>},
    {"edge", &SubsetData::getEdgeSet, &SubsetData::getEdgeSet, &SubsetData::setEdgeSet,
     &SubsetData::eraseEdgeSet, &SubsetData::removeEdge, &SubsetData::compressEdgeSets,
     "SubsetData::compressEdgeSets: master edge set does not exist",
     &setIds<VornCore::EdgeSetIterator>},
    {"vertex", &SubsetData::getVertexSet, &SubsetData::getVertexSet, &SubsetData::setVertexSet,
     &SubsetData::eraseVertexSet, &SubsetData::removeVertex, &SubsetData::compressVertexSets,
     "SubsetData::compressVertexSets: master vertex set does not exist",
     &setIds<VornCore::VertexSetIterator>},
};

std::vector<int> raws(const std::vector<Id>& ids) {
    std::vector<int> out;
    for (const Id& id : ids)
        out.push_back(id.getRaw());
    return out;
}

// The walks of every set of every kind: what a change must leave alone.
std::vector<std::vector<std::vector<int>>> contents(const SubsetData& d) {
    // One entry per kind, then one per set: its id followed by its walk. A set holding 8 under id
    // 2 becomes {2, 8}, and an empty set under 5 becomes {5}, which still differs from no set.
    // Modes, bucket counts and cached extremes are not recorded.
    std::vector<std::vector<std::vector<int>>> out;
    for (const Kind& k : kinds) {
        std::vector<std::vector<int>> sets;
        for (const Id& id : k.walkSets(d)) {
            sets.push_back({id.getRaw()});
            for (int v : walk(*(d.*k.get)(id)))
                sets.back().push_back(v);
        }
        out.push_back(sets);
    }
    return out;
}

// Creating id 5 in an empty container extends the array through slot 5 and must leave slots 0 to 4
// null. Lookup ignores the sign, so -5 and 5 name the same set.
TEST(SubsetData, GetOrCreateGrowsWithNullSlots) {
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        SubsetData d;
        Subset* s = (d.*k.getOrCreate)(Id(5), VECTOR);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getMode(), VECTOR);
        EXPECT_TRUE(s->empty());
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ((d.*k.get)(Id(i)), nullptr) << i;
        EXPECT_EQ((d.*k.get)(Id(5)), s);
        EXPECT_EQ((d.*k.get)(Id(-5)), s);
        EXPECT_EQ((d.*k.get)(Id(6)), nullptr);
        // The mode counts when a set is made. For an occupied slot it is ignored, so asking with
        // SET returns the existing set, still in VECTOR mode.
        EXPECT_EQ((d.*k.getOrCreate)(Id(5), SET), s);
        EXPECT_EQ(s->getMode(), VECTOR);
        EXPECT_EQ(raws(k.walkSets(d)), std::vector<int>{5});
        // The other kinds have nothing.
        for (const Kind& other : kinds)
            if (&other != &k) {
                EXPECT_TRUE(other.walkSets(d).empty());
            }
    }
}

TEST(SubsetData, GettersNameNoSetForInvalidOrMissingIds) {
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        SubsetData d;
        // The magnitude of INT_MIN, 2147483648, does not fit an int; it must still come out as no
        // set instead of wrapping to some index.
        for (int32_t raw : {0, 1, 7, INT32_MAX, INT_MIN})
            EXPECT_EQ((d.*k.get)(Id(raw)), nullptr) << raw;
        (d.*k.getOrCreate)(Id(3), SET);
        for (int32_t raw : {0, 1, 2, 4, 1000, INT32_MAX, -INT32_MAX, INT_MIN})
            EXPECT_EQ((d.*k.get)(Id(raw)), nullptr) << raw;
        (d.*k.erase)(Id(3));
        // Erasing again, or erasing id 0 or an id past the end, must do nothing: the erase
        // functions are noexcept and could not report an error.
        EXPECT_EQ((d.*k.get)(Id(3)), nullptr);
        (d.*k.erase)(Id(3));
        (d.*k.erase)(Id(0));
        (d.*k.erase)(Id(99));
        EXPECT_TRUE(k.walkSets(d).empty());
        // The slot stays: storing again reuses it.
        (d.*k.getOrCreate)(Id(2), SET);
        EXPECT_EQ(raws(k.walkSets(d)), std::vector<int>{2});
    }
}

// An occupied slot keeps its set object; an empty one gets a default set
// assigned from the argument, so its walk follows 193 buckets.
TEST(SubsetData, StoringKeepsOrMakesTheSetObject) {
    Subset ten;
    addAll(ten, {1, 54, 2, 3, 4, 5, 6, 7, 8, 9});
    // 54 mod 53 is 1, so 1 and 54 share a bucket and 54, inserted later, comes first. In 193
    // buckets they fall apart and 54 comes last, which makes the two layouts easy to tell apart.
    const Subset copy(ten); // 53 buckets: 54 walks before 1
    ASSERT_EQ(walk(copy).front(), 54);
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        SubsetData d;
        (d.*k.set)(Id(4), copy);
        Subset* stored = (d.*k.get)(Id(4));
        ASSERT_NE(stored, nullptr);
        EXPECT_NE(stored, &copy);
        EXPECT_EQ(stored->bucketCount(), 193u);
        EXPECT_EQ(walk(*stored), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 54}));

        Subset bits(VECTOR);
        addAll(bits, {70, -3});
        (d.*k.set)(Id(-4), bits);
        // Storing under -4 reaches the set of id 4 and overwrites it in place, so a pointer
        // obtained earlier remains valid and sees the new mode and elements.
        EXPECT_EQ((d.*k.get)(Id(4)), stored);
        EXPECT_EQ(stored->getMode(), VECTOR);
        EXPECT_EQ(walk(*stored), (std::vector<int>{3, 70}));
        // A walk in VECTOR mode reports bit positions, hence 3, while the cached minimum keeps the
        // id as it was added, hence -3. Assignment has to carry that cache along.
        EXPECT_EQ(stored->getMinId().getRaw(), -3);
        bits.add(Id(5));
        EXPECT_EQ(stored->getNumElements(), 2u);
    }
}

TEST(SubsetData, StoringUnderAnInvalidIdThrowsAndChangesNothing) {
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        SubsetData d;
        Subset s;
        addAll(s, {8});
        (d.*k.set)(Id(2), s);
        const auto before = contents(d);
        // These must be refused before the array grows: INT32_MAX, taken as an index, would ask
        // for more than two billion slots.
        for (int32_t raw : {0, INT32_MAX, -INT32_MAX, INT_MIN}) {
            try {
                (d.*k.set)(Id(raw), s);
                ADD_FAILURE() << "set " << raw;
            } catch (const VornCore::InvalidIndex& e) {
                EXPECT_EQ(std::string(e.what()), "Invalid Index (invalid)");
            }
            EXPECT_THROW((d.*k.getOrCreate)(Id(raw), VECTOR), VornCore::InvalidIndex);
            EXPECT_EQ(contents(d), before);
            EXPECT_EQ(raws(k.walkSets(d)), std::vector<int>{2});
        }
    }
}

// Growth beyond what a slot array may hold throws the length error; the
// new set is not leaked and nothing changes.
TEST(SubsetData, FailedGrowthChangesNothing) {
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        SubsetData d;
        Subset s;
        addAll(s, {4, 5});
        (d.*k.set)(Id(1), s);
        const auto before = contents(d);
        // 0x40000000 is a valid id, so it passes the id check and the failure comes from growing
        // the slot array.
        try {
            (d.*k.set)(Id(0x40000000), s);
            ADD_FAILURE() << "no exception";
        } catch (const std::length_error& e) {
            EXPECT_EQ(std::string(e.what()), "vector<T> too long");
        }
        EXPECT_THROW((d.*k.getOrCreate)(Id(0x40000000), SET), std::length_error);
        EXPECT_EQ(contents(d), before);

        // Whichever allocation fails, the old sets must be intact and slot 300 still null. An
        // ASSERT in the lambda returns from the lambda alone, so the outer macro is needed to stop
        // the test.
        ASSERT_NO_FATAL_FAILURE(
            VornTest::failAtEveryAllocationInPlace([&] { (d.*k.set)(Id(300), s); },
                                                   [&](std::size_t allowed) {
                                                       ASSERT_EQ(contents(d), before) << allowed;
                                                       ASSERT_EQ((d.*k.get)(Id(300)), nullptr);
                                                   }));
        EXPECT_EQ(walk(*(d.*k.get)(Id(300))), (std::vector<int>{4, 5}));
    }
}

// The argument names an element, not a slot, and is matched by magnitude: -7 takes 7 out of the
// SET under id 1 and -7 out of the VECTOR under id 3.
TEST(SubsetData, RemovingAnEntityTouchesOnlyItsKind) {
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        SubsetData d;
        for (const Kind& each : kinds) {
            addAll(*(d.*each.getOrCreate)(Id(1), SET), {7, 8});
            addAll(*(d.*each.getOrCreate)(Id(3), VECTOR), {-7, 9});
        }
        (d.*k.remove)(Id(-7));
        for (const Kind& each : kinds) {
            const bool mine = &each == &k;
            EXPECT_EQ(walk(*(d.*each.get)(Id(1))),
                      mine ? std::vector<int>{8} : (std::vector<int>{7, 8}));
            EXPECT_EQ(walk(*(d.*each.get)(Id(3))),
                      mine ? std::vector<int>{9} : (std::vector<int>{7, 9}));
        }
    }
}

// The master's walk gives the new numbers: 5, 20, 40 become 1, 2, 3, and the master ends as a
// VECTOR of those. The kind's other sets go through the map: {40, 6} becomes {3}, since 6 is not
// in the master, and {-20, 5} becomes {1, 2} and stays a SET.
TEST(SubsetData, CompressRenumbersTheKindThroughItsMaster) {
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        SubsetData d;
        addAll(*(d.*k.getOrCreate)(Id(2), SET), {20, 5, 40});
        addAll(*(d.*k.getOrCreate)(Id(1), VECTOR), {40, 6});
        addAll(*(d.*k.getOrCreate)(Id(4), SET), {-20, 5});
        for (const Kind& each : kinds)
            if (&each != &k) addAll(*(d.*each.getOrCreate)(Id(2), SET), {20, 5});
        CompressionData map;
        // Gives the map an old bound of 3 that compressing has to replace; if it stayed, the first
        // check below would read 3 instead of 40.
        map.initialize(Id(3), Id(3));
        (d.*k.compress)(Id(-2), map);
        EXPECT_EQ(map.getMaxUncompressedId().getRaw(), 40);
        EXPECT_EQ(map.getMaxCompressedId().getRaw(), 3);
        EXPECT_EQ(map.getCompressedId(Id(5)).getRaw(), 1);
        EXPECT_EQ(map.getCompressedId(Id(20)).getRaw(), 2);
        EXPECT_EQ(map.getCompressedId(Id(40)).getRaw(), 3);
        EXPECT_EQ(walk(*(d.*k.get)(Id(2))), (std::vector<int>{1, 2, 3}));
        EXPECT_EQ((d.*k.get)(Id(2))->getMode(), VECTOR);
        EXPECT_EQ(walk(*(d.*k.get)(Id(1))), std::vector<int>{3});
        EXPECT_EQ(walk(*(d.*k.get)(Id(4))), (std::vector<int>{1, 2}));
        EXPECT_EQ((d.*k.get)(Id(4))->getMode(), SET);
        for (const Kind& each : kinds)
            if (&each != &k) {
                EXPECT_EQ(walk(*(d.*each.get)(Id(2))), (std::vector<int>{5, 20}));
            }
    }
}

TEST(SubsetData, CompressWithoutAMasterThrowsAndChangesNothing) {
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        SubsetData d;
        addAll(*(d.*k.getOrCreate)(Id(1), SET), {3, 9});
        addAll(*(d.*k.getOrCreate)(Id(3), SET), {4});
        (d.*k.erase)(Id(3));
        const auto before = contents(d);
        for (int32_t raw : {3, 2, 0, 4, 1000, INT32_MAX, INT_MIN}) {
            CompressionData map;
            map.initialize(Id(2), Id(1));
            try {
                (d.*k.compress)(Id(raw), map);
                ADD_FAILURE() << raw;
            } catch (const VornCore::Exception& e) {
                EXPECT_EQ(std::string(e.what()), k.missingMaster) << raw;
            }
            EXPECT_EQ(contents(d), before);
            // The map keeps the bound it was given, so a missing master must be noticed before the
            // map is initialized again.
            EXPECT_EQ(map.getMaxUncompressedId().getRaw(), 2);
        }
    }
}

// A master that refuses to compress leaves every set of its kind alone.
TEST(SubsetData, CompressWithAnInvalidMasterChangesNoSet) {
    SubsetData d;
    addAll(*d.getVertexSet(Id(1), SET), {3, 9});
    // Id 0 is stored as bit 0 but ends a walk, so neither element gets a number and the master is
    // refused. Slot 1 lies before the master and would show a change if sets were rewritten too
    // early.
    addAll(*d.getVertexSet(Id(2), VECTOR), {0, 3});
    const auto before = contents(d);
    CompressionData map;
    EXPECT_THROW(d.compressVertexSets(Id(2), map), VornCore::Exception);
    EXPECT_EQ(contents(d), before);
}

TEST(SubsetData, DumpWritesVertexAndEdgeSets) {
    SubsetData d;
    EXPECT_EQ(VornTest::streamText(d), "Vertex sets:\nEdge sets:\n");
    addAll(*d.getVertexSet(Id(2), VECTOR), {3, 1, 2});
    addAll(*d.getEdgeSet(Id(1), SET), {7});
    addAll(*d.getCellSet(Id(1), SET), {4});
    addAll(*d.getFaceSet(Id(3), SET), {5});
    d.getVertexSet(Id(5), SET);
    d.getEdgeSet(Id(4), SET);
    d.eraseEdgeSet(Id(4));
    // Vertex set 5 is empty but present, so its line has nothing after the colon and space; erased
    // edge set 4 has no line. The cell and face sets hold elements and are still not written.
    EXPECT_EQ(VornTest::streamText(d), "Vertex sets:\n2: 1,2,3\n5: \nEdge sets:\n1: 7\n");
}

// Slot 0 is never written, even when it holds a set.
TEST(SubsetData, SlotLinesStartAtOne) {
    Subset zero, three;
    addAll(zero, {1});
    addAll(three, {198, 5});
    VornCore::VectorStorage<Subset*> sets;
    sets.set(Id(0), &zero);
    sets.set(Id(3), &three);
    EXPECT_EQ(VornTest::streamText(sets), "3: 5,198\n");
    EXPECT_EQ(VornTest::streamText(VornCore::VectorStorage<Subset*>()), "");
}

TEST(SubsetData, IteratorsWalkOccupiedSlotsInOrder) {
    SubsetData d;
    for (int32_t id : {9, 2, 5, 7})
        d.getFaceSet(Id(id), SET);
    d.eraseFaceSet(Id(7));
    VornCore::FaceSetIterator it(d);
    std::vector<int> seen;
    for (; !it.done(); ++it) {
        seen.push_back(it.getId().getRaw());
        EXPECT_EQ(*it, d.getFaceSet(it.getId()));
        EXPECT_TRUE(it->empty());
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 5, 9}));
    // The slot count is taken again when a walk begins.
    d.getFaceSet(Id(12), SET);
    it.begin();
    seen.clear();
    for (; !it.done(); ++it)
        seen.push_back(it.getId().getRaw());
    EXPECT_EQ(seen, (std::vector<int>{2, 5, 9, 12}));
    EXPECT_TRUE(VornCore::CellSetIterator(d).done());
}

TEST(SubsetData, CopiesOwnFreshSets) {
    SubsetData d;
    Subset* grown = d.getCellSet(Id(2), SET);
    // Two hundred adds grow the table to 389 buckets, and clear() keeps that size. 394 is 389 + 5,
    // so both elements collide here, while in 193 buckets 394 falls into bucket 8 and follows 5.
    for (int i = 1; i <= 200; ++i)
        grown->add(Id(i));
    grown->clear();
    addAll(*grown, {5, 394}); // 389 buckets: both in bucket 5
    ASSERT_EQ(walk(*grown), (std::vector<int>{394, 5}));
    addAll(*d.getVertexSet(Id(6), VECTOR), {-3, 30});
    d.getEdgeSet(Id(9), SET);
    d.eraseEdgeSet(Id(9));

    SubsetData copy(d);
    Subset* cells = copy.getCellSet(Id(2));
    ASSERT_NE(cells, nullptr);
    EXPECT_NE(cells, grown);
    // Stored as a set is stored: a default set assigned from the source.
    EXPECT_EQ(cells->bucketCount(), 193u);
    EXPECT_EQ(walk(*cells), (std::vector<int>{5, 394}));
    EXPECT_EQ(copy.getVertexSet(Id(6))->getMode(), VECTOR);
    EXPECT_EQ(copy.getVertexSet(Id(6))->getMinId().getRaw(), -3);
    EXPECT_EQ(VornTest::streamText(copy), VornTest::streamText(d));
    EXPECT_EQ(copy.getEdgeSet(Id(9)), nullptr);
    EXPECT_EQ(raws(setIds<VornCore::CellSetIterator>(copy)), std::vector<int>{2});

    copy.getVertexSet(Id(6))->add(Id(4));
    copy.eraseCellSet(Id(2));
    EXPECT_EQ(walk(*d.getVertexSet(Id(6))), (std::vector<int>{3, 30}));
    EXPECT_EQ(d.getCellSet(Id(2)), grown);
}

TEST(SubsetData, AssignmentReplacesEverySet) {
    SubsetData source;
    addAll(*source.getFaceSet(Id(3), SET), {5, 198});
    SubsetData target;
    addAll(*target.getFaceSet(Id(3), VECTOR), {1});
    addAll(*target.getCellSet(Id(8), VECTOR), {2});
    ASSERT_EQ(walk(*source.getFaceSet(Id(3))), (std::vector<int>{198, 5}));
    target = source;
    EXPECT_EQ(target.getCellSet(Id(8)), nullptr);
    EXPECT_NE(target.getFaceSet(Id(3)), source.getFaceSet(Id(3)));
    // Inserted in the source's walk order into a new table: 5 now heads
    // the chain.
    EXPECT_EQ(walk(*target.getFaceSet(Id(3))), (std::vector<int>{5, 198}));
    // Compared with a fresh copy, not with source itself: copying reverses the colliding pair, so
    // source walks 198, 5 while target and the fresh copy walk 5, 198.
    EXPECT_EQ(contents(target), contents(SubsetData(source)));

    Subset* kept = target.getFaceSet(Id(3));
    SubsetData& self = target;
    target = self;
    // Equal contents would not be enough here: rebuilding the sets on self-assignment would leave
    // the kept pointer dangling.
    EXPECT_EQ(target.getFaceSet(Id(3)), kept);

    // A copy that fails part-way leaves the target as it was.
    const auto before = contents(target);
    addAll(*source.getVertexSet(Id(4), SET), {1, 2, 3});
    ASSERT_NO_FATAL_FAILURE(VornTest::failAtEveryAllocationInPlace(
        [&] { target = source; },
        [&](std::size_t allowed) { ASSERT_EQ(contents(target), before) << allowed; }));
    EXPECT_EQ(contents(target), contents(SubsetData(source)));
}

} // namespace
