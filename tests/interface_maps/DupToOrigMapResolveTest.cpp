// Resolution of groups and periodic images, and the queries built on it.
#include "interface_maps/DupToOrigMap.h"

#include "MapTestHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using MapTest::entriesOf;
using MapTest::EntryRow;
using MapTest::Maps;
using MapTest::messageOf;
using MapTest::rangeOf;
using MapTest::resolvedOf;
using MapTest::translation;
using VornCore::DupToOrigMap;
using VornCore::Id;
using VornCore::InterfaceMaps;
using VornCore::TransformTable;
using Members = std::vector<std::pair<uint32_t, int>>;

// Common start of the messages below; method, member kind and reason follow.
const std::string kMap = "InterfaceMaps::VornCore::DupToOrigMap::";

// Three translations, so that any index up to 3 names a record.
void addShifts(TransformTable& table) {
    table.add(TransformTable::Record(translation(1, 0, 0)));
    table.add(TransformTable::Record(translation(0, 1, 0)));
    table.add(TransformTable::Record(translation(0, 0, 1)));
}

// Records each visit as duplicate, original, transform, and can run a callback from inside visit
// to change the visitor or the map while a visit is under way.
struct Recorder : InterfaceMaps::DupOrigVisitor {
    explicit Recorder(Id id, int32_t flags = 0) : DupOrigVisitor(id, flags) {}
    void visit(const InterfaceMaps::DupOrigIds& ids) override {
        // Recorded before the callback runs, so a visit counts even if the callback stops the walk
        // or changes the map.
        seen.emplace_back(ids.dup.getRaw(), ids.orig.getRaw(), ids.transform);
        if (during) during(ids);
    }
    std::vector<std::tuple<int32_t, int32_t, int32_t>> seen;
    std::function<void(const InterfaceMaps::DupOrigIds&)> during;
};

TEST(DupToOrigMapResolveTest, AnIdWithoutEntriesIsItsOwnGroup) {
    Maps m;
    EXPECT_EQ(m.vertex.resolve(8, false), 8u);
    EXPECT_EQ(resolvedOf(m.vertex), (Members{{8, 0}}));
    // For an id without entries the in-place answer depends on the map as a whole: false here, and
    // true below once some periodic pair is stored, although 8 still has no entry. The answer for
    // the whole group stays false.
    EXPECT_FALSE(m.vertex.isOriginal(8, true));
    addShifts(m.table);
    m.vertex.addDuplicate(5, 3, 1);
    EXPECT_TRUE(m.vertex.isOriginal(8, true));
    EXPECT_FALSE(m.vertex.isOriginal(8, false));
}

TEST(DupToOrigMapResolveTest, ResolutionIsBreadthFirstOverBothDirections) {
    // Chains as a file brings them: 9 -> 7 -> 3 <- 5, and 9 -> 5 directly.
    Maps m;
    addShifts(m.table);
    // insert keeps pairs as given, so 7 can be both the duplicate of 3 and the original of 9.
    // addDuplicate is not used because the chain has to survive until resolve.
    m.vertex.insert(7, 3, 1);
    m.vertex.insert(5, 3, 2);
    m.vertex.insert(9, 7, 3);
    m.vertex.insert(9, 5, 0);
    // From 9: 7 (3) and 5 (0) first, then 3 through 7 (composite of 3 and 1).
    EXPECT_EQ(m.vertex.resolve(9, false), 3u);
    const int32_t c31 = m.table.composite(3, 1);
    // The members come sorted by id, each with the transform that leads from it to the start 9. 3
    // can also be reached through 5, which would give 2, but 7 is expanded first and the first way
    // found is kept.
    EXPECT_EQ(resolvedOf(m.vertex), (Members{{3, c31}, {5, 0}, {7, 3}, {9, 0}}));
    // With true only members in place, at transform 0, count. From 9 that leaves 5 and 9; from 7
    // it leaves only 7 itself.
    EXPECT_EQ(m.vertex.resolve(9, true), 5u);
    EXPECT_EQ(m.vertex.resolve(7, true), 7u);
    // Without reverse entries only the duplicate-to-original direction.
    Maps u(false);
    u.vertex.insert(7, 3, 0);
    u.vertex.insert(5, 3, 0);
    EXPECT_EQ(u.vertex.resolve(7, false), 3u);
    // 5 belongs to the same original, but 3 has no reverse entry leading to it, so it is not found
    // from 7.
    EXPECT_EQ(resolvedOf(u.vertex), (Members{{3, 0}, {7, 0}}));
}

