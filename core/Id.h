#ifndef VORNCORE_CORE_ID_H
#define VORNCORE_CORE_ID_H

#include "platform/Config.h"

#include <cstdint>
#include <iosfwd>
#include <type_traits>

namespace VornCore {

// An entity number (the magnitude) and an orientation (the sign) in one
// signed 32-bit value. Rows of ids are lent out as raw arrays, so an Id must
// stay exactly one int32_t.
class VORNCORE_API Id {
public:
    static const Id min;        // 0
    static const Id firstValid; // 1
    static const Id max;        // 0x7fffffff: absent, unset, dropped, not found

    constexpr Id() noexcept : _value(0x7fffffff) {}
    // Holds `raw` as it is: Id(5) is entity 5, Id(-7) is entity 7 reversed.
    constexpr Id(int32_t raw) noexcept : _value(raw) {}
    constexpr Id(unsigned int value, bool sign) noexcept : _value(make(value, sign)) {}

    void setId(Id other) noexcept { _value = other._value; }
    Id set(unsigned int value, bool sign) noexcept {
        _value = make(value, sign);
        return *this;
    }

    constexpr int32_t getRaw() const noexcept { return _value; }
    constexpr bool getSign() const noexcept { return _value >= 0; }
    void setSign(bool sign) noexcept {
        if (sign != getSign()) invertSign();
    }
    void invertSign() noexcept { _value = negate(static_cast<uint32_t>(_value)); }

    constexpr unsigned int getValue() const noexcept {
        const uint32_t bits = static_cast<uint32_t>(_value);
        return _value < 0 ? 0u - bits : bits;
    }
    constexpr unsigned int toUnsigned() const noexcept { return getValue(); }
    void setValue(unsigned int value) noexcept { _value = make(value, getSign()); }

    constexpr bool isValid() const noexcept { return _value != 0 && getValue() < 0x7fffffffu; }
    constexpr bool operator!() const noexcept { return !isValid(); }

    void swap(Id& other) noexcept {
        const int32_t tmp = _value;
        _value = other._value;
        other._value = tmp;
    }

    constexpr bool operator==(const Id& o) const noexcept { return getValue() == o.getValue(); }
    constexpr bool operator!=(const Id& o) const noexcept { return getValue() != o.getValue(); }
    constexpr bool operator<(const Id& o) const noexcept { return getValue() < o.getValue(); }
    constexpr bool operator<=(const Id& o) const noexcept { return getValue() <= o.getValue(); }
    constexpr bool operator>(const Id& o) const noexcept { return getValue() > o.getValue(); }
    constexpr bool operator>=(const Id& o) const noexcept { return getValue() >= o.getValue(); }

    constexpr bool identical(const Id& o) const noexcept { return _value == o._value; }
    constexpr bool validAndIdentical(const Id& o) const noexcept {
        return isValid() && o.isValid() && _value == o._value;
    }

    // The odd one out: when all but one argument pair up by magnitude, the
    // magnitude of the remaining one.
    static Id getUnique(Id a, Id b, Id c) noexcept {
        return Id(static_cast<int32_t>(a.getValue() ^ b.getValue() ^ c.getValue()));
    }
    static Id getUnique(Id a, Id b, Id c, Id d, Id e) noexcept {
        return Id(static_cast<int32_t>(a.getValue() ^ b.getValue() ^ c.getValue() ^ d.getValue() ^
                                       e.getValue()));
    }

    struct HashFcn {
        int operator()(const Id& id) const noexcept { return static_cast<int>(id.getValue()); }
    };
    struct EqualKey {
        bool operator()(const Id& a, const Id& b) const noexcept { return a == b; }
    };
    struct IdenticalKey {
        bool operator()(const Id& a, const Id& b) const noexcept { return a.identical(b); }
    };
    struct IdenticalStrictWeakOrdering {
        bool operator()(const Id& a, const Id& b) const noexcept { return a._value < b._value; }
    };

private:
    // Two's complement negation in unsigned arithmetic, so INT_MIN stays defined.
    static constexpr int32_t negate(uint32_t bits) noexcept {
        return static_cast<int32_t>(0u - bits);
    }
    static constexpr int32_t make(uint32_t value, bool sign) noexcept {
        return sign ? static_cast<int32_t>(value) : negate(value);
    }

    int32_t _value;
};

static_assert(sizeof(Id) == sizeof(int32_t), "rows of Ids are lent out as int32_t arrays");
static_assert(std::is_trivially_copyable<Id>::value, "rows of Ids are copied as raw memory");

VORNCORE_API std::ostream& operator<<(std::ostream& os, const Id& id);
VORNCORE_API std::istream& operator>>(std::istream& is, Id& id);

} // namespace VornCore

#endif
