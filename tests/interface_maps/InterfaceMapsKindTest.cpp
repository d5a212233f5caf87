// The per-kind operations of the interface-maps object: magnitudes in,
// positive ids out, the argument echoed with its sign, the group queries and
// the maps' own errors.
#include "interface_maps/InterfaceMaps.h"

#include "InterfaceMapsTestHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using MapTest::implOf;
using MapTest::messageOf;
using MapTest::Pair;
using MapTest::translation;
using MapTest::walk;
using VornCore::Id;
using VornCore::InterfaceMaps;

// Keeps order and sign, so one comparison with the result checks the sequence of a list and that
// its ids came out positive.
std::vector<int32_t> raws(const std::vector<Id>& ids) {
    std::vector<int32_t> values;
    for (const Id& id : ids)
        values.push_back(id.getRaw());
    return values;
}

// The many-to-one members of one kind, so that edges and vertices run
// through the same cases.
struct ManyToOne {
    // Does more than label a trace: its first letter selects the edge or the vertex iterator, and
    // the word is spliced into the expected error texts, so it must match the map's own kind word.
    const char* name;
    // Edges and vertices share these signatures, which lets one table drive both. Faces are tested
    // apart: they are one-to-one, and their equivalent query hands the transform back through a
    // pointer.
    int32_t (InterfaceMaps::*add)(Id, Id, int32_t);
    Id (InterfaceMaps::*getOriginal)(Id, bool) const;
    Id (InterfaceMaps::*hasOriginal)(Id, bool) const;
    bool (InterfaceMaps::*hasDuplicate)(Id, bool) const;
    bool (InterfaceMaps::*hasPeriodic)(const Id&) const;
    int32_t (InterfaceMaps::*transformOf)(const Id&) const;
    // The second argument is the transform index wanted between the id and its equivalent; 0 asks
    // for one in place.
    Id (InterfaceMaps::*equivalent)(Id, int32_t) const;
    void (InterfaceMaps::*equivalents)(Id, std::vector<Id>&) const;
    uint32_t (InterfaceMaps::*count)(Id) const;
    void (InterfaceMaps::*visit)(InterfaceMaps::DupOrigVisitor&) const;
    void (InterfaceMaps::*removeDuplicate)(Id);
    void (InterfaceMaps::*removeOriginal)(Id);
    void (InterfaceMaps::*replace)(Id, Id);
};

// The initializers are positional. Some neighbours have the same type, such as getOriginal and
// hasOriginal or removeDuplicate and removeOriginal, so swapping two of them would still compile
// and merely test the wrong member.
const ManyToOne kinds[] = {
    {"edge", &InterfaceMaps::addDuplicateEdge, &InterfaceMaps::getOriginalEdge,
     &InterfaceMaps::hasOriginalEdge, &InterfaceMaps::hasDuplicateEdge,
     &InterfaceMaps::hasPeriodicEdge, &InterfaceMaps::getOriginalEdgeTransform,
     &InterfaceMaps::getEquivalentEdge, &InterfaceMaps::getEquivalentEdges,
     &InterfaceMaps::numDuplicateEdges, &InterfaceMaps::visitEquivalentEdges,
     &InterfaceMaps::removeDuplicateEdge, &InterfaceMaps::removeOriginalEdge,
     &InterfaceMaps::replaceEdge},
    {"vertex", &InterfaceMaps::addDuplicateVertex, &InterfaceMaps::getOriginalVertex,
     &InterfaceMaps::hasOriginalVertex, &InterfaceMaps::hasDuplicateVertex,
     &InterfaceMaps::hasPeriodicVertex, &InterfaceMaps::getOriginalVertexTransform,
     &InterfaceMaps::getEquivalentVertex, &InterfaceMaps::getEquivalentVertices,
     &InterfaceMaps::numDuplicateVertices, &InterfaceMaps::visitEquivalentVertices,
     &InterfaceMaps::removeDuplicateVertex, &InterfaceMaps::removeOriginalVertex,
     &InterfaceMaps::replaceVertex},
};

