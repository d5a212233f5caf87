#ifndef VORNCORE_INTERFACE_MAPS_TEXTNUMBERS_H
#define VORNCORE_INTERFACE_MAPS_TEXTNUMBERS_H

// Library-internal: the decimal integers of the interface map files, written
// and read without the stream's formatting machinery. Not exported, not
// installed.
//
// TextWriter gathers text in blocks and hands the stream a block at a time,
// in decimal whatever the stream's flags. scanDecimal reads one integer as
// the stream's integer extraction does, from any source of characters; each
// file reader supplies its own source and reports the outcome its own way.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

namespace VornCore {
namespace detail {

// put(char), putUnsigned and putSigned write without checking for room:
// reserve it first (putUnsigned takes at most 20 characters, putSigned 11).
// put(const char*) makes its own room. A failed write leaves the stream
// failed, as the stream's own output would.
class TextWriter {
public:
    explicit TextWriter(std::ostream& out) noexcept : _out(out), _used(0) {}
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    // Room for `n` more characters (n at most the block's size).
    void reserve(std::size_t n) {
        if (_used + n > sizeof(_buffer)) flush();
    }
    void put(char c) noexcept { _buffer[_used++] = c; }
    void put(const char* text) {
        const std::size_t n = std::strlen(text);
        reserve(n);
        std::memcpy(_buffer + _used, text, n);
        _used += n;
    }
    void putUnsigned(uint64_t value) noexcept {
        char digits[20];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (n > 0)
            _buffer[_used++] = digits[--n];
    }
    void putSigned(int32_t value) noexcept {
        const uint32_t bits = static_cast<uint32_t>(value);
        if (value < 0) put('-');
        putUnsigned(value < 0 ? 0u - bits : bits);
    }
    // Hands the gathered text to the stream.
    void flush() {
        if (_used != 0) _out.write(_buffer, static_cast<std::streamsize>(_used));
        _used = 0;
    }

private:
    std::ostream& _out;
    std::size_t _used;
    char _buffer[1 << 15];
};

// What scanDecimal found.
struct DecimalText {
    bool digits = false;   // at least one digit after the whitespace and the sign
    bool tooLarge = false; // the digits exceed 64 bits
    bool negative = false;
    bool end = false; // the source ended where the scan stopped
    uint64_t magnitude = 0;

    // The value, when there are digits and it lies in [low, high]; value is
    // left alone otherwise.
    bool within(int64_t low, int64_t high, int64_t& value) const noexcept {
        if (!digits || tooLarge) return false;
        int64_t v = 0;
        if (negative) {
            if (magnitude > uint64_t(1) << 63) return false;
            v = static_cast<int64_t>(0 - magnitude);
        } else {
            if (magnitude > uint64_t(INT64_MAX)) return false;
            v = static_cast<int64_t>(magnitude);
        }
        if (v < low || v > high) return false;
        value = v;
        return true;
    }
};

// Reads one decimal integer as the stream's integer extraction does:
// whitespace skipped, an optional sign, the digits up to the next other
// character, which stays unread. `source.current()` is the character at the
// read position and `source.advance()` moves past it and returns the next;
// both give std::char_traits<char>::eof() at the end. Declared inline so that
// the compiler keeps it in the readers' loops rather than calling it per
// number.
template <class Source> inline DecimalText scanDecimal(Source& source) {
    DecimalText text;
    int c = source.current();
    while (c == ' ' || (c >= '\t' && c <= '\r'))
        c = source.advance();
    if (c == '-' || c == '+') {
        text.negative = c == '-';
        c = source.advance();
    }
    text.digits = c >= '0' && c <= '9';
    while (c >= '0' && c <= '9') {
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        if (text.magnitude > (UINT64_MAX - digit) / 10)
            text.tooLarge = true;
        else
            text.magnitude = text.magnitude * 10 + digit;
        c = source.advance();
    }
    text.end = c == std::char_traits<char>::eof();
    return text;
}

} // namespace detail
} // namespace VornCore

#endif
