/*
 * Tests a container that owns the parts of a 3D mesh: geometry, topology, subsets, storage groups,
 * id allocators and CAD links. With a constructor argument of 0 the parts are made at once,
 * otherwise a part is made when its getter is first called. The tests fill a container through its
 * getters, then compare its text dump, the list of parts present and the place of the CAD storages
 * with expected values. Because a getter can make a part, checks for absence have to run before
 * the checks that go through getters. The last tests cover teardown order and allocations that
 * fail during construction or clear.
 */
#include "container/MeshContainer3d.h"
#include "container/IdController.h"
#include "container/MeshToCadMap.h"
#include "container/Subset.h"
#include "container/SubsetData.h"
#include "core/Exception.h"
#include "core/Id.h"
#include "core/SparseStorage.h"
#include "core/StorageGroup.h"
#include "geometry/GeometryData.h"
#include "geometry/Vector.h"
#include "topology/CellTopology.h"
#include "topology/TopologyData.h"

#include "ContainerTestHelpers.h"
#include "support/AllocationCounter.h"
#include "support/StreamText.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <functional>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

using VornCore::Id;
using VornCore::IdController;
using VornCore::MeshContainer3d;
using VornCore::MeshToCadMap;
using VornCore::StorageGroup;
using VornCore::Subset;
using VornTest::allPartNames;
using VornTest::presentParts;
using VornTest::streamText;

