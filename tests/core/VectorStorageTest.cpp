#include "core/VectorStorage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

using namespace VornCore;

namespace {

std::vector<int> contents(const VectorStorage<int>& s) {
    std::vector<int> out;
    if (s.empty()) return out;
    for (unsigned i = 0; i <= s.size().getValue(); ++i)
        out.push_back(s[Id(int32_t(i))]);
    return out;
}

VectorStorage<int> filled(int count) {
    VectorStorage<int> s;
    for (int i = 0; i < count; ++i)
        s.set(Id(i), 100 + i);
    return s;
}

TEST(VectorStorage, NewStorageIsEmpty) {
    VectorStorage<int> s;
    EXPECT_TRUE(s.empty());
    EXPECT_TRUE(s.size().identical(Id::min));
    for (int32_t raw : {0, 1, -1, 2})
        EXPECT_FALSE(s.exists(Id(raw)));
}

TEST(VectorStorage, GrowAndShrink) {
    VectorStorage<int> s;
    s.resizeNoShrink(Id(5));
    EXPECT_EQ(contents(s), std::vector<int>(6, 0));
    s[Id(5)] = 7;
    s.resizeNoShrink(Id(3));
    s.resizeNoShrink(Id(-5));
    EXPECT_EQ(s.size().getRaw(), 5);
    EXPECT_TRUE(s.exists(Id(-5)));
    EXPECT_FALSE(s.exists(Id(6)));
    s.resize(Id(3));
    EXPECT_EQ(s.size().getRaw(), 3);
    s.resize(Id(0));
    EXPECT_EQ(contents(s), std::vector<int>{0});
    s.set(Id(9), 4);
    EXPECT_EQ(s.size().getRaw(), 9);
    EXPECT_EQ(s.at(Id(-9)), 4);
    s.clear();
    EXPECT_TRUE(s.empty());
    s.resizeNoShrink(Id(2));
    EXPECT_EQ(contents(s), std::vector<int>(3, 0));
}

TEST(VectorStorage, EraseAndAtRefuseMissingIds) {
    VectorStorage<int> s = filled(6);
    for (int32_t raw : {0, 0x7fffffff, 7, 6}) {
        try {
            s.erase(Id(raw));
            FAIL() << raw;
        } catch (const InvalidIndex& e) {
            std::ostringstream expected;
            expected << "Invalid Index " << Id(raw);
            EXPECT_EQ(e.what(), expected.str());
        }
        EXPECT_THROW(s.at(Id(raw)), InvalidIndex);
    }
    s.erase(Id(-5));
    EXPECT_EQ(contents(s), (std::vector<int>{100, 101, 102, 103, 104, 0}));
}

TEST(VectorStorage, GrowthBeyondVectorLimitKeepsEntries) {
    VectorStorage<int> s = filled(3);
    for (auto grow : {&VectorStorage<int>::resizeNoShrink, &VectorStorage<int>::resize}) {
        try {
            (s.*grow)(Id::max);
            FAIL();
        } catch (const std::length_error& e) {
            EXPECT_STREQ(e.what(), "vector<T> too long");
        }
        EXPECT_EQ(contents(s), (std::vector<int>{100, 101, 102}));
    }
    EXPECT_THROW(s.set(Id(INT32_MIN), 1), std::length_error);
}

CompressionData makeMap(int32_t maxOld, int32_t maxNew, std::vector<std::pair<int, int>> pairs) {
    CompressionData map;
    map.initialize(Id(maxOld), Id(maxNew));
    for (auto [from, to] : pairs)
        map.setCompressedId(Id(from), Id(to));
    return map;
}

TEST(VectorStorage, CompressDropsAndMoves) {
    CompressionData map = makeMap(5, 3, {{2, 1}, {4, 2}, {5, 3}});
    VectorStorage<int> s = filled(6);
    s.compress(map);
    EXPECT_EQ(contents(s), (std::vector<int>{0, 102, 104, 105}));

    VectorStorage<int> longer = filled(8);
    longer.compress(map);
    EXPECT_EQ(contents(longer), (std::vector<int>{0, 102, 104, 105}));

    VectorStorage<int> shorter = filled(5);
    try {
        shorter.compress(map);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Trying to compress incomplete VectorStorage");
    }
    EXPECT_EQ(contents(shorter), (std::vector<int>{100, 101, 102, 103, 104}));

    VectorStorage<int> empty;
    CompressionData fromNothing = makeMap(0, 2, {});
    empty.compress(fromNothing);
    EXPECT_EQ(contents(empty), std::vector<int>(3, 0));
}

TEST(VectorStorage, CompressDropsNewIdsBeyondTheMapsBound) {
    // setCompressedId does not check its new id, so a map can break its own
    // bound; such an entry has no place in the result.
    for (int32_t beyond : {4, -4, 1000}) {
        CompressionData map = makeMap(3, -3, {{1, 3}, {2, beyond}, {3, -1}});
        VectorStorage<int> s = filled(4);
        s.compress(map);
        EXPECT_EQ(contents(s), (std::vector<int>{0, 103, 0, 101})) << beyond;
    }
}

TEST(VectorStorage, CompressMatchesModelForPermutations) {
    std::mt19937 rng(7);
    const int n = 200;
    for (int round = 0; round < 20; ++round) {
        VectorStorage<int> s = filled(n + 1);
        std::vector<int> order(n);
        std::iota(order.begin(), order.end(), 1);
        std::shuffle(order.begin(), order.end(), rng);
        const int kept = round == 0 ? n : int(rng() % n);
        CompressionData map;
        map.initialize(Id(n), Id(kept));
        std::vector<int> model(kept + 1, 0);
        for (int k = 0; k < kept; ++k) {
            map.setCompressedId(Id(order[k]), Id(k + 1));
            model[k + 1] = 100 + order[k];
        }
        s.compress(map);
        EXPECT_EQ(contents(s), model);
    }
}

TEST(VectorStorage, PointersAreNeverDeleted) {
    auto target = std::make_shared<int>(5);
    {
        VectorStorage<int*> s;
        s.set(Id(1), target.get());
        s.set(Id(2), target.get());
        s.erase(Id(1));
        EXPECT_EQ(s[Id(1)], nullptr);
        CompressionData map = makeMap(2, 1, {{1, 1}});
        s.compress(map);
        s.set(Id(3), target.get());
        s.resize(Id(1));
        s.set(Id(3), target.get());
        s.clear();
        s.set(Id(3), target.get());
    }
    EXPECT_EQ(*target, 5);
}

TEST(VectorStorage, WorksThroughTheStorageInterface) {
    std::unique_ptr<Storage> s = std::make_unique<VectorStorage<Id>>();
    s->resizeNoShrink(Id(3));
    auto& typed = static_cast<VectorStorage<Id>&>(*s);
    EXPECT_TRUE(typed[Id(3)].identical(Id::max));
    typed[Id(2)] = Id(-9);
    s->erase(Id(2));
    EXPECT_TRUE(typed[Id(2)].identical(Id::max));
    EXPECT_FALSE(s->empty());
    s->clear();
    EXPECT_TRUE(s->empty());
}

} // namespace
