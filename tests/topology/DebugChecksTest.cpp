// The debug checks on the row accesses documented as unchecked: in a build
// without NDEBUG a read outside the row or the relation stops the program
// with the reason, instead of reading whatever lies there.

#include "core/Id.h"
#include "topology/Array2dContainer.h"
#include "topology/ConstTopologyData.h"
#include "topology/LocalTopologyData.h"
#include "topology/TopologyData.h"
#include "topology/TopologyDataIterator.h"

#include "support/DebugChecks.h"

#include <gtest/gtest.h>

using namespace VornCore;

namespace {

TEST(TopologyDebugChecksDeathTest, UncheckedAccessOutsideTheRowStops) {
#ifdef NDEBUG
    GTEST_SKIP() << "the checks compile to nothing with NDEBUG";
#else
    static const Id row[] = {Id(4), Id(-6)};
    VornTest::expectEachStops({
        {"index at the size", [] { (void)ConstTopologyData(2, row)[2]; }, "index beyond the row"},
        {"front of an empty view", [] { (void)ConstTopologyData(0, row).front(); },
         "front of an empty row"},
        {"back of an empty view", [] { (void)ConstTopologyData().back(); }, "back of an empty row"},
        {"local row index", [] { (void)LocalTopologyData(2, row)[5]; }, "index beyond the row"},
        {"front of an empty local row", [] { (void)LocalTopologyData().front(); },
         "index beyond the row"},
        {"getter beyond the relation",
         [] {
             TopologyData t;
             t.appendEtoV(Id(3), Id(1));
             (void)t.getEtoV(Id(4));
         },
         "row beyond the relation"},
        {"fixed setRow beyond the relation",
         [] {
             Array2dContainer<Id> fixed(Array2dContainer<Id>::FIXED_MODE, 2);
             const int32_t raw[] = {1, 2};
             fixed.setRow(Id(1), 2, raw);
         },
         "row beyond the relation"},
        {"iterator read after the walk",
         [] {
             TopologyData t;
             t.appendVtoC(Id(1), Id(7));
             VertexCellIterator it(&t, Id(1));
             ++it;
             (void)*it;
         },
         "iterator read after its walk was done"},
    });
#endif
}

// The same accesses inside the row read what is there, and the getters stay
// usable up to the last row.
TEST(TopologyDebugChecksDeathTest, AccessInsideTheRowPasses) {
    const Id row[] = {Id(4), Id(-6)};
    const ConstTopologyData view(2, row);
    EXPECT_EQ(view[1].getRaw(), -6);
    EXPECT_EQ(view.front().getRaw(), 4);
    EXPECT_EQ(view.back().getRaw(), -6);
    TopologyData t;
    t.appendEtoV(Id(3), Id(1));
    EXPECT_TRUE(t.getEtoV(Id(2)).empty());
    EXPECT_EQ(t.getEtoV(Id(3)).front().getRaw(), 1);
}

} // namespace