TEST(DupToOrigMapResolveTest, PeriodicQueriesOfAVertexGroup) {
    Maps m;
    addShifts(m.table);
    m.vertex.addDuplicate(5, 3, 0);
    m.vertex.addDuplicate(9, 3, 2);
    // A value that no id in the map has, so a returned fallback cannot be taken for a result.
    const Id fallback(-77);
    // 5 lies in place with 3 and still counts as periodic, because its group has a member under a
    // transform.
    for (uint32_t id : {3u, 5u, 9u})
        EXPECT_TRUE(m.vertex.isPeriodic(id)) << id;
    EXPECT_FALSE(m.vertex.isPeriodic(4));
    EXPECT_EQ(m.vertex.getOriginal(5, fallback, true).getRaw(), 3);
    // 9 reaches 3 only through transform 2, so there is no in-place original and the fallback
    // comes back. An original and an unknown id get the fallback too.
    EXPECT_EQ(m.vertex.getOriginal(9, fallback, true).getRaw(), -77);
    EXPECT_EQ(m.vertex.getOriginal(9, fallback, false).getRaw(), 3);
    EXPECT_EQ(m.vertex.getOriginal(3, fallback, false).getRaw(), -77);
    EXPECT_EQ(m.vertex.getOriginal(4, fallback, true).getRaw(), -77);
    EXPECT_EQ(m.vertex.getEquivalentId(3, 2), 9u);
    // The sign of the wanted transform does not matter: 2 and -2 both find 9.
    EXPECT_EQ(m.vertex.getEquivalentId(3, -2), 9u);
    EXPECT_EQ(m.vertex.getEquivalentId(3, 0), 5u);
    // If no member matches, the id itself is returned. INT32_MIN has to pass through this as well,
    // although its negation does not fit into an int32_t.
    EXPECT_EQ(m.vertex.getEquivalentId(5, 7), 5u);
    EXPECT_EQ(m.vertex.getEquivalentId(5, INT32_MIN), 5u);
    EXPECT_EQ(m.vertex.getTransform(9), 2);
    EXPECT_EQ(m.vertex.getTransform(3), 0);
    // 9 has no in-place equivalent, so it is its own in-place original.
    EXPECT_TRUE(m.vertex.isOriginal(3, true));
    EXPECT_TRUE(m.vertex.isOriginal(9, true));
    EXPECT_FALSE(m.vertex.isOriginal(5, true));
    EXPECT_TRUE(m.vertex.isOriginal(3, false));
    EXPECT_FALSE(m.vertex.isOriginal(5, false));
}

TEST(DupToOrigMapResolveTest, NothingIsPeriodicWithoutAPeriodicPair) {
    Maps m;
    m.vertex.addDuplicate(5, 3, 0);
    m.vertex.addDuplicate(9, 3, 0);
    for (uint32_t id : {3u, 4u, 5u, 9u})
        EXPECT_FALSE(m.vertex.isPeriodic(id)) << id;
    EXPECT_EQ(m.vertex.getOriginal(9, Id(-1), true).getRaw(), 3);
}

TEST(DupToOrigMapResolveTest, PeriodicOfAFaceLooksAtItsOneEntry) {
    Maps m;
    addShifts(m.table);
    m.face.addDuplicate(7, 4, 2);
    m.face.addDuplicate(8, 6, 0);
    EXPECT_TRUE(m.face.isPeriodic(4));
    EXPECT_TRUE(m.face.isPeriodic(7));
    EXPECT_FALSE(m.face.isPeriodic(8));
    // Starts at a value no answer has, to show that the call writes it.
    int32_t t = 99;
    EXPECT_EQ(m.face.getEquivalentId(7, &t), 4u);
    EXPECT_EQ(t, 2);
    EXPECT_EQ(m.face.getEquivalentId(4, &t), 7u);
    // Asked from the original, the same pair gives the opposite sign.
    EXPECT_EQ(t, -2);
    EXPECT_EQ(m.face.getEquivalentId(9, &t), 9u);
    // An id without an entry is its own equivalent, and the output is set to 0 rather than left at
    // the last result.
    EXPECT_EQ(t, 0);
    EXPECT_EQ(m.face.getEquivalentId(4, nullptr), 7u);
}

