/*
 * Checks the point storage of GeometryData through its public calls, with small helpers that read
 * its size and capacity and capture the text of a refused index. Ids address slots by magnitude,
 * and slot 0 exists without being a valid id, so covering id n takes n + 1 entries. Storage grows
 * in blocks of 16384 points whose addresses stay put, and a refused or failed call must leave
 * earlier points readable. The last tests cover compression to new ids and the text dump.
 */
#include "geometry/GeometryData.h"
#include "core/CompressionData.h"
#include "core/Exception.h"
#include "core/Id.h"
#include "geometry/Vector.h"

#include "support/AllocationCounter.h"
#include "support/CompressModel.h"
#include "support/StreamText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iomanip>
#include <new>
#include <sstream>
#include <string>
#include <vector>

using namespace VornCore;
using Point = Vector<3, double>;

namespace {

// Exact comparison of the coordinates, suitable because the points are stored and read back
// without arithmetic.
bool same(const Point& a, const Point& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

unsigned sizeOf(const GeometryData& g) { return g.getPoints().getData().size(); }
unsigned capacityOf(const GeometryData& g) { return g.getPoints().getData().capacity(); }

// Streams the id itself, so the expected text follows the way Id prints a sign or an invalid
// value.
std::string invalidIndexMessage(const Id& id) {
    return "Invalid Index " + VornTest::streamText(id);
}

// The message of the InvalidIndex that `call` throws; "" when it throws none.
template <class Call> std::string invalidIndexOf(Call&& call) {
    // Any other exception type passes through and fails the calling test, so an empty result does
    // mean that no error was raised.
    try {
        call();
    } catch (const InvalidIndex& e) {
        return e.what();
    }
    return "";
}

TEST(GeometryData, NewObjectRefusesEveryIdAndDumpsNothing) {
    const GeometryData g;
    EXPECT_EQ(invalidIndexMessage(Id(1)), invalidIndexOf([&] { g.at(Id(1)); }));
    EXPECT_EQ("", VornTest::streamText(g));
    EXPECT_EQ(0u, sizeOf(g));
    EXPECT_EQ(0u, capacityOf(g));
}

TEST(GeometryData, SetPointStoresByMagnitudeAndGrowsToCoverIt) {
    GeometryData g;
    const Point p(1.5, -2, 0.25);
    g.setPoint(Id(-5), p);
    // Magnitude 5 needs slots 0 to 5, hence six entries, while the capacity is already a whole
    // block.
    EXPECT_EQ(6u, sizeOf(g));
    EXPECT_EQ(16384u, capacityOf(g));
    EXPECT_TRUE(same(p, g.getPoint(Id(5))));
    EXPECT_TRUE(same(p, g.at(Id(-5))));
    EXPECT_TRUE(same(p, g[Id(5)]));
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(same(Point(0, 0, 0), g.at(Id(i)))) << i;
    // Beyond the size inside the block: unchecked access reads zero, at refuses.
    EXPECT_TRUE(same(Point(0, 0, 0), g[Id(6)]));
    // Id 6 equals the size and is the first one refused, with either sign.
    EXPECT_EQ(invalidIndexMessage(Id(6)), invalidIndexOf([&] { g.at(Id(6)); }));
    EXPECT_EQ(invalidIndexMessage(Id(-6)), invalidIndexOf([&] { g.at(Id(-6)); }));
    EXPECT_EQ(invalidIndexMessage(Id(0)), invalidIndexOf([&] { g.at(Id(0)); }));
}

TEST(GeometryData, WritesThroughCheckedAndUncheckedAccess) {
    GeometryData g;
    g.setPoint(Id(3), Point(1, 2, 3));
    g.at(Id(-3)).y = 7;
    // Slot 2 is already covered by the write to id 3. Access through [] is unchecked and is used
    // here on an existing entry.
    g[Id(2)] = Point(4, 5, 6);
    EXPECT_TRUE(same(Point(1, 7, 3), g.getPoint(Id(3))));
    EXPECT_TRUE(same(Point(4, 5, 6), g.at(Id(2))));
}

TEST(GeometryData, SetPointRefusesInvalidIdsAndChangesNothing) {
    GeometryData g;
    g.setPoint(Id(7), Point(1, 1, 1));
    // The limits of the range: -0x7fffffff has the magnitude 2147483647, and INT32_MIN has no
    // positive counterpart in 32 bits, so taking its magnitude needs care.
    const Id refused[] = {Id(0), Id::max, Id(-0x7fffffff), Id(INT32_MIN)};
    for (const Id& id : refused) {
        SCOPED_TRACE(id.getRaw());
        EXPECT_EQ("Invalid Index (invalid)",
                  invalidIndexOf([&] { g.setPoint(id, Point(9, 9, 9)); }));
        EXPECT_EQ("Invalid Index (invalid)", invalidIndexOf([&] { g.at(id); }));
        EXPECT_EQ(8u, sizeOf(g));
        EXPECT_EQ(16384u, capacityOf(g));
    }
    // The refused write to id 0 must not have reached slot 0, which unchecked access can still
    // read.
    EXPECT_TRUE(same(Point(0, 0, 0), g[Id(0)]));
}

struct GrowthCase {
    std::vector<int> ids; // written in this order on an empty object
    unsigned size;
    unsigned capacity;
};

TEST(GeometryData, GrowsByWholeBlocks) {
    // Id 16383 fills the first block exactly; 16384 needs 16385 entries and so a second block. Id
    // 40000 takes three blocks, 3 * 16384 = 49152, and the later write to id 3 does not lower the
    // size.
    const GrowthCase cases[] = {
        {{16383}, 16384, 16384}, {{16383, 16384}, 16385, 32768}, {{16384}, 16385, 32768},
        {{40000}, 40001, 49152}, {{40000, 3}, 40001, 49152},     {{1, 2, 3}, 4, 16384},
    };
    for (const GrowthCase& c : cases) {
        GeometryData g;
        for (int id : c.ids)
            g.setPoint(Id(id), Point(id, 0, 1));
        SCOPED_TRACE(c.ids.back());
        EXPECT_EQ(c.size, sizeOf(g));
        EXPECT_EQ(c.capacity, capacityOf(g));
        for (int id : c.ids)
            EXPECT_TRUE(same(Point(id, 0, 1), g.at(Id(id))));
        // The points of the new blocks that were not written are zero.
        for (unsigned i = 1; i < c.capacity; i += 4099)
            if (std::find(c.ids.begin(), c.ids.end(), int(i)) == c.ids.end()) {
                // A step of 4099 probes each block several times. The probes go past the size,
                // where at would refuse, so they use unchecked access.
                EXPECT_TRUE(same(Point(0, 0, 0), g[Id(static_cast<int32_t>(i))])) << i;
            }
    }
}

TEST(GeometryData, ReferencesSurviveGrowthAndResize) {
    GeometryData g;
    g.setPoint(Id(3), Point(1, 2, 3));
    // Taken before any growth. Callers may hold such references, so new blocks must be added
    // without moving the existing ones.
    const Point* const address = &g.getPoint(Id(3));
    g.setPoint(Id(100000), Point(4, 5, 6));
    g.resize(Id(300000));
    // Shrinks to six entries, which still covers id 3.
    g.resize(Id(5));
    EXPECT_EQ(address, &g.getPoint(Id(3)));
    EXPECT_EQ(address, &g.at(Id(3)));
    EXPECT_TRUE(same(Point(1, 2, 3), *address));
}

TEST(GeometryData, ResizeLowersTheSizeAndKeepsTheBlocksAndTheirPoints) {
    GeometryData g;
    g.setPoint(Id(10), Point(1, 2, 3));
    g.resize(Id(4));
    EXPECT_EQ(5u, sizeOf(g));
    // Lowering the size hides entries but frees no block, which is why the old point at id 10 can
    // reappear below.
    EXPECT_EQ(16384u, capacityOf(g));
    EXPECT_EQ(invalidIndexMessage(Id(10)), invalidIndexOf([&] { g.at(Id(10)); }));
    // Growing again uncovers what the shrink left.
    g.setPoint(Id(12), Point(4, 5, 6));
    EXPECT_TRUE(same(Point(1, 2, 3), g.at(Id(10))));

    g.resize(Id(20000));
    EXPECT_EQ(20001u, sizeOf(g));
    EXPECT_EQ(32768u, capacityOf(g));
    EXPECT_TRUE(same(Point(0, 0, 0), g.at(Id(20000))));

    EXPECT_EQ("Invalid Index (invalid)", invalidIndexOf([&] { g.resize(Id(0)); }));
    EXPECT_EQ("Invalid Index (invalid)", invalidIndexOf([&] { g.resize(Id::max); }));
    // Both refused calls must leave the size from the last valid resize in place.
    EXPECT_EQ(20001u, sizeOf(g));
}

TEST(GeometryData, ClearReleasesEverything) {
    GeometryData g;
    g.setPoint(Id(40000), Point(1, 2, 3));
    g.clear();
    EXPECT_EQ(0u, sizeOf(g));
    // Unlike a resize to a small id, clearing also gives up the blocks.
    EXPECT_EQ(0u, capacityOf(g));
    EXPECT_EQ(invalidIndexMessage(Id(1)), invalidIndexOf([&] { g.at(Id(1)); }));
    EXPECT_EQ("", VornTest::streamText(g));
    g.setPoint(Id(2), Point(5, 5, 5));
    EXPECT_TRUE(same(Point(0, 0, 0), g.at(Id(1))));
}

TEST(GeometryData, FailedBlockAllocationStoresNothing) {
    GeometryData g;
    g.setPoint(Id(5), Point(1, 2, 3));
    {
        // Id 20000 lies in the second block, so this write has to allocate. The inner scope ends
        // the guard before the checks, which build strings of their own.
        VornTest::FailingAllocations fail(0);
        EXPECT_THROW(g.setPoint(Id(20000), Point(4, 5, 6)), std::bad_alloc);
    }
    // The size must not rise before the new block exists, or at would accept an id that has no
    // storage behind it.
    EXPECT_EQ(6u, sizeOf(g));
    EXPECT_EQ(invalidIndexMessage(Id(20000)), invalidIndexOf([&] { g.at(Id(20000)); }));
    EXPECT_TRUE(same(Point(1, 2, 3), g.at(Id(5))));
}

// Gives every id a distinct point whose coordinates follow different rules, so mixed-up entries or
// axes show. Id 2 gives (2.5, -2, 2000). The cast comes before the minus sign because negating an
// unsigned value would wrap.
Point pointOf(unsigned i) { return Point(i + 0.5, -double(i), 1000.0 * i); }

TEST(GeometryData, CompressMovesEveryPointToItsNewId) {
    const unsigned last = 9;
    for (const VornTest::MapCase& c : VornTest::mapCases(last)) {
        SCOPED_TRACE(c.name);
        GeometryData g;
        for (unsigned i = 1; i <= last; ++i)
            g.setPoint(Id(int32_t(i)), pointOf(i));
        const CompressionData map = VornTest::makeMap(c);
        g.compress(map);
        // One more than the highest new id, as slot 0 is counted too.
        EXPECT_EQ(c.maxNew + 1, sizeOf(g));
        // Pairs whose target lies above maxNew are left out, since the compressed storage has no
        // entry for them.
        for (auto [from, to] : c.moves)
            if (to <= c.maxNew) {
                EXPECT_TRUE(same(pointOf(from), g.at(Id(int32_t(to))))) << to;
            }
        EXPECT_EQ(invalidIndexMessage(Id(int32_t(c.maxNew + 1))),
                  invalidIndexOf([&] { g.at(Id(int32_t(c.maxNew + 1))); }));
    }
}

TEST(GeometryData, CompressOfAnIncompleteStorageChangesNothing) {
    GeometryData g;
    for (unsigned i = 1; i <= 4; ++i)
        g.setPoint(Id(int32_t(i)), pointOf(i));
    CompressionData map;
    // The map involves old id 5 while the storage ends at 4, so compression has to notice the gap
    // before it moves anything.
    map.initialize(Id(5), Id(2));
    map.setCompressedId(Id(5), Id(1));
    try {
        g.compress(map);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ("Trying to compress incomplete BlockedVectorStorage", e.what());
    }
    EXPECT_EQ(5u, sizeOf(g));
    for (unsigned i = 1; i <= 4; ++i)
        EXPECT_TRUE(same(pointOf(i), g.at(Id(int32_t(i)))));
}

struct DumpCase {
    std::vector<std::pair<int, Point>> points;
    std::string text;
};

TEST(GeometryData, DumpWritesOneLinePerEntryFromOne) {
    // Entries that were not written appear as zeros, and a negative id lands on the line of its
    // magnitude. Numbers use the stream's default six significant digits, so 123456789 prints as
    // 1.23457e+08.
    const DumpCase cases[] = {
        {{}, ""},
        {{{1, Point(0, 0, 0)}, {2, Point(1.5, -2, 0.25)}}, "1: (0 0 0)\n2: (1.5 -2 0.25)\n"},
        {{{3, Point(1, 2, 3)}}, "1: (0 0 0)\n2: (0 0 0)\n3: (1 2 3)\n"},
        {{{-2, Point(1e-7, 123456789, -0.5)}}, "1: (0 0 0)\n2: (1e-07 1.23457e+08 -0.5)\n"},
    };
    for (const DumpCase& c : cases) {
        GeometryData g;
        for (const auto& [id, p] : c.points)
            g.setPoint(Id(id), p);
        EXPECT_EQ(c.text, VornTest::streamText(g));
    }
}

TEST(GeometryData, DumpSkipsEntryZeroAndUsesTheStreamSettings) {
    GeometryData g;
    g.resize(Id(1)); // size 2: one line
    // Unchecked access can write slot 0, but the dump starts at 1, so this point must not appear.
    g[Id(0)] = Point(9, 9, 9);
    EXPECT_EQ("1: (0 0 0)\n", VornTest::streamText(g));
    g.setPoint(Id(1), Point(1.0 / 3.0, 2, 0));
    std::ostringstream os;
    // The manipulators are set before the object is written and must reach its coordinates: 1/3
    // becomes 0.33 and 2 becomes 2.00, while the integer line number is unaffected.
    os << std::fixed << std::setprecision(2) << g;
    EXPECT_EQ("1: (0.33 2.00 0.00)\n", os.str());
}

} // namespace
