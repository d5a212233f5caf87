/*
 * Checks ConstTopologyData, a read-only view made of a length and a pointer to ids that the caller
 * owns, and the named row types used in its place. The basic tests build views over local arrays
 * and check lookup, bounds and sharing. The named types are then run through the list in
 * Relations.def, with a separate test for cell vertices, which also carry a cell type.
 */
#include "topology/ConstTopologyData.h"

#include "core/Exception.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

using namespace VornCore;

namespace {

// Catches InvalidIndex alone; an exception of an unrelated type escapes and fails the test.
std::string atMessage(const ConstTopologyData& view, unsigned int i) {
    try {
        view.at(i);
    } catch (const InvalidIndex& e) {
        return e.what();
    }
    return "no exception";
}

// Every getter's row type must be usable where the general view is expected.
template <class Row> unsigned int sizeThroughBase(const Row& row) {
    // Binding this reference is the real check: a row type that does not convert to the general
    // view fails to compile.
    const ConstTopologyData& base = row;
    return base.size();
}

TEST(RowViewBasics, DefaultViewIsEmpty) {
    const ConstTopologyData view;
    EXPECT_TRUE(view.empty());
    EXPECT_EQ(view.size(), 0u);
    EXPECT_EQ(view.ptr(), nullptr);
    EXPECT_EQ(view.begin(), view.end());
    EXPECT_EQ(view.find(Id(1)), -1);
    EXPECT_EQ(view.find(Id::max), -1);
}

TEST(RowViewBasics, FindIgnoresSignsOnBothSides) {
    const Id row[] = {Id(3), Id(5), Id(-5)};
    const ConstTopologyData view(3, row);
    // Index 2 holds -5 exactly, yet the answer is 1: the first match by magnitude wins.
    EXPECT_EQ(view.find(Id(-5)), 1);
    EXPECT_EQ(view.find(Id(5)), 1);
    EXPECT_EQ(view.find(Id(-3)), 0);
    EXPECT_EQ(view.find(Id(4)), -1);
    // Addresses are compared, not values, to show that front and back refer to the caller's own
    // elements.
    EXPECT_EQ(&view.front(), &row[0]);
    EXPECT_EQ(&view.back(), &row[2]);
    EXPECT_EQ(view.end() - view.begin(), 3);
    EXPECT_EQ(view[2].getRaw(), -5);
}

TEST(RowViewBasics, AtThrowsInvalidIndexBuiltFromTheIndex) {
    const Id row[] = {Id(8), Id(9)};
    const ConstTopologyData two(2, row);
    EXPECT_EQ(two.at(1).getRaw(), 9);
    EXPECT_EQ(atMessage(two, 2), "Invalid Index 2");
    EXPECT_EQ(atMessage(two, 77), "Invalid Index 77");
    // Index 0 is out of range for an empty view, and its message reads "(invalid)" because the
    // text is built from an id and raw 0 is no valid id.
    EXPECT_EQ(atMessage(ConstTopologyData(), 0), "Invalid Index (invalid)");
    // Large unsigned indices are still compared as unsigned.
    EXPECT_NE(atMessage(two, 0xffffffffu), "no exception");
}

TEST(RowViewBasics, ResetAndCopiesShareTheCallersArray) {
    Id row[] = {Id(1), Id(2), Id(3)};
    ConstTopologyData view;
    view.reset(0, row);
    EXPECT_TRUE(view.empty());
    // Emptiness follows the length alone; the pointer is kept even at length 0.
    EXPECT_EQ(view.ptr(), row);
    view.reset(3, row);
    ConstTopologyData copy(view);
    ConstTopologyData assigned;
    assigned = view;
    // Written after the copies were made, so seeing -42 in all three views proves they share the
    // array.
    row[1] = Id(-42);
    EXPECT_EQ(view[1].getRaw(), -42);
    EXPECT_EQ(copy[1].getRaw(), -42);
    EXPECT_EQ(assigned.at(1).getRaw(), -42);
}

TEST(RowViewBasics, NamedRowTypesBehaveAsViews) {
    const Id row[] = {Id(4), Id(-6)};
    // The cell vertices have a test of their own (they carry the cell type).
#define ROW_VIEW_PLAIN(Name) EXPECT_EQ(sizeThroughBase(Name(2, row)), 2u) << #Name;
#define ROW_VIEW_ORIENTED(Name) ROW_VIEW_PLAIN(Name)
// Expands to nothing, so typed entries are left out of this loop of checks.
#define ROW_VIEW_TYPED(Name)
// Each entry's flags choose one of the macros above, and From and Tos are pasted into the type
// name: Edge and Vertices give ConstEdgeVertices.
#define VORNCORE_RELATION(XtoY, From, To, Tos, flags) ROW_VIEW_##flags(Const##From##Tos)
#include "topology/Relations.def"
#undef ROW_VIEW_PLAIN
#undef ROW_VIEW_ORIENTED
#undef ROW_VIEW_TYPED
    EXPECT_EQ(ConstEdgeVertices(2, row).find(Id(6)), 1);
    // Checked at compile time, so a row of cell faces cannot be passed where edge vertices are
    // expected.
    static_assert(!std::is_convertible<ConstCellFaces, ConstEdgeVertices>::value,
                  "row types are distinct");
}

TEST(RowViewBasics, CellVerticesCarryTheCellType) {
    const Id row[] = {Id(1), Id(2), Id(3), Id(4), Id(5), Id(6)};
    const ConstCellVertices prism(6, row, PRISM);
    EXPECT_EQ(prism.topology(), PRISM);
    EXPECT_EQ(sizeThroughBase(prism), 6u);
    EXPECT_EQ(prism.ptr(), row);
    // A default row has no ids and reports cell type 0.
    EXPECT_EQ(int(ConstCellVertices().topology()), 0);
    EXPECT_TRUE(ConstCellVertices().empty());
}

} // namespace