// Notes what a visit hands over, as (dup, orig, transform), the field order of the triples that
// walk returns.
struct Recorder : InterfaceMaps::DupOrigVisitor {
    explicit Recorder(Id id) : DupOrigVisitor(id) {}
    void visit(const InterfaceMaps::DupOrigIds& ids) override {
        seen.emplace_back(ids.dup.getRaw(), ids.orig.getRaw(), ids.transform);
    }
    std::vector<Pair> seen;
};

TEST(InterfaceMapsKind, IdsGoInAsMagnitudesAndComeOutPositiveOrAsTheArgument) {
    for (const ManyToOne& k : kinds) {
        SCOPED_TRACE(k.name);
        InterfaceMaps maps;
        EXPECT_EQ((maps.*k.add)(Id(-5), Id(3), 0), 1);
        // The begin functions are not in the table, so the kind is chosen by the first letter of
        // its name. The pair went in as -5 and is stored as 5.
        EXPECT_EQ(walk(k.name[0] == 'e' ? maps.beginEdge() : maps.beginVertex()),
                  (std::vector<Pair>{{5, 3, 0}}));
        EXPECT_TRUE((maps.*k.getOriginal)(Id(-5), false).identical(Id(3)));
        EXPECT_TRUE((maps.*k.hasOriginal)(Id(-5), false).identical(Id(3)));
        // Nothing to find: the argument itself, or Id::max.
        EXPECT_TRUE((maps.*k.getOriginal)(Id(-9), false).identical(Id(-9)));
        // 3 is in the map, but as an original. It has no original of its own, so its argument
        // comes back like that of an unknown id.
        EXPECT_TRUE((maps.*k.getOriginal)(Id(-3), true).identical(Id(-3)));
        EXPECT_TRUE((maps.*k.hasOriginal)(Id(-9), false).identical(Id::max));
        // True for the original side alone: 3 has the duplicate 5, while 5 has none.
        EXPECT_TRUE((maps.*k.hasDuplicate)(Id(-3), false));
        EXPECT_FALSE((maps.*k.hasDuplicate)(Id(-5), false));
        // The map answers with magnitudes.
        EXPECT_TRUE((maps.*k.equivalent)(Id(-5), 0).identical(Id(3)));
        // Nothing is stored for 9, yet the sign is dropped here, where getOriginal gave -9 back
        // for the same argument.
        EXPECT_TRUE((maps.*k.equivalent)(Id(-9), 0).identical(Id(9)));
    }
    InterfaceMaps maps;
    EXPECT_TRUE(maps.addDuplicateFace(Id(-7), Id(-4), 0));
    // By magnitude this is the pair just added, so the call reports nothing new and the count
    // stays at 1.
    EXPECT_FALSE(maps.addDuplicateFace(Id(7), Id(4), 0));
    EXPECT_EQ(maps.numFaces(), 1u);
    EXPECT_TRUE(maps.getOriginalFace(Id(-7), false).identical(Id(4)));
    EXPECT_TRUE(maps.getOriginalFace(Id(-4), false).identical(Id(-4)));
    EXPECT_TRUE(maps.hasOriginalFace(Id(7), true).identical(Id(4)));
    EXPECT_TRUE(maps.hasDuplicateFace(Id(-4), false));
    // This object holds a face pair but no vertex pair, so the vertex query echoes -8.
    EXPECT_TRUE(maps.getInplaceOriginalVertex(Id(-8)).identical(Id(-8)));
}

