#ifndef VORNCORE_PLATFORM_CONFIG_H
#define VORNCORE_PLATFORM_CONFIG_H

// Compiler specifics of the whole library live here, below every other
// header: symbol visibility, prefetching and the debug-only checks.

// Everything not marked with VORNCORE_API stays inside the shared library.
#define VORNCORE_API __attribute__((visibility("default")))

#ifndef NDEBUG
#include <cstdio>
#include <cstdlib>
#endif

namespace VornPlatform {

// Starts loading the cache line at `address` (for writing when `forWrite`);
// a hint only, never a fault, so any address may be passed.
template <bool ForWrite = false> inline void prefetch(const void* address) noexcept {
    __builtin_prefetch(address, ForWrite ? 1 : 0);
}

#ifndef NDEBUG
[[noreturn]] inline void assertionFailed(const char* condition, const char* why, const char* file,
                                         int line) noexcept {
    std::fprintf(stderr, "%s:%d: VornCore check failed: %s (%s)\n", file, line, why, condition);
    std::abort();
}
#endif

} // namespace VornPlatform

// VORNCORE_ASSERT(condition, "why") checks a caller's precondition on the
// paths documented as unchecked. It aborts with the reason in builds without
// NDEBUG and compiles to nothing otherwise: the condition is not evaluated.
#ifndef NDEBUG
#define VORNCORE_ASSERT(condition, why)                                                        \
    ((condition) ? static_cast<void>(0)                                                        \
                 : ::VornPlatform::assertionFailed(#condition, why, __FILE__, __LINE__))
#else
#define VORNCORE_ASSERT(condition, why) static_cast<void>(0)
#endif

#endif