namespace {

using Names = std::vector<std::string>;

// A container without parts writes just this line; the dumps of its parts follow it, so expected
// texts are built by appending to it.
const std::string header = "MeshContainer3d:\n";
const std::string emptyTopology = "_CtoF:\n_CtoE:\n_CtoV:\n_FtoC:\n_FtoE:\n_FtoV:\n"
                                  "_EtoC:\n_EtoF:\n_EtoV:\n_VtoC:\n_VtoF:\n_VtoE:\n";
const std::string emptySubsets = "Vertex sets:\nEdge sets:\n";

// All three names are looked up in all eight groups, so a storage registered in the wrong group
// shows up as well as a missing one.
const char* const cadNames[] = {"VertexToCadMap", "EdgeToCadMap", "FaceToCadMap"};

// Calling this on a lazy container makes all eight groups. The order matters:
// cadNamesOfAnEagerContainer and the names in the deletion test are matched to it by position.
std::vector<StorageGroup*> groups(MeshContainer3d& c) {
    return {c.getCellGroup(), c.getFaceGroup(),    c.getEdgeGroup(),  c.getVertexGroup(),
            c.getMeshGroup(), c.getSurfaceGroup(), c.getCurveGroup(), c.getCloudGroup()};
}

// The names among the CAD links' that each group holds, in group order.
std::vector<Names> cadNamesByGroup(MeshContainer3d& c) {
    std::vector<Names> out;
    for (StorageGroup* g : groups(c)) {
        Names held;
        for (const char* name : cadNames)
            if (g->containsStorage(name)) held.push_back(name);
        out.push_back(held);
    }
    return out;
}

// Matched by position to groups(): faces at index 1, edges at 2, vertices at 3, and no link
// storage in the other five.
const std::vector<Names> cadNamesOfAnEagerContainer = {
    {}, {"FaceToCadMap"}, {"EdgeToCadMap"}, {"VertexToCadMap"}, {}, {}, {}, {}};

// Like groups(), this makes whatever allocators a lazy container does not have yet.
std::vector<IdController*> allocators(MeshContainer3d& c) {
    return {c.getCellIds(), c.getFaceIds(),    c.getEdgeIds(),  c.getVertexIds(),
            c.getMeshIds(), c.getSurfaceIds(), c.getCurveIds(), c.getCloudIds()};
}

// Puts something into every part, so that a clear has work to do.
void fill(MeshContainer3d& c) {
    const int tetrahedron[] = {1, 2, 3, 4};
    const int four = 4;
    c.getTopologyData()->setCtoV(Id(1), VornCore::TETRAHEDRON, four, tetrahedron);
    c.getGeometryData()->setPoint(Id(4), Vector<3, double>(1, 2, 3));
    c.getSubsetData()->getVertexSet(Id(1), Subset::VECTOR)->add(Id(4));
    // The group takes ownership and deletes the storage along with itself, so the bare new needs
    // no matching delete here.
    c.getCellGroup()->addStorage("zone", new VornCore::SparseStorage<int>());
    // Records a size in each group. A fresh group reports Id::max instead, which is how the clear
    // test tells new groups from kept ones.
    for (StorageGroup* g : groups(c))
        g->resize(Id(9));
    // Uses up id 1 in each allocator, so that getting 1 again after a clear shows that numbering
    // started over.
    for (IdController* ids : allocators(c))
        ids->getNext();
    Cad::FacetVertexTopology record;
    record.entity = 3;
    c.getMeshToCadMap()->setVertex(Id(2), record);
    c.getMeshToCadMap()->setEdge(Id(5), 6);
}

// Both conditions are checked by the compiler, so the body does nothing at run time; a copyable
// container would stop this file from building.
TEST(MeshContainer3dTest, CopyingAndAssignmentAreRefused) {
    static_assert(!std::is_copy_constructible<MeshContainer3d>::value, "one owner per part");
    static_assert(!std::is_copy_assignable<MeshContainer3d>::value, "one owner per part");
}

TEST(MeshContainer3dTest, AnEagerContainerHoldsEveryPartAndTheCadLinkStoragesInTheirGroups) {
    MeshContainer3d byDefault;
    MeshContainer3d eager(0);
    for (MeshContainer3d* c : {&byDefault, &eager}) {
        EXPECT_EQ(presentParts(*c), allPartNames());
        EXPECT_EQ(cadNamesByGroup(*c), cadNamesOfAnEagerContainer);
        // Finding the name is not enough: the cast gives null if a storage of another type is
        // registered under it.
        EXPECT_NE(dynamic_cast<MeshToCadMap::VertexLinks*>(
                      c->getVertexGroup()->getStorage("VertexToCadMap")),
                  nullptr);
        EXPECT_NE(
            dynamic_cast<MeshToCadMap::EdgeLinks*>(c->getEdgeGroup()->getStorage("EdgeToCadMap")),
            nullptr);
        EXPECT_NE(
            dynamic_cast<MeshToCadMap::FaceLinks*>(c->getFaceGroup()->getStorage("FaceToCadMap")),
            nullptr);
        EXPECT_EQ(streamText(*c), header + emptyTopology + emptySubsets);
    }
}

TEST(MeshContainer3dTest, EveryNonZeroLazyValueMakesNoPartUntilAsked) {
    for (int lazy : {1, -1, 2, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(lazy);
        // Opened before the container is constructed, so that the constructor's own allocations
        // are counted; the count is read before streamText, which needs memory itself.
        VornTest::AllocationScope scope;
        MeshContainer3d c(lazy);
        EXPECT_EQ(scope.count(), 0u);
        EXPECT_EQ(streamText(c), header);
        EXPECT_EQ(c.getVertexIds()->getNext(), Id(1));
        // The dump above made no part, so the one allocator just asked for is all there is.
        EXPECT_EQ(presentParts(c), Names{"vertex ids"});
    }
}

TEST(MeshContainer3dTest, EachGetterOfALazyContainerMakesItsOwnPartOnceAndNoOther) {
    const std::vector<VornTest::Part>& parts = VornTest::parts();
    // The CAD links must come last in parts(), because the expected names are chosen by index.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(parts[i].name);
        MeshContainer3d c(1);
        const void* first = parts[i].get(c);
        EXPECT_NE(first, nullptr);
        // The same address on the second call shows that the getter returns the existing part
        // instead of making another.
        EXPECT_EQ(parts[i].get(c), first);
        // The CAD links reach their groups through the getters.
        const Names expected = i + 1 == parts.size()
                                   ? Names{"face group", "edge group", "vertex group", "CAD links"}
                                   : Names{parts[i].name};
        EXPECT_EQ(presentParts(c), expected);
    }
}

TEST(MeshContainer3dTest, ClearGivesAnEagerContainerFreshEmptyParts) {
    MeshContainer3d c;
    fill(c);
    // Guards the test itself: if fill left the dump unchanged, the comparison after the clear
    // would pass even if clear did nothing.
    ASSERT_NE(streamText(c), header + emptyTopology + emptySubsets);

    c.clear();
    EXPECT_EQ(presentParts(c), allPartNames());
    EXPECT_EQ(streamText(c), header + emptyTopology + emptySubsets);
    for (IdController* ids : allocators(c))
        EXPECT_EQ(ids->getNext(), Id(1));
    EXPECT_EQ(cadNamesByGroup(c), cadNamesOfAnEagerContainer);
    EXPECT_FALSE(c.getCellGroup()->containsStorage("zone"));
    // New groups: no size recorded, so the CAD storages were not grown.
    for (StorageGroup* g : groups(c))
        EXPECT_EQ(g->size().getRaw(), Id::max.getRaw());
    EXPECT_TRUE(c.getMeshToCadMap()->empty());
    // fill linked edge 5 to 6; 0 is the answer for an edge without a link.
    EXPECT_EQ(c.getMeshToCadMap()->getEdge(Id(5)), 0u);
    EXPECT_THROW(c.getGeometryData()->at(Id(4)), VornCore::InvalidIndex);
}

TEST(MeshContainer3dTest, ClearLeavesALazyContainerWithEveryPartAbsent) {
    MeshContainer3d c(1);
    fill(c);
    ASSERT_EQ(presentParts(c), allPartNames());
    c.clear();
    // Being lazy outlasts the clear: the parts are deleted and not remade, unlike in an eager
    // container.
    EXPECT_EQ(streamText(c), header);
    EXPECT_EQ(presentParts(c), Names{});
}

TEST(MeshContainer3dTest, TheDumpWritesOnlyThePartsThatExistAndMakesNone) {
    struct Case {
        const char* name;
        // Runs on a fresh lazy container, so the parts it makes are the only ones the dump can
        // find.
        std::function<void(MeshContainer3d&)> touch;
        std::string dump;
    };
    const Case cases[] = {
        {"geometry",
         [](MeshContainer3d& c) {
             // Setting point 2 first brings point 1 into being at the origin, which is why two
             // lines are expected.
             c.getGeometryData()->setPoint(Id(2), Vector<3, double>(1.5, -2, 0.25));
         },
         header + "1: (0 0 0)\n2: (1.5 -2 0.25)\n"},
        {"topology", [](MeshContainer3d& c) { c.getTopologyData(); }, header + emptyTopology},
        {"subsets", [](MeshContainer3d& c) { c.getSubsetData(); }, header + emptySubsets},
        {"groups, allocators and CAD links",
         [](MeshContainer3d& c) {
             // These calls also bring in the face, edge and vertex groups through the CAD links,
             // yet none of these parts has any text in the dump.
             c.getCellGroup();
             c.getCloudIds();
             c.getMeshToCadMap();
         },
         header},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        MeshContainer3d c(1);
        k.touch(c);
        EXPECT_EQ(streamText(c), k.dump);
        // A second dump is the same: the first made nothing.
        EXPECT_EQ(streamText(c), k.dump);
    }
}

// Geometry, then topology (twelve labels, a ragged and a fixed relation),
// then the vertex and edge sets; cell and face sets are not written.
TEST(MeshContainer3dTest, TheDumpOfASmallMeshIsItsPartsDumpsInOrder) {
    MeshContainer3d c;
    const Vector<3, double> points[] = {{0, 0, 0}, {1.5, -2, 0.25}, {0, 1, 0}, {0, 0, 1}};
    for (int v = 1; v <= 4; ++v)
        c.getGeometryData()->setPoint(Id(v), points[v - 1]);
    VornCore::TopologyData* topology = c.getTopologyData();
    // The minus sign on vertex 2 has to survive into the dump, as 1,-2,3,4.
    const int tetrahedron[] = {1, -2, 3, 4};
    const int four = 4;
    topology->setCtoV(Id(1), VornCore::TETRAHEDRON, four, tetrahedron);
    // Room for four vertices per face, but three are appended below, so the last slot prints as
    // (invalid).
    topology->setFtoVStorage(VornCore::TopologyData::FIXED, 4);
    for (int v : {1, 2, 3})
        topology->appendFtoV(Id(1), Id(v));
    // Starting at vertex 2 leaves vertex 1 with an empty entry, which the dump writes as "1: "
    // with nothing after it.
    topology->appendVtoC(Id(2), Id(1));
    c.getSubsetData()->getVertexSet(Id(2), Subset::VECTOR)->add(Id(3));
    // Added after 3 but printed before it: a VECTOR set is walked in ascending order.
    c.getSubsetData()->getVertexSet(Id(2), Subset::VECTOR)->add(Id(1));
    c.getSubsetData()->getEdgeSet(Id(1), Subset::SET)->add(Id(-7));
    // The cell and face sets are given an element so that their absence from the dump cannot be
    // put down to their being empty.
    c.getSubsetData()->getCellSet(Id(1), Subset::SET)->add(Id(1));
    c.getSubsetData()->getFaceSet(Id(1), Subset::SET)->add(Id(1));

    const std::string golden = "MeshContainer3d:\n"
                               "1: (0 0 0)\n"
                               "2: (1.5 -2 0.25)\n"
                               "3: (0 1 0)\n"
                               "4: (0 0 1)\n"
                               "_CtoF:\n"
                               "_CtoE:\n"
                               "_CtoV:\n"
                               "1: 1,-2,3,4\n"
                               "_FtoC:\n"
                               "_FtoE:\n"
                               "_FtoV:\n"
                               "1: 1,2,3,(invalid)\n"
                               "_EtoC:\n"
                               "_EtoF:\n"
                               "_EtoV:\n"
                               "_VtoC:\n"
                               "1: \n"
                               "2: 1\n"
                               "_VtoF:\n"
                               "_VtoE:\n"
                               "Vertex sets:\n"
                               "2: 1,3\n"
                               "Edge sets:\n"
                               "1: -7\n";
    EXPECT_EQ(streamText(c), golden);
    // print() goes to standard output and must give the same text as streaming; capture has to
    // start before the call.
    testing::internal::CaptureStdout();
    c.print();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), golden);
}

