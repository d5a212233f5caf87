#include "topology/TopologyData.h"

#include "support/MixedMeshModel.h"
#include "core/CompressionData.h"
#include "core/Exception.h"
#include "platform/Exception.h"
#include "topology/PolyCellVertices.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

using namespace VornCore;
using MixedMesh::MAX;
using MixedMesh::raws;
using MixedMesh::relations;
using MixedMesh::Row;
using MixedMesh::snapshot;

namespace {

Id id(int32_t raw) { return Id(raw); }

CompressionData mapOf(int32_t maxOld, std::initializer_list<std::pair<int32_t, int32_t>> pairs) {
    int32_t maxNew = 0;
    for (const auto& p : pairs)
        maxNew = std::max(maxNew, p.second);
    CompressionData map;
    map.initialize(Id(maxOld), Id(maxNew));
    for (const auto& p : pairs)
        map.setCompressedId(Id(p.first), Id(p.second));
    return map;
}

template <class F> std::string messageOf(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

const TopologyData::StorageMode MODES[] = {TopologyData::RAGGED, TopologyData::FIXED,
                                           TopologyData::FIXED_BLANK_TERMINATED};

// The mixed mesh compacted kind by kind through shuffling maps that drop ids
// equals, after every step, the same mesh written directly in the new
// numbering, in every storage mode.
TEST(TopologyCompress, MixedMeshEqualsTheMeshWrittenInTheNewNumbering) {
    const MixedMesh::Model original = MixedMesh::build();
    const int width = static_cast<int>(MixedMesh::widest(original)) + 2;
    for (TopologyData::StorageMode mode : MODES) {
        SCOPED_TRACE(mode);
        TopologyData topology;
        MixedMesh::writeInMode(original, topology, mode, width);
        {
            TopologyData direct;
            MixedMesh::writeThenConvert(original, direct, mode, width);
            MixedMesh::expectSame(topology, direct);
        }
        MixedMesh::Model model = original;
        const MixedMesh::Kind order[] = {MixedMesh::VERTEX, MixedMesh::CELL, MixedMesh::EDGE,
                                         MixedMesh::FACE};
        unsigned int seed = 7;
        for (MixedMesh::Kind kind : order) {
            SCOPED_TRACE(kind);
            const MixedMesh::KindMap k = MixedMesh::permutingMap(model.count[kind], ++seed, 2);
            MixedMesh::compress(topology, kind, k.map);
            model = MixedMesh::compressed(model, kind, k);
            TopologyData direct;
            MixedMesh::writeThenConvert(model, direct, mode, width);
            MixedMesh::expectSame(topology, direct);
        }
        // The polyhedron's row still decodes after its vertices were renumbered.
        for (unsigned int c = 1; c <= topology.sizeCtoV(); ++c) {
            const ConstCellVertices row = topology.getCtoV(id(int32_t(c)));
            if (row.topology() != POLYHEDRON || mode == TopologyData::FIXED_BLANK_TERMINATED)
                continue;
            const PolyCellVertices poly{CellVertices(row)};
            EXPECT_EQ(poly.getNumFaces(), 4u);
        }
    }
}

// Renumbering a polyhedron's row leaves its offsets alone, even where they
// equal vertex ids of the map; a row of another type is renumbered whole.
TEST(TopologyCompress, PolyhedronOffsetsAreNotVertexIds) {
    TopologyData t;
    const int coded[] = {3, 5, 7, 3, -5, 7, 1};
    t.setCtoV(id(1), POLYHEDRON, 7, coded);
    t.setCtoV(id(2), TETRAHEDRON, 4, coded);
    for (int v = 1; v <= 7; ++v)
        t.appendVtoC(id(v), id(1));
    // 7 -> 1, 5 -> 2, 3 -> 3, 1 dropped; the rest unchanged in place.
    const CompressionData map = mapOf(7, {{2, 4}, {3, 3}, {4, 5}, {5, 2}, {6, 6}, {7, 1}});
    t.compressVertices(map);
    EXPECT_EQ(raws(t.getCtoV(id(1))), (Row{3, 5, 7, 3, -2, 1, MAX}));
    EXPECT_EQ(raws(t.getCtoV(id(2))), (Row{3, 2, 1, 3}));
}

struct Shortfall {
    const char* name;
    int relation;    // the relation left short (row kind of the compress)
    bool appendOnly; // _CtoV written by appendCtoV alone: the cell types are short
    const char* message;
};

// A compress whose storages do not all cover the map throws the first
// failing storage's message and leaves the whole topology as it was, in
// every storage form.
TEST(TopologyCompress, IncompleteStorageChangesNothing) {
    const Shortfall cases[] = {
        {"CtoF short", MixedMesh::CtoF, false, "Trying to compress incomplete "},
        {"CtoV short", MixedMesh::CtoV, false, "Trying to compress incomplete "},
        {"cell types short", -1, true, "Trying to compress incomplete VectorStorage"},
        {"FtoV short", MixedMesh::FtoV, false, "Trying to compress incomplete "},
        {"EtoC short", MixedMesh::EtoC, false, "Trying to compress incomplete "},
        {"VtoE short", MixedMesh::VtoE, false, "Trying to compress incomplete "},
    };
    for (TopologyData::StorageMode mode : {TopologyData::RAGGED, TopologyData::FIXED}) {
        for (const Shortfall& c : cases) {
            SCOPED_TRACE(testing::Message() << mode << " " << c.name);
            TopologyData t;
            if (mode == TopologyData::FIXED)
                for (const auto& ops : relations())
                    ops.setStorage(t, mode, 4);
            // Every relation gets rows 1..5 (the short one only 1..3), with
            // entries 1..5 to renumber.
            for (int r = 0; r < MixedMesh::COUNT; ++r) {
                const int rows = r == c.relation ? 3 : 5;
                for (int x = 1; x <= rows; ++x) {
                    if (r == MixedMesh::CtoV && !c.appendOnly) {
                        const int v[] = {x, 6 - x, MAX, MAX};
                        t.setCtoV(id(x), HEXAHEDRON, mode == TopologyData::FIXED ? 4 : 2, v);
                    } else {
                        relations()[r].append(t, id(x), id(x));
                        relations()[r].append(t, id(x), id(-(6 - x)));
                    }
                }
            }
            const std::string before = snapshot(t);
            const CompressionData map = mapOf(5, {{1, 2}, {2, 1}, {4, 3}, {5, 4}});
            const MixedMesh::Kind kind =
                c.relation < 0 ? MixedMesh::CELL : MixedMesh::rowKind(c.relation);
            const std::string message = messageOf([&] { MixedMesh::compress(t, kind, map); });
            std::string expected = c.message;
            if (c.relation >= 0)
                expected +=
                    mode == TopologyData::FIXED ? "FixedArray2dStorage" : "RaggedArray2dStorage";
            EXPECT_EQ(message, expected);
            EXPECT_EQ(snapshot(t), before);
        }
    }
}

// A new length the cell types cannot take stops the compress before any
// relation was compacted.
TEST(TopologyCompress, ImpossibleCellTypeLengthChangesNothing) {
    TopologyData t;
    for (int x = 1; x <= 3; ++x) {
        const int v[] = {x, x + 1};
        t.setCtoV(id(x), TETRAHEDRON, 2, v);
        t.appendCtoF(id(x), id(x), true);
        t.appendVtoC(id(x), id(x));
    }
    const std::string before = snapshot(t);
    CompressionData map;
    map.initialize(id(3), id(0x40000000));
    map.setCompressedId(id(1), id(0x40000000));
    EXPECT_EQ(messageOf([&] { t.compressCells(map); }), "vector<T> too long");
    EXPECT_EQ(snapshot(t), before);
}

// The messages the compress tests first are the storages' own.
TEST(TopologyCompress, PreCheckMessagesAreTheStoragesOwn) {
    const CompressionData map = mapOf(5, {{1, 1}});
    FixedArray2dStorage<Id> fixed(2);
    fixed.resize(id(3));
    RaggedArray2dStorage<Id> ragged;
    ragged.resize(id(3));
    VectorStorage<int> vector;
    vector.resize(id(3));
    CompressionData& m = const_cast<CompressionData&>(map);
    EXPECT_EQ(messageOf([&] { fixed.compress(m); }),
              "Trying to compress incomplete FixedArray2dStorage");
    EXPECT_EQ(messageOf([&] { ragged.compress(m); }),
              "Trying to compress incomplete RaggedArray2dStorage");
    EXPECT_EQ(messageOf([&] { vector.compress(m); }),
              "Trying to compress incomplete VectorStorage");
}

TEST(TopologyCompress, SkipsRelationsWithoutRowsAndRowZero) {
    TopologyData t;
    t.appendCtoE(id(0), id(4)); // row 0 is never renumbered
    t.appendCtoE(id(1), id(4));
    t.appendCtoE(id(1), id(0));  // a stored 0 becomes Id::max
    t.appendCtoE(id(1), id(-9)); // beyond the map: -Id::max
    t.appendCtoE(id(1), id(-2)); // dropped: -Id::max
    t.appendCtoE(id(1), id(-4));
    // No edge rows at all: the compaction has nothing to test or move.
    t.compressEdges(mapOf(6, {{4, 1}, {1, 2}}));
    EXPECT_EQ(raws(t.getCtoE(id(0))), (Row{4}));
    EXPECT_EQ(raws(t.getCtoE(id(1))), (Row{1, MAX, -MAX, -MAX, -1}));
    EXPECT_EQ(t.sizeEtoV(), 0u);
}

TEST(TopologyCompress, BlankTerminatedRowsRenumberOnlyUpToTheFirstBlank) {
    TopologyData t;
    t.setCtoVStorage(TopologyData::FIXED_BLANK_TERMINATED, 4);
    const int row[] = {3, 2, MAX, 3};
    t.setCtoV(id(1), TETRAHEDRON, 4, row);
    // 2 is dropped: the new blank does not shorten what is renumbered.
    t.compressVertices(mapOf(3, {{3, 1}, {1, 3}}));
    t.setCtoVStorage(TopologyData::FIXED, 4);
    EXPECT_EQ(raws(t.getCtoV(id(1))), (Row{1, MAX, MAX, 3}));
}

// appendCtoV alone leaves the cell types short: compressCells refuses
// before anything moves (the cell rows included).
TEST(TopologyCompress, CellsWrittenByAppendAloneAreRefusedWhole) {
    TopologyData t;
    for (int c = 1; c <= 3; ++c) {
        t.appendCtoV(id(c), id(10 + c));
        t.appendCtoF(id(c), id(c), true);
        t.appendFtoC(id(c), id(c));
    }
    const std::string before = snapshot(t);
    EXPECT_EQ(messageOf([&] {
                  t.compressCells(mapOf(3, {{3, 1}, {1, 2}}));
              }),
              "Trying to compress incomplete VectorStorage");
    EXPECT_EQ(snapshot(t), before);
    // With the types covered the same compress succeeds.
    t.resizeCtoV(id(3), 0);
    t.compressCells(mapOf(3, {{3, 1}, {1, 2}}));
    EXPECT_EQ(raws(t.getCtoV(id(1))), (Row{13}));
    EXPECT_EQ(raws(t.getCtoV(id(2))), (Row{11}));
    EXPECT_EQ(raws(t.getFtoC(id(1))), (Row{2}));
    EXPECT_EQ(raws(t.getFtoC(id(2))), (Row{MAX}));
    EXPECT_EQ(raws(t.getFtoC(id(3))), (Row{1}));
}

TEST(TopologyExists, AnswersForReadableRowsOnly) {
    for (TopologyData::StorageMode mode : MODES) {
        SCOPED_TRACE(mode);
        TopologyData t;
        if (mode != TopologyData::RAGGED) t.setEtoVStorage(mode, 2);
        EXPECT_FALSE(t.existsEtoV(id(1)));
        t.appendEtoV(id(2), id(5));
        for (int32_t x : {0, MAX, -MAX, 3, INT32_MIN})
            EXPECT_FALSE(t.existsEtoV(id(x))) << x;
        EXPECT_TRUE(t.existsEtoV(id(2)));
        EXPECT_TRUE(t.existsEtoV(id(-2)));
        // Row 1 was made by the growth: blanks in a fixed relation, empty in a ragged one.
        EXPECT_EQ(t.existsEtoV(id(1)), mode != TopologyData::RAGGED);
        t.eraseEtoV(id(3));
        EXPECT_EQ(t.sizeEtoV(), 3u);
        EXPECT_EQ(t.existsEtoV(id(3)), mode != TopologyData::RAGGED);
        t.eraseEtoV(id(2));
        EXPECT_EQ(t.existsEtoV(id(2)), mode != TopologyData::RAGGED);
    }
}

TEST(TopologyAppend, OrientedAppendsStoreTheSignOfTheFlag) {
    TopologyData t;
    t.appendCtoF(id(1), id(4), true);
    t.appendCtoF(id(1), id(-4), true);
    t.appendCtoF(id(1), id(4), false);
    t.appendCtoF(id(1), id(-4), false);
    t.appendCtoF(id(1), id(0), false);
    EXPECT_EQ(raws(t.getCtoF(id(1))), (Row{4, 4, -4, -4, 0}));
    t.appendFtoE(id(2), id(-6), true);
    t.appendFtoE(id(2), id(6), false);
    EXPECT_EQ(raws(t.getFtoE(id(2))), (Row{6, -6}));
    // The plain appends store the value as given, repeats included.
    t.appendFtoC(id(1), id(-3));
    t.appendFtoC(id(1), id(-3));
    EXPECT_EQ(raws(t.getFtoC(id(1))), (Row{-3, -3}));
    // No append writes a cell type.
    t.appendCtoV(id(2), id(8));
    EXPECT_EQ(t.getCtoV(id(2)).topology(), 0);
}

TEST(TopologyAppend, FixedRowsFillTheFirstBlankAndRefuseAFullRow) {
    for (TopologyData::StorageMode mode :
         {TopologyData::FIXED, TopologyData::FIXED_BLANK_TERMINATED}) {
        SCOPED_TRACE(mode);
        TopologyData t;
        t.setCtoVStorage(mode, 3);
        const int row[] = {7, MAX, 9};
        t.setCtoV(id(1), PRISM, 3, row);
        t.appendCtoV(id(1), id(8)); // the blank between two ids
        t.setCtoVStorage(TopologyData::FIXED, 3);
        EXPECT_EQ(raws(t.getCtoV(id(1))), (Row{7, 8, 9}));
        EXPECT_EQ(messageOf([&] { t.appendCtoV(id(1), id(5)); }),
                  "Array2dContainer::append called on fixed-width array but no blanks found");
        EXPECT_EQ(raws(t.getCtoV(id(1))), (Row{7, 8, 9}));
        // Growth to a new row stays when the append fails.
        t.appendCtoV(id(4), id(1));
        t.appendCtoV(id(4), id(2));
        t.appendCtoV(id(4), id(3));
        EXPECT_THROW(t.appendCtoV(id(4), id(4)), Vorn::Exception);
        EXPECT_EQ(t.sizeCtoV(), 4u);
        EXPECT_EQ(raws(t.getCtoV(id(4))), (Row{1, 2, 3}));
        EXPECT_EQ(raws(t.getCtoV(id(3))), (Row{MAX, MAX, MAX}));
    }
}

TEST(TopologyAppend, RaggedRowOfOneBlockIsFull) {
    std::vector<int> row;
    for (int i = 1; i <= 16383; ++i)
        row.push_back(i);
    TopologyData t;
    t.setCtoV(id(1), POLYHEDRON, 16383, row.data());
    t.appendCtoV(id(1), id(16384));
    EXPECT_EQ(t.getCtoV(id(1)).size(), 16384u);
    EXPECT_EQ(messageOf([&] { t.appendCtoV(id(1), id(1)); }),
              "BlockedVector::addContiguousBlockToEnd:  Block requested is larger than BLOCKSIZE "
              "-- cannot satisfy request");
    const ConstCellVertices read = t.getCtoV(id(1));
    ASSERT_EQ(read.size(), 16384u);
    for (unsigned int i = 0; i < read.size(); ++i)
        ASSERT_EQ(read[i].getRaw(), int32_t(i + 1));
}

TEST(TopologyRemove, RemovesTheFirstMatchByMagnitude) {
    struct Case {
        TopologyData::StorageMode mode;
        Row row;
        int32_t value;
        Row after; // read in FIXED mode for the fixed relations
    };
    const Case cases[] = {
        {TopologyData::RAGGED, {1, 2, 1}, 1, {2, 1}},
        {TopologyData::RAGGED, {5, -7, 9}, 7, {5, 9}},
        {TopologyData::RAGGED, {5, 7, 9}, -7, {5, 9}},
        {TopologyData::RAGGED, {5, 7, 9}, 8, {5, 7, 9}},
        {TopologyData::RAGGED, {5}, 5, {}},
        {TopologyData::FIXED, {1, 2, 3}, 2, {1, 3, MAX}},
        {TopologyData::FIXED, {1, -2, 3}, 2, {1, 3, MAX}},
        {TopologyData::FIXED, {4, 4, 4}, -4, {4, 4, MAX}},
        {TopologyData::FIXED, {1, 2, MAX}, 6, {1, 2, MAX}},
        {TopologyData::FIXED_BLANK_TERMINATED, {1, MAX, 3}, 3, {1, MAX, MAX}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " remove " << c.value);
        // Written ragged and converted, so that a fixed row can hold an inner blank.
        TopologyData t;
        for (int32_t v : c.row)
            t.appendFtoC(id(2), id(v));
        if (c.mode != TopologyData::RAGGED) t.setFtoCStorage(c.mode, 3);
        t.removeFtoC(id(2), id(c.value));
        if (c.mode != TopologyData::RAGGED) t.setFtoCStorage(TopologyData::FIXED, 3);
        EXPECT_EQ(raws(t.getFtoC(id(2))), c.after);
    }
}

// A remove names an existing row; one beyond the relation changes nothing
// and grows nothing.
TEST(TopologyRemove, RowBeyondTheRelationIsLeftAlone) {
    for (TopologyData::StorageMode mode : MODES) {
        SCOPED_TRACE(mode);
        TopologyData t;
        if (mode != TopologyData::RAGGED) t.setVtoEStorage(mode, 2);
        t.removeVtoE(id(3), id(1));
        EXPECT_EQ(t.sizeVtoE(), 0u);
        t.appendVtoE(id(1), id(1));
        const std::string before = snapshot(t);
        for (int32_t x : {2, 1000, MAX, -MAX})
            t.removeVtoE(id(x), id(1));
        EXPECT_EQ(snapshot(t), before);
    }
}

TEST(TopologyErase, EmptiesTheRowAndTheCellType) {
    for (TopologyData::StorageMode mode : MODES) {
        SCOPED_TRACE(mode);
        TopologyData t;
        if (mode != TopologyData::RAGGED) t.setCtoVStorage(mode, 4);
        const int row[] = {1, 2, 3, 4};
        t.setCtoV(id(2), TETRAHEDRON, 4, row);
        t.eraseCtoV(id(2));
        EXPECT_EQ(t.getCtoV(id(2)).topology(), 0);
        EXPECT_EQ(t.existsCtoV(id(2)), mode != TopologyData::RAGGED);
        const Row erased = mode == TopologyData::FIXED ? Row{MAX, MAX, MAX, MAX} : Row{};
        EXPECT_EQ(raws(t.getCtoV(id(2))), erased);
        // Erasing a row beyond grows the relation and the cell types.
        t.eraseCtoV(id(-5));
        EXPECT_EQ(t.sizeCtoV(), 5u);
        EXPECT_EQ(t.getCtoV(id(5)).topology(), 0);
    }
}

TEST(TopologyClear, DropsRowsButKeepsTheForm) {
    TopologyData t;
    t.setFtoVStorage(TopologyData::FIXED_BLANK_TERMINATED, 3);
    t.appendFtoV(id(4), id(1));
    const int row[] = {1, 2, 3, 4};
    t.setCtoV(id(3), TETRAHEDRON, 4, row);
    t.clearFtoV();
    t.clearCtoV();
    EXPECT_EQ(t.sizeFtoV(), 0u);
    EXPECT_EQ(t.sizeCtoV(), 0u);
    t.appendFtoV(id(1), id(6));
    EXPECT_EQ(raws(t.getFtoV(id(1))), (Row{6})); // still blank-terminated, width 3
    EXPECT_THROW(t.setFtoVStorage(TopologyData::FIXED, 4), Vorn::Exception);
    // The cell types went with the rows.
    t.appendCtoV(id(3), id(1));
    EXPECT_EQ(t.getCtoV(id(3)).topology(), 0);
}

TEST(TopologyPack, RaggedRowsLieInRowOrderWithoutSpareRoom) {
    TopologyData t;
    for (int round = 0; round < 3; ++round)
        for (int x = 5; x >= 1; --x)
            t.appendEtoF(id(x), id(10 * x + round));
    t.removeEtoF(id(2), id(20));
    t.eraseEtoF(id(4));
    const std::string before = snapshot(t);
    t.packEtoF();
    EXPECT_EQ(snapshot(t), before);
    t.packEtoF();
    EXPECT_EQ(snapshot(t), before);
    // Fixed relations are left as they are.
    t.setEtoFStorage(TopologyData::FIXED, 3);
    t.packEtoF();
    EXPECT_EQ(raws(t.getEtoF(id(4))), (Row{MAX, MAX, MAX}));
    // Appending after a pack still works (the row moves out of its tight run).
    t.setEtoFStorage(TopologyData::RAGGED, 0);
    t.packEtoF();
    t.appendEtoF(id(1), id(99));
    EXPECT_EQ(raws(t.getEtoF(id(1))), (Row{10, 11, 12, 99}));
    EXPECT_EQ(raws(t.getEtoF(id(2))), (Row{21, 22}));
}

} // namespace
