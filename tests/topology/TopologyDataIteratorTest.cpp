#include "topology/TopologyDataIterator.h"

#include "support/MixedMeshModel.h"
#include "topology/TopologyData.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace VornCore;
using MixedMesh::MAX;
using MixedMesh::Row;

namespace {

Id id(int32_t raw) { return Id(raw); }

template <class Iterator> Row walk(Iterator it) {
    Row out;
    for (; !it.done(); ++it)
        out.push_back((*it).getRaw());
    return out;
}

// One walk per relation, through the relation's own iterator class.
const std::function<Row(const TopologyData*, const Id&)> WALKS[MixedMesh::COUNT] = {
#define VORNCORE_RELATION(XtoY, From, To, Tos, flags)                                              \
    [](const TopologyData* t, const Id& x) { return walk(From##To##Iterator(t, x)); },
#include "topology/Relations.def"
};

// In every storage mode, every iterator walks exactly what its getter reads,
// with blanks and erased rows among them; rows beyond the relation walk
// nothing.
TEST(AdjacencyIterators, WalkWhatTheGettersRead) {
    const MixedMesh::Model model = MixedMesh::build();
    const int width = static_cast<int>(MixedMesh::widest(model)) + 2;
    for (TopologyData::StorageMode mode :
         {TopologyData::RAGGED, TopologyData::FIXED, TopologyData::FIXED_BLANK_TERMINATED}) {
        SCOPED_TRACE(mode);
        TopologyData t;
        MixedMesh::writeInMode(model, t, mode, width);
        t.eraseFtoV(id(2));
        t.removeVtoC(id(3), id(1));
        t.appendEtoF(id(4), id(MAX)); // an inner blank once more is appended
        t.appendEtoF(id(4), id(-7));
        for (int r = 0; r < MixedMesh::COUNT; ++r) {
            const MixedMesh::RelationOps& ops = MixedMesh::relations()[r];
            SCOPED_TRACE(ops.name);
            for (unsigned int x = 0; x <= ops.size(t); ++x)
                for (int32_t sign : {1, -1}) {
                    const Id row(sign * int32_t(x));
                    EXPECT_EQ(WALKS[r](&t, row), MixedMesh::raws(ops.get(t, row))) << x;
                }
            for (int32_t beyond : {int32_t(ops.size(t) + 1), 1000, MAX, -MAX, INT32_MIN})
                EXPECT_EQ(WALKS[r](&t, id(beyond)), Row{}) << beyond;
        }
        for (unsigned int c = 1; c <= t.sizeCtoV(); ++c) {
            const CellVertexIterator it(&t, id(int32_t(c)));
            EXPECT_EQ(it.topology(), t.getCtoV(id(int32_t(c))).topology());
        }
    }
}

TEST(AdjacencyIterators, DefaultConstructedAndNullTopologyWalkNothing) {
    CellFaceIterator faces;
    EXPECT_TRUE(faces.done());
    CellVertexIterator vertices;
    EXPECT_TRUE(vertices.done());
    EXPECT_EQ(vertices.topology(), 0);
    VertexEdgeIterator edges(nullptr, id(1));
    EXPECT_TRUE(edges.done());
    CellVertexIterator none(nullptr, id(1));
    EXPECT_TRUE(none.done());
    EXPECT_EQ(none.topology(), 0);
    // An empty topology has no rows at all.
    const TopologyData empty;
    EXPECT_TRUE(EdgeVertexIterator(&empty, id(1)).done());
    EXPECT_TRUE(CellVertexIterator(&empty, id(0)).done());
}

// A vertex row written by appendCtoV alone is walked as the getter reads
// it, with cell type 0, even for cells beyond the stored types.
TEST(AdjacencyIterators, AppendedCellRowsHaveTypeZero) {
    TopologyData t;
    const int tet[] = {1, 2, 3, 4};
    t.setCtoV(id(1), TETRAHEDRON, 4, tet);
    t.appendCtoV(id(5), id(8));
    t.appendCtoV(id(5), id(-9));
    CellVertexIterator it(&t, id(5));
    EXPECT_EQ(it.topology(), 0);
    EXPECT_EQ(walk(it), (Row{8, -9}));
    it.begin(&t, id(1));
    EXPECT_EQ(it.topology(), TETRAHEDRON);
    EXPECT_EQ(walk(it), (Row{1, 2, 3, 4}));
}

TEST(AdjacencyIterators, OrientationPositionsAndRestarts) {
    TopologyData t;
    t.appendCtoF(id(1), id(3), true);
    t.appendCtoF(id(1), id(5), false);
    t.appendCtoF(id(1), id(0), true);
    t.appendCtoF(id(2), id(6), true);
    CellFaceIterator it(&t, id(1));
    EXPECT_TRUE(it.orientation());
    ++it;
    EXPECT_FALSE(it.orientation());
    EXPECT_EQ((*it).getRaw(), -5);
    ++it;
    EXPECT_TRUE(it.orientation()); // 0 counts as positive
    ++it;
    EXPECT_TRUE(it.done());

    // begin() starts again on the same row; begin with a row moves to it.
    it.begin();
    EXPECT_EQ((*it).getRaw(), 3);
    CellFaceIterator other(&t, id(2));
    EXPECT_TRUE(it == other); // positions only
    ++other;
    EXPECT_FALSE(it == other);
    it.begin(&t, id(2));
    EXPECT_EQ(walk(it), (Row{6}));

    // Copies share the row and keep their own position.
    CellFaceIterator copy = other;
    EXPECT_TRUE(copy.done());
    copy.begin();
    EXPECT_EQ((*copy).getRaw(), 6);

    FaceEdgeIterator edges;
    t.appendFtoE(id(1), id(4), false);
    edges.begin(&t, id(1));
    EXPECT_FALSE(edges.orientation());
}

TEST(AdjacencyIterators, FixedRowsWalkBlanksUnlessBlankTerminated) {
    for (TopologyData::StorageMode mode :
         {TopologyData::FIXED, TopologyData::FIXED_BLANK_TERMINATED}) {
        TopologyData t;
        t.appendVtoF(id(1), id(4));
        t.appendVtoF(id(1), id(5));
        t.appendVtoF(id(1), id(MAX));
        t.appendVtoF(id(1), id(6));
        t.setVtoFStorage(mode, 4);
        const Row expected = mode == TopologyData::FIXED ? Row{4, 5, MAX, 6} : Row{4, 5};
        EXPECT_EQ(walk(VertexFaceIterator(&t, id(1))), expected);
    }
}

} // namespace
