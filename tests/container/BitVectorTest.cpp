/*
 * Tests BitVector by its words, its count and its scans. Fixed cases pin the word boundaries at 32
 * and 64 bits, and a random run applies the same change to a BitVector and to a std::vector<bool>.
 * After each random step expectSame compares the two in full, while modelNext and modelPrevious
 * give the expected scan results by a plain linear search.
 */
#include "container/BitVector.h"

#include "support/RunLength.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

using VornCore::BitVector;

namespace {

constexpr uint32_t npos = BitVector::npos;

// The bit vector against a std::vector<bool>, scans included.
void expectSame(const BitVector& bits, const std::vector<bool>& model) {
    ASSERT_EQ(bits.size(), model.size());
    ASSERT_EQ(bits.words().size(), (model.size() + 31) / 32);
    uint32_t count = 0, first = npos, last = npos;
    for (uint32_t i = 0; i < model.size(); ++i) {
        ASSERT_EQ(bits.test(i), bool(model[i])) << i;
        if (model[i]) {
            ++count;
            if (first == npos) first = i;
            last = i;
        }
    }
    // The bits above the size are clear.
    if (model.size() % 32 != 0) {
        // Skipped for whole words: there the shift would be 0, and the check would demand that the
        // full last word be zero.
        ASSERT_EQ(bits.words().back() >> (model.size() % 32), 0u);
    }
    ASSERT_EQ(bits.count(), count);
    ASSERT_EQ(bits.findFirst(), first);
    ASSERT_EQ(bits.findLast(), last);
}

// Searches strictly after p, and p may lie past the end. The 64-bit index keeps p + 1 from
// wrapping to 0.
uint32_t modelNext(const std::vector<bool>& model, uint32_t p) {
    for (uint64_t i = uint64_t(p) + 1; i < model.size(); ++i)
        if (model[i]) return uint32_t(i);
    return npos;
}

// Unlike modelNext this includes p itself, and p must be below the model's size because the search
// reads model[p] first.
uint32_t modelPrevious(const std::vector<bool>& model, uint32_t p) {
    for (uint64_t i = uint64_t(p) + 1; i-- > 0;)
        if (model[i]) return uint32_t(i);
    return npos;
}

TEST(BitVector, NewVectorHasNoBits) {
    BitVector bits;
    EXPECT_EQ(bits.size(), 0u);
    EXPECT_TRUE(bits.words().empty());
    EXPECT_EQ(bits.findFirst(), npos);
    EXPECT_EQ(bits.findLast(), npos);
    EXPECT_EQ(bits.findNext(0), npos);
    EXPECT_EQ(bits.count(), 0u);
}

// Shrinking clears the bits above the new size in the last word, so that
// growing again shows them clear.
TEST(BitVector, ResizeClearsTheTailOfTheLastWord) {
    BitVector bits;
    bits.resize(71);
    bits.setAll();
    // 71 bits are two full words and 7 bits, hence 0x7f; 40 bits are one full word and 8 bits,
    // hence 0xff.
    EXPECT_EQ(bits.words(), (std::vector<uint32_t>{~0u, ~0u, 0x7fu}));
    bits.resize(40);
    EXPECT_EQ(bits.words(), (std::vector<uint32_t>{~0u, 0xffu}));
    bits.resize(64);
    EXPECT_EQ(bits.words(), (std::vector<uint32_t>{~0u, 0xffu}));
    EXPECT_EQ(bits.count(), 40u);
    bits.resize(32);
    EXPECT_EQ(bits.words(), std::vector<uint32_t>{~0u});
    bits.resize(0);
    EXPECT_TRUE(bits.words().empty());
}

TEST(BitVector, FindNextStopsAtTheLastPosition) {
    BitVector bits;
    bits.resize(33);
    bits.set(32);
    bits.set(0);
    EXPECT_EQ(bits.findNext(0), 32u);
    EXPECT_EQ(bits.findNext(31), 32u);
    EXPECT_EQ(bits.findNext(32), npos);
    EXPECT_EQ(bits.findNext(1000), npos);
    EXPECT_EQ(bits.findPrevious(31), 0u);
    EXPECT_EQ(bits.findPrevious(32), 32u);
}

TEST(BitVector, RandomOperationsMatchAVectorOfBool) {
    std::mt19937 rng(11);
    BitVector bits;
    std::vector<bool> model;
    const std::size_t steps = VornTest::runLength(4000, 200);
    for (std::size_t step = 0; step < steps; ++step) {
        const uint32_t roll = rng() % 100;
        if (roll < 10) {
            const uint32_t n = rng() % 300;
            bits.resize(n);
            model.resize(n, false);
        } else if (roll < 55 && !model.empty()) {
            const uint32_t i = rng() % model.size();
            bits.set(i);
            model[i] = true;
        } else if (roll < 85 && !model.empty()) {
            const uint32_t i = rng() % model.size();
            bits.reset(i);
            model[i] = false;
        } else if (roll < 87) {
            // With an empty model, rolls 10 to 84 end up here too, since set and reset need an
            // existing position.
            bits.clearBits();
            model.assign(model.size(), false);
        } else if (roll < 88) {
            bits.setAll();
            model.assign(model.size(), true);
        } else if (roll < 89) {
            bits.release();
            model.clear();
        } else if (!model.empty()) {
            // p runs up to 39 past the size, to cover searches that start beyond the end; q must
            // stay inside.
            const uint32_t p = rng() % (model.size() + 40);
            ASSERT_EQ(bits.findNext(p), modelNext(model, p)) << p;
            const uint32_t q = rng() % model.size();
            ASSERT_EQ(bits.findPrevious(q), modelPrevious(model, q)) << q;
        }
        expectSame(bits, model);
    }
}

} // namespace
