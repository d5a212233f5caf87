#include "platform/HoleManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

using VornStorage::HoleManager;

namespace {

constexpr std::uint32_t NONE = 0xffffffffu;
constexpr std::uint32_t BS = HoleManager::BLOCKSIZE;

using Holes = std::map<std::uint32_t, std::uint16_t>;

struct Result {
    bool found;
    std::uint32_t offset;
    std::uint16_t capacity;
};

Result ask(HoleManager& m, std::uint32_t offset, std::uint16_t capacity, std::uint16_t wanted) {
    std::uint32_t outOffset = NONE;
    std::uint16_t outCapacity = 0;
    m.getHole(offset, capacity, wanted, outOffset, outCapacity);
    return {outOffset != NONE, outOffset, outCapacity};
}

TEST(HoleManagerTest, JoinsNeighboursOnlyInsideABlock) {
    HoleManager m;
    m.addHole(10, 5);
    m.addHole(20, 5);
    m.addHole(15, 5); // joins both neighbours
    m.addHole(BS - 4, 4);
    m.addHole(BS, 10); // touches the run before, but across a block boundary
    EXPECT_EQ(m.holes(), (Holes{{10, 15}, {BS - 4, 4}, {BS, 10}}));
    // 14 elements exist side by side only across the boundary: not a run.
    EXPECT_FALSE(ask(m, NONE, 0, 16).found);
    const Result r = ask(m, NONE, 0, 8);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.offset, BS); // the smallest run that holds 8
    EXPECT_EQ(r.capacity, 8);
    EXPECT_EQ(m.holes(), (Holes{{10, 15}, {BS - 4, 4}, {BS + 8, 2}}));
    m.clear();
    EXPECT_TRUE(m.holes().empty());
    EXPECT_FALSE(ask(m, NONE, 0, 1).found);
}

TEST(HoleManagerTest, LengthensInPlaceWithinTheBlock) {
    HoleManager m;
    m.addHole(105, 15);
    Result r = ask(m, 100, 5, 8);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.offset, 100u);
    EXPECT_EQ(r.capacity, 8);
    EXPECT_EQ(m.holes(), (Holes{{108, 12}}));

    // A run ending at the block boundary is not lengthened into the next block.
    HoleManager n;
    n.addHole(BS, 100);
    r = ask(n, BS - 4, 4, 8);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.offset, BS);
    EXPECT_EQ(n.holes(), (Holes{{BS - 4, 4}, {BS + 8, 92}})); // the old run became free
}

TEST(HoleManagerTest, JoiningBelowBeginsBelowTheOldRun) {
    HoleManager m;
    m.addHole(0, 2);
    const Result r = ask(m, 2, 3, 4);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.offset, 0u);
    EXPECT_EQ(r.capacity, 4);
    EXPECT_EQ(m.holes(), (Holes{{4, 1}})); // the old run's tail
}

TEST(HoleManagerTest, FailureKeepsTheOldRun) {
    HoleManager m;
    m.addHole(0, 3);
    std::uint32_t outOffset = NONE;
    std::uint16_t outCapacity = 0;
    EXPECT_FALSE(m.getHole(100, 5, 9, outOffset, outCapacity));
    EXPECT_EQ(outOffset, NONE);
    EXPECT_EQ(outCapacity, 0);
    EXPECT_EQ(m.holes(), (Holes{{0, 3}}));
    EXPECT_FALSE(ask(m, NONE, 0, BS + 1).found);
}

// Rows take runs from the manager or from the end of a simulated pool and
// give them back; no run ever crosses a block, overlaps another row or a
// free run, and an overlapping new run begins at or below the old one.
TEST(HoleManagerTest, RandomUseKeepsRunsApart) {
    std::mt19937 rng(3);
    HoleManager m;
    struct Run {
        std::uint32_t offset;
        std::uint16_t capacity;
    };
    std::vector<Run> rows(60, Run{NONE, 0});
    std::uint32_t size = 0, capacity = 0; // the pool's strict fit, grown by runs only
    auto append = [&](std::uint32_t n) {
        if (capacity > size + n) {
            size += n;
            return size - n;
        }
        const std::uint32_t first = capacity;
        capacity += BS;
        size = first + n;
        return first;
    };
    for (int step = 0; step < 4000; ++step) {
        Run& row = rows[rng() % rows.size()];
        const std::uint32_t grown = row.capacity + 1 + rng() % (rng() % 10 == 0 ? 3000 : 40);
        if (row.capacity > 0 && (rng() % 3 == 0 || grown > BS)) {
            m.addHole(row.offset, row.capacity);
            row = Run{0, 0};
        } else {
            const std::uint16_t wanted = static_cast<std::uint16_t>(grown > BS ? BS : grown);
            const Result r = ask(m, row.offset, row.capacity, wanted);
            if (r.found) {
                ASSERT_GE(r.capacity, wanted);
                ASSERT_EQ(r.offset / BS, (r.offset + r.capacity - 1) / BS);
                const bool overlaps = row.capacity > 0 && r.offset < row.offset + row.capacity &&
                                      row.offset < r.offset + r.capacity;
                if (overlaps) {
                    ASSERT_LE(r.offset, row.offset);
                }
                row = Run{r.offset, r.capacity};
            } else {
                const std::uint32_t first = append(wanted);
                if (row.capacity > 0) m.addHole(row.offset, row.capacity);
                row = Run{first, wanted};
            }
        }
        if (step % 50 != 0) continue;
        std::vector<char> owner(capacity, 0);
        auto mark = [&](std::uint32_t offset, std::uint32_t length) {
            ASSERT_LE(offset + length, capacity);
            ASSERT_EQ(offset / BS, (offset + length - 1) / BS);
            for (std::uint32_t k = offset; k < offset + length; ++k) {
                ASSERT_EQ(owner[k], 0) << "element " << k << " used twice";
                owner[k] = 1;
            }
        };
        for (const Run& r : rows)
            if (r.capacity > 0) mark(r.offset, r.capacity);
        for (auto [offset, length] : m.holes())
            mark(offset, length);
    }
}

} // namespace