TEST(DupToOrigMapResolveTest, DuplicatesAreTheOriginalsRun) {
    Maps m;
    m.vertex.addDuplicate(5, 3, 0);
    m.vertex.addDuplicate(7, 3, 0);
    const std::vector<EntryRow> run{{3, 5, 0, true}, {3, 7, 0, true}};
    // Asked with a duplicate, the call first goes to its original 3 and returns the entries there,
    // so 5 and 3 give the same run.
    EXPECT_EQ(rangeOf(m.vertex.getDuplicates(5)), run);
    EXPECT_EQ(rangeOf(m.vertex.getDuplicates(3)), run);
    EXPECT_TRUE(rangeOf(m.vertex.getDuplicates(4)).empty());
    m.face.addDuplicate(7, 4, 0);
    // A face duplicate gets its own single entry, not the one under its original.
    EXPECT_EQ(rangeOf(m.face.getDuplicates(7)), (std::vector<EntryRow>{{7, 4, 0, false}}));
    // A duplicate whose original has no entry (a file without reverse
    // entries made bidirectional by hand is one way) gets an empty range.
    m.edge.setBidirectional(false);
    m.edge.insert(5, 3, 0);
    m.edge.setBidirectional(true);
    m.edge.removeDuplicate(5);
    m.edge.insert(6, 2, 0);
    m.edge.erasePair(m.edge.findPartner(m.edge.entries().find(6)));
    EXPECT_TRUE(rangeOf(m.edge.getDuplicates(6)).empty());
}

TEST(DupToOrigMapResolveTest, VisitsGetTheOtherMembersWithTheVisitorsId) {
    Maps m;
    addShifts(m.table);
    m.vertex.addDuplicate(5, 3, 0);
    m.vertex.addDuplicate(7, 3, 1);
    Recorder all(Id(-5));
    // The group is looked up by the magnitude 5, while the visitor's signed id, -5, is handed on
    // unchanged as the original. The start itself is not visited.
    m.vertex.visitEquivalentIds(all);
    // From 5: 3 in place, 7 through 3's reverse entry (5 = 3 = at(-1) 7).
    EXPECT_EQ(all.seen,
              (std::vector<std::tuple<int32_t, int32_t, int32_t>>{{3, -5, 0}, {7, -5, -1}}));
    Recorder stopped(Id(5), InterfaceMaps::DupOrigVisitor::kStop);
    m.vertex.visitEquivalentIds(stopped);
    // The stop flag is tested before the first visit, not only between visits.
    EXPECT_TRUE(stopped.seen.empty());
    // visit may set the stop flag: the next member is not visited.
    Recorder once(Id(7));
    once.during = [&](const InterfaceMaps::DupOrigIds&) {
        once._flags |= InterfaceMaps::DupOrigVisitor::kStop;
    };
    m.vertex.visitEquivalentIds(once);
    EXPECT_EQ(once.seen.size(), 1u);
    Recorder unimplemented(Id(5), InterfaceMaps::DupOrigVisitor::kNotImplemented);
    EXPECT_EQ(messageOf([&] { m.vertex.visitEquivalentIds(unimplemented); }),
              kMap + "visitEquivalentIds<vertex>:1001: not implemented");
}

TEST(DupToOrigMapResolveTest, QueriesThatNeedReverseEntriesSaySo) {
    Maps u(false), b;
    u.vertex.insert(5, 3, 0);
    u.face.insert(7, 4, 0);
    // The periodic flag stays set by a refused insertion.
    messageOf([&] { u.edge.insert(5, 3, 1); });
    // isPeriodic answers false at once while this flag is off, so the first case below needs it to
    // reach the direction test.
    ASSERT_TRUE(u.edge.hasPeriodic());
    // Line 999 comes before the flag test.
    Recorder visitor(Id(5), InterfaceMaps::DupOrigVisitor::kNotImplemented);
    int32_t t = 0;
    // The fourth case uses a bidirectional map: there the form that returns a transform is refused
    // because a vertex may have several equivalents, so no single answer exists.
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[&] { u.edge.isPeriodic(5); },
         kMap + "isPeriodic<edge>:775: requires mapping to be bidirectional"},
        {[&] { u.vertex.getEquivalentId(5, 1); },
         kMap + "getEquivalentId<vertex>:957: requires mapping to be bidirectional"},
        {[&] { u.face.getEquivalentId(7, &t); },
         kMap + "getEquivalentId<face>:977: requires mapping to be bidirectional"},
        {[&] { b.vertex.getEquivalentId(7, &t); },
         kMap + "getEquivalentId<vertex>:979: map is not 1-to-1"},
        {[&] { u.vertex.visitEquivalentIds(visitor); },
         kMap + "visitEquivalentIds<vertex>:999: requires mapping to be bidirectional"},
        {[&] { u.vertex.getDuplicates(5); },
         kMap + "getDuplicates<vertex>:1019: requires mapping to be bidirectional"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(messageOf(c.first), c.second);
    // Without a periodic pair nothing is asked of the direction.
    EXPECT_FALSE(u.vertex.isPeriodic(5));
    EXPECT_EQ(u.vertex.getOriginal(5, Id(-1), true).getRaw(), 3);
}

