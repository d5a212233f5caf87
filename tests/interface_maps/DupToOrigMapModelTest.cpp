// Long random runs of a vertex map against a model of its groups: every id
// has a point on a lattice of three shifts, a group is an original (its
// centre) with its duplicates, and a pair dup -> orig under t has
// point(dup) = point(orig) + shift(t). Member transforms are checked by the
// shift they name, not by their index: composites make new records for
// pairs of indices without looking for equal matrices.
#include "interface_maps/DupToOrigMap.h"

#include "MapTestHelpers.h"
#include "support/RunLength.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

using MapTest::Maps;
using MapTest::messageOf;
using VornCore::DupToOrigMap;
using VornCore::Id;
using VornCore::TransformTable;
using Shift = std::array<int, 3>;

Shift operator-(const Shift& a, const Shift& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Shift operator+(const Shift& a, const Shift& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

// Shift of index t = 0, +-1, +-2, +-3 in the model's table.
Shift baseShift(int32_t t) {
    Shift s{0, 0, 0};
    // The size of t picks the axis and its sign the direction: t = -2 gives {0, -1, 0}. Values
    // beyond 3 would index past the array.
    if (t != 0) s[std::abs(t) - 1] = t > 0 ? 1 : -1;
    return s;
}

// The index of a base shift, or 99 when d is none.
int32_t indexOf(const Shift& d) {
    // A sum such as {1, 1, 0} is not a base shift and gives 99, which lies outside the searched
    // range and so cannot be taken for an index.
    for (int32_t t = -3; t <= 3; ++t)
        if (baseShift(t) == d) return t;
    return 99;
}

// The shift a transform of the map names.
Shift shiftOf(const TransformTable& table, int32_t t) {
    // Index 0 means no transform and is not looked up in the table.
    if (t == 0) return {0, 0, 0};
    const TransformationMatrix& m = table.at(t);
    // The last column holds the translation. Converting to int loses nothing because the model
    // works with whole shifts.
    return {int(m(0, 3)), int(m(1, 3)), int(m(2, 3))};
}

// Groups are stored under a running key and _member leads from an id to that key. An id is in
// _member exactly when its group has a point for it; an id in no group counts as fresh. Between
// operations a group has at least two members.
class GroupModel {
public:
    // Just the differences between points carry meaning. The map is ordered by id, so its first
    // element is the smallest member, which need not be the centre.
    struct Group {
        uint32_t centre;
        std::map<uint32_t, Shift> point;
    };

    const Group* groupOf(uint32_t id) const {
        auto it = _member.find(id);
        return it == _member.end() ? nullptr : &_groups.at(it->second);
    }
    bool fresh(uint32_t id) const { return !_member.count(id); }
    // fresh is asked first because groupOf gives null for an id without a group.
    bool centre(uint32_t id) const { return !fresh(id) && groupOf(id)->centre == id; }
    bool duplicate(uint32_t id) const { return !fresh(id) && !centre(id); }
    // A fresh id counts as 1, as it would bring itself along into a merged group.
    std::size_t sizeOf(uint32_t id) const { return fresh(id) ? 1 : groupOf(id)->point.size(); }
    Shift point(uint32_t id) const { return groupOf(id)->point.at(id); }

    // dup -> orig under t: dup joins orig's group, or the groups merge and
    // take their smallest id as centre. Returns the map's answer.
    int add(uint32_t dup, uint32_t orig, int32_t t, bool merge) {
        if (fresh(orig)) make(orig);
        if (fresh(dup)) {
            _groups[_member[orig]].point[dup] = point(orig) + baseShift(t);
            _member[dup] = _member[orig];
        } else if (_member[dup] != _member[orig]) {
            // Move dup's group so that dup lands at orig + shift(t).
            const Shift delta = point(orig) + baseShift(t) - point(dup);
            const int from = _member[dup], to = _member[orig];
            for (const auto& p : _groups[from].point) {
                _groups[to].point[p.first] = p.second + delta;
                _member[p.first] = to;
            }
            _groups.erase(from);
        }
        // Without a merge the centre stays, even if the new duplicate has a smaller id. When both
        // ids were already in one group, the recentring below is the whole effect.
        if (!merge) return 1;
        Group& g = _groups[_member[orig]];
        g.centre = g.point.begin()->first;
        return 2;
    }

    // The id must not be the centre: if it were and one member remained, dissolve would look up an
    // id that has just been removed. The callers see to that.
    void leave(uint32_t id) {
        const int key = _member.at(id);
        _groups[key].point.erase(id);
        _member.erase(id);
        // An original without duplicates has no entries in the map, so the last member becomes
        // fresh again.
        if (_groups[key].point.size() == 1) dissolve(_groups[key].centre);
    }

    // Takes a member of the group, centre or not, and makes the whole group fresh.
    void dissolve(uint32_t id) {
        const int key = _member.at(id);
        for (const auto& p : _groups[key].point)
            _member.erase(p.first);
        _groups.erase(key);
    }

    // newId must be fresh, or its old membership would be overwritten. The point is kept, and a
    // renamed centre stays the centre whatever the size of its new id.
    void rename(uint32_t oldId, uint32_t newId) {
        const int key = _member.at(oldId);
        Group& g = _groups[key];
        g.point[newId] = g.point.at(oldId);
        g.point.erase(oldId);
        if (g.centre == oldId) g.centre = newId;
        _member.erase(oldId);
        _member[newId] = key;
    }

    // The duplicates of centre oldId become duplicates of centre newId,
    // keeping their shifts relative to the centre.
    void moveDuplicates(uint32_t oldId, uint32_t newId) {
        // Both ids must be centres of different groups; with equal keys the erase at the end would
        // drop the target as well.
        const int from = _member.at(oldId), to = _member.at(newId);
        const Shift origin = point(oldId), target = point(newId);
        for (const auto& p : _groups[from].point) {
            if (p.first == oldId) continue;
            // With the old centre at (1,0,0), its duplicate at (1,2,0) and the new centre at
            // (0,0,5), the duplicate lands at (0,2,5).
            _groups[to].point[p.first] = target + (p.second - origin);
            _member[p.first] = to;
        }
        _member.erase(oldId);
        _groups.erase(from);
    }

private:
    // Opens a group of one at the zero point. add calls it for a fresh orig and puts dup beside
    // it, which restores the minimum of two members.
    void make(uint32_t id) {
        _groups[_next] = Group{id, {{id, Shift{0, 0, 0}}}};
        _member[id] = _next++;
    }

    std::map<int, Group> _groups;
    std::map<uint32_t, int> _member;
    int _next = 0;
};

// Applies the same random operations to a real vertex map and to the model, working out the
// expected answer or message from the model first. _touched collects the ids whose groups a step
// may have changed.
class ModelRun {
public:
    ModelRun(uint32_t seed, bool periodic) : _rng(seed), _periodic(periodic) { restart(); }

    void step() {
        // Merges under transforms add composite records, and the map refuses indices above 127.
        // Starting over at 80 keeps the run away from that limit; the random sequence goes on
        // where it was.
        if (_maps->table.size() > 80) restart();
        _touched.clear();
        const uint32_t roll = _rng() % 100;
        // Additions take 55 of 100 rolls so that groups build up faster than the other operations
        // take them apart.
        if (roll < 55)
            add();
        else if (roll < 65)
            removeDuplicate();
        else if (roll < 72)
            removeOriginal();
        else if (roll < 82)
            eraseId();
        else
            replace();
    }

    // Every id's entries against the model, without resolving.
    void checkEntries() const {
        // The method is const but the pointer's target is not, which is what lets checkGroup call
        // resolve in the same way.
        DupToOrigMap& map = _maps->vertex;
        for (uint32_t id = 1; id <= kIds; ++id) {
            const auto run = map.entries().equalRange(id);
            const std::size_t count = std::size_t(std::distance(run.first, run.second));
            if (_model.fresh(id)) {
                ASSERT_EQ(count, 0u) << id;
            } else if (_model.centre(id)) {
                // One reverse entry for each member besides the centre itself.
                ASSERT_EQ(count, _model.sizeOf(id) - 1) << id;
                for (auto e = run.first; e != run.second; ++e) {
                    ASSERT_TRUE(e->reverse) << id;
                    // A reverse entry stores the negated transform, so negating it again gives the
                    // duplicate's shift from the centre.
                    ASSERT_EQ(shiftOf(_maps->table, -e->transform),
                              _model.point(e->value) - _model.point(id))
                        << id;
                }
            } else {
                const uint32_t centre = _model.groupOf(id)->centre;
                ASSERT_EQ(count, 1u) << id;
                ASSERT_FALSE(run.first->reverse) << id;
                ASSERT_EQ(run.first->value, centre) << id;
                // The lookups must agree with the raw entry checked just above.
                ASSERT_EQ(map.getOriginal(id, Id::max, false).getRaw(), int32_t(centre));
                ASSERT_EQ(shiftOf(_maps->table, map.getTransform(id)),
                          _model.point(id) - _model.point(centre))
                    << id;
            }
        }
    }

    // The group of id resolved from id: members, smallest id and shifts.
    void checkGroup(uint32_t id) const {
        DupToOrigMap& map = _maps->vertex;
        const uint32_t root = map.resolve(id, false);
        if (_model.fresh(id)) {
            ASSERT_EQ(root, id);
            ASSERT_EQ(map.resolved().size(), 1u);
            return;
        }
        const GroupModel::Group& g = *_model.groupOf(id);
        // resolve answers with the smallest member, not the stored centre: after 2->3 alone the
        // centre is 3, but both ids resolve to 2.
        ASSERT_EQ(root, g.point.begin()->first) << id;
        ASSERT_EQ(map.resolved().size(), g.point.size()) << id;
        // The resolved members come in ascending id, as in the model's map, so both are walked
        // together. The size check before keeps expected from running past the end.
        auto expected = g.point.begin();
        for (const DupToOrigMap::ResolvedId& m : map.resolved()) {
            ASSERT_EQ(m.id, expected->first) << id;
            // id = at(transform) member.
            ASSERT_EQ(shiftOf(_maps->table, m.transform), g.point.at(id) - expected->second)
                << id << " " << m.id;
            ++expected;
        }
    }

    void checkTouched() const {
        for (uint32_t id : _touched) {
            checkGroup(id);
            // Resolves the group from a second starting point, its smallest member, since the
            // transforms are relative to the id asked for.
            if (!_model.fresh(id)) checkGroup(_model.groupOf(id)->point.begin()->first);
        }
    }

    void checkAll() const {
        for (uint32_t id = 1; id <= kIds; ++id)
            checkGroup(id);
    }

    bool periodic() const { return _periodic; }
    std::size_t restarts() const { return _restarts; }
    const std::map<int, int>& answers() const { return _answers; }

private:
    // Ids run from 1 to 40, leaving out the invalid 0. So few ids make operations meet existing
    // groups often.
    static constexpr uint32_t kIds = 40;
    static constexpr std::size_t kMaxGroup = 8;

    void restart() {
        _maps = std::make_unique<Maps>();
        // The unit shifts are added in axis order to a new table, giving them the indices 1, 2 and
        // 3 that baseShift assumes.
        for (int axis = 0; axis < 3; ++axis)
            _maps->table.add(
                TransformTable::Record(MapTest::translation(axis == 0, axis == 1, axis == 2)));
        // Map and model have to be emptied together, or the next check would compare unrelated
        // states.
        _model = GroupModel();
        ++_restarts;
    }

    uint32_t anyId() { return 1 + _rng() % kIds; }

    void add() {
        const uint32_t dup = anyId(), orig = anyId();
        // The map refuses a pair of equal ids with an exception, which is not what this run is
        // after.
        if (dup == orig) return;
        const bool same = !_model.fresh(dup) && !_model.fresh(orig) &&
                          _model.groupOf(dup) == _model.groupOf(orig);
        int32_t t = _periodic ? int32_t(_rng() % 7) - 3 : 0;
        if (same) {
            // Within one group the shift between two members is already settled, so a random t
            // would contradict it. The pair is added with the shift it has, or skipped if no
            // single base shift expresses it.
            t = indexOf(_model.point(dup) - _model.point(orig));
            if (t == 99) return;
        } else if (_model.sizeOf(dup) + _model.sizeOf(orig) > kMaxGroup) {
            return;
        }
        int expected;
        bool merge = false;
        // The pair is already stored as it stands, so the map answers 0 and the model is left
        // alone.
        if (_model.duplicate(dup) && _model.groupOf(dup)->centre == orig) {
            expected = 0;
        } else {
            // A known dup or an orig that is a duplicate forces a merge; a fresh dup under a fresh
            // id or a centre is a simple insertion. Adding the centre under its own duplicate
            // counts as a merge too.
            merge = !_model.fresh(dup) || _model.duplicate(orig);
            expected = merge ? 2 : 1;
        }
        ASSERT_EQ(_maps->vertex.addDuplicate(dup, orig, t), expected) << dup << "->" << orig;
        ++_answers[expected];
        if (expected != 0) _model.add(dup, orig, t, merge);
        _touched = {dup, orig};
    }

    void removeDuplicate() {
        const uint32_t id = anyId();
        // Called for fresh ids and centres as well, where the model does nothing and the map must
        // not change either.
        _maps->vertex.removeDuplicate(id);
        if (_model.duplicate(id)) {
            // The centre is read before leave, which may dissolve the group and would make the
            // lookup fail.
            _touched = {id, _model.groupOf(id)->centre};
            _model.leave(id);
        }
    }

    void removeOriginal() {
        const uint32_t id = anyId();
        // Asking to remove a duplicate as an original is refused and keeps its group; a fresh id
        // is accepted without effect.
        if (_model.duplicate(id)) {
            ASSERT_EQ(messageOf([&] { _maps->vertex.removeOriginal(id); }),
                      "InterfaceMaps::eraseOriginal<vertex>: not given original iterator");
            return;
        }
        _maps->vertex.removeOriginal(id);
        if (_model.centre(id)) _model.dissolve(id);
        _touched = {id};
    }

    void eraseId() {
        const uint32_t id = anyId();
        _maps->vertex.eraseId(id);
        _touched = {id};
        if (_model.fresh(id)) return;
        const GroupModel::Group& g = *_model.groupOf(id);
        // The smallest member or the centre takes the group with it.
        if (g.point.begin()->first == id || g.centre == id) {
            for (const auto& p : g.point)
                _touched.push_back(p.first);
            _model.dissolve(id);
        } else {
            _touched.push_back(g.centre);
            _model.leave(id);
        }
    }

    void replace() {
        const uint32_t oldId = anyId(), newId = anyId();
        const std::string refusal = "InterfaceMaps::VornCore::DupToOrigMap::replaceId<vertex>: ";
        // Set before the branches, so that a refused replacement is followed by a check that both
        // groups are unchanged.
        _touched = {oldId, newId};
        if (_model.fresh(oldId) || oldId == newId) {
            _maps->vertex.replaceId(oldId, newId);
            return;
        }
        // Two duplicates are refused even if they belong to the same group.
        if (_model.duplicate(newId) && _model.duplicate(oldId)) {
            ASSERT_EQ(messageOf([&] { _maps->vertex.replaceId(oldId, newId); }),
                      refusal + "replace will violate 1-to-1");
        } else if (_model.duplicate(newId) || (_model.centre(newId) && _model.duplicate(oldId))) {
            // Reached when one id is a centre and the other a duplicate: the result would be an
            // original that is itself a duplicate.
            ASSERT_EQ(messageOf([&] { _maps->vertex.replaceId(oldId, newId); }),
                      refusal + "replace will create chain");
        } else if (_model.fresh(newId)) {
            _maps->vertex.replaceId(oldId, newId);
            _model.rename(oldId, newId);
        } else if (_model.sizeOf(oldId) + _model.sizeOf(newId) - 1 <= kMaxGroup) {
            // Two centres: the duplicates of oldId pass to newId and oldId becomes fresh, hence
            // the minus one in the size limit. Pairs that would exceed it are skipped.
            _maps->vertex.replaceId(oldId, newId);
            _model.moveDuplicates(oldId, newId);
        }
    }

    std::mt19937 _rng;
    bool _periodic;
    std::unique_ptr<Maps> _maps;
    GroupModel _model;
    std::vector<uint32_t> _touched;
    std::size_t _restarts = 0;
    std::map<int, int> _answers;
};

// With transform 0 throughout, the shifts are zero and the run tests the grouping alone, resolving
// each of the ids after each step.
TEST(DupToOrigMapModelTest, InPlaceGroupsFollowTheModel) {
    for (uint32_t seed : {1u, 2u}) {
        ModelRun run(seed, false);
        const std::size_t steps = VornTest::runLength(4000, 200);
        for (std::size_t i = 0; i < steps; ++i) {
            run.step();
            // A fatal assertion inside a helper merely returns from that helper; this wrapper is
            // what ends the test at the first step that disagrees.
            ASSERT_NO_FATAL_FAILURE(run.checkEntries()) << "step " << i;
            ASSERT_NO_FATAL_FAILURE(run.checkAll()) << "step " << i;
        }
        // Every answer of addDuplicate came up.
        EXPECT_EQ(run.answers().size(), 3u);
    }
}

// Same run with random shifts. The raw entries are compared for each id, but only the groups
// touched by the step are resolved.
TEST(DupToOrigMapModelTest, PeriodicGroupsCarryTheShiftsOfTheModel) {
    for (uint32_t seed : {3u, 4u, 5u}) {
        ModelRun run(seed, true);
        const std::size_t steps = VornTest::runLength(6000, 300);
        for (std::size_t i = 0; i < steps; ++i) {
            run.step();
            ASSERT_NO_FATAL_FAILURE(run.checkEntries()) << "step " << i;
            ASSERT_NO_FATAL_FAILURE(run.checkTouched()) << "step " << i;
        }
        // The answers 0, 1 and 2 must have come up for each seed, or part of addDuplicate went
        // untried.
        EXPECT_EQ(run.answers().size(), 3u);
    }
}

} // namespace
