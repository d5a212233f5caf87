// A relation's compaction built aside leaves exactly what its storage's own
// compress leaves in place: the storage's compress is the reference. Random
// relations (never-used, emptied, grown and moved rows) meet random maps
// (shuffles, drops, stays, new ids beyond the bound or the rows, several old
// ids with one new id), and the named map cases.

#include "topology/Array2dContainer.h"

#include "support/CompressModel.h"
#include "support/RunLength.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace VornCore;

namespace {

using Relation = Array2dContainer<Id>;
const int32_t MAX = 0x7fffffff;

// Everything of a relation that a compress sets: its form, the rows as read
// and, for a ragged one, every row's entry and the pool's extent.
std::string layout(const Relation& relation) {
    std::ostringstream out;
    out << (relation.isFixed() ? "fixed " : "ragged ") << relation.width() << " rows "
        << relation.rowCount() << "\n";
    for (unsigned int r = 0; r < relation.rowCount(); ++r) {
        out << r << ":";
        if (relation.ragged() != nullptr) {
            const auto& e = relation.ragged()->getArray().getEntry(r);
            out << " {" << e.offset << "," << e.size << "," << e.capacity << "}";
        }
        for (const Id& id : relation.getRow(Id(static_cast<int32_t>(r))))
            out << " " << id.getRaw();
        out << "\n";
    }
    if (relation.ragged() != nullptr) {
        const auto& array = relation.ragged()->getArray();
        out << "pool " << array.getPool().size() << "/" << array.getPool().capacity();
    } else {
        const auto& array = relation.fixed()->getArray();
        out << "blocks " << array.getNumBlocks() << " row capacity " << array.getRowCapacity();
    }
    return out.str();
}

// A ragged relation of `rows` rows with random lengths, built by a random
// mix of writes, growth, erases and removals, so that rows are never used,
// emptied, moved and shrunk inside their runs.
void fillRandomly(Relation& relation, unsigned int rows, std::mt19937& random) {
    relation.storage().resizeNoShrink(Id(static_cast<int32_t>(rows - 1)));
    std::uniform_int_distribution<unsigned int> row(0, rows - 1);
    std::uniform_int_distribution<int> action(0, 9);
    std::uniform_int_distribution<int32_t> value(-50, 50);
    for (unsigned int step = 0; step < rows * 4; ++step) {
        const Id r(static_cast<int32_t>(row(random)));
        switch (action(random)) {
        case 0:
            relation.storage().erase(r);
            break;
        case 1:
            relation.remove(r, relation.getRow(r).empty() ? Id(1) : relation.getRow(r).back());
            break;
        default:
            relation.append(r, Id(value(random)));
        }
    }
}

CompressionData randomMap(unsigned int last, std::mt19937& random) {
    std::uniform_int_distribution<unsigned int> coin(0, 9);
    const unsigned int maxOld = std::uniform_int_distribution<unsigned int>(0, last)(random);
    const unsigned int maxNew = std::uniform_int_distribution<unsigned int>(0, last + 4)(random);
    std::vector<unsigned int> targets;
    for (unsigned int t = 1; t <= maxNew; ++t)
        targets.push_back(t);
    std::shuffle(targets.begin(), targets.end(), random);
    CompressionData map;
    map.initialize(Id(static_cast<int32_t>(maxOld)), Id(static_cast<int32_t>(maxNew)));
    std::uniform_int_distribution<unsigned int> anyTarget(0, maxNew + 2);
    for (unsigned int i = 1; i <= maxOld; ++i) {
        const unsigned int kind = coin(random);
        int32_t target = MAX; // dropped
        if (kind < 6 && !targets.empty()) {
            target = static_cast<int32_t>(targets.back()); // a shuffle
            targets.pop_back();
        } else if (kind == 6) {
            target = static_cast<int32_t>(i); // stays
        } else if (kind == 7) {
            target = static_cast<int32_t>(anyTarget(random)); // shared, beyond the bound, or 0
        } else if (kind == 8 && maxNew > 0) {
            target = -static_cast<int32_t>(1 + anyTarget(random) % maxNew); // by its magnitude
        }
        map.setCompressedId(Id(static_cast<int32_t>(i)), Id(target));
    }
    return map;
}

// Builds the same relation twice (a copy would not keep the layout), then
// compresses one through its storage and compacts the other aside.
template <class Build> void expectSameCompress(Build build, const CompressionData& map) {
    Relation reference(Relation::RAGGED_MODE, 0), aside(Relation::RAGGED_MODE, 0);
    build(reference);
    build(aside);
    ASSERT_EQ(layout(aside), layout(reference));
    const std::string before = layout(aside);
    CompressionData storageMap = map;
    reference.storage().compress(storageMap);
    RowMoves moves(map);
    Relation::Compacted rows = aside.compacted(moves);
    EXPECT_EQ(layout(aside), before) << "built aside, the relation is unchanged";
    aside.adopt(rows);
    EXPECT_EQ(layout(aside), layout(reference));
}

TEST(RelationCompaction, RandomRelationsAndMapsMatchTheStoragesCompress) {
    std::mt19937 random(2024);
    const std::size_t cases = VornTest::runLength(400, 40);
    for (std::size_t c = 0; c < cases; ++c) {
        SCOPED_TRACE(c);
        const unsigned int rows = std::uniform_int_distribution<unsigned int>(1, 40)(random);
        const unsigned int seed = static_cast<unsigned int>(random());
        const auto ragged = [rows, seed](Relation& relation) {
            std::mt19937 own(seed);
            fillRandomly(relation, rows, own);
        };
        const CompressionData map = randomMap(rows - 1, random);
        expectSameCompress(ragged, map);
        // The same rows fixed, at a width that holds them.
        const bool terminated = c % 2 == 0;
        const auto fixed = [&ragged, terminated](Relation& relation) {
            ragged(relation);
            unsigned int width = 1;
            for (unsigned int r = 0; r < relation.rowCount(); ++r)
                width = std::max(width, relation.getRow(Id(static_cast<int32_t>(r))).size());
            relation.setFixed(width);
            relation.setBlankTerminated(terminated);
        };
        expectSameCompress(fixed, map);
        if (HasFailure()) return;
    }
}

TEST(RelationCompaction, NamedMapsMatchTheStoragesCompress) {
    for (const VornTest::MapCase& c : VornTest::mapCases(9)) {
        SCOPED_TRACE(c.name);
        const auto ragged = [](Relation& relation) {
            std::mt19937 random(7);
            fillRandomly(relation, 10, random);
        };
        expectSameCompress(ragged, VornTest::makeMap(c));
        expectSameCompress(
            [&ragged](Relation& relation) {
                ragged(relation);
                relation.setFixed(60);
            },
            VornTest::makeMap(c));
    }
}

// A fixed storage's compress keeps the blocks that the new rows need, no
// more: when they fill their last block exactly, no block follows it.
TEST(RelationCompaction, FixedRowsThatFillTheirLastBlockKeepNoFurtherBlock) {
    for (unsigned int width : {9960u, 4980u}) {
        SCOPED_TRACE(width);
        const unsigned int perBlock = 9960 / width;
        const auto build = [width, perBlock](Relation& relation) {
            relation.setFixed(width);
            relation.storage().resizeNoShrink(Id(static_cast<int32_t>(3 * perBlock)));
            std::vector<int32_t> row(width, 7);
            relation.setRow(Id(1), width, row.data());
        };
        // 2 * perBlock rows remain: exactly two blocks.
        CompressionData map;
        map.initialize(Id(static_cast<int32_t>(3 * perBlock)),
                       Id(static_cast<int32_t>(2 * perBlock - 1)));
        for (unsigned int i = 1; i < 2 * perBlock; ++i)
            map.setCompressedId(Id(static_cast<int32_t>(i)), Id(static_cast<int32_t>(i)));
        expectSameCompress(build, map);
    }
}

// Rows without entries: whether they stay never used or become emptied
// depends on the row and on every move that reaches it.
TEST(RelationCompaction, RowsWithoutEntriesKeepTheirKind) {
    const auto build = [](Relation& relation) {
        relation.storage().resizeNoShrink(Id(8));
        const int32_t row[] = {1, 2};
        for (int r : {1, 3, 5})
            relation.setRow(Id(r), 2, row);
        relation.storage().erase(Id(5)); // emptied; 2, 4, 6, 7 and 8 never used
    };
    // A row without entries onto one with entries (2 onto 1), onto a never
    // used one (4 onto 3... 3 moved away first), onto an emptied one (6 onto
    // 5), onto a row beyond the rows (3 onto 9); and two moves onto 7, the
    // first with entries, the last without.
    CompressionData map;
    map.initialize(Id(8), Id(10));
    const std::pair<int, int> moves[] = {{1, 7}, {2, 1}, {3, 9}, {4, 3}, {6, 5}, {7, 2}, {8, 7}};
    for (const auto& m : moves)
        map.setCompressedId(Id(m.first), Id(m.second));
    expectSameCompress(build, map);
}

} // namespace
