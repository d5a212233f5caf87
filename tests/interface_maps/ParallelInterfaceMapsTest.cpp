// The parallel interface maps: the rules of adding face and vertex pairs and
// their exact messages, removal and replacement, the queries, the reverse
// maps switched on and off, copies, assignment and append.
#include "interface_maps/ParallelInterfaceMaps.h"

#include "ParallelMapsTestHelpers.h"
#include "support/AllocationCounter.h"
#include "support/EveryAllocation.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using ParallelTest::Access;
using ParallelTest::raw;
using ParallelTest::Raw;
using ParallelTest::RawPair;
using ParallelTest::raws;
using ParallelTest::wholeness;
using VornCore::IdProc;
using VornCore::ParallelInterfaceMaps;

// The message of what `call` throws, "" when it throws nothing.
std::string messageOf(const std::function<void()>& call) {
    // An exception of another type is not caught here and fails the test. Several tests below use
    // an empty result to mean that the call was accepted.
    try {
        call();
    } catch (const Vorn::Exception& e) {
        return e.what();
    }
    return "";
}

// A negative id names the same entity as its positive one in lookups, but the sign is stored and
// shows in messages and raw values.
IdProc v(int id, int rank = 0) { return IdProc(id, rank); }

ParallelInterfaceMaps withFlags(bool faces, bool vertices) {
    // The flags are set while the object is empty, so in the tests that use this the adds fill the
    // reverse maps, not a rebuild.
    ParallelInterfaceMaps maps;
    maps.setFaceMapBidirectional(faces);
    maps.setVertexMapBidirectional(vertices);
    return maps;
}

// These three return raw numbers in table order, so a comparison also sees the stored sign and the
// order of the pairs.
std::vector<RawPair> facesOf(const ParallelInterfaceMaps& m) { return raws(Access::faces(m)); }
std::vector<RawPair> reverseOf(const ParallelInterfaceMaps& m) {
    return raws(Access::reverseFaces(m));
}
std::vector<RawPair> verticesOf(const ParallelInterfaceMaps& m) {
    return raws(Access::vertices(m));
}

// Key first, then value. In the forward maps the key is the duplicate; in the reverse map it is
// the original, so rp(2, 0, 56, 0) there says that 2 has the duplicate 56.
RawPair rp(int d, int dr, int o, int orr) { return {{d, dr}, {o, orr}}; }

TEST(ParallelInterfaceMaps, ADefaultObjectHoldsNothingAndKeepsNoReverseMaps) {
    ParallelInterfaceMaps maps;
    EXPECT_FALSE(maps.isFaceMapBidirectional());
    EXPECT_FALSE(maps.isVertexMapBidirectional());
    EXPECT_TRUE(maps.empty());
    // The counts stand for faces, reverse faces, vertices and vertex lists, in that order, here
    // and in the tests below.
    EXPECT_EQ(Access::bucketCounts(maps), (std::vector<uint32_t>{193, 193, 193, 193}));
    ParallelInterfaceMaps other;
    maps.extract(3u, other);
    EXPECT_TRUE(other.empty());
}

