// The strong guarantees of the topology under injected allocation failures.
// Each operation runs on a fresh object with k = 0, 1, 2, ... allocations
// allowed, until it succeeds: after every failure the object must read
// exactly as before, forms of the relations included, and the success must
// read as the same operation without any failure.

#include "topology/Array2dContainer.h"
#include "topology/TopologyData.h"
#include "topology/TopologyDataAccess.h"

#include "support/AllocationCounter.h"
#include "support/MixedMeshModel.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

using namespace VornCore;

namespace {

using Relation = Array2dContainer<Id>;
const int32_t MAX = MixedMesh::MAX;

// Runs `operation` as described above and returns the number of failures
// it went through.
template <class Object>
std::size_t failEachAllocationInTurn(const std::function<std::unique_ptr<Object>()>& make,
                                     const std::function<void(Object&)>& operation,
                                     const std::function<std::string(const Object&)>& read) {
    std::string expected;
    {
        const std::unique_ptr<Object> object = make();
        operation(*object);
        expected = read(*object);
    }
    for (std::size_t allowed = 0;; ++allowed) {
        const std::unique_ptr<Object> object = make();
        const std::string before = read(*object);
        bool failed = false;
        {
            VornTest::FailingAllocations failing(allowed);
            try {
                operation(*object);
            } catch (const std::bad_alloc&) {
                failed = true;
            }
        }
        if (!failed) {
            EXPECT_EQ(read(*object), expected) << "succeeded after " << allowed << " allocations";
            return allowed;
        }
        EXPECT_EQ(read(*object), before) << "failed after " << allowed << " allocations";
        if (::testing::Test::HasFailure()) return allowed;
    }
}

// A relation's form: fixed or ragged, the width and the two flags.
std::string formText(const Relation& relation) {
    std::ostringstream out;
    out << (relation.isFixed() ? "fixed " : "ragged ") << relation.width()
        << (relation.storeBlanks() ? " blanks" : "")
        << (relation.blankTerminated() ? " terminated" : "");
    return out.str();
}

// A relation's form and every row as read, with its existence.
std::string relationText(const Relation& relation) {
    std::ostringstream out;
    out << formText(relation) << " rows " << relation.rowCount() << ":";
    for (unsigned int r = 0; r < relation.rowCount(); ++r) {
        const Id row(static_cast<int32_t>(r));
        out << " " << (relation.rowExists(row) ? "+" : "-") << "[";
        for (const Id& id : relation.getRow(row))
            out << id.getRaw() << ",";
        out << "]";
    }
    return out.str();
}

// Everything a caller reads of a topology, and the form of every relation.
std::string topologyText(const TopologyData& t) {
    std::string out = MixedMesh::snapshot(t);
#define VORNCORE_RELATION(XtoY, From, To, Tos, flags)                                              \
    out += "\n" #XtoY " " + formText(TopologyDataAccess::XtoY(t));
#include "topology/Relations.def"
    return out;
}

const TopologyData::StorageMode MODES[] = {TopologyData::RAGGED, TopologyData::FIXED,
                                           TopologyData::FIXED_BLANK_TERMINATED};

// The mixed mesh written in a mode, every relation in that form.
std::unique_ptr<TopologyData> mixedMesh(TopologyData::StorageMode mode) {
    static const MixedMesh::Model model = MixedMesh::build();
    std::unique_ptr<TopologyData> t(new TopologyData);
    MixedMesh::writeInMode(model, *t, mode, static_cast<int>(MixedMesh::widest(model)) + 2);
    return t;
}

// A ragged relation with a never-used, an emptied and a grown row among its
// rows, converted to `fixedWidth` when that is not 0.
std::unique_ptr<Relation> relationOf(unsigned int fixedWidth, bool blankTerminated) {
    std::unique_ptr<Relation> relation(new Relation(Relation::RAGGED_MODE, 0));
    const std::vector<std::vector<int32_t>> rows = {{},  {1, -2, 3},     {},
                                                    {4}, {5, MAX, 6, 7}, {8, 9}};
    relation->storage().resizeNoShrink(Id(static_cast<int32_t>(rows.size())));
    for (unsigned int r = 1; r < rows.size(); ++r)
        relation->setRow(Id(static_cast<int32_t>(r)), static_cast<unsigned int>(rows[r].size()),
                         rows[r].data());
    relation->setRow(Id(2), 1, rows[3].data());
    relation->setRow(Id(2), 0, nullptr); // emptied
    relation->append(Id(5), Id(10));     // moved out of its run
    if (fixedWidth != 0) {
        relation->setFixed(fixedWidth);
        relation->setBlankTerminated(blankTerminated);
    }
    return relation;
}

struct RelationForm {
    const char* name;
    unsigned int width; // 0: ragged
    bool blankTerminated;
};
const RelationForm FORMS[] = {{"ragged", 0, false},
                              {"fixed", 5, false},
                              {"blank-terminated", 5, true},
                              {"fixed, other width", 7, false}};

TEST(RelationAllocationFailure, AssignLeavesTheTargetUnchanged) {
    for (const RelationForm& target : FORMS) {
        for (const RelationForm& source : FORMS) {
            SCOPED_TRACE(std::string(source.name) + " onto " + target.name);
            const std::unique_ptr<Relation> from = relationOf(source.width, source.blankTerminated);
            const std::size_t failures = failEachAllocationInTurn<Relation>(
                [&] {
                    std::unique_ptr<Relation> to = relationOf(target.width, target.blankTerminated);
                    to->append(Id(9), Id(1)); // more rows than the source
                    return to;
                },
                [&](Relation& to) { to.assign(*from); }, relationText);
            EXPECT_GT(failures, 0u);
        }
    }
}

// The conversions in both directions, ragged to fixed at a width that holds
// every row: built aside, so a failure leaves the relation as it was.
TEST(RelationAllocationFailure, ConversionLeavesTheRelationUnchanged) {
    for (const RelationForm& from : FORMS) {
        for (const RelationForm& to : FORMS) {
            if (from.width != 0 && to.width != 0) continue; // no width change with rows
            SCOPED_TRACE(std::string(from.name) + " to " + to.name);
            failEachAllocationInTurn<Relation>(
                [&] { return relationOf(from.width, from.blankTerminated); },
                [&](Relation& relation) {
                    if (to.width == 0)
                        relation.setRagged();
                    else
                        relation.setFixed(to.width);
                },
                relationText);
        }
    }
}

TEST(TopologyAllocationFailure, AssignmentLeavesTheTargetUnchanged) {
    for (TopologyData::StorageMode targetMode : MODES) {
        for (TopologyData::StorageMode sourceMode : MODES) {
            SCOPED_TRACE(testing::Message() << sourceMode << " onto " << targetMode);
            const std::unique_ptr<TopologyData> source = mixedMesh(sourceMode);
            const std::size_t failures = failEachAllocationInTurn<TopologyData>(
                [&] {
                    std::unique_ptr<TopologyData> target(new TopologyData);
                    if (targetMode != TopologyData::RAGGED) target->setFtoVStorage(targetMode, 3);
                    const int row[] = {7, 8, 9};
                    target->setCtoV(Id(2), TETRAHEDRON, 3, row);
                    target->appendFtoV(Id(40), Id(1));
                    return target;
                },
                [&](TopologyData& target) { target = *source; }, topologyText);
            EXPECT_GT(failures, 0u);
        }
    }
}

// Every relation of the mixed mesh, written ragged, made fixed and
// blank-terminated, and back.
TEST(TopologyAllocationFailure, StorageConversionLeavesTheRelationUnchanged) {
    const int width = static_cast<int>(MixedMesh::widest(MixedMesh::build())) + 2;
    struct Step {
        TopologyData::StorageMode from, to;
    };
    const Step steps[] = {{TopologyData::RAGGED, TopologyData::FIXED},
                          {TopologyData::RAGGED, TopologyData::FIXED_BLANK_TERMINATED},
                          {TopologyData::FIXED, TopologyData::RAGGED}};
    for (const Step& step : steps) {
        for (int r = 0; r < MixedMesh::COUNT; ++r) {
            const MixedMesh::RelationOps& ops = MixedMesh::relations()[r];
            SCOPED_TRACE(testing::Message() << ops.name << " " << step.from << " to " << step.to);
            const std::size_t failures = failEachAllocationInTurn<TopologyData>(
                [&] { return mixedMesh(step.from); },
                [&](TopologyData& t) { ops.setStorage(t, step.to, width); }, topologyText);
            EXPECT_GT(failures, 0u);
        }
    }
}

// Each compress in each mode, through a map that shuffles and drops ids.
TEST(TopologyAllocationFailure, CompressLeavesTheTopologyUnchanged) {
    const MixedMesh::Model model = MixedMesh::build();
    for (TopologyData::StorageMode mode : MODES) {
        for (MixedMesh::Kind kind :
             {MixedMesh::CELL, MixedMesh::FACE, MixedMesh::EDGE, MixedMesh::VERTEX}) {
            SCOPED_TRACE(testing::Message() << mode << " kind " << kind);
            const MixedMesh::KindMap k = MixedMesh::permutingMap(model.count[kind], 5 + kind, 1);
            failEachAllocationInTurn<TopologyData>(
                [&] { return mixedMesh(mode); },
                [&](TopologyData& t) { MixedMesh::compress(t, kind, k.map); }, topologyText);
        }
    }
}

// A pack builds the new pool aside: when it fails every row reads as before.
TEST(TopologyAllocationFailure, PackLeavesTheRowsUnchanged) {
    failEachAllocationInTurn<TopologyData>(
        [] {
            std::unique_ptr<TopologyData> t = mixedMesh(TopologyData::RAGGED);
            t->eraseVtoF(Id(3));
            t->appendVtoF(Id(1), Id(9));
            return t;
        },
        [](TopologyData& t) { t.packVtoF(); }, topologyText);
}

} // namespace