TEST(InterfaceMapsKind, TheGroupOfAnIdIsListedOriginalFirstWithoutTheIdItself) {
    for (const ManyToOne& k : kinds) {
        SCOPED_TRACE(k.name);
        InterfaceMaps maps;
        (maps.*k.add)(Id(5), Id(3), 0);
        (maps.*k.add)(Id(7), Id(3), 0);
        // The leftover 99 shows that the query replaces the contents of the vector instead of
        // appending to them.
        std::vector<Id> out{Id(99)};
        (maps.*k.equivalents)(Id(5), out);
        // The group is 3 with its duplicates 5 and 7. Asked for 5, it gives the original 3 first
        // and then the remaining duplicate 7.
        EXPECT_EQ(raws(out), (std::vector<int32_t>{3, 7}));
        (maps.*k.equivalents)(Id(3), out);
        EXPECT_EQ(raws(out), (std::vector<int32_t>{5, 7}));
        (maps.*k.equivalents)(Id(-5), out);
        EXPECT_EQ(raws(out), (std::vector<int32_t>{3, 7}));
        (maps.*k.equivalents)(Id(-3), out);
        EXPECT_EQ(raws(out), (std::vector<int32_t>{5, 7}));
        (maps.*k.equivalents)(Id(4), out);
        EXPECT_TRUE(out.empty());
        // Counts the duplicates of the whole group, not the other members: 5 and 7 make 2, whether
        // a duplicate or the original is asked.
        EXPECT_EQ((maps.*k.count)(Id(5)), 2u);
        EXPECT_EQ((maps.*k.count)(Id(3)), 2u);
        EXPECT_EQ((maps.*k.count)(Id(-7)), 2u);
        EXPECT_EQ((maps.*k.count)(Id(4)), 0u);
        EXPECT_TRUE((maps.*k.hasDuplicate)(Id(3), false));
        EXPECT_FALSE((maps.*k.hasDuplicate)(Id(5), false));

        // The visit hands out each other member with the visitor's id as
        // stored, sign kept.
        Recorder recorder(Id(-5));
        (maps.*k.visit)(recorder);
        // Here dup is the group member being reported and orig is the visitor's id, whatever their
        // roles in the map: 3 is reported as dup although it is the original of 5.
        EXPECT_EQ(recorder.seen, (std::vector<Pair>{{3, -5, 0}, {7, -5, 0}}));
        Recorder stopped(Id(5));
        // The flag is looked at before the first member is handed out, so setting it in advance
        // means that visit is not called.
        stopped._flags = InterfaceMaps::DupOrigVisitor::kStop;
        (maps.*k.visit)(stopped);
        EXPECT_TRUE(stopped.seen.empty());
        Recorder refused(Id(5));
        refused._flags = InterfaceMaps::DupOrigVisitor::kNotImplemented;
        EXPECT_EQ(messageOf([&] { (maps.*k.visit)(refused); }),
                  std::string("InterfaceMaps::VornCore::DupToOrigMap::visitEquivalentIds<") +
                      k.name + ">:1001: not implemented");
    }
}

TEST(InterfaceMapsKind, TheVisitorsOfTheGroupQueriesLeaveOutByMagnitudeAndCount) {
    std::vector<Id> ids;
    InterfaceMaps::DuplicateIdInserter inserter(Id(3), Id(-6), &ids);
    // The inserter was given -6, and both 6 and -6 are left out, so the sign plays no part in the
    // test. 5 and 8 remain, in the order visited.
    for (int32_t dup : {5, 6, -6, 8})
        inserter.visit(InterfaceMaps::DupOrigIds{Id(dup), Id(3), 0});
    EXPECT_EQ(raws(ids), (std::vector<int32_t>{5, 8}));
    // Leaving an id out sets no flag, so it does not end the visit for the members that follow.
    EXPECT_EQ(inserter._flags, 0);
    InterfaceMaps::NumDuplicates counter(Id(3));
    // The counter goes by calls and does not depend on the ids, so default-made ones will do.
    for (int i = 0; i < 4; ++i)
        counter.visit(InterfaceMaps::DupOrigIds{});
    EXPECT_EQ(counter._count, 4u);
}