TEST(MeshContainer3dTest, ALazyContainerWithoutPartsPrintsItsHeaderLineAlone) {
    MeshContainer3d c(1);
    testing::internal::CaptureStdout();
    c.print();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), header);
}

// Every group's storages go with the container, groups in their order.
TEST(MeshContainer3dTest, ClearAndDestructionDeleteTheGroupsInTheirOrderWithTheirStorages) {
    // Matched by position to groups(), since each recording storage is named by its group's index.
    const Names order = {"cell", "face", "edge", "vertex", "mesh", "surface", "curve", "cloud"};
    for (const bool byClear : {true, false}) {
        SCOPED_TRACE(byClear ? "clear" : "destruction");
        // Declared outside the inner block because the storages write to it when they are deleted,
        // which may be as late as that block's closing brace.
        Names log;
        {
            MeshContainer3d c;
            const std::vector<StorageGroup*> all = groups(c);
            for (std::size_t g = 0; g < all.size(); ++g)
                all[g]->addStorage("user", new VornTest::RecordingStorage(log, order[g]));
            if (byClear) {
                c.clear();
                EXPECT_EQ(log, order);
                EXPECT_FALSE(c.getCellGroup()->containsStorage("user"));
                // Emptied so that the check after the block sees the destructor alone. The fresh
                // groups hold no "user" storage, so nothing more may be logged.
                log.clear();
            }
        }
        EXPECT_EQ(log, byClear ? Names{} : order);
    }
}

