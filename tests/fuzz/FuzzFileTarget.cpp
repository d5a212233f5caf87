// The temporary files and the memory counting of FuzzFileTarget.h. The
// counting is done by the sanitizer's allocation hooks where AddressSanitizer
// is in; otherwise by this program's own global operator new and delete over
// malloc and free, defined here in a translation unit of their own, so that
// no caller sees them inlined into malloc and free (which g++ would take for
// a mismatch with the standard library's operator delete).
#include "FuzzFileTarget.h"

#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define VORNCORE_FUZZ_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORNCORE_FUZZ_ASAN 1
#endif
#endif

namespace VornFuzz {

TemporaryFiles::TemporaryFiles(const std::string& tag)
    : _in("/tmp/vorncore-" + tag + "-" + std::to_string(::getpid()) + "-in"),
      _out("/tmp/vorncore-" + tag + "-" + std::to_string(::getpid()) + "-out") {}

TemporaryFiles::~TemporaryFiles() {
    std::remove(_in.c_str());
    std::remove(_out.c_str());
}

bool writeBytes(const std::string& path, const uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && written;
}

} // namespace VornFuzz

namespace {

// Live bytes allocated by this thread while `counting` is set.
thread_local bool counting = false;
std::atomic<int64_t> liveBytes{0};
std::atomic<int64_t> peakBytes{0};
int64_t startBytes = 0;

void counted(int64_t delta) noexcept {
    const int64_t now = liveBytes.fetch_add(delta) + delta;
    int64_t peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
}

} // namespace

void VornFuzz::startCounting() noexcept {
    startBytes = liveBytes.load();
    peakBytes.store(startBytes);
    counting = true;
}

int64_t VornFuzz::stopCounting() noexcept {
    counting = false;
    return peakBytes.load() - startBytes;
}

#ifdef VORNCORE_FUZZ_ASAN

// The sanitizer's allocator reports every allocation and release.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                              void (*)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* p);
}

namespace {

void onMalloc(const volatile void*, std::size_t size) {
    if (counting) counted(static_cast<int64_t>(size));
}
void onFree(const volatile void* p) {
    if (counting && p != nullptr) counted(-static_cast<int64_t>(__sanitizer_get_allocated_size(p)));
}
[[maybe_unused]] const int hooksInstalled =
    __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);

} // namespace

#else

#include <malloc.h>

// Every form of new and delete but the over-aligned ones, which stay the
// standard library's own (they pair among themselves, uncounted).
namespace {
void* allocate(std::size_t size) noexcept {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p != nullptr && counting) counted(static_cast<int64_t>(malloc_usable_size(p)));
    return p;
}
void release(void* p) noexcept {
    if (p != nullptr && counting) counted(-static_cast<int64_t>(malloc_usable_size(p)));
    std::free(p);
}
} // namespace

void* operator new(std::size_t size) {
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }

#endif