TEST(DupToOrigMapResolveTest, FindEntryPrefersAnInPlaceEntry) {
    Maps m;
    addShifts(m.table);
    m.face.addDuplicate(7, 4, 0);
    EXPECT_EQ(m.face.findEntry(4), m.face.entries().find(4));
    m.vertex.addDuplicate(9, 3, 2);
    // The only entry under 3 is periodic, and findEntry does not fall back to it.
    EXPECT_EQ(m.vertex.findEntry(3), m.vertex.entries().end());
    m.vertex.addDuplicate(5, 3, 0);
    // The plain lookup gives the first of the run, the periodic 9. findEntry has to walk past it
    // to reach 5.
    ASSERT_EQ(m.vertex.entries().find(3)->value, 9u);
    EXPECT_EQ(m.vertex.findEntry(3)->value, 5u);
    EXPECT_EQ(m.vertex.findEntry(9), m.vertex.entries().end());
    EXPECT_EQ(m.vertex.findEntry(4), m.vertex.entries().end());
}

TEST(DupToOrigMapResolveTest, CopyResolvedWritesEveryGroupOntoItsSmallestId) {
    Maps m, target(false);
    addShifts(m.table);
    m.vertex.insert(5, 3, 1);
    m.vertex.insert(3, 2, 0);
    m.vertex.insert(12, 11, 2);
    m.vertex.copyResolved(target.vertex);
    // The chain 5->3->2 becomes two direct pairs: 3->2 in place, and 5->2 with 1, since the step
    // from 3 to 2 adds nothing. No id is left that is both duplicate and original.
    EXPECT_EQ(entriesOf(target.vertex),
              (std::vector<EntryRow>{{3, 2, 0, false}, {5, 2, 1, false}, {12, 11, 2, false}}));
    // The copied rows carry transforms, but copying does not set the target's periodic flag.
    EXPECT_FALSE(target.vertex.hasPeriodic());
    // An id the target holds is no starting point: the group of 11 and 12 is
    // written from 12, resolved again from its smallest id.
    Maps other(false);
    other.vertex.insert(11, 40, 0);
    m.vertex.copyResolved(other.vertex);
    // The row 11->40 that was there before stays as it is, and 12 is still written onto 11.
    EXPECT_EQ(entriesOf(other.vertex),
              (std::vector<EntryRow>{
                  {3, 2, 0, false}, {5, 2, 1, false}, {11, 40, 0, false}, {12, 11, 2, false}}));
}