// Each pointer is stored as its part is made and nulled as it is deleted:
// under the sanitizers a part left behind is a leak and one deleted twice a
// fault.
TEST(MeshContainer3dTest, AConstructionFailingAtAnyAllocationLeavesNothingBehind) {
    std::size_t failures = 0;
    // Lets one more allocation through per round: 0 fails at the first, 1 at the second, and so on
    // until the constructor gets all it needs and the loop ends.
    for (std::size_t allowed = 0;; ++allowed) {
        bool built = false;
        try {
            VornTest::FailingAllocations failing(allowed);
            MeshContainer3d c;
            built = true;
        } catch (const std::bad_alloc&) {
            ++failures;
        }
        if (built) break;
    }
    // Twenty parts at least, each one allocation or more.
    EXPECT_GE(failures, 20u);
}

TEST(MeshContainer3dTest, AClearFailingAtAnyAllocationLeavesAUsableContainerWithoutParts) {
    std::size_t failures = 0;
    for (std::size_t allowed = 0;; ++allowed) {
        SCOPED_TRACE(allowed);
        // Built and filled before the limit is set, so that the failure can strike only inside
        // clear.
        MeshContainer3d c;
        fill(c);
        bool cleared = false;
        try {
            VornTest::FailingAllocations failing(allowed);
            c.clear();
            cleared = true;
        } catch (const std::bad_alloc&) {
            ++failures;
        }
        if (cleared) break;
        // Even an eager container is left with no parts after a failed clear. This check and the
        // next must precede the getters, which would make parts again.
        EXPECT_EQ(streamText(c), header);
        // The getters make every part again; the CAD links find the fresh
        // groups free of their names.
        EXPECT_EQ(presentParts(c), Names{});
        // Only group getters are called here, yet the CAD names are expected in place: the eager
        // container restores its link storages along with its groups.
        EXPECT_EQ(cadNamesByGroup(c), cadNamesOfAnEagerContainer);
        EXPECT_TRUE(c.getMeshToCadMap()->empty());
        EXPECT_EQ(c.getCellIds()->getNext(), Id(1));
        // Without the limit the clear succeeds and gives all parts again, so the earlier failure
        // has not turned the container into a lazy one.
        c.clear();
        EXPECT_EQ(presentParts(c), allPartNames());
        EXPECT_EQ(cadNamesByGroup(c), cadNamesOfAnEagerContainer);
    }
    EXPECT_GE(failures, 20u);
}

} // namespace