TEST(InterfaceMapsKind, PeriodicPairsAnswerTheirTransformsFromEitherSide) {
    InterfaceMaps maps;
    // The two matrices get the indices 1 and 2, and the periodic pairs below use 2.
    maps.addTransform(translation(1, 0, 0));
    maps.addTransform(translation(0, 1, 0));
    maps.addDuplicateFace(Id(7), Id(4), 2);
    int32_t t = 99;
    EXPECT_TRUE(maps.getEquivalentFace(Id(7), &t).identical(Id(4)));
    EXPECT_EQ(t, 2);
    // Seen from the original the index changes sign: 7 reaches 4 under 2, so 4 reaches 7 under -2.
    EXPECT_TRUE(maps.getEquivalentFace(Id(-4), &t).identical(Id(7)));
    EXPECT_EQ(t, -2);
    EXPECT_TRUE(maps.getEquivalentFace(Id(-9), &t).identical(Id(9)));
    // An id without a pair still has its index written, so the -2 of the previous call does not
    // linger.
    EXPECT_EQ(t, 0);
    EXPECT_EQ(maps.getOriginalFaceTransform(Id(7)), 2);
    EXPECT_EQ(maps.getOriginalFaceTransform(Id(4)), 0);
    EXPECT_TRUE(maps.hasPeriodicFace(Id(4)));
    // The face map has a periodic pair, yet the answer for the whole object is still false: faces
    // do not count in it. It turns true below, once edges and vertices have such pairs.
    EXPECT_FALSE(maps.hasPeriodic());

    for (const ManyToOne& k : kinds) {
        SCOPED_TRACE(k.name);
        (maps.*k.add)(Id(5), Id(3), 0);
        (maps.*k.add)(Id(9), Id(3), 2);
        // 5 itself lies on 3 in place. The answer is for its group, which also holds 9 under
        // transform 2.
        EXPECT_TRUE((maps.*k.hasPeriodic)(Id(5)));
        EXPECT_TRUE((maps.*k.hasPeriodic)(Id(-3)));
        EXPECT_FALSE((maps.*k.hasPeriodic)(Id(4)));
        EXPECT_EQ((maps.*k.transformOf)(Id(-9)), 2);
        EXPECT_EQ((maps.*k.transformOf)(Id(3)), 0);
        // With resolution: 9 has no in-place equivalent below it.
        EXPECT_TRUE((maps.*k.getOriginal)(Id(-5), true).identical(Id(3)));
        EXPECT_TRUE((maps.*k.getOriginal)(Id(-9), true).identical(Id(-9)));
        EXPECT_TRUE((maps.*k.getOriginal)(Id(9), false).identical(Id(3)));
        EXPECT_TRUE((maps.*k.hasOriginal)(Id(9), true).identical(Id::max));
        // 9 maps to 3 under 2, so going from 3 to 9 takes -2. Index 0 finds the in-place 5, and
        // index 1 fits no member, so 5 gets itself back.
        EXPECT_TRUE((maps.*k.equivalent)(Id(3), -2).identical(Id(9)));
        EXPECT_TRUE((maps.*k.equivalent)(Id(3), 0).identical(Id(5)));
        EXPECT_TRUE((maps.*k.equivalent)(Id(5), 1).identical(Id(5)));
        EXPECT_TRUE((maps.*k.hasDuplicate)(Id(3), true));
        EXPECT_FALSE((maps.*k.hasDuplicate)(Id(5), true));
    }
    EXPECT_TRUE(maps.hasPeriodic());
    // The object is shared by both passes of the loop, so the vertex pair 5->3 from the second one
    // is present here.
    EXPECT_TRUE(maps.getInplaceOriginalVertex(Id(-5)).identical(Id(3)));
}