TEST(DupToOrigMapResolveTest, EveryMemberGetsTheTransformThatCarriesItsPoint) {
    // Quarter turns and shifts do not commute: from 7, member 5 must be
    // reached by R T R^-1, not by the T that cancelling R against R^-1 gives.
    Maps m;
    const int32_t r = m.table.add(TransformTable::Record(MapTest::quarterTurnZ()));
    const int32_t t = m.table.add(TransformTable::Record(translation(1, 0, 0)));
    const int32_t rt = m.table.composite(r, t);
    const int32_t s = m.table.add(TransformTable::Record(translation(0, 0, 3)));
    // The point of the common original. Its x and y differ and are not zero, so a turn or shift
    // applied in the wrong order ends somewhere else.
    std::map<uint32_t, MapTest::Point> point{{3, {0.25, 0.5, 0}}};
    // Places the duplicate by applying the pair's transform to the original's point, then stores
    // the pair. The original must already have a point, since at() throws otherwise.
    auto pair = [&](uint32_t dup, uint32_t orig, int32_t transform) {
        point[dup] = MapTest::apply(MapTest::matrixOf(m.table, transform), point.at(orig));
        m.vertex.addDuplicate(dup, orig, transform);
    };
    pair(5, 3, r);
    pair(7, 3, rt);
    // A negative index is the inverse: 8 lies at (0.25 - 1, 0.5, 0) = (-0.75, 0.5, 0).
    pair(8, 3, -t);
    pair(4, 3, s);
    // Each of the five members serves once as the start, so all 25 combinations of start and
    // member are checked.
    for (const auto& start : point) {
        m.vertex.resolve(start.first, false);
        ASSERT_EQ(m.vertex.resolved().size(), point.size());
        // resolved() holds the result of the latest resolve call, so it has to be read before the
        // next one.
        for (const DupToOrigMap::ResolvedId& member : m.vertex.resolved()) {
            // start = at(transform) member.
            const MapTest::Point p =
                MapTest::apply(MapTest::matrixOf(m.table, member.transform), point.at(member.id));
            EXPECT_NEAR(p.x, start.second.x, 1e-12) << start.first << " " << member.id;
            EXPECT_NEAR(p.y, start.second.y, 1e-12) << start.first << " " << member.id;
            EXPECT_NEAR(p.z, start.second.z, 1e-12) << start.first << " " << member.id;
        }
    }
}

TEST(DupToOrigMapResolveTest, FailedResolutionLeavesTheMapResolving) {
    // The pair 7 -> 3 names a record the table lacks; resolving from 5
    // composes 1 with it and fails.
    Maps m;
    m.table.add(TransformTable::Record(translation(1, 0, 0)));
    m.vertex.addDuplicate(5, 3, 1);
    m.vertex.addDuplicate(7, 3, 2);
    const auto before = entriesOf(m.vertex);
    const char* const notFound = "InterfaceMaps: Transformation with the index is not found";
    EXPECT_EQ(messageOf([&] { m.vertex.resolve(5, false); }), notFound);
    // From 3 each member is one step away and its stored index is used as it is, so nothing is
    // composed and the unknown index 2 does no harm. It also shows that the failed call left
    // nothing behind.
    EXPECT_EQ(m.vertex.resolve(3, false), 3u);
    EXPECT_EQ(resolvedOf(m.vertex), (Members{{3, 0}, {5, -1}, {7, -2}}));
    // A merge whose resolution fails takes its pair out again.
    EXPECT_EQ(messageOf([&] { m.vertex.addDuplicate(9, 5, 0); }), notFound);
    EXPECT_EQ(entriesOf(m.vertex), before);
    // This record gets index 2, the one the pair 7->3 names, so the same call now succeeds.
    m.table.add(TransformTable::Record(translation(0, 1, 0)));
    EXPECT_EQ(m.vertex.addDuplicate(9, 5, 0), 2);
    int duplicateEntriesOf9 = 0;
    // Counts the plain entries under 9; a second one would be a remnant of the failed attempt.
    for (const DupToOrigMap::Entry& e : m.vertex.entries())
        duplicateEntriesOf9 += e.key == 9 && !e.reverse;
    EXPECT_EQ(duplicateEntriesOf9, 1);
    // 9 ends up directly under 3, not under 5: in place to 5 and then 1 to 3 gives transform 1.
    EXPECT_EQ(m.vertex.getOriginal(9, Id::max, false).getRaw(), 3);
    EXPECT_EQ(m.vertex.getTransform(9), 1);
}

TEST(DupToOrigMapResolveTest, FullTableFailsAResolutionOnlyOnce) {
    Maps m;
    addShifts(m.table);
    // The loop relies on add storing equal records separately; merging them would keep the size
    // from ever reaching 128.
    while (m.table.size() < 128)
        m.table.add(TransformTable::Record(translation(0, 0, 9)));
    m.vertex.addDuplicate(5, 3, 1);
    m.vertex.addDuplicate(7, 3, 2);
    // From 5 to 7 the way leads over 3 and needs 1 combined with -2, a new record for which the
    // full table has no room. From 3 both members are a single step, so the next calls succeed.
    EXPECT_EQ(messageOf([&] { m.vertex.getEquivalentId(5, 2); }),
              "InterfaceMaps: Too many transforms");
    EXPECT_EQ(m.vertex.getEquivalentId(3, 2), 7u);
    Recorder visitor(Id(3));
    m.vertex.visitEquivalentIds(visitor);
    EXPECT_EQ(visitor.seen.size(), 2u);
}