// The messages, piece by piece: two blanks where pieces meet with blanks.
TEST(ParallelInterfaceMaps, EveryRefusedFaceAddNamesItsFacesExactly) {
    // The pairs in before are added in order and must be accepted; the add of dup onto orig is
    // then refused with message.
    struct Case {
        const char* name;
        bool bidirectional;
        std::vector<std::pair<IdProc, IdProc>> before;
        IdProc dup, orig;
        std::string message;
    };
    // Signs come from two sources. Adding -17 0 onto 6 1 when 17 0 -> -5 1 is stored names -17 as
    // the caller wrote it and -5 as it was stored. The cases with the reverse map reach the later
    // test for a face that already has a duplicate; where both faces have one, orig is named.
    const std::vector<Case> cases = {
        {"orig a duplicate of a third face",
         false,
         {{v(5, 1), v(9, 1)}},
         v(17, 0),
         v(5, 1),
         "ParallelInterfaceMaps::addDuplicateFace(17 0, 5 1):  Original face 5 1 is already a "
         "duplicate of face 9 1."},
        {"dup a duplicate of another original",
         false,
         {{v(17), v(-5, 1)}},
         v(-17),
         v(6, 1),
         "ParallelInterfaceMaps::addDuplicateFace:  Face -17 0 is already a duplicate of  "
         "original face -5 1.\n"},
        {"orig has another duplicate",
         true,
         {{v(4), v(5)}},
         v(6),
         v(-5),
         "ParallelInterfaceMaps::addDuplicateFace:  Face -5 0 already has face 4 0 as a "
         "duplicate.\n"},
        {"dup has a duplicate",
         true,
         {{v(4), v(5)}},
         v(5),
         v(7),
         "ParallelInterfaceMaps::addDuplicateFace:  Face 5 0 already has face 4 0 as a "
         "duplicate.\n"},
        {"orig is tested before dup",
         true,
         {{v(4), v(5)}, {v(8), v(7)}},
         v(5),
         v(7),
         "ParallelInterfaceMaps::addDuplicateFace:  Face 7 0 already has face 8 0 as a "
         "duplicate.\n"},
        {"a self pair has itself as duplicate",
         true,
         {{v(3), v(3)}},
         v(4),
         v(3),
         "ParallelInterfaceMaps::addDuplicateFace:  Face 3 0 already has face 3 0 as a "
         "duplicate.\n"},
        {"an invalid id is written as such",
         false,
         {{IdProc(), v(2)}},
         IdProc(),
         v(3),
         "ParallelInterfaceMaps::addDuplicateFace:  Face (invalid) 2147483647 is already a "
         "duplicate of  original face 2 0.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParallelInterfaceMaps maps = withFlags(c.bidirectional, false);
        for (const auto& p : c.before)
            maps.addDuplicateFace(p.first, p.second);
        // Both tables are read before the refused call, so a pair stored halfway would show as a
        // difference.
        const std::vector<RawPair> faces = facesOf(maps);
        const std::vector<RawPair> reverse = reverseOf(maps);
        EXPECT_EQ(messageOf([&] { maps.addDuplicateFace(c.dup, c.orig); }), c.message);
        // A refused add stores nothing.
        EXPECT_EQ(facesOf(maps), faces);
        EXPECT_EQ(reverseOf(maps), reverse);
    }
}

TEST(ParallelInterfaceMaps, EveryRefusedVertexAddNamesItsVerticesExactly) {
    struct Case {
        const char* name;
        std::vector<std::pair<IdProc, IdProc>> before;
        IdProc dup, orig;
        std::string message;
    };
    // The message names the vertex one step above orig, even if the cycle closes further up: with
    // 1 -> 2 -> 3 -> 4, adding 4 onto 1 is refused at 4 but reports 2. In the case filed under the
    // original, 3 onto 1 becomes 3 onto 2, and is refused because 3 already belongs to 4.
    const std::vector<Case> cases = {
        {"a vertex its own duplicate",
         {},
         v(7, 2),
         v(-7, 2),
         "ParallelInterfaceMaps::addDuplicateVertex(7 2, -7 2):  Original vertex -7 2 is already "
         "a duplicate of vertex -7 2."},
        {"the pair the other way round",
         {{v(1), v(2)}},
         v(2),
         v(1),
         "ParallelInterfaceMaps::addDuplicateVertex(2 0, 1 0):  Original vertex 1 0 is already a "
         "duplicate of vertex 2 0."},
        {"a duplicate of another original",
         {{v(1), v(-2)}},
         v(1),
         v(3),
         "ParallelInterfaceMaps::addDuplicateVertex:  Vertex 1 0 is already a duplicate of  "
         "original vertex -2 0. \n"},
        {"filed under the original, then taken",
         {{v(1), v(2)}, {v(3), v(4)}},
         v(3),
         v(1),
         "ParallelInterfaceMaps::addDuplicateVertex:  Vertex 3 0 is already a duplicate of  "
         "original vertex 4 0. \n"},
        // b and c would become duplicates of each other.
        {"a pair closing a cycle of three",
         {{v(1), v(2)}, {v(2), v(3)}},
         v(3),
         v(1),
         "ParallelInterfaceMaps::addDuplicateVertex(3 0, 1 0):  Original vertex 1 0 is already a "
         "duplicate of vertex 2 0."},
        {"a pair closing a cycle of four",
         {{v(1), v(2)}, {v(2), v(3)}, {v(3), v(4)}},
         v(4),
         v(1),
         "ParallelInterfaceMaps::addDuplicateVertex(4 0, 1 0):  Original vertex 1 0 is already a "
         "duplicate of vertex 2 0."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cycle test must not depend on the lists, so messages and stored pairs have to be the
        // same with and without them.
        for (bool bidirectional : {false, true}) {
            ParallelInterfaceMaps maps = withFlags(false, bidirectional);
            for (const auto& p : c.before)
                maps.addDuplicateVertex(p.first, p.second);
            const std::vector<RawPair> vertices = verticesOf(maps);
            EXPECT_EQ(messageOf([&] { maps.addDuplicateVertex(c.dup, c.orig); }), c.message);
            EXPECT_EQ(verticesOf(maps), vertices);
            EXPECT_EQ(wholeness(maps, false), "");
        }
    }
}

TEST(ParallelInterfaceMaps, AFacePairGivenTheOtherWayRoundOrTwiceChangesNothing) {
    for (bool bidirectional : {false, true}) {
        ParallelInterfaceMaps maps = withFlags(bidirectional, false);
        // The two adds that follow change nothing: the first is this pair turned round, the second
        // the same pair with another sign. The sign stored first stays.
        maps.addDuplicateFace(v(1), v(2));
        maps.addDuplicateFace(v(2), v(1));
        maps.addDuplicateFace(v(-1), v(2));
        EXPECT_EQ(facesOf(maps), (std::vector<RawPair>{rp(1, 0, 2, 0)}));
        EXPECT_EQ(maps.getOriginalFace(v(1)), v(2));
        // Another rank is another face.
        EXPECT_EQ(messageOf([&] { maps.addDuplicateFace(v(1, 1), v(2)); }).empty(), !bidirectional);
        // With the reverse map, face 2 already has the duplicate 1 0, so 1 1 is refused and one
        // pair remains; without it both are stored.
        EXPECT_EQ(facesOf(maps).size(), bidirectional ? 1u : 2u);
    }
    ParallelInterfaceMaps vertices;
    vertices.addDuplicateVertex(v(1), v(2));
    // Only the repeated pair is tried here; unlike a face pair, a vertex pair turned round is
    // refused.
    vertices.addDuplicateVertex(v(-1), v(-2));
    EXPECT_EQ(verticesOf(vertices), (std::vector<RawPair>{rp(1, 0, 2, 0)}));
}

TEST(ParallelInterfaceMaps, AFaceItsOwnDuplicateIsStoredAsAPair) {
    ParallelInterfaceMaps maps = withFlags(true, false);
    // Accepted because face 3 has no pair yet and so is not a duplicate when it is tested as the
    // original. A vertex added onto itself is refused.
    maps.addDuplicateFace(v(3), v(3));
    EXPECT_EQ(facesOf(maps), (std::vector<RawPair>{rp(3, 0, 3, 0)}));
    EXPECT_EQ(reverseOf(maps), (std::vector<RawPair>{rp(3, 0, 3, 0)}));
    EXPECT_EQ(maps.getEquivalentFace(v(3)), v(3));
}

// Refused before anything is stored: the tables keep mirroring, and a later
// removal drops the right reverse entry.
TEST(ParallelInterfaceMaps, AFaceWhoseOriginalHasADuplicateIsRefusedWithoutStoringIt) {
    ParallelInterfaceMaps maps = withFlags(true, false);
    maps.addDuplicateFace(v(1), v(2));
    // The reverse map has room for one duplicate per original, and 2 already has 1.
    EXPECT_NE(messageOf([&] { maps.addDuplicateFace(v(3), v(2)); }), "");
    EXPECT_EQ(facesOf(maps), (std::vector<RawPair>{rp(1, 0, 2, 0)}));
    // Id::max is the answer for a face that is no duplicate, which shows that the refused pair did
    // not reach the forward table.
    EXPECT_EQ(maps.hasOriginalFace(v(3)).getId(), VornCore::Id::max);
    // This must also free face 2 in the reverse map; a leftover entry would make the add of 3 onto
    // 2 below fail.
    maps.removeDuplicateFace(v(1));
    EXPECT_TRUE(maps.empty());
    EXPECT_TRUE(reverseOf(maps).empty());
    maps.addDuplicateFace(v(3), v(2));
    EXPECT_EQ(maps.getEquivalentFace(v(2)), v(3));

    // Without the reverse map several duplicates may name one original.
    ParallelInterfaceMaps plain;
    plain.addDuplicateFace(v(1), v(2));
    plain.addDuplicateFace(v(3), v(2));
    EXPECT_EQ(facesOf(plain).size(), 2u);
}

// Growth comes before the decision as in a plain insertion: the forward
// table grows once step 1 passes, the reverse one once the forward lookup
// finds no pair.
TEST(ParallelInterfaceMaps, ARefusedFaceAddGrowsTheTablesItsInsertionsWouldHave) {
    // forward and reverse are the bucket counts expected after the one add under test. A table of
    // 193 pairs in 193 buckets is full, so asking for room for one more takes it to 389 even if
    // nothing is stored. The same pair again grows the forward table alone, since it is found
    // there before the reverse table's turn.
    struct Case {
        const char* name;
        IdProc dup, orig;
        uint32_t forward, reverse;
        bool refused;
    };
    // 193 pairs i -> 1000 + i fill both tables to their 193 buckets.
    const std::vector<Case> cases = {
        {"orig a duplicate", v(5000), v(1), 193, 193, true},
        {"the pair the other way round", v(1001), v(1), 193, 193, false},
        {"dup taken", v(1), v(5000), 389, 193, true},
        {"the same pair", v(1), v(1001), 389, 193, false},
        {"orig has a duplicate", v(5000), v(1001), 389, 389, true},
        {"dup has a duplicate", v(1001), v(5000), 389, 389, true},
        {"stored", v(5000), v(6000), 389, 389, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParallelInterfaceMaps maps = withFlags(true, false);
        // Duplicates 1 to 193 and originals 1001 to 1193 do not overlap, so none of these adds is
        // refused.
        for (int i = 1; i <= 193; ++i)
            maps.addDuplicateFace(v(i), v(1000 + i));
        // The cases below depend on a table that is full but has not grown yet.
        ASSERT_EQ(Access::bucketCounts(maps)[0], 193u);
        const bool refused = !messageOf([&] { maps.addDuplicateFace(c.dup, c.orig); }).empty();
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(Access::bucketCounts(maps)[0], c.forward);
        EXPECT_EQ(Access::bucketCounts(maps)[1], c.reverse);
    }
}

TEST(ParallelInterfaceMaps, AFaceChainIsRefusedWithTheReverseMapAndKeptWithout) {
    ParallelInterfaceMaps plain;
    plain.addDuplicateFace(v(1), v(2));
    // The order of the two adds matters: with 2 -> 3 stored first, adding 1 onto 2 would be
    // refused, because 2 would already be a duplicate.
    plain.addDuplicateFace(v(2), v(3));
    // The lookup goes one step, so 1 answers 2 and not 3.
    EXPECT_EQ(plain.getOriginalFace(v(1)), v(2));
    EXPECT_EQ(plain.getOriginalFace(v(2)), v(3));
    // The chain's low end takes no original.
    EXPECT_EQ(messageOf([&] { plain.addDuplicateFace(v(3), v(1)); }),
              "ParallelInterfaceMaps::addDuplicateFace(3 0, 1 0):  Original face 1 0 is already "
              "a duplicate of face 2 0.");

    // The same two adds now fail at the second: 2 is free as a duplicate in the forward map, but
    // the reverse map says it already has the duplicate 1.
    ParallelInterfaceMaps maps = withFlags(true, false);
    maps.addDuplicateFace(v(1), v(2));
    EXPECT_EQ(messageOf([&] { maps.addDuplicateFace(v(2), v(3)); }),
              "ParallelInterfaceMaps::addDuplicateFace:  Face 2 0 already has face 1 0 as a "
              "duplicate.\n");
    EXPECT_EQ(facesOf(maps), (std::vector<RawPair>{rp(1, 0, 2, 0)}));
}

TEST(ParallelInterfaceMaps, VertexPairsOntoADuplicateAreFiledUnderItsOriginal) {
    ParallelInterfaceMaps maps = withFlags(false, true);
    maps.addDuplicateVertex(v(1), v(2));
    // 1 is a duplicate of 2, so the pair is stored as 3 -> 2 and 2's list becomes 1, 3.
    maps.addDuplicateVertex(v(3), v(1));
    EXPECT_EQ(maps.getOriginalVertex(v(3)), v(2));
    std::vector<IdProc> out;
    maps.getEquivalentVertices(v(3), out);
    // The original comes first, then the rest of its list without the vertex asked about.
    EXPECT_EQ(out, (std::vector<IdProc>{v(2), v(1)}));
    maps.getEquivalentVertices(v(2), out);
    EXPECT_EQ(out, (std::vector<IdProc>{v(1), v(3)}));
    // 9 is in no pair. The call still empties out, which held 1 and 3 from the query before.
    maps.getEquivalentVertices(v(9), out);
    EXPECT_TRUE(out.empty());

    // A chain: 1 keeps pointing at 2, and 2 at 4.
    maps.addDuplicateVertex(v(2), v(4));
    EXPECT_EQ(maps.getOriginalVertex(v(1)), v(2));
    EXPECT_EQ(maps.getOriginalVertex(v(2)), v(4));
    // 2 is now a duplicate itself, so the answer is built from the list of 4, which holds just 2.
    // Vertices 1 and 3, filed under 2, are not in it.
    maps.getEquivalentVertices(v(2), out);
    EXPECT_EQ(out, (std::vector<IdProc>{v(4)}));
    EXPECT_EQ(wholeness(maps, true), "");
}

// Chains longer than the walks that stay unshortened, cut and closed.
TEST(ParallelInterfaceMaps, ACycleIsFoundOnLongChainsAlsoAfterTheyAreCut) {
    for (bool bidirectional : {false, true}) {
        SCOPED_TRACE(bidirectional);
        ParallelInterfaceMaps maps = withFlags(false, bidirectional);
        // 1 -> 2 -> ... -> 50.
        for (int i = 1; i < 50; ++i)
            maps.addDuplicateVertex(v(i), v(i + 1));
        // The walk has to go from 2 up to 50 to find the cycle; the message still names 2, the
        // original of 1.
        EXPECT_EQ(messageOf([&] { maps.addDuplicateVertex(v(50), v(1)); }),
                  "ParallelInterfaceMaps::addDuplicateVertex(50 0, 1 0):  Original vertex 1 0 is "
                  "already a duplicate of vertex 2 0.");
        // Onto the low end, many times: each filed under 2.
        for (int i = 100; i < 140; ++i)
            maps.addDuplicateVertex(v(i), v(1));
        EXPECT_EQ(maps.getOriginalVertex(v(139)), v(2));
        // Cut at 25: 1 to 25 end at 25, 26 to 50 at 50, until 50 goes
        // under 1's original.
        maps.removeDuplicateVertex(v(25));
        // Without the pair 25 -> 26 the chain falls into two parts, and the upper one still ends
        // at 50.
        EXPECT_EQ(ParallelTest::vertexTop(maps, v(26)), v(50));
        // Allowed only because of the cut: the pair is stored as 50 -> 2, and from 2 the chain now
        // ends at 25, not at 50. The chain then runs 26 ... 50, 2 ... 25.
        maps.addDuplicateVertex(v(50), v(1));
        EXPECT_EQ(maps.getOriginalVertex(v(50)), v(2));
        EXPECT_EQ(ParallelTest::vertexTop(maps, v(26)), v(25));
        EXPECT_EQ(ParallelTest::vertexTop(maps, v(3)), v(25));
        // 25 is now the top of all these vertices, so putting it under any of them closes a cycle.
        // 3 leads up to it through 4, and 130 through 2.
        EXPECT_NE(messageOf([&] { maps.addDuplicateVertex(v(25), v(3)); }), "");
        EXPECT_NE(messageOf([&] { maps.addDuplicateVertex(v(25), v(130)); }), "");
        // A top may still go under a vertex from outside, and then the whole chain ends there.
        maps.addDuplicateVertex(v(25), v(7000));
        EXPECT_EQ(ParallelTest::vertexTop(maps, v(1)), v(7000));
        EXPECT_EQ(wholeness(maps, true), "");
    }
}

TEST(ParallelInterfaceMaps, RemovingAPairDropsItsReverseEntries) {
    ParallelInterfaceMaps maps = withFlags(true, true);
    maps.addDuplicateFace(v(1), v(2));
    maps.removeDuplicateFace(v(2)); // an original: nothing
    maps.removeDuplicateFace(v(9));
    EXPECT_EQ(facesOf(maps).size(), 1u);
    // The sign is ignored, so this removes 1 -> 2 and with it the reverse entry of 2.
    maps.removeDuplicateFace(v(-1));
    EXPECT_TRUE(facesOf(maps).empty());
    EXPECT_TRUE(reverseOf(maps).empty());

    maps.addDuplicateVertex(v(1), v(5));
    maps.addDuplicateVertex(v(2), v(5));
    maps.addDuplicateVertex(v(3), v(5));
    maps.addDuplicateVertex(v(4), v(6));
    maps.removeDuplicateVertex(v(2));
    std::vector<IdProc> out;
    maps.getEquivalentVertices(v(5), out);
    // Taking 2 out of the middle leaves the other two in the order they were added.
    EXPECT_EQ(out, (std::vector<IdProc>{v(1), v(3)}));
    maps.removeDuplicateVertex(v(1));
    maps.removeDuplicateVertex(v(3));
    // The last duplicate takes the list with it.
    maps.getEquivalentVertices(v(5), out);
    EXPECT_TRUE(out.empty());
    // The list that remains is that of 6, with the duplicate 4.
    EXPECT_EQ(Access::lists(maps).size(), 1u);
    EXPECT_EQ(wholeness(maps, true), "");
}

TEST(ParallelInterfaceMaps, QueriesAnswerTheArgumentOrNoIdForAnEntityWithoutAPair) {
    ParallelInterfaceMaps maps;
    EXPECT_EQ(maps.getEquivalentFace(v(4)), v(4));
    // The 99 shows whether the call writes to out. With no vertex pairs stored the call returns
    // without touching it, and the missing flag does not matter yet.
    std::vector<IdProc> out = {v(99)};
    maps.getEquivalentVertices(v(4), out);
    EXPECT_EQ(out, (std::vector<IdProc>{v(99)}));

    // From the first stored pair on, the calls below need their reverse maps and throw without
    // them, even for face or vertex 4 or a pair that does exist.
    maps.addDuplicateFace(v(-1), v(-2));
    maps.addDuplicateVertex(v(-3), v(-4));
    EXPECT_EQ(messageOf([&] { maps.getEquivalentFace(v(4)); }),
              "ParallelInterfaceMaps::getEquivalentFace() requires storage of bidirectional face "
              "maps");
    EXPECT_EQ(messageOf([&] { maps.getEquivalentVertices(v(4), out); }),
              "ParallelInterfaceMaps::getEquivalentVertices() requires storage of bidirectional "
              "vertex maps");
    EXPECT_EQ(messageOf([&] { maps.replaceFace(v(1), v(5)); }),
              "ParallelInterfaceMaps::replaceFace() requires storage of bidirectional face maps");
    EXPECT_EQ(messageOf([&] { maps.replaceVertex(v(3), v(5)); }),
              "ParallelInterfaceMaps::replaceVertex() requires storage of bidirectional vertex "
              "maps");
    // Signs are the stored ones; lookups ignore them.
    EXPECT_EQ(raw(maps.getOriginalFace(v(1))), (Raw{-2, 0}));
    EXPECT_EQ(raw(maps.hasOriginalVertex(v(3))), (Raw{-4, 0}));
    // A face without a pair comes back just as it was passed in, sign and rank included.
    EXPECT_EQ(raw(maps.getOriginalFace(v(-7, 3))), (Raw{-7, 3}));
    // Face 2 is an original, not a duplicate, so the answer has no id: both numbers are
    // 0x7fffffff.
    EXPECT_EQ(raw(maps.hasOriginalFace(v(2))), (Raw{0x7fffffff, 0x7fffffff}));
    EXPECT_EQ(raw(maps.hasOriginalVertex(v(4))), (Raw{0x7fffffff, 0x7fffffff}));
    EXPECT_EQ(raw(maps.getOriginalVertex(v(4))), (Raw{4, 0}));
    EXPECT_FALSE(maps.empty());
}

TEST(ParallelInterfaceMaps, SwitchingTheReverseMapsOnRebuildsThemInTableOrder) {
    ParallelInterfaceMaps maps;
    // 1, 3 and 56 name 2; the last in table order (bucket 56) stays, and
    // the key keeps the sign of the first.
    maps.addDuplicateFace(v(56), v(2));
    // The negative sign must not reach the reverse key. In table order 1 comes before 3, and its
    // original was stored as 2.
    maps.addDuplicateFace(v(3), v(-2));
    maps.addDuplicateFace(v(1), v(2));
    maps.setFaceMapBidirectional(true);
    EXPECT_EQ(reverseOf(maps), (std::vector<RawPair>{rp(2, 0, 56, 0)}));
    EXPECT_EQ(maps.getEquivalentFace(v(2)), v(56));
    // Removing any of them drops 2's reverse entry.
    maps.removeDuplicateFace(v(3));
    EXPECT_TRUE(reverseOf(maps).empty());
    // Switching off and on again rebuilds from the pairs that remain, 1 -> 2 and 56 -> 2, so 2 has
    // its reverse entry back.
    maps.setFaceMapBidirectional(false);
    maps.setFaceMapBidirectional(true);
    EXPECT_EQ(reverseOf(maps), (std::vector<RawPair>{rp(2, 0, 56, 0)}));
    maps.setFaceMapBidirectional(false);
    EXPECT_TRUE(reverseOf(maps).empty());

    ParallelInterfaceMaps vertices;
    // Added as 200, 1, -3 to differ from the table order in which the list is built on switching.
    vertices.addDuplicateVertex(v(200), v(7));
    vertices.addDuplicateVertex(v(1), v(7));
    vertices.addDuplicateVertex(v(-3), v(7));
    vertices.setVertexMapBidirectional(true);
    std::vector<IdProc> out;
    vertices.getEquivalentVertices(v(7), out);
    // Table order: 1, 3, 200 (bucket 7 of 193).
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(raw(out[0]), (Raw{1, 0}));
    // Raw values are compared because the sign of the stored duplicate must survive the rebuild.
    EXPECT_EQ(raw(out[1]), (Raw{-3, 0}));
    EXPECT_EQ(raw(out[2]), (Raw{200, 0}));
    vertices.setVertexMapBidirectional(false);
    EXPECT_TRUE(Access::lists(vertices).empty());
    EXPECT_EQ(wholeness(vertices, true), "");
}

TEST(ParallelInterfaceMaps, AFailedSwitchLeavesTheFlagAndTheReverseMapAsTheyWere) {
    ParallelInterfaceMaps maps;
    // The faces have 300 different originals, more than the 193 buckets a table starts with, so
    // the rebuilt reverse map needs a larger one. The vertices share seven originals, 1000 to
    // 1006.
    for (int i = 1; i <= 300; ++i) {
        maps.addDuplicateFace(v(i), v(1000 + i));
        maps.addDuplicateVertex(v(i), v(1000 + i % 7));
    }
    VornTest::failAtEveryAllocation([&] { return std::make_unique<ParallelInterfaceMaps>(maps); },
                                    [](std::unique_ptr<ParallelInterfaceMaps>& m) {
                                        m->setFaceMapBidirectional(true);
                                        m->setVertexMapBidirectional(true);
                                    },
                                    [](std::unique_ptr<ParallelInterfaceMaps>& m, std::size_t) {
                                        // The failure may strike in either switch, so the face
                                        // flag can already be on here. What must hold is that the
                                        // flags, the forward maps and the reverse maps still
                                        // agree.
                                        EXPECT_EQ(wholeness(*m, true), "");
                                    },
                                    [](std::unique_ptr<ParallelInterfaceMaps>& m) {
                                        EXPECT_TRUE(m->isFaceMapBidirectional());
                                        EXPECT_TRUE(m->isVertexMapBidirectional());
                                        EXPECT_EQ(wholeness(*m, true), "");
                                    });
}

TEST(ParallelInterfaceMaps, AReplacedFaceTakesThePlaceOfTheOldOne) {
    ParallelInterfaceMaps maps = withFlags(true, false);
    maps.addDuplicateFace(v(1), v(2));
    maps.addDuplicateFace(v(3), v(4));
    maps.replaceFace(v(1), v(5)); // a duplicate
    // The pair 1 -> 2 has become 5 -> 2, in the reverse map as well.
    EXPECT_EQ(maps.getEquivalentFace(v(2)), v(5));
    EXPECT_EQ(maps.hasOriginalFace(v(1)).getId(), VornCore::Id::max);
    maps.replaceFace(v(4), v(6)); // an original
    // Replacing an original moves its duplicate: 3 -> 4 has become 3 -> 6.
    EXPECT_EQ(maps.getOriginalFace(v(3)), v(6));
    // Face 4 is in no pair any more and answers itself.
    EXPECT_EQ(maps.getEquivalentFace(v(4)), v(4));
    // A face without a pair makes this a call without effect, not an error.
    maps.replaceFace(v(77), v(78)); // neither
    EXPECT_EQ(facesOf(maps).size(), 2u);
    EXPECT_EQ(wholeness(maps, true), "");
}

// A replace whose add would be refused throws before its removals.
TEST(ParallelInterfaceMaps, ARefusedReplaceChangesNothing) {
    // faces chooses between replaceFace and replaceVertex. The message is that of the refused add,
    // not one of the replacement's own.
    struct Case {
        const char* name;
        bool faces;
        std::vector<std::pair<IdProc, IdProc>> pairs;
        IdProc oldId, newId;
        std::string message;
    };
    // Some refusals come late. With 1 and 3 under 2, replacing 2 by 3 first moves 1, which is
    // accepted, and then would add 3 onto itself. In the chain case 4 is filed under 5, so 2 has
    // the duplicates 5 and 6; 5 cannot go under 1, because 1 is its own duplicate.
    const std::vector<Case> cases = {
        {"a vertex put in the place of its duplicate",
         false,
         {{v(1), v(2)}},
         v(1),
         v(2),
         "ParallelInterfaceMaps::addDuplicateVertex(2 0, 2 0):  Original vertex 2 0 is already a "
         "duplicate of vertex 2 0."},
        {"a duplicate of another original",
         false,
         {{v(1), v(2)}, {v(3), v(4)}},
         v(1),
         v(3),
         "ParallelInterfaceMaps::addDuplicateVertex:  Vertex 3 0 is already a duplicate of  "
         "original vertex 4 0. \n"},
        {"a vertex below its own duplicate",
         false,
         {{v(1), v(2)}, {v(2), v(3)}},
         v(2),
         v(1),
         "ParallelInterfaceMaps::addDuplicateVertex:  Vertex 1 0 is already a duplicate of  "
         "original vertex 2 0. \n"},
        {"an original put under one of its duplicates",
         false,
         {{v(1), v(2)}, {v(3), v(2)}},
         v(2),
         v(3),
         "ParallelInterfaceMaps::addDuplicateVertex(3 0, 3 0):  Original vertex 3 0 is already a "
         "duplicate of vertex 3 0."},
        {"an original put under a vertex of a chain below it",
         false,
         {{v(1), v(5)}, {v(5), v(2)}, {v(4), v(1)}, {v(6), v(2)}},
         v(2),
         v(1),
         "ParallelInterfaceMaps::addDuplicateVertex(5 0, 1 0):  Original vertex 1 0 is already a "
         "duplicate of vertex 5 0."},
        {"a face whose new original is a duplicate",
         true,
         {{v(1), v(2)}, {v(3), v(4)}},
         v(2),
         v(3),
         "ParallelInterfaceMaps::addDuplicateFace(1 0, 3 0):  Original face 3 0 is already a "
         "duplicate of face 4 0."},
        {"a face whose new duplicate is an original",
         true,
         {{v(1), v(2)}, {v(3), v(4)}},
         v(1),
         v(4),
         "ParallelInterfaceMaps::addDuplicateFace:  Face 4 0 already has face 3 0 as a "
         "duplicate.\n"},
        {"a face whose new original has a duplicate",
         true,
         {{v(1), v(2)}, {v(3), v(4)}},
         v(2),
         v(4),
         "ParallelInterfaceMaps::addDuplicateFace:  Face 4 0 already has face 3 0 as a "
         "duplicate.\n"},
        {"a face whose new duplicate is a duplicate",
         true,
         {{v(1), v(2)}, {v(3), v(4)}},
         v(1),
         v(3),
         "ParallelInterfaceMaps::addDuplicateFace:  Face 3 0 is already a duplicate of  original "
         "face 4 0.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both reverse maps are on, since each kind of replacement throws another message without
        // its own.
        ParallelInterfaceMaps maps = withFlags(true, true);
        for (const auto& p : c.pairs) {
            if (c.faces)
                maps.addDuplicateFace(p.first, p.second);
            else
                maps.addDuplicateVertex(p.first, p.second);
        }
        const std::vector<RawPair> faces = facesOf(maps), vertices = verticesOf(maps);
        const auto lists = Access::lists(maps);
        // An add makes room before it refuses, so the bucket counts would give away an attempt
        // made on the object itself.
        const auto buckets = Access::bucketCounts(maps);
        EXPECT_EQ(messageOf([&] {
                      if (c.faces)
                          maps.replaceFace(c.oldId, c.newId);
                      else
                          maps.replaceVertex(c.oldId, c.newId);
                  }),
                  c.message);
        EXPECT_EQ(facesOf(maps), faces);
        EXPECT_EQ(verticesOf(maps), vertices);
        EXPECT_EQ(Access::lists(maps), lists);
        EXPECT_EQ(Access::bucketCounts(maps), buckets);
        EXPECT_EQ(wholeness(maps, true), "");
    }
}

TEST(ParallelInterfaceMaps, AReplacedVertexMovesItsPairOrItsDuplicates) {
    ParallelInterfaceMaps maps = withFlags(false, true);
    maps.addDuplicateVertex(v(1), v(9));
    maps.addDuplicateVertex(v(2), v(9));
    maps.addDuplicateVertex(v(3), v(9));
    maps.addDuplicateVertex(v(4), v(8));
    maps.replaceVertex(v(2), v(5)); // a duplicate: 5 takes its place under 9
    std::vector<IdProc> out;
    maps.getEquivalentVertices(v(9), out);
    // 5 takes over the pair but not the position: it is added after 2 is removed and so stands
    // last.
    EXPECT_EQ(out, (std::vector<IdProc>{v(1), v(3), v(5)}));
    // An original: its duplicates go under the new one's original.
    maps.replaceVertex(v(9), v(4));
    maps.getEquivalentVertices(v(8), out);
    // 4 is a duplicate of 8, so the three duplicates of 9 are filed under 8, behind 4 and in their
    // old order.
    EXPECT_EQ(out, (std::vector<IdProc>{v(4), v(1), v(3), v(5)}));
    EXPECT_EQ(maps.getOriginalVertex(v(5)), v(8));
    // A duplicate put in the place of the pair it already has.
    maps.replaceVertex(v(1), v(3));
    // 3 is already under 8, so adding it again changes nothing, and what remains of the
    // replacement is that 1 loses its pair.
    EXPECT_EQ(maps.hasOriginalVertex(v(1)).getId(), VornCore::Id::max);
    EXPECT_EQ(maps.getOriginalVertex(v(3)), v(8));
    EXPECT_EQ(wholeness(maps, true), "");
}

TEST(ParallelInterfaceMaps, CopiesAreDeepAndSizedForTheirCountAssignmentKeepsBucketCounts) {
    ParallelInterfaceMaps source = withFlags(true, true);
    for (int i = 1; i <= 10; ++i) {
        // Ten faces with ten originals, but ten vertices with a single one, so the vertex lists
        // have one key.
        source.addDuplicateFace(v(i), v(100 + i, 1));
        source.addDuplicateVertex(v(i, 2), v(50));
    }
    ParallelInterfaceMaps copy(source);
    // A copy picks its bucket counts afresh: 53 for each table, where the source started with 193.
    // The table of lists gets 53 as well, though it holds one key.
    EXPECT_EQ(Access::bucketCounts(copy), (std::vector<uint32_t>{53, 53, 53, 53}));
    EXPECT_TRUE(copy.isFaceMapBidirectional());
    EXPECT_EQ(wholeness(copy, true), "");
    // Removing from the copy must leave all ten face pairs in the source.
    copy.removeDuplicateFace(v(1));
    EXPECT_EQ(facesOf(source).size(), 10u);

    ParallelInterfaceMaps assigned;
    // 400 pairs are more than 389 buckets hold, so the forward face table grows from 193 over 389
    // to 769.
    for (int i = 1; i <= 400; ++i)
        assigned.addDuplicateFace(v(5000 + i), v(9000 + i));
    assigned = source;
    // The target keeps its own sizes and takes over just the contents: 769 from its earlier pairs,
    // 193 for the others.
    EXPECT_EQ(Access::bucketCounts(assigned), (std::vector<uint32_t>{769, 193, 193, 193}));
    // The order agrees in spite of different bucket counts, because the small hashes 1 to 10 fall
    // into ascending buckets in both tables.
    EXPECT_EQ(facesOf(assigned), facesOf(source));
    EXPECT_EQ(verticesOf(assigned), verticesOf(source));
    EXPECT_TRUE(assigned.isVertexMapBidirectional());
    EXPECT_EQ(wholeness(assigned, true), "");
    // Assigning an object to itself must not clear the tables it is about to read.
    assigned = assigned;
    EXPECT_EQ(facesOf(assigned).size(), 10u);
}

TEST(ParallelInterfaceMaps, AFailedAssignmentChangesNothing) {
    ParallelInterfaceMaps source = withFlags(true, true);
    for (int i = 1; i <= 60; ++i) {
        source.addDuplicateFace(v(i), v(100 + i));
        source.addDuplicateVertex(v(i), v(200 + i % 5));
    }
    // The target differs from the source in its pairs and in its flags, so a partly done
    // assignment would be noticed.
    ParallelInterfaceMaps before;
    before.addDuplicateFace(v(7, 1), v(8, 1));
    before.addDuplicateVertex(v(9, 1), v(10, 1));
    const std::size_t allocations = VornTest::failAtEveryAllocation(
        [&] { return std::make_unique<ParallelInterfaceMaps>(before); },
        [&](std::unique_ptr<ParallelInterfaceMaps>& m) { *m = source; },
        [&](std::unique_ptr<ParallelInterfaceMaps>& m, std::size_t) {
            EXPECT_EQ(facesOf(*m), facesOf(before));
            EXPECT_EQ(verticesOf(*m), verticesOf(before));
            // The source has this flag on; finding it off shows that flags are not taken over
            // ahead of the tables.
            EXPECT_FALSE(m->isFaceMapBidirectional());
        },
        [&](std::unique_ptr<ParallelInterfaceMaps>& m) {
            EXPECT_EQ(facesOf(*m), facesOf(source));
            EXPECT_EQ(wholeness(*m, true), "");
        });
    // Makes sure that failures were tried at several points and that the checks above have really
    // run.
    EXPECT_GT(allocations, 4u);
}

TEST(ParallelInterfaceMaps, AnAddThatRunsOutOfMemoryKeepsEveryPairWhole) {
    for (bool bidirectional : {false, true}) {
        ParallelInterfaceMaps base = withFlags(bidirectional, bidirectional);
        // 192 pairs are one short of filling 193 buckets. Of the three adds below the first still
        // fits and the second forces the growth to 389, so a failure can also strike there.
        for (int i = 1; i <= 192; ++i) {
            base.addDuplicateFace(v(i), v(1000 + i));
            base.addDuplicateVertex(v(i), v(1000 + i % 3));
        }
        VornTest::failAtEveryAllocation(
            [&] { return std::make_unique<ParallelInterfaceMaps>(base); },
            [](std::unique_ptr<ParallelInterfaceMaps>& m) {
                for (int i = 0; i < 3; ++i) {
                    m->addDuplicateFace(v(500 + i), v(600 + i));
                    m->addDuplicateVertex(v(500 + i), v(5000 + i));
                }
            },
            [](std::unique_ptr<ParallelInterfaceMaps>& m, std::size_t) {
                // A failure can come after any number of the six adds, so no pair count is
                // checked, just that forward and reverse maps agree.
                EXPECT_EQ(wholeness(*m, true), "");
            },
            [](std::unique_ptr<ParallelInterfaceMaps>& m) {
                // The 192 pairs from the start and the three new ones.
                EXPECT_EQ(facesOf(*m).size(), 195u);
                EXPECT_EQ(wholeness(*m, true), "");
            });
    }
}

TEST(ParallelInterfaceMaps, AppendAddsThePairsOfAnotherObjectThroughTheRules) {
    ParallelInterfaceMaps other;
    other.addDuplicateFace(v(1, 1), v(2, 1));
    other.addDuplicateFace(v(3, 1), v(4, 1));
    other.addDuplicateVertex(v(5, 1), v(6, 1));
    ParallelInterfaceMaps maps = withFlags(true, true);
    // This takes face 4 1 as an original, so other's second face pair will be refused.
    maps.addDuplicateFace(v(9, 2), v(4, 1));
    // Faces in other's order: 1 -> 2 lands (bucket 2), 3 -> 4 is refused.
    EXPECT_EQ(messageOf([&] { maps.append(other); }),
              "ParallelInterfaceMaps::addDuplicateFace:  Face 4 1 already has face 9 2 as a "
              "duplicate.\n");
    // What was added before the refusal stays; append does not roll back.
    EXPECT_EQ(maps.getOriginalFace(v(1, 1)), v(2, 1));
    // Vertices follow the faces, so the refusal ended the call before 5 1 -> 6 1 was reached, and
    // 5 1 answers itself.
    EXPECT_EQ(maps.getOriginalVertex(v(5, 1)), v(5, 1));
    EXPECT_EQ(wholeness(maps, true), "");

    // From itself: every pair is present already.
    ParallelInterfaceMaps self;
    for (int i = 1; i <= 193; ++i)
        self.addDuplicateFace(v(i), v(1000 + i));
    // Each add asks for room for a 194th pair before it finds its own, so the table grows to 389
    // while append is going through its pairs. The walk has to get through that growth without
    // losing or repeating a pair.
    self.append(self);
    EXPECT_EQ(facesOf(self).size(), 193u);
    EXPECT_EQ(Access::bucketCounts(self)[0], 389u);
}

TEST(ParallelInterfaceMaps, ClearingKeepsTheFlagsAndTheBucketCounts) {
    ParallelInterfaceMaps maps = withFlags(true, false);
    // 200 pairs take three of the tables past 193 to 389. The vertex lists stay empty at 193,
    // because the vertex flag is off.
    for (int i = 1; i <= 200; ++i) {
        maps.addDuplicateFace(v(i), v(1000 + i));
        maps.addDuplicateVertex(v(i), v(1000 + i));
    }
    maps.clearFaces();
    EXPECT_TRUE(facesOf(maps).empty());
    // The vertices are still there, and empty() speaks for both kinds.
    EXPECT_FALSE(maps.empty());
    maps.clearVertices();
    EXPECT_TRUE(maps.empty());
    // Clearing drops the entries but gives no buckets back.
    EXPECT_EQ(Access::bucketCounts(maps), (std::vector<uint32_t>{389, 389, 389, 193}));
    // Gives clear() something to remove; the flags must then still be those set at the start.
    maps.addDuplicateFace(v(1), v(2));
    maps.clear();
    EXPECT_TRUE(maps.empty());
    EXPECT_TRUE(maps.isFaceMapBidirectional());
    EXPECT_FALSE(maps.isVertexMapBidirectional());
}

} // namespace
