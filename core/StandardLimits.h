#ifndef VORNCORE_CORE_STANDARDLIMITS_H
#define VORNCORE_CORE_STANDARDLIMITS_H

// The limits and error texts of the original 32-bit platform's standard
// library, which callers and stored data may depend on. Every module raises
// these errors through this header only.

#include "platform/Config.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

namespace VornCore {

// Size of an element on the original platform: pointers were 4 bytes.
template <class T>
struct OriginalSizeOf
    : std::integral_constant<std::size_t, std::is_pointer<T>::value ? 4 : sizeof(T)> {};
// A standard vector was three pointers there.
template <class T, class A>
struct OriginalSizeOf<std::vector<T, A>> : std::integral_constant<std::size_t, 12> {};

// Largest element count of the original platform's standard vector of T.
template <class T> constexpr std::size_t originalVectorMaxSize() noexcept {
    return 0xffffffffu / OriginalSizeOf<T>::value;
}

// std::length_error("vector<T> too long").
[[noreturn]] VORNCORE_API void throwVectorTooLong();

// std::out_of_range("invalid vector<T> subscript").
[[noreturn]] VORNCORE_API void throwInvalidSubscript();

// An allocation failure raised by the library itself.
class VORNCORE_API BadAllocation : public std::bad_alloc {
public:
    const char* what() const noexcept override;
};
[[noreturn]] VORNCORE_API void throwBadAllocation();

// Checks, before anything is allocated, that a standard vector of T may hold
// `count` elements on the original platform.
template <class T> inline void checkVectorLength(std::size_t count) {
    if (count > originalVectorMaxSize<T>()) throwVectorTooLong();
}

} // namespace VornCore

#endif
