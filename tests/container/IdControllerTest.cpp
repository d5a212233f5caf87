/*
 * Checks which ids an IdController hands out after marks (get), releases (put), protection,
 * compression and clear. Fixed cases queue such calls and compare the sequence that draw reads
 * through getNext, so the free ranges are judged by the ids that come out of them. The random
 * tests send the same calls to the controller and to ControllerModel, a plain set of used ids, and
 * compare what peekNext and getNext return. The order of calls matters: draw uses ids up, and a
 * peek or a draw makes the calls queued before it take effect.
 */
#include "container/IdController.h"
#include "container/Subset.h"
#include "core/CompressionData.h"
#include "core/Exception.h"
#include "core/Id.h"

#include "SubsetTestHelpers.h"
#include "support/EveryAllocation.h"
#include "support/RunLength.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

using VornCore::CompressionData;
using VornCore::Id;
using VornCore::IdController;
using VornCore::Subset;
using VornTest::addAll;

namespace {

constexpr int32_t kMax = INT32_MAX;

static_assert(!std::is_copy_constructible<IdController>::value &&
                  !std::is_copy_assignable<IdController>::value,
              "two controllers must never share one implementation object");

// Takes n ids out of the controller for good, so later expectations in a test must count them as
// in use.
std::vector<int> draw(IdController& c, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
        out.push_back(c.getNext().getRaw());
    return out;
}

// Both ends are included: range(9, 208) has 200 ids.
std::vector<int> range(int first, int last) {
    std::vector<int> out;
    for (int i = first; i <= last; ++i)
        out.push_back(i);
    return out;
}

CompressionData mapWithLargestNewId(int32_t m) {
    CompressionData map;
    map.initialize(Id(1), Id(m));
    return map;
}

void compressTo(IdController& c, int32_t m) { c.compress(mapWithLargestNewId(m)); }

// Expects `call` to throw VornCore::Exception with `message`.
void expectRefused(const std::function<void()>& call, const std::string& message) {
    // An exception of another type is not caught here and leaves the helper, so it cannot pass as
    // the expected refusal.
    try {
        call();
        ADD_FAILURE() << "no exception, expected " << message;
    } catch (const VornCore::Exception& e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
}

TEST(IdController, NewControllerHandsOutFromOne) {
    IdController c;
    EXPECT_EQ(c.peekNext().getRaw(), 1);
    EXPECT_EQ(c.peekNext().getRaw(), 1);
    EXPECT_EQ(draw(c, 3), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(c.peekNext().getRaw(), 4);
}

// Each case runs `setup` on a new controller, then draws `expected`.
TEST(IdController, MarksAndReleases) {
    // The first entry of expected is also what peekNext must return before the draws, so the list
    // must not be empty.
    struct Case {
        const char* name;
        std::function<void(IdController&)> setup;
        std::vector<int> expected;
    } cases[] = {
        {"get marks one id", [](IdController& c) { c.get(Id(5)); }, {1, 2, 3, 4, 6, 7}},
        {"get takes the magnitude", [](IdController& c) { c.get(Id(-5)); }, {1, 2, 3, 4, 6, 7}},
        {"id 0 is ignored",
         [](IdController& c) {
             c.get(Id(0));
             c.put(Id(0));
         },
         {1, 2, 3}},
        {"a release comes back first",
         [](IdController& c) {
             draw(c, 5);
             c.put(Id(3));
         },
         {3, 6, 7}},
        {"a batch of releases forms runs",
         [](IdController& c) {
             draw(c, 9);
             c.put(Id(7));
             c.put(Id(9));
             c.put(Id(8));
         },
         {7, 8, 9, 10}},
        {"a release repeated in its batch counts once",
         [](IdController& c) {
             draw(c, 9);
             c.put(Id(8));
             c.put(Id(-8));
         },
         {8, 10, 11}},
        {"marking an id in use changes nothing",
         [](IdController& c) {
             draw(c, 3);
             c.get(Id(2));
         },
         {4, 5}},
        {"marking splits a free range",
         [](IdController& c) {
             // The free ids are 2 to 9 and the tail from 10. Marking 4 leaves 2 to 3 and 5 to 9,
             // so the eighth draw is the first to reach the tail.
             draw(c, 9);
             for (int i = 2; i <= 9; ++i)
                 c.put(Id(i));
             c.get(Id(4));
         },
         {2, 3, 5, 6, 7, 8, 9, 10}},
        {"releases are not merged with free ranges",
         [](IdController& c) {
             // The tail starts at 8 here. Whether 7 is a range of its own shows only under
             // protection, which ProtectionKeepsTheRangeWithTheLargestFirst covers.
             draw(c, 7);
             c.put(Id(7));
         },
         {7, 8, 9}},
        {"gets are applied before a put",
         [](IdController& c) {
             // In the reverse order the release would find 2 free already and the mark would stay,
             // giving 1, 3, 4.
             c.get(Id(2));
             c.put(Id(2));
         },
         {1, 2, 3}},
        {"puts are applied before a get",
         [](IdController& c) {
             // In the reverse order the mark would change nothing and the release would free 2,
             // which would then come out first.
             draw(c, 4);
             c.put(Id(2));
             c.get(Id(2));
         },
         {5, 6}},
        {"clear drops what is queued",
         [](IdController& c) {
             // A mark that outlived clear would make the draws begin at 2.
             c.get(Id(1));
             c.clear();
         },
         {1, 2}},
        {"a subset is marked in its walk",
         [](IdController& c) {
             // -5 counts as 5, so 3, 4 and 5 are skipped; 200 is marked too, but three more draws
             // after 1 do not get that far.
             Subset s;
             addAll(s, {3, -5, 200, 4});
             c.get(s);
         },
         {1, 2, 6, 7}},
        {"a subset is released in its walk",
         [](IdController& c) {
             // The VECTOR subset holds 6 before 2 and 3, yet the ids come back in ascending order,
             // and then the tail goes on at 9.
             draw(c, 8);
             Subset s(Subset::VECTOR);
             addAll(s, {6, 2, 3});
             c.put(s);
         },
         {2, 3, 6, 9}},
        {"ids of magnitude Id::max or more are ignored",
         [](IdController& c) {
             // INT_MIN is the special one: its magnitude, 2147483648, does not fit in an int32_t.
             c.get(Id::max);
             c.get(Id(INT_MIN));
             c.get(Id(-kMax));
             c.put(Id(INT_MIN));
             c.put(Id::max);
         },
         {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IdController controller;
        c.setup(controller);
        // Peeking before the draws checks that peekNext, too, takes the queued calls into account.
        EXPECT_EQ(controller.peekNext().getRaw(), c.expected.front());
        EXPECT_EQ(draw(controller, int(c.expected.size())), c.expected);
    }
}

TEST(IdController, ProtectionFreezesTheHolesBelowTheTail) {
    IdController c;
    draw(c, 10);
    c.put(Id(4));
    // Ids 1 to 10 have been drawn, so the bound becomes 10 and the free 4 is given up.
    c.protectCurrentIds();
    EXPECT_EQ(c.getNext().getRaw(), 11);
    // These three calls name ids at or below the bound, -10 by its magnitude, and must have no
    // effect: the next id is still 12.
    c.put(Id(4));
    c.get(Id(5));
    c.put(Id(-10));
    EXPECT_EQ(c.getNext().getRaw(), 12);
    const std::vector<int> later = draw(c, 50);
    EXPECT_EQ(std::count(later.begin(), later.end(), 4), 0);
    EXPECT_EQ(later.front(), 13);
    // Above the bound everything works as before.
    c.put(Id(20));
    Subset s;
    // The 50 draws ended at 62. Now 20 is free again, 3 is below the bound and ignored, and 70 is
    // marked, so the draws give 20 and then 63 and 64.
    addAll(s, {3, 70});
    c.get(s);
    EXPECT_EQ(draw(c, 3), (std::vector<int>{20, 63, 64}));
}

// The holes and the piece split off below a marked id go; the tail stays.
TEST(IdController, ProtectionKeepsTheRangeWithTheLargestFirst) {
    IdController c;
    draw(c, 6);
    c.put(Id(2));
    c.put(Id(5));
    // The tail from 7 is split into 7 to 8 and the range from 10. Protection keeps only the
    // latter, so 7 and 8 are never drawn although nobody holds them.
    c.get(Id(9));
    c.protectCurrentIds();
    EXPECT_EQ(draw(c, 2), (std::vector<int>{10, 11}));

    // A release just below the tail is a range of its own, and goes.
    IdController last;
    draw(last, 10);
    // Were 10 joined to the tail, the tail would begin at 10 and the first draw after protection
    // would return it.
    last.put(Id(10));
    last.protectCurrentIds();
    EXPECT_EQ(draw(last, 2), (std::vector<int>{11, 12}));
}

TEST(IdController, CompressBeginsAboveTheLargestNewId) {
    // Each pair is the largest new id and the id expected next. A negative one counts by its
    // magnitude, so -40 gives 41 as 40 does.
    const std::pair<int32_t, int> cases[] = {{40, 41}, {0, 1}, {-40, 41}, {1, 2}};
    for (const auto& cs : cases) {
        IdController c;
        // Compression has to undo both of these: the tail at 101 and the bound at 100.
        draw(c, 100);
        c.protectCurrentIds();
        compressTo(c, cs.first);
        EXPECT_EQ(c.peekNext().getRaw(), cs.second) << cs.first;
        // The bound is 0 again: releases below the tail count.
        if (cs.second > 3) {
            // This needs a tail above 3, so it runs for the two cases that continue at 41; the
            // release must come out before the tail does.
            c.put(Id(3));
            EXPECT_EQ(draw(c, 2), (std::vector<int>{3, cs.second}));
        }
    }
}

// A release of an id that is free already is dropped, so it is handed out
// only once; ids in use of the same batch are released.
TEST(IdController, ReleasingAFreeIdDoesNotHandItOutTwice) {
    IdController again;
    draw(again, 5);
    again.put(Id(3));
    // The peek closes the batch with the first release of 3, which makes the next put a release of
    // a free id.
    EXPECT_EQ(again.peekNext().getRaw(), 3);
    again.put(Id(3)); // a later batch: 3 is free now
    EXPECT_EQ(draw(again, 3), (std::vector<int>{3, 6, 7}));

    IdController mixed;
    draw(mixed, 5);
    // 2, 4 and 5 are in use and become free. 6, 7 and 100 still belong to the tail, so their
    // releases are dropped; otherwise they would come out a second time later on.
    for (int32_t id : {2, 6, 4, 100, 5, 7})
        mixed.put(Id(id));
    EXPECT_EQ(draw(mixed, 6), (std::vector<int>{2, 4, 5, 6, 7, 8}));
    const std::vector<int> later = draw(mixed, 200);
    EXPECT_EQ(std::count(later.begin(), later.end(), 100), 1);
    EXPECT_EQ(later, range(9, 208));

    IdController fresh;
    // Nothing has been drawn yet, so 1 and 2 are free and both releases are dropped.
    fresh.put(Id(1));
    fresh.put(Id(2));
    EXPECT_EQ(draw(fresh, 3), (std::vector<int>{1, 2, 3}));
}

// A release of a subset that runs out of memory part-way queues none of its
// ids: one left queued would be released with the next batch, and handed
// out while its holder still uses it.
TEST(IdController, AFailedSubsetReleaseReleasesNothing) {
    Subset released(Subset::VECTOR);
    addAll(released, {1, 2, 3});
    const std::size_t failures = VornTest::failAtEveryAllocation(
        [] {
            auto c = std::make_unique<IdController>();
            draw(*c, 5);
            return c;
        },
        [&](std::unique_ptr<IdController>& c) { c->put(released); },
        [](std::unique_ptr<IdController>& c, std::size_t allowed) {
            // After a failed release 1, 2 and 3 must still be in use. The release of 5 starts the
            // next batch, and any of the three left in the queue would be drawn before 5.
            c->put(Id(5));
            EXPECT_EQ(draw(*c, 2), (std::vector<int>{5, 6})) << allowed;
        },
        [](std::unique_ptr<IdController>& c) {
            // After a release that went through, 1 to 3 come back while 4 and 5 stay in use, so
            // the tail follows at 6.
            EXPECT_EQ(draw(*c, 4), (std::vector<int>{1, 2, 3, 6}));
        });
    // Without failures the check above for the failed case would never have run.
    EXPECT_GE(failures, 2u);
}

TEST(IdController, IdMaxIsNeverHandedOut) {
    IdController c;
    // The tail then starts at 0x7ffffffe, the last id that can be handed out, because Id::max
    // itself never is.
    compressTo(c, 0x7ffffffd);
    EXPECT_EQ(c.peekNext().getRaw(), 0x7ffffffe);
    EXPECT_EQ(c.getNext().getRaw(), 0x7ffffffe);
    expectRefused([&] { c.getNext(); }, "IdController::getNext:  no free id left");
    expectRefused([&] { c.peekNext(); }, "IdController::peekNext:  no free id left");
    // The range holding only Id::max is still there to protect.
    c.protectCurrentIds();
    expectRefused([&] { c.getNext(); }, "IdController::getNext:  no free id left");
    c.put(Id(5)); // at or below the bound now
    expectRefused([&] { c.getNext(); }, "IdController::getNext:  no free id left");
    // Clearing also lifts the bound, so numbering starts again at 1.
    c.clear();
    EXPECT_EQ(c.getNext().getRaw(), 1);
}

TEST(IdController, NothingLeftAfterACompressionToTheTop) {
    // The magnitudes are all 0x7ffffffe or more, so the next id would be Id::max or beyond, and
    // the controller is left with no range at all.
    for (int32_t m : {0x7ffffffe, kMax, INT_MIN, -0x7ffffffe}) {
        SCOPED_TRACE(m);
        IdController c;
        compressTo(c, m);
        expectRefused([&] { c.getNext(); }, "IdController::getNext:  no free id left");
        expectRefused([&] { c.peekNext(); }, "IdController::peekNext:  no free id left");
        // With no range left there is nothing to keep, so protection is refused. In
        // IdMaxIsNeverHandedOut a range with only Id::max remained and the same call went through.
        expectRefused([&] { c.protectCurrentIds(); },
                      "IdController::protectCurrentIds:  no free id left");
        // The refused protection must not have moved the bound: 5 and 6 count as in use after the
        // compression and can be released.
        c.put(Id(5));
        c.put(Id(6));
        EXPECT_EQ(draw(c, 2), (std::vector<int>{5, 6}));
        expectRefused([&] { c.getNext(); }, "IdController::getNext:  no free id left");
    }
}

// A batch of marks drops a range left holding only Id::max, whether the
// mark takes the range's first or splits it.
TEST(IdController, MarkingTheLastIdLeavesNoRange) {
    IdController first;
    compressTo(first, 0x7ffffffd);
    // The mark takes the first of the two ids in the range. What remains is Id::max alone, which
    // is dropped.
    first.get(Id(0x7ffffffe));
    expectRefused([&] { first.protectCurrentIds(); },
                  "IdController::protectCurrentIds:  no free id left");

    IdController split;
    compressTo(split, 0x7ffffffc);
    // The range from 0x7ffffffd is split around the mark: 0x7ffffffd stays as a range of one id,
    // and the upper piece holds only Id::max and goes.
    split.get(Id(0x7ffffffe));
    EXPECT_EQ(split.getNext().getRaw(), 0x7ffffffd);
    expectRefused([&] { split.protectCurrentIds(); },
                  "IdController::protectCurrentIds:  no free id left");
    expectRefused([&] { split.peekNext(); }, "IdController::peekNext:  no free id left");
}

// The controller against a model: the bound, the ids in use above it and
// the first id of the open tail, which every id that comes into use pushes
// up and no release lowers (releases are never merged with the tail).
class ControllerModel {
public:
    void clear() {
        _bound = 0;
        _tail = 1;
        _used.clear();
        _hint = 1;
    }
    // Each id up to m is entered in the set one by one, so m should stay small.
    void compress(uint32_t m) {
        clear();
        for (uint32_t i = 1; i <= m; ++i)
            _used.insert(i);
        _tail = m + 1;
        _hint = m + 1;
    }
    void get(int32_t raw) {
        if (counts(raw)) use(magnitude(raw));
    }
    // Erasing an id that is already free does nothing, and the hint only ever moves down here,
    // which keeps all ids below it in use. _tail is left alone, as releases do not join the tail.
    void put(int32_t raw) {
        if (!counts(raw)) return;
        _used.erase(magnitude(raw));
        _hint = std::min(_hint, magnitude(raw));
    }
    // Steps over the run of used ids that starts at the hint. With 1, 2 and 4 in use and the hint
    // at 1, c goes to 2 and 3 and stops there, because the next used id is 4. Storing the result
    // spares later calls the same walk.
    uint32_t peekNext() {
        uint32_t c = _hint;
        for (auto it = _used.lower_bound(c); it != _used.end() && *it == c; ++it)
            ++c;
        return _hint = c;
    }
    uint32_t getNext() {
        const uint32_t c = peekNext();
        use(c);
        _hint = c + 1;
        return c;
    }
    // Everything below the tail counts as in use from now on. The set can be emptied because the
    // tail is above every used id, so none of them lies above the new bound.
    void protect() {
        _bound = _tail - 1;
        _used.clear();
        _hint = _bound + 1;
    }

private:
    // The subtraction is unsigned because negating INT_MIN as an int32_t would overflow; this way
    // it gives 2147483648.
    static uint32_t magnitude(int32_t raw) { return raw < 0 ? 0u - uint32_t(raw) : uint32_t(raw); }
    bool counts(int32_t raw) const {
        // Id 0 needs no test of its own: the bound is at least 0, and the magnitude must be above
        // it.
        const uint32_t m = magnitude(raw);
        return m > _bound && m < 0x7fffffffu;
    }
    void use(uint32_t u) {
        _used.insert(u);
        _tail = std::max(_tail, u + 1);
    }

    uint32_t _bound = 0;
    uint32_t _tail = 1;
    std::set<uint32_t> _used; // above the bound
    uint32_t _hint = 1;       // every id above the bound and below it is in use
};

TEST(IdController, RandomRunsMatchTheModel) {
    for (uint32_t seed : {5u, 6u, 7u}) {
        std::mt19937 rng(seed);
        // One roll in a hundred each gives 0, kMax and INT_MIN, which must be ignored. The others
        // stay within 400, so that marks and releases often meet ids already used or freed.
        auto randomId = [&]() -> int32_t {
            const uint32_t roll = rng() % 100;
            if (roll == 0) return 0;
            if (roll == 1) return kMax;
            if (roll == 2) return INT_MIN;
            const int32_t m = int32_t(1 + rng() % 400);
            return roll < 20 ? -m : m;
        };
        IdController c;
        ControllerModel model;
        // Entries may go stale when the controller is cleared, compressed or protected. That does
        // no harm, since the model gets the same release and decides whether it counts.
        std::vector<int32_t> handedOut;
        const std::size_t steps = VornTest::runLength(20000, 500);
        for (std::size_t step = 0; step < steps; ++step) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " step " << step);
            const uint32_t roll = rng() % 1000;
            if (roll < 350) {
                const uint32_t expected = model.getNext();
                ASSERT_EQ(c.getNext().getRaw(), int32_t(expected));
                handedOut.push_back(int32_t(expected));
            } else if (roll < 400) {
                ASSERT_EQ(c.peekNext().getRaw(), int32_t(model.peekNext()));
            } else if (roll < 550) {
                const int32_t id = randomId();
                c.get(Id(id));
                model.get(id);
            } else if (roll < 720 && !handedOut.empty()) {
                // Release an id handed out earlier: in use, or released
                // already.
                const std::size_t i = rng() % handedOut.size();
                const int32_t id = rng() % 4 == 0 ? -handedOut[i] : handedOut[i];
                c.put(Id(id));
                model.put(id);
                // Half of the time the id stays in the list, so a later step can release it again
                // while it is free. Removal swaps in the last entry, as the order does not matter.
                if (rng() % 2 == 0) {
                    handedOut[i] = handedOut.back();
                    handedOut.pop_back();
                }
            } else if (roll < 820) {
                const int32_t id = randomId();
                c.put(Id(id));
                model.put(id);
            } else if (roll < 880) {
                Subset s(rng() % 2 == 0 ? Subset::SET : Subset::VECTOR);
                for (uint32_t n = rng() % 30; n > 0; --n)
                    s.add(Id(int32_t(1 + rng() % 450)));
                const bool marking = rng() % 2 == 0;
                if (marking)
                    c.get(s);
                else
                    c.put(s);
                // The model takes the subset id by id, in the order of its walk. The outcome does
                // not depend on that order, since all of these calls are of one kind.
                for (int v : VornTest::walk(s)) {
                    if (marking)
                        model.get(v);
                    else
                        model.put(v);
                }
            } else if (roll < 890) {
                c.protectCurrentIds();
                model.protect();
            } else if (roll < 897) {
                const int32_t m = int32_t(rng() % 300);
                compressTo(c, m);
                model.compress(uint32_t(m));
            } else if (roll < 900) {
                c.clear();
                model.clear();
            } else {
                // Ids drawn here are not added to handedOut, so the list does not cover everything
                // in use.
                const uint32_t expected = model.getNext();
                ASSERT_EQ(c.getNext().getRaw(), int32_t(expected));
            }
        }
    }
}

} // namespace

// Batches of thousands of ids in random order, over the whole range of
// magnitudes, with repeats and ids already free.
TEST(IdController, LargeBatchesMatchTheModel) {
    std::mt19937 rng(21);
    auto randomId = [&]() -> int32_t {
        const uint32_t roll = rng() % 10;
        // One roll in ten spans all ids that can be handed out, two in ten go up to 5000000, and
        // the rest crowd into 20000, where repeats are frequent. The largest result, 0x7ffffffe,
        // still fits an int32_t.
        const uint32_t limit = roll == 0 ? 0x7ffffffeu : roll < 3 ? 5000000u : 20000u;
        const int32_t m = int32_t(1 + rng() % limit);
        return rng() % 4 == 0 ? -m : m;
    };
    IdController c;
    ControllerModel model;
    const std::size_t rounds = VornTest::runLength(30, 5);
    for (std::size_t round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        for (uint32_t n = 1000 + rng() % 3000; n > 0; --n)
            ASSERT_EQ(c.getNext().getRaw(), int32_t(model.getNext()));
        // No peek or draw comes between these releases, so the controller has to handle 2000 to
        // 5999 of them as one batch at the peek below.
        for (uint32_t n = 2000 + rng() % 4000; n > 0; --n) {
            const int32_t id = randomId();
            c.put(Id(id));
            model.put(id);
        }
        ASSERT_EQ(c.peekNext().getRaw(), int32_t(model.peekNext()));
        if (rng() % 2 == 0) {
            Subset s; // a SET walk is out of order
            for (uint32_t n = 1000 + rng() % 3000; n > 0; --n)
                s.add(Id(randomId()));
            // The marks reach the controller as one subset here and one at a time in the other
            // branch; the model must agree with both.
            c.get(s);
            for (int v : VornTest::walk(s))
                model.get(v);
        } else {
            for (uint32_t n = 1000 + rng() % 3000; n > 0; --n) {
                const int32_t id = randomId();
                c.get(Id(id));
                model.get(id);
            }
        }
        if (rng() % 8 == 0) {
            c.protectCurrentIds();
            model.protect();
        }
    }
    // The last round ends with marks, and perhaps a protection, that no draw has tested yet; these
    // draws do.
    for (int n = 0; n < 5000; ++n)
        ASSERT_EQ(c.getNext().getRaw(), int32_t(model.getNext()));
}