TEST(DupToOrigMapResolveTest, VisitorMayResolveVisitAndChangeTheMapInsideVisit) {
    Maps m;
    for (uint32_t dup : {5u, 7u, 9u, 11u})
        m.vertex.addDuplicate(dup, 3, 0);
    // A group of seven, larger than the outer one of five, so a walk that read resolved() after
    // the callback would find other ids and another length.
    for (uint32_t dup = 21; dup <= 26; ++dup)
        m.vertex.addDuplicate(dup, 20, 0);
    m.vertex.addDuplicate(31, 30, 0);
    m.vertex.addDuplicate(32, 30, 0);
    Recorder outer(Id(3));
    std::vector<std::vector<std::tuple<int32_t, int32_t, int32_t>>> inner;
    outer.during = [&](const InterfaceMaps::DupOrigIds& ids) {
        // A nested visit, a change of the group, and last a resolution of
        // another group, which leaves that group in resolved().
        Recorder nested(ids.dup), elsewhere(Id(30));
        m.vertex.visitEquivalentIds(nested);
        inner.push_back(nested.seen);
        m.vertex.visitEquivalentIds(elsewhere);
        EXPECT_EQ(elsewhere.seen.size(), 2u);
        // Happens while 7 is visited, so 9 leaves the group before its own turn.
        if (ids.dup.getRaw() == 7) m.vertex.eraseId(9);
        m.vertex.resolve(20, false);
    };
    m.vertex.visitEquivalentIds(outer);
    // The outer visit works on the members found at its start: 9 is still visited although it has
    // been erased, and the nested resolutions do not disturb the walk.
    EXPECT_EQ(outer.seen, (std::vector<std::tuple<int32_t, int32_t, int32_t>>{
                              {5, 3, 0}, {7, 3, 0}, {9, 3, 0}, {11, 3, 0}}));
    // Must hold before inner[2] and inner[3] are read.
    ASSERT_EQ(inner.size(), 4u);
    EXPECT_EQ(inner[0].size(), 4u);
    // After 9 left the group, the visits from 9 and 11 see the group as it is.
    EXPECT_EQ(inner[2].size(), 0u);
    EXPECT_EQ(inner[3], (std::vector<std::tuple<int32_t, int32_t, int32_t>>{
                            {3, 11, 0}, {5, 11, 0}, {7, 11, 0}}));
    // The map still resolves normally afterwards.
    EXPECT_EQ(m.vertex.resolve(11, false), 3u);
    EXPECT_EQ(resolvedOf(m.vertex), (Members{{3, 0}, {5, 0}, {7, 0}, {11, 0}}));
}

TEST(DupToOrigMapResolveTest, LargeGroupsResolveCompletely) {
    // Beyond the linear search of small groups.
    Maps m;
    // The division is whole: 1 to 99 go to 5000, 100 to 199 to 5001, and 2000 alone to 5020, which
    // makes 21 separate groups.
    for (uint32_t d = 1; d <= 2000; ++d)
        ASSERT_EQ(m.vertex.addDuplicate(d, 5000 + d / 100, 0), 1);
    // Joins the other 20 groups to that of 5000. The result has 2000 duplicates and 21 originals,
    // 2021 members.
    for (uint32_t o = 5001; o <= 5020; ++o)
        m.vertex.addDuplicate(o, 5000, 0);
    EXPECT_EQ(m.vertex.resolve(1500, false), 1u);
    EXPECT_EQ(m.vertex.resolved().size(), 2021u);
    // Strictly ascending ids prove both the sorting and that no member was collected twice.
    for (std::size_t i = 0; i + 1 < m.vertex.resolved().size(); ++i)
        ASSERT_LT(m.vertex.resolved()[i].id, m.vertex.resolved()[i + 1].id);
    // 17 started under 5000 and 1500 under 5015, so the same result from both shows that the
    // joined group is reached from either part.
    EXPECT_EQ(m.vertex.resolve(17, false), 1u);
    EXPECT_EQ(m.vertex.resolved().size(), 2021u);
}

} // namespace
