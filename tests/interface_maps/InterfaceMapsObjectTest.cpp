// The interface-maps object: its lazily created implementation object,
// defaults, counts, clearing, appending, copying and assignment, the
// direction setters and the transform operations.
#include "interface_maps/InterfaceMaps.h"

#include "InterfaceMapsTestHelpers.h"
#include "support/AllocationCounter.h"
#include "support/ChainedTableModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

namespace {

using MapTest::CapturedOutput;
using MapTest::entriesOf;
using MapTest::Impl;
using MapTest::implOf;
using MapTest::messageOf;
using MapTest::Pair;
using MapTest::pairsOf;
using MapTest::sorted;
using MapTest::translation;
using MapTest::walk;
using VornCore::DupToOrigMap;
using VornCore::Id;
using VornCore::InterfaceMaps;
using Point = Vector<3, double>;

bool identical(Id a, Id b) { return a.identical(b); }

// Collects the ids handed out, so that an empty list proves the visit never called back.
struct RecordingVisitor : InterfaceMaps::DupOrigVisitor {
    explicit RecordingVisitor(Id id) : DupOrigVisitor(id) {}
    void visit(const InterfaceMaps::DupOrigIds& ids) override { seen.push_back(ids.dup); }
    std::vector<Id> seen;
};

TEST(InterfaceMapsObject, ANewObjectAnswersEveryQueryWithItsDefaultAndAllocatesNothing) {
    const InterfaceMaps maps;
    // Filled beforehand, so that finding it empty later shows that the query cleared it.
    std::vector<Id> out{Id(1), Id(2)};
    RecordingVisitor visitor(Id(5));
    const Point p(1.5, -2, 3);
    const std::string missing = "/nonexistent-folder/maps.txt";
    const Id minus5(-5);
    int32_t t = 9;

    // The vector, the path string and the visitor are built before this line because the count
    // takes in what follows up to its check.
    VornTest::AllocationScope scope;
    EXPECT_TRUE(maps.empty());
    EXPECT_EQ(maps.numFaces() + maps.numEdges() + maps.numVertices() + maps.numTransforms(), 0u);
    EXPECT_TRUE(identical(maps.getOriginalFace(minus5, true), minus5));
    EXPECT_TRUE(identical(maps.getOriginalEdge(minus5, false), minus5));
    EXPECT_TRUE(identical(maps.getOriginalVertex(minus5, true), minus5));
    EXPECT_TRUE(identical(maps.getInplaceOriginalVertex(minus5), minus5));
    EXPECT_TRUE(identical(maps.hasOriginalFace(Id(5), false), Id::max));
    EXPECT_TRUE(identical(maps.hasOriginalEdge(Id(5), false), Id::max));
    EXPECT_TRUE(identical(maps.hasOriginalVertex(Id(5), true), Id::max));
    EXPECT_FALSE(maps.hasDuplicateFace(Id(5), true));
    EXPECT_FALSE(maps.hasDuplicateEdge(Id(5), false));
    EXPECT_FALSE(maps.hasDuplicateVertex(Id(5), true));
    EXPECT_FALSE(maps.hasPeriodicFace(Id(5)));
    EXPECT_FALSE(maps.hasPeriodicEdge(Id(5)));
    EXPECT_FALSE(maps.hasPeriodicVertex(Id(5)));
    EXPECT_FALSE(maps.hasPeriodic());
    EXPECT_EQ(maps.getOriginalFaceTransform(Id(5)), 0);
    EXPECT_EQ(maps.getOriginalEdgeTransform(Id(5)), 0);
    EXPECT_EQ(maps.getOriginalVertexTransform(Id(5)), 0);
    // Without an implementation the argument comes back with its sign. Once there is one, the same
    // query answers an unknown id with its magnitude, so -9 gives 9.
    EXPECT_TRUE(identical(maps.getEquivalentFace(minus5, &t), minus5));
    // t held 9, so the index is written even though there is no map to ask.
    EXPECT_EQ(t, 0);
    // A null pointer is accepted when the caller does not want the index.
    EXPECT_TRUE(identical(maps.getEquivalentFace(minus5, nullptr), minus5));
    EXPECT_TRUE(identical(maps.getEquivalentEdge(minus5, 2), minus5));
    EXPECT_TRUE(identical(maps.getEquivalentVertex(minus5, 2), minus5));
    maps.getEquivalentEdges(Id(5), out);
    EXPECT_TRUE(out.empty());
    // The vector keeps the capacity of its two initial ids when it is cleared, so this push does
    // not add to the allocation count.
    out.push_back(Id(3));
    maps.getEquivalentVertices(Id(5), out);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(maps.numDuplicateEdges(Id(5)), 0u);
    EXPECT_EQ(maps.numDuplicateVertices(Id(5)), 0u);
    maps.visitEquivalentEdges(visitor);
    maps.visitEquivalentVertices(visitor);
    EXPECT_TRUE(visitor.seen.empty());
    EXPECT_TRUE(maps.beginFace() == maps.endFace());
    EXPECT_TRUE(maps.beginEdge() == maps.endEdge());
    EXPECT_TRUE(maps.beginVertex() == maps.endVertex());
    // Walks over originals have no end of their own here and are compared with the ordinary end of
    // their kind.
    EXPECT_TRUE(maps.beginOriginalFace() == maps.endFace());
    EXPECT_TRUE(maps.beginOriginalEdge() == maps.endEdge());
    EXPECT_TRUE(maps.beginOriginalVertex() == maps.endVertex());
    // No transform 3 exists, but without an implementation the point passes through unchanged.
    // Once there is one, a missing index raises an error instead.
    const Point moved = maps.applyTransform(3, p);
    const Point turned = maps.applyRotation(-3, p);
    EXPECT_TRUE(moved.x == p.x && moved.y == p.y && moved.z == p.z);
    EXPECT_TRUE(turned.x == p.x && turned.y == p.y && turned.z == p.z);
    EXPECT_TRUE(maps.isBidirectional());
    EXPECT_TRUE(maps.isFaceMapBidirectional());
    EXPECT_TRUE(maps.isVertexMapBidirectional());
    // The folder does not exist. With no maps to write the call has to come back without an
    // exception and without allocating.
    maps.writeToFile(missing);
    EXPECT_EQ(scope.count(), 0u);

    // The one query here that has no default to fall back on. It stands after the count is read,
    // since making and catching its message may allocate.
    EXPECT_EQ(messageOf([&] { maps.getTransformation(1); }),
              "InterfaceMaps: cannot get transformation");
    EXPECT_EQ(implOf(maps), nullptr);
}

TEST(InterfaceMapsObject, ClearingANewObjectLeavesItWithoutImplementation) {
    InterfaceMaps maps;
    // Counts over the clears alone: they must notice that there is no implementation and not
    // create one just to empty it.
    VornTest::AllocationScope scope;
    maps.clear();
    maps.clearFaces();
    maps.clearEdges();
    maps.clearVertices();
    EXPECT_EQ(scope.count(), 0u);
    EXPECT_EQ(implOf(maps), nullptr);
}

TEST(InterfaceMapsObject, EveryCreatingOperationMakesTheImplementationObject) {
    const TransformationMatrix shift = translation(1, 0, 0);
    InterfaceMaps withImpl;
    withImpl.addDuplicateVertex(Id(5), Id(3), 0);
    // Removals and replacements belong in this list too: an empty object has nothing to remove,
    // yet the call still creates the implementation. Some lambdas hold shift and withImpl by
    // reference, so both must be declared before the table and outlive it.
    const std::vector<std::pair<const char*, std::function<void(InterfaceMaps&)>>> cases = {
        {"resizeFaces", [](InterfaceMaps& m) { m.resizeFaces(10); }},
        {"resizeEdges", [](InterfaceMaps& m) { m.resizeEdges(10); }},
        {"resizeVertices", [](InterfaceMaps& m) { m.resizeVertices(10); }},
        {"addTransform", [&](InterfaceMaps& m) { m.addTransform(shift); }},
        {"copyTransforms from nothing",
         [](InterfaceMaps& m) { m.copyTransforms(InterfaceMaps()); }},
        {"append", [&](InterfaceMaps& m) { m.append(withImpl); }},
        {"copy assignment", [&](InterfaceMaps& m) { m = withImpl; }},
        {"addDuplicateFace", [](InterfaceMaps& m) { m.addDuplicateFace(Id(7), Id(4), 0); }},
        {"addDuplicateEdge", [](InterfaceMaps& m) { m.addDuplicateEdge(Id(7), Id(4), 0); }},
        {"addDuplicateVertex", [](InterfaceMaps& m) { m.addDuplicateVertex(Id(7), Id(4), 0); }},
        {"removeDuplicateFace", [](InterfaceMaps& m) { m.removeDuplicateFace(Id(5)); }},
        {"removeDuplicateEdge", [](InterfaceMaps& m) { m.removeDuplicateEdge(Id(5)); }},
        {"removeDuplicateVertex", [](InterfaceMaps& m) { m.removeDuplicateVertex(Id(5)); }},
        {"removeOriginalFace", [](InterfaceMaps& m) { m.removeOriginalFace(Id(5)); }},
        {"removeOriginalEdge", [](InterfaceMaps& m) { m.removeOriginalEdge(Id(5)); }},
        {"removeOriginalVertex", [](InterfaceMaps& m) { m.removeOriginalVertex(Id(5)); }},
        {"replaceFace", [](InterfaceMaps& m) { m.replaceFace(Id(5), Id(6)); }},
        {"replaceEdge", [](InterfaceMaps& m) { m.replaceEdge(Id(5), Id(6)); }},
        {"replaceVertex", [](InterfaceMaps& m) { m.replaceVertex(Id(5), Id(6)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        InterfaceMaps maps;
        c.second(maps);
        const Impl* impl = implOf(maps);
        // Fatal on null, because the checks below dereference the pointer.
        ASSERT_NE(impl, nullptr);
        EXPECT_EQ(impl->face.kindName(), std::string("face"));
        EXPECT_TRUE(impl->face.isOneToOne());
        EXPECT_FALSE(impl->edge.isOneToOne());
        EXPECT_EQ(impl->vertex.dim(), 0);
        EXPECT_TRUE(impl->face.isBidirectional() && impl->edge.isBidirectional() &&
                    impl->vertex.isBidirectional());
        // A new table already holds the identity record, so one is the minimum. The case that adds
        // a shift ends with two.
        EXPECT_GE(impl->transforms.size(), 1u);
    }

    // Copying an object without one makes none.
    InterfaceMaps none;
    const InterfaceMaps copy(none);
    // Appending from an object without an implementation creates none either, while copyTransforms
    // from such an object does, as the table above shows.
    none.append(InterfaceMaps());
    EXPECT_EQ(implOf(copy), nullptr);
    EXPECT_EQ(implOf(none), nullptr);
}

TEST(InterfaceMapsObject, TheDirectionSettersWarnOnFalseAndStayBidirectional) {
    // Compared as exact text: the two literals join without a space after the full stop, and the
    // line break at the end belongs to the warning.
    const std::string warning = "WARNING: Interface maps is always bidirectional."
                                "Setting it to false will not be respected ANYMORE!\n";
    const std::vector<std::pair<const char*, void (InterfaceMaps::*)(bool)>> setters = {
        {"setBidirectional", &InterfaceMaps::setBidirectional},
        {"setFaceMapBidirectional", &InterfaceMaps::setFaceMapBidirectional},
        {"setVertexMapBidirectional", &InterfaceMaps::setVertexMapBidirectional},
    };
    for (const auto& setter : setters) {
        SCOPED_TRACE(setter.first);
        // Both states matter: without an implementation the setter must not create one, and with
        // one it must leave the stored pairs alone.
        for (bool withImpl : {false, true}) {
            InterfaceMaps maps;
            if (withImpl) maps.addDuplicateVertex(Id(5), Id(3), 0);
            {
                // Each call has a capture in a block of its own, so the warning from the call with
                // false cannot turn up in the output of the call with true.
                CapturedOutput output;
                (maps.*setter.second)(false);
                EXPECT_EQ(output.text(), warning);
            }
            {
                CapturedOutput output;
                (maps.*setter.second)(true);
                EXPECT_EQ(output.text(), "");
            }
            EXPECT_TRUE(maps.isBidirectional() && maps.isFaceMapBidirectional() &&
                        maps.isVertexMapBidirectional());
            // There is no implementation to look into, and skipping the rest avoids dereferencing
            // null.
            if (!withImpl) {
                EXPECT_EQ(implOf(maps), nullptr);
                continue;
            }
            EXPECT_TRUE(implOf(maps)->vertex.isBidirectional());
            EXPECT_EQ(maps.numVertices(), 1u);
            // One pair takes two entries, one under 5 and one under 3, which is how the map can be
            // asked from either side.
            EXPECT_EQ(implOf(maps)->vertex.size(), 2u);
        }
    }
}

TEST(InterfaceMapsObject, CountsArePairsAndTransformsAloneLeaveTheObjectEmpty) {
    InterfaceMaps maps;
    // Added matrices are numbered from 1, because 0 stands for the identity.
    EXPECT_EQ(maps.addTransform(translation(1, 0, 0)), 1);
    EXPECT_EQ(maps.addTransform(translation(0, 1, 0)), 2);
    // empty looks at the pairs and not at the table, so two transforms on their own leave it true.
    EXPECT_TRUE(maps.empty());
    EXPECT_EQ(maps.numTransforms(), 2u);

    maps.addDuplicateFace(Id(7), Id(3), 1);
    EXPECT_FALSE(maps.empty());
    EXPECT_EQ(maps.numFaces(), 1u);
    // The count gives one pair where the underlying table has two entries.
    EXPECT_EQ(implOf(maps)->face.size(), 2u);
    maps.addDuplicateEdge(Id(5), Id(3), 0);
    maps.addDuplicateEdge(Id(6), Id(3), 0);
    // A negative index means the inverse of the stored matrix, here that of transform 2.
    maps.addDuplicateVertex(Id(9), Id(8), -2);
    maps.addDuplicateVertex(Id(10), Id(8), 0);
    maps.addDuplicateVertex(Id(11), Id(12), 0);
    EXPECT_EQ(maps.numEdges(), 2u);
    // Pairs are counted, not distinct originals: 9->8, 10->8 and 11->12 give 3 although 8 occurs
    // twice.
    EXPECT_EQ(maps.numVertices(), 3u);

    maps.clearFaces();
    maps.clearEdges();
    // The vertex pairs are still there, and one non-empty kind is enough.
    EXPECT_FALSE(maps.empty());
    maps.clearVertices();
    EXPECT_TRUE(maps.empty());
    EXPECT_EQ(maps.numTransforms(), 2u);
}

TEST(InterfaceMapsObject, ClearingOneKindLeavesTheOtherMapsTheTableAndTheFlags) {
    InterfaceMaps maps;
    maps.addTransform(translation(1, 0, 0));
    maps.addDuplicateFace(Id(7), Id(3), 1);
    maps.addDuplicateEdge(Id(5), Id(3), 0);
    maps.addDuplicateVertex(Id(9), Id(8), 1);
    // Asks for 2 * 300 + 1 = 601 buckets, which gives a table of 769.
    maps.resizeVertices(300);
    maps.clearVertices();
    EXPECT_EQ(maps.numVertices(), 0u);
    // The periodic vertex pair is gone and the edge pair is in place, so this true comes from a
    // flag that clearing does not reset.
    EXPECT_TRUE(maps.hasPeriodic());
    EXPECT_EQ(implOf(maps)->vertex.entries().bucketCount(), 769u);
    EXPECT_EQ(maps.numFaces(), 1u);
    EXPECT_EQ(maps.numEdges(), 1u);
    EXPECT_EQ(maps.numTransforms(), 1u);
}

TEST(InterfaceMapsObject, ClearEmptiesMapsAndTableButKeepsBucketCountsAndFlags) {
    InterfaceMaps maps;
    maps.addTransform(translation(1, 0, 0));
    maps.addDuplicateVertex(Id(9), Id(8), 1);
    maps.addDuplicateFace(Id(7), Id(3), -1);
    // Asks for 2 * 200 + 1 = 401 buckets. That is more than 389, so the table gets 769.
    maps.resizeFaces(200);
    maps.clear();
    const Impl* impl = implOf(maps);
    ASSERT_NE(impl, nullptr);
    EXPECT_TRUE(maps.empty());
    EXPECT_EQ(maps.numTransforms(), 0u);
    // Even the identity record is gone, so this state differs from that of a newly created table,
    // which starts with one.
    EXPECT_EQ(impl->transforms.size(), 0u);
    EXPECT_EQ(impl->face.entries().bucketCount(), 769u);
    EXPECT_TRUE(maps.hasPeriodic());
    EXPECT_TRUE(impl->face.hasPeriodic());
    // The implementation survives clear, so the lookup runs and reports a missing index, unlike a
    // new object, which cannot get a transformation at all.
    EXPECT_EQ(messageOf([&] { maps.getTransformation(1); }),
              "InterfaceMaps: Transformation with the index is not found");
}

// After clear the table has no identity record to find: it is put back
// first, so that the identity is found as 0 and nothing is stored for it.
TEST(InterfaceMapsObject, AfterClearTheIdentityIsFoundAsZeroAndNotStored) {
    const TransformationMatrix shift = translation(0, 0, 2);
    InterfaceMaps maps;
    maps.addTransform(translation(1, 0, 0));
    maps.clear();
    EXPECT_EQ(maps.addTransform(TransformationMatrix::identity()), 0);
    EXPECT_EQ(maps.numTransforms(), 0u);
    // The one record is the identity put back by the call. numTransforms leaves it out and so
    // still gives 0.
    EXPECT_EQ(implOf(maps)->transforms.size(), 1u);
    // A pair under the index found is not periodic.
    maps.addDuplicateFace(Id(7), Id(3), maps.addTransform(TransformationMatrix::identity()));
    EXPECT_FALSE(maps.hasPeriodicFace(Id(7)));

    InterfaceMaps other;
    other.addTransform(translation(1, 0, 0));
    other.clear();
    // The shift gets 1 and not 0, although it is the first matrix added after clear: slot 0 is
    // given back to the identity before the shift is stored.
    EXPECT_EQ(other.addTransform(shift), 1);
    EXPECT_EQ(other.addTransform(TransformationMatrix::identity()), 0);
    EXPECT_EQ(other.addTransform(shift.inverse()), -1);
    EXPECT_EQ(other.numTransforms(), 1u);
}

TEST(InterfaceMapsObject, AddTransformFindsAMatrixOrItsInverseBeforeStoringIt) {
    InterfaceMaps maps;
    const TransformationMatrix shift = translation(1, 2, 3);
    EXPECT_EQ(maps.addTransform(TransformationMatrix::identity()), 0);
    EXPECT_EQ(maps.numTransforms(), 0u);
    EXPECT_EQ(maps.addTransform(shift), 1);
    // The inverse matches record 1 from its other side, so the answer is the same index with a
    // minus sign and nothing is stored.
    EXPECT_EQ(maps.addTransform(shift.inverse()), -1);
    EXPECT_EQ(maps.addTransform(shift), 1);
    TransformationMatrix near = shift;
    // A difference of 1e-9 is within the tolerance, so the matrix is taken for record 1.
    near(0, 3) += 1e-9;
    EXPECT_EQ(maps.addTransform(near), 1);
    // The offsets add up to about 1.01e-7, which is beyond the tolerance, so the matrix is stored
    // as a second record.
    near(0, 3) += 1e-7;
    EXPECT_EQ(maps.addTransform(near), 2);
    EXPECT_EQ(maps.numTransforms(), 2u);
}

TEST(InterfaceMapsObject, TransformsApplyWithTheTranslationFirstInEachSum) {
    InterfaceMaps maps;
    ASSERT_EQ(maps.addTransform(translation(1, 2, 3)), 1);
    // These coordinates and the sums made from them are exact in doubles, so comparing with == is
    // sound.
    const Point p(0.5, -4, 10);
    const Point moved = maps.applyTransform(1, p);
    EXPECT_TRUE(moved.x == 1.5 && moved.y == -2 && moved.z == 13);
    // Index -1 applies the stored inverse, which subtracts (1, 2, 3): 0.5 - 1 = -0.5, -4 - 2 = -6
    // and 10 - 3 = 7.
    const Point back = maps.applyTransform(-1, p);
    EXPECT_TRUE(back.x == -0.5 && back.y == -6 && back.z == 7);
    // A rotation leaves the translation column out, and this matrix has nothing else, so the point
    // stays where it is.
    const Point turned = maps.applyRotation(1, p);
    EXPECT_TRUE(turned.x == p.x && turned.y == p.y && turned.z == p.z);

    // (1 + 1e16) - 1e16 is 0 in doubles, 1e16 - 1e16 + 1 is 1: the sum
    // begins with the translation.
    TransformationMatrix m = TransformationMatrix::identity();
    m(0, 0) = 1e16;
    m(0, 1) = -1e16;
    m(0, 3) = 1;
    m(1, 1) = 2;
    ASSERT_EQ(maps.addTransform(m), 2);
    const Point q = maps.applyTransform(2, Point(1, 1, 0));
    // Neighbouring doubles near 1e16 are 2 apart, so 1 + 1e16 rounds back to 1e16 and the 1 is
    // lost before 1e16 is taken away.
    EXPECT_EQ(q.x, 0.0);
    EXPECT_EQ(q.y, 2.0);
    EXPECT_EQ(maps.applyRotation(2, Point(1, 1, 0)).x, 0.0);

    const TransformationMatrix rigid = MapTest::rigid(0.6, 0.8, 0, 0.7, 1.25, -2, 0.5);
    // The matrix matches none of those stored, so it gets a new positive index, which also serves
    // as its position in the records below.
    const int32_t r = maps.addTransform(rigid);
    const Point s(0.3, 1.7, -2.2);
    const Point image = maps.applyTransform(r, s);
    const Point rotated = maps.applyRotation(r, s);
    for (int i = 0; i < 3; ++i) {
        // Exact equality needs the terms in the same order as in the code under test, translation
        // first and then x, y, z. Another order could round differently in the last bit.
        EXPECT_EQ(image[i],
                  rigid(i, 3) + rigid(i, 0) * s.x + rigid(i, 1) * s.y + rigid(i, 2) * s.z);
        EXPECT_EQ(rotated[i], rigid(i, 0) * s.x + rigid(i, 1) * s.y + rigid(i, 2) * s.z);
    }
    // A negative index fetches the inverse kept in the record, and the tolerance of 0 asks for
    // that very matrix.
    const TransformationMatrix fetched = maps.getTransformation(-r);
    EXPECT_TRUE(fetched.isEqual(implOf(maps)->transforms.records()[r].inverse, 0));
}

TEST(InterfaceMapsObject, TheIdentityAndMissingIndicesAreRefusedOnceTheObjectExists) {
    InterfaceMaps maps;
    maps.addTransform(translation(1, 0, 0));
    maps.addTransform(translation(0, 1, 0));
    const std::string identity = "Request made for the identity transformation";
    const std::string missing = "InterfaceMaps: Transformation with the index is not found";
    const Point p(1, 1, 1);
    // Index 0 is valid in a pair but cannot be fetched or applied: callers have to treat the
    // identity themselves, and it has an error text of its own.
    EXPECT_EQ(messageOf([&] { maps.getTransformation(0); }), identity);
    EXPECT_EQ(messageOf([&] { maps.applyTransform(0, p); }), identity);
    EXPECT_EQ(messageOf([&] { maps.applyRotation(0, p); }), identity);
    // Two transforms make 1, 2 and their negatives valid, so 5 as well as 3 and -3 are past the
    // end.
    EXPECT_EQ(messageOf([&] { maps.getTransformation(5); }), missing);
    EXPECT_EQ(messageOf([&] { maps.applyTransform(-3, p); }), missing);
    EXPECT_EQ(messageOf([&] { maps.applyRotation(3, p); }), missing);
    EXPECT_EQ(maps.getTransformation(2)(1, 3), 1.0);
}

TEST(InterfaceMapsObject, CopyTransformsReplacesTheTableOnlyWhileTheMapsAreEmpty) {
    InterfaceMaps source;
    source.addTransform(translation(1, 0, 0));
    source.addTransform(translation(0, 1, 0));
    source.addDuplicateVertex(Id(5), Id(3), 1);
    // 5 is already a duplicate of 3 under 1, so attaching 6 to it under 2 joins two transforms on
    // the way from 6 to 3.
    source.addDuplicateVertex(Id(6), Id(5), 2); // a composite noted

    InterfaceMaps target;
    // A transform of the target's own, which the copy must replace: had it been kept beside the
    // new ones, the sizes compared below would differ.
    target.addTransform(translation(0, 0, 9));
    target.copyTransforms(source);
    const VornCore::TransformTable& copied = implOf(target)->transforms;
    const VornCore::TransformTable& original = implOf(source)->transforms;
    // Fatal on a difference, because the loop uses one index for both tables.
    ASSERT_EQ(copied.size(), original.size());
    for (uint32_t i = 0; i < copied.size(); ++i)
        EXPECT_TRUE(copied.records()[i].matrix.isEqual(original.records()[i].matrix, 0));
    // The composite notes travel with the matrices, so the target knows the same combinations as
    // the source.
    EXPECT_EQ(copied.compositeIndex(), original.compositeIndex());
    EXPECT_EQ(copied.compositePairs(), original.compositePairs());

    // From an object without implementation: the table stays.
    target.copyTransforms(InterfaceMaps());
    EXPECT_EQ(implOf(target)->transforms.size(), original.size());
    // Copying from itself must not empty the table before it is read.
    target.copyTransforms(target);
    EXPECT_EQ(implOf(target)->transforms.size(), original.size());

    // The maps are tested first, even when rhs has nothing to copy.
    const std::string refused = "InterfaceMaps: cannot copy to non-empty map";
    // One pair in a single kind is enough for the refusal, so the three kinds are tried one at a
    // time.
    for (int kind = 0; kind < 3; ++kind) {
        InterfaceMaps filled;
        if (kind == 0) filled.addDuplicateFace(Id(2), Id(1), 0);
        if (kind == 1) filled.addDuplicateEdge(Id(2), Id(1), 0);
        if (kind == 2) filled.addDuplicateVertex(Id(2), Id(1), 0);
        EXPECT_EQ(messageOf([&] { filled.copyTransforms(InterfaceMaps()); }), refused);
        EXPECT_EQ(messageOf([&] { filled.copyTransforms(source); }), refused);
        // Neither refused call left anything behind in the table.
        EXPECT_EQ(filled.numTransforms(), 0u);
    }
}

TEST(InterfaceMapsObject, AppendAddsPairsAndTakesTransformsOnlyIntoATableWithoutAny) {
    InterfaceMaps periodic;
    periodic.addTransform(translation(1, 0, 0));
    periodic.addDuplicateFace(Id(7), Id(3), 1);
    periodic.addDuplicateVertex(Id(9), Id(8), -1);

    InterfaceMaps plain;
    // This object has a pair but no transforms, so it can take over the other table as it stands,
    // and the indices 1 and -1 of the appended pairs keep their meaning.
    plain.addDuplicateEdge(Id(5), Id(4), 0);
    plain.append(periodic);
    EXPECT_EQ(plain.numTransforms(), 1u);
    EXPECT_EQ(plain.getOriginalFaceTransform(Id(7)), 1);
    EXPECT_EQ(plain.getOriginalVertexTransform(Id(9)), -1);
    EXPECT_EQ(plain.numEdges(), 1u);
    // Record 0 is the identity, so the first matrix taken over sits at 1.
    EXPECT_EQ(implOf(plain)->transforms.records()[1].matrix(0, 3), 1.0);

    // Both with transforms: refused before anything changes.
    InterfaceMaps other;
    other.addTransform(translation(0, 5, 0));
    // Edge 20->21 does not clash with anything in the target, so it would show up in the pairs if
    // the transforms were tested after the adding had begun.
    other.addDuplicateEdge(Id(20), Id(21), 1);
    const MapTest::AllPairs before = pairsOf(plain);
    EXPECT_EQ(messageOf([&] { plain.append(other); }), "InterfaceMaps: cannot append transforms");
    EXPECT_TRUE(pairsOf(plain) == before);
    EXPECT_EQ(plain.numTransforms(), 1u);
    // Still the shift by 1 along x, not the other object's shift by 5 along y.
    EXPECT_EQ(implOf(plain)->transforms.records()[1].matrix(0, 3), 1.0);
    // Onto itself likewise.
    EXPECT_EQ(messageOf([&] { plain.append(plain); }), "InterfaceMaps: cannot append transforms");

    // Without transforms, onto itself: every pair is present already.
    InterfaceMaps same;
    same.addDuplicateVertex(Id(5), Id(3), 0);
    same.addDuplicateVertex(Id(6), Id(3), 0);
    same.addDuplicateFace(Id(2), Id(1), 0);
    const MapTest::AllPairs sameBefore = pairsOf(same);
    // The maps are read and added to at the same time here. Pairs already present must not create
    // entries, or the walk would run over a table that changes under it.
    same.append(same);
    EXPECT_TRUE(pairsOf(same) == sameBefore);

    // A conflict stops the append with the pairs before it kept.
    InterfaceMaps target;
    target.addDuplicateFace(Id(7), Id(4), 0);
    InterfaceMaps conflicting;
    conflicting.addDuplicateEdge(Id(30), Id(31), 0);
    conflicting.addDuplicateFace(Id(7), Id(9), 0);
    EXPECT_EQ(messageOf([&] { target.append(conflicting); }),
              "InterfaceMaps::VornCore::DupToOrigMap::addDuplicate<face>:1092: adding 7->9, "
              "different duplicate exists 7->4");
    EXPECT_EQ(target.numFaces(), 1u);
    // Faces are appended before edges, so the clash over face 7 stops the call before 30->31 is
    // reached.
    EXPECT_EQ(target.numEdges(), 0u);
}

// The entries of `copy` are those of `source`, in the order that inserting
// them in source order into a table of `buckets` buckets gives.
void expectCopiedInto(const DupToOrigMap& copy, const DupToOrigMap& source, uint32_t buckets) {
    const std::vector<MapTest::EntryRow> rows = entriesOf(source);
    // The model uses the map's own hash, since another one would spread the keys over different
    // buckets and give another order.
    VornTest::ChainedTableModel<DupToOrigMap::KeyHash> model(buckets, true);
    std::vector<VornTest::ModelEntry> keyed;
    // Each key is paired with the number of its row, so that the order given by the model can be
    // turned back into full rows.
    for (uint32_t i = 0; i < rows.size(); ++i)
        keyed.emplace_back(std::get<0>(rows[i]), i);
    model.insertRange(keyed);
    std::vector<MapTest::EntryRow> expected;
    for (const VornTest::ModelEntry& e : model.order())
        expected.push_back(rows[e.second]);
    // Compared with the count of the model after the insertion, so growth in the model on the way
    // is expected of the copy as well.
    EXPECT_EQ(copy.entries().bucketCount(), model.bucketCount());
    EXPECT_EQ(entriesOf(copy), expected);
    EXPECT_EQ(copy.hasPeriodic(), source.hasPeriodic());
}

// A vertex map in a table of 769 buckets whose order differs from that of
// a table of 193.
InterfaceMaps grownSource() {
    InterfaceMaps maps;
    // Has to come before the pairs, because they refer to transform 1 and its inverse.
    maps.addTransform(translation(1, 0, 0));
    maps.resizeVertices(300);
    // Duplicates run from 200 to 473 in steps of 7 and originals from 1 to 9, so no id plays both
    // parts. The transform cycles through -1, 0 and 1, mixing periodic and in-place pairs.
    for (int32_t i = 0; i < 40; ++i)
        maps.addDuplicateVertex(Id(200 + 7 * i), Id(1 + (i % 9)), i % 3 - 1);
    maps.addDuplicateFace(Id(400), Id(401), 1);
    maps.addDuplicateEdge(Id(500), Id(1), 0);
    return maps;
}

TEST(InterfaceMapsObject, ACopyFillsTablesOfItsOwnInTheSourceOrder) {
    const InterfaceMaps source = grownSource();
    const InterfaceMaps copy(source);
    const Impl* from = implOf(source);
    const Impl* to = implOf(copy);
    ASSERT_NE(to, nullptr);
    // The implementation is duplicated and not shared, so each object can be changed by itself.
    ASSERT_NE(to, from);
    ASSERT_EQ(from->vertex.entries().bucketCount(), 769u);
    // 80 entries: a new table of 193 buckets, not the source's 769 nor the
    // 97 of nextPrime(80) that a copy of the table would take.
    expectCopiedInto(to->vertex, from->vertex, 193);
    expectCopiedInto(to->face, from->face, 193);
    expectCopiedInto(to->edge, from->edge, 193);
    // The identity record and the one shift.
    EXPECT_EQ(to->transforms.size(), 2u);
    // The maps point to a transform table. In a copy it must be the copy's own, since a pointer to
    // the source's table would follow later changes there and dangle once the source is gone.
    EXPECT_EQ(to->vertex.transforms(), &to->transforms);
    EXPECT_EQ(to->face.transforms(), &to->transforms);

    // Independent: changing the copy leaves the source alone.
    InterfaceMaps changed(source);
    changed.removeDuplicateVertex(Id(200));
    changed.addTransform(translation(0, 3, 0));
    EXPECT_EQ(source.numVertices(), 40u);
    EXPECT_EQ(changed.numVertices(), 39u);
    EXPECT_EQ(source.numTransforms(), 1u);
}

TEST(InterfaceMapsObject, AssignmentKeepsTheBucketCountsOfThisObject) {
    const InterfaceMaps source = grownSource();
    InterfaceMaps target;
    // Asks for 2001 buckets, well above the 769 of the source, so that the count after the
    // assignment tells whose table was kept.
    target.resizeVertices(1000); // 3079 buckets
    target.addDuplicateVertex(Id(77), Id(78), 0);
    // Two transforms against one in the source: the count of 1 below shows that the table was
    // replaced and not added to.
    target.addTransform(translation(0, 0, 4));
    target.addTransform(translation(0, 0, 5));
    target = source;
    expectCopiedInto(implOf(target)->vertex, implOf(source)->vertex, 3079);
    // The face map was not resized, so it still has the 193 buckets it was created with.
    expectCopiedInto(implOf(target)->face, implOf(source)->face, 193);
    EXPECT_EQ(target.numTransforms(), 1u);
    // The target's earlier pair 77->78 went away with the assignment.
    EXPECT_EQ(target.hasOriginalVertex(Id(77), false), Id::max);

    // Into an object without implementation: a new one of 193 buckets.
    InterfaceMaps fresh;
    fresh = source;
    expectCopiedInto(implOf(fresh)->vertex, implOf(source)->vertex, 193);

    // Itself: nothing changes. From an object without one: this one goes.
    const std::vector<MapTest::EntryRow> rows = entriesOf(implOf(target)->vertex);
    // Both sides of the next assignment name one object, so clearing the left side before reading
    // the right would lose the rows.
    InterfaceMaps& alias = target;
    target = alias;
    EXPECT_EQ(entriesOf(implOf(target)->vertex), rows);
    target = InterfaceMaps();
    // Assigning from a new object drops the implementation altogether, whereas clear keeps it with
    // its buckets and flags.
    EXPECT_EQ(implOf(target), nullptr);
    EXPECT_TRUE(target.empty());
}

TEST(InterfaceMapsObject, AFailedAssignmentOrCopyChangesNothing) {
    const InterfaceMaps source = grownSource();
    InterfaceMaps target;
    target.addTransform(translation(0, 0, 4));
    target.addDuplicateVertex(Id(77), Id(78), 1);
    target.addDuplicateFace(Id(5), Id(6), -1);
    const MapTest::AllPairs before = pairsOf(target);
    bool assigned = false;
    // One more allocation is allowed in each round, so the failure moves through the assignment
    // one allocation at a time until a round has enough and succeeds.
    for (std::size_t allowed = 0; !assigned; ++allowed) {
        try {
            // Lives in the try block and is gone before the handler runs, so the checks there can
            // allocate freely.
            VornTest::FailingAllocations failing(allowed);
            target = source;
            assigned = true;
        } catch (const std::bad_alloc&) {
            // The new contents have to be completed before the old ones are given up. Otherwise a
            // late failure would leave the target partly changed.
            EXPECT_TRUE(pairsOf(target) == before) << "after " << allowed << " allocations";
            ASSERT_EQ(target.numTransforms(), 1u);
            // The target's own shift by 4 along z. The source's shift runs along x and would give
            // 0 here.
            EXPECT_EQ(target.getTransformation(1)(2, 3), 4.0);
        }
    }
    EXPECT_TRUE(pairsOf(target) == pairsOf(InterfaceMaps(source)));

    // The same stepping for the copy constructor. A failed construction leaves no object to look
    // at, so the handler is empty and the loop ends with the first copy that succeeds.
    for (std::size_t allowed = 0;; ++allowed) {
        try {
            VornTest::FailingAllocations failing(allowed);
            const InterfaceMaps copy(source);
            break;
        } catch (const std::bad_alloc&) {
        }
    }
}

TEST(InterfaceMapsObject, ResizingGrowsForTwicePairsPlusOneAndAFailedOneChangesNothing) {
    InterfaceMaps maps;
    // Asks for 21 buckets, fewer than the 193 the table starts with, and a resize does not shrink
    // it.
    maps.resizeFaces(10);
    EXPECT_EQ(implOf(maps)->face.entries().bucketCount(), 193u);
    // The largest number of pairs that still fits the starting table: 2 * 96 + 1 is exactly 193.
    maps.resizeFaces(96); // hint 193
    EXPECT_EQ(implOf(maps)->face.entries().bucketCount(), 193u);
    maps.resizeFaces(97); // hint 195
    EXPECT_EQ(implOf(maps)->face.entries().bucketCount(), 389u);
    // Asks for 2001 buckets and gets 3079. The vertex request below asks for 10001 and gets 12289.
    maps.resizeEdges(1000);
    EXPECT_EQ(implOf(maps)->edge.entries().bucketCount(), 3079u);
    maps.resizeVertices(5000);
    EXPECT_EQ(implOf(maps)->vertex.entries().bucketCount(), 12289u);

    // 2n + 1 in 64 bits: 2^32 + 1 buckets are asked for, not 1.
    maps.addDuplicateVertex(Id(5), Id(3), 0);
    for (uint32_t n : {0x80000000u, 0xffffffffu}) {
        // With no allocation allowed the huge request fails at once instead of reaching the
        // system. Had 2n + 1 wrapped to 1 in 32 bits, the present table would have been large
        // enough and nothing would have been thrown.
        VornTest::FailingAllocations failing(0);
        EXPECT_THROW(maps.resizeVertices(n), std::bad_alloc);
    }
    // The new buckets are obtained before the old ones are released, so the count and the pair
    // 5->3 survive the failure.
    EXPECT_EQ(implOf(maps)->vertex.entries().bucketCount(), 12289u);
    EXPECT_TRUE(identical(maps.getOriginalVertex(Id(5), false), Id(3)));
}

} // namespace
