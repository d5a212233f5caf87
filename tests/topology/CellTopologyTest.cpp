/*
 * Pins the numeric codes and the storage type of the cell types, so that renumbering a shape
 * breaks a test.
 */
#include "topology/CellTopology.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

using namespace VornCore;

namespace {

// The size check below would let an unsigned 32-bit type through; this one does not.
static_assert(std::is_same<std::underlying_type<CellTopology>::type, int32_t>::value,
              "cell types are stored as 32-bit ints");
static_assert(sizeof(CellTopology) == 4, "cell types are stored as 32-bit ints");

TEST(CellTopologyCodes, ValuesAreTheStoredCodes) {
    EXPECT_EQ(int(HEXAHEDRON), 11);
    EXPECT_EQ(int(PRISM), 12);
    EXPECT_EQ(int(TETRAHEDRON), 13);
    EXPECT_EQ(int(PYRAMID), 14);
    EXPECT_EQ(int(POLYHEDRON), 255);
    // Any stored int round-trips, also one that names no shape.
    EXPECT_EQ(int(static_cast<CellTopology>(0)), 0);
    EXPECT_EQ(int(static_cast<CellTopology>(-3)), -3);
}

} // namespace
