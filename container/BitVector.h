#ifndef VORNCORE_CONTAINER_BITVECTOR_H
#define VORNCORE_CONTAINER_BITVECTOR_H

// The bits of a dense set: bit i lives in word i / 32 at mask 1 << (i % 32).
// Invariants: the words hold ceil(size / 32) entries, and the bits of the
// last word at positions size and above are 0, so that whole words can be
// scanned and counted. Positions reach 0x80000000 (the magnitude of INT_MIN),
// so a size fits in 32 bits and `npos` is never a position.

#include "platform/Config.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace VornCore {

class VORNCORE_API BitVector {
public:
    static constexpr uint32_t npos = 0xffffffffu;

    BitVector() noexcept = default;

    uint32_t size() const noexcept { return _numBits; }
    const std::vector<uint32_t>& words() const noexcept { return _words; }

    // Grows or shrinks to n bits; added bits are clear. All or nothing: the
    // words are allocated before the size changes.
    void resize(uint32_t n) {
        const std::size_t count = wordCount(n);
        _words.resize(count, 0u);
        if (n % 32 != 0) _words[count - 1] &= lowMask(n % 32);
        _numBits = n;
    }

    // No words and no bits.
    void release() noexcept {
        std::vector<uint32_t>().swap(_words);
        _numBits = 0;
    }

    // Every bit clear; the size stays.
    void clearBits() noexcept {
        for (uint32_t& w : _words)
            w = 0;
    }

    // Every bit below the size set.
    void setAll() noexcept {
        for (uint32_t& w : _words)
            w = ~0u;
        if (_numBits % 32 != 0) _words.back() &= lowMask(_numBits % 32);
    }

    // Unchecked: i must be below the size.
    bool test(uint32_t i) const noexcept {
        VORNCORE_ASSERT(i < _numBits, "bit position beyond the bit vector");
        return (_words[i >> 5] >> (i & 31)) & 1u;
    }
    void set(uint32_t i) noexcept {
        VORNCORE_ASSERT(i < _numBits, "bit position beyond the bit vector");
        _words[i >> 5] |= 1u << (i & 31);
    }
    void reset(uint32_t i) noexcept {
        VORNCORE_ASSERT(i < _numBits, "bit position beyond the bit vector");
        _words[i >> 5] &= ~(1u << (i & 31));
    }

    // The lowest set bit, or npos.
    uint32_t findFirst() const noexcept { return scanUp(0, ~0u); }

    // The lowest set bit above p, or npos (also when p is at or beyond the
    // last position).
    uint32_t findNext(uint32_t p) const noexcept {
        if (_numBits == 0 || p >= _numBits - 1) return npos;
        const uint32_t q = p + 1;
        return scanUp(q >> 5, ~0u << (q & 31));
    }

    // The highest set bit at or below p (p below the size), or npos.
    uint32_t findPrevious(uint32_t p) const noexcept {
        VORNCORE_ASSERT(p < _numBits, "bit position beyond the bit vector");
        std::size_t w = p >> 5;
        uint32_t word = _words[w] & ((p & 31) == 31 ? ~0u : lowMask((p & 31) + 1));
        for (;;) {
            if (word != 0) return uint32_t(w * 32) + 31u - uint32_t(__builtin_clz(word));
            if (w == 0) return npos;
            word = _words[--w];
        }
    }

    // The highest set bit, or npos.
    uint32_t findLast() const noexcept { return _numBits == 0 ? npos : findPrevious(_numBits - 1); }

    // The number of set bits.
    uint32_t count() const noexcept {
        uint32_t n = 0;
        for (uint32_t w : _words)
            n += uint32_t(__builtin_popcount(w));
        return n;
    }

    void swap(BitVector& other) noexcept {
        _words.swap(other._words);
        std::swap(_numBits, other._numBits);
    }

private:
    static std::size_t wordCount(uint32_t bits) noexcept { return (std::size_t(bits) + 31) / 32; }
    // The bits below position n (0 < n < 32).
    static uint32_t lowMask(uint32_t n) noexcept { return (1u << n) - 1u; }

    // From word w, masked by `mask`, upwards.
    uint32_t scanUp(std::size_t w, uint32_t mask) const noexcept {
        const std::size_t count = _words.size();
        if (w >= count) return npos;
        uint32_t word = _words[w] & mask;
        for (;;) {
            if (word != 0) return uint32_t(w * 32) + uint32_t(__builtin_ctz(word));
            if (++w == count) return npos;
            word = _words[w];
        }
    }

    std::vector<uint32_t> _words;
    uint32_t _numBits = 0;
};

} // namespace VornCore

#endif