TEST(InterfaceMapsKind, RemovalAndReplacementWorkOnTheMapOfTheirKind) {
    for (const ManyToOne& k : kinds) {
        SCOPED_TRACE(k.name);
        InterfaceMaps maps;
        (maps.*k.add)(Id(5), Id(3), 0);
        (maps.*k.add)(Id(7), Id(3), 0);
        // A face pair with the same ids as an edge or vertex pair: an operation that reached the
        // wrong map would change the face count checked at the end.
        maps.addDuplicateFace(Id(5), Id(3), 0);
        (maps.*k.removeDuplicate)(Id(-5));
        EXPECT_TRUE((maps.*k.hasOriginal)(Id(5), false).identical(Id::max));
        EXPECT_EQ((maps.*k.count)(Id(3)), 1u);
        (maps.*k.removeDuplicate)(Id(3));
        // 3 is an original, so removing it as a duplicate has no effect and the pair 7->3 stays.
        EXPECT_EQ((maps.*k.count)(Id(3)), 1u);
        (maps.*k.replace)(Id(-3), Id(-4));
        EXPECT_TRUE((maps.*k.getOriginal)(Id(7), false).identical(Id(4)));
        // 7 is a duplicate of 4 by now, so putting 4 in its place is refused.
        EXPECT_EQ(messageOf([&] { (maps.*k.replace)(Id(7), Id(4)); }),
                  std::string("InterfaceMaps::VornCore::DupToOrigMap::replaceId<") + k.name +
                      ">: replace will create chain");
        EXPECT_EQ(messageOf([&] { (maps.*k.removeOriginal)(Id(7)); }),
                  std::string("InterfaceMaps::eraseOriginal<") + k.name +
                      ">: not given original iterator");
        (maps.*k.removeOriginal)(Id(4));
        // Removing the original takes its group along, so 7 no longer belongs to one.
        EXPECT_EQ((maps.*k.count)(Id(7)), 0u);
        // The face map is left alone.
        EXPECT_EQ(maps.numFaces(), 1u);
    }

    InterfaceMaps maps;
    maps.addTransform(translation(1, 0, 0));
    maps.addDuplicateFace(Id(7), Id(4), 1);
    maps.replaceFace(Id(-4), Id(8));
    // Replacing works on either side of a face pair, first the original and then the duplicate,
    // and the transform index 1 is kept both times.
    EXPECT_EQ(walk(maps.beginFace()), (std::vector<Pair>{{7, 8, 1}}));
    maps.replaceFace(Id(7), Id(-9));
    EXPECT_EQ(walk(maps.beginFace()), (std::vector<Pair>{{9, 8, 1}}));
    // 9 is the duplicate of this pair, and the face map accepts it and drops the pair. Edges and
    // vertices answered the same request with an error above.
    maps.removeOriginalFace(Id(9));
    EXPECT_TRUE(maps.empty());
    maps.addDuplicateFace(Id(7), Id(4), 0);
    maps.removeDuplicateFace(Id(4));
    EXPECT_EQ(maps.numFaces(), 1u);
    maps.removeDuplicateFace(Id(-7));
    EXPECT_EQ(maps.numFaces(), 0u);
}

TEST(InterfaceMapsKind, TheMapsErrorsPassThroughWithTheirKindWords) {
    InterfaceMaps maps;
    // The ids differ in sign alone and are equal as magnitudes, so this counts as mapping 5 to
    // itself.
    EXPECT_EQ(messageOf([&] { maps.addDuplicateFace(Id(5), Id(-5), 0); }),
              "InterfaceMaps::VornCore::DupToOrigMap::addDuplicate<face>:1076: adding 5->5, "
              "cannot map duplicate to itself");
    maps.addDuplicateFace(Id(7), Id(4), 0);
    // Faces are one-to-one, so 4 cannot take a second duplicate. Edges and vertices allow it, as
    // with 5 and 7 on 3.
    EXPECT_EQ(messageOf([&] { maps.addDuplicateFace(Id(8), Id(4), 0); }),
              "InterfaceMaps::VornCore::DupToOrigMap::addDuplicate<face>:1127: adding 8->4, "
              "cannot be multiply mapped 7->4");
    EXPECT_EQ(messageOf([&] { maps.addDuplicateEdge(Id(0), Id(4), 0); }),
              "InterfaceMaps::VornCore::DupToOrigMap::addDuplicate<edge>: adding 0->4, invalid id");
    // No transform was added, so index 128 is unknown. The text names no kind, unlike the errors
    // of the map itself.
    EXPECT_EQ(messageOf([&] { maps.addDuplicateVertex(Id(2), Id(4), 128); }),
              "InterfaceMaps: Transformation with the index is not found");
    maps.addDuplicateVertex(Id(5), Id(3), 0);
    // Id::max is what hasOriginal returns for nothing found, so it cannot serve as a stored id.
    EXPECT_EQ(messageOf([&] { maps.replaceVertex(Id(5), Id(Id::max)); }),
              "InterfaceMaps::VornCore::DupToOrigMap::replaceId<vertex>: invalid id");
    EXPECT_NE(implOf(maps), nullptr);
}

} // namespace
