// Reads arbitrary bytes as a parallel interface map file into a new
// ParallelInterfaceMaps, as a host loading a file it did not write would.
//
// Byte 0 picks the flags (bit 0 the reverse face map, bit 1 the reverse
// vertex map); the rest goes to a temporary file and is read into a new
// object with those flags. The read must do exactly what the stream's own
// integer extraction feeding the same adds does, refusal and message
// included: a second object is filled that way and both must hold the same
// entries in the same order. What a read leaves is whole: unique keys, the
// reverse maps mirroring the forward ones, no vertex cycle, valid ids. The
// memory the read takes stays within a bound linear in the input's size. A
// refused read leaves the object usable. An accepted file is written back
// out and read again into another new object with the same flags, which must
// hold as many pairs, each vertex with the same chain top; only a face chain
// kept without the reverse face map may be refused then. Only
// Vorn::Exception may leave the library.
#include "../interface_maps/ParallelMapsTestHelpers.h"

#include "interface_maps/ParallelInterfaceMaps.h"
#include "platform/Exception.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VORNCORE_FUZZ_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORNCORE_FUZZ_ASAN 1
#endif
#endif

using namespace VornCore;

namespace {

// ---------------------------------------------------------------------------
// Live bytes allocated by this thread while `counting` is set.

thread_local bool counting = false;
std::atomic<int64_t> liveBytes{0};
std::atomic<int64_t> peakBytes{0};

void counted(int64_t delta) noexcept {
    const int64_t now = liveBytes.fetch_add(delta) + delta;
    int64_t peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
}

} // namespace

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

// Without the sanitizer the global operator new is this program's own, over
// malloc and free (which g++ would otherwise take for a mismatch once it
// inlines them into the standard library's calls).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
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

namespace {

using ParallelTest::Access;
using ParallelTest::raws;

// A read may take this much beyond the input: four empty tables with their
// managers, the file stream and the reader's buffer.
constexpr int64_t kFixedBytes = 1 << 20;
// And this much per input byte: the shortest record, 7 bytes ("1-0-2-0"),
// makes a vertex entry of 40 bytes and a list entry of 40 in pools that may
// double, a list's share of its buffer, and buckets doubled while growing.
constexpr int64_t kBytesPerInputByte = 64;

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "ParallelInterfaceMapsFileFuzz: %s\n", what);
        std::abort();
    }
}

// Two file names of this process, removed at exit.
const std::string& tempPath(int which) {
    static const std::string paths[2] = {
        "/tmp/vorncore-pimfuzz-" + std::to_string(::getpid()) + "-in",
        "/tmp/vorncore-pimfuzz-" + std::to_string(::getpid()) + "-out"};
    static const bool registered = [] {
        std::atexit([] {
            std::remove(paths[0].c_str());
            std::remove(paths[1].c_str());
        });
        return true;
    }();
    (void)registered;
    return paths[which];
}

bool writeBytes(const std::string& path, const uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && written;
}

ParallelInterfaceMaps withFlags(uint8_t flags) {
    ParallelInterfaceMaps maps;
    maps.setFaceMapBidirectional((flags & 1) != 0);
    maps.setVertexMapBidirectional((flags & 2) != 0);
    return maps;
}

// The file read with the stream's extraction into the same adds; the
// refusal's message, "" when accepted.
std::string readByStream(const std::string& text, const std::string& name,
                         ParallelInterfaceMaps& maps) {
    const std::string malformed = "ParallelInterfaceMaps::readFromFile: malformed file: " + name;
    std::istringstream in(text);
    try {
        for (int kind = 0; kind < 2; ++kind) {
            long long count = 0;
            if (!(in >> count) || count < 0 || count > 4294967295LL) return malformed;
            for (long long k = 0; k < count; ++k) {
                int d = 0, dr = 0, o = 0, orr = 0;
                in >> d >> dr >> o >> orr;
                if (in.fail() || !Id(d).isValid() || !Id(o).isValid()) return malformed;
                if (kind == 0)
                    maps.addDuplicateFace(IdProc(d, dr), IdProc(o, orr));
                else
                    maps.addDuplicateVertex(IdProc(d, dr), IdProc(o, orr));
            }
        }
    } catch (const Vorn::Exception& e) {
        return e.what();
    }
    return "";
}

bool sameEntries(const ParallelInterfaceMaps& a, const ParallelInterfaceMaps& b) {
    if (raws(Access::faces(a)) != raws(Access::faces(b))) return false;
    if (raws(Access::reverseFaces(a)) != raws(Access::reverseFaces(b))) return false;
    if (raws(Access::vertices(a)) != raws(Access::vertices(b))) return false;
    return Access::lists(a) == Access::lists(b) &&
           Access::bucketCounts(a) == Access::bucketCounts(b);
}

void run(const uint8_t* data, std::size_t size) {
    if (size == 0) return;
    const uint8_t flags = data[0];
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    check(writeBytes(tempPath(0), data + 1, size - 1), "the input can be written to a file");

    ParallelInterfaceMaps maps = withFlags(flags);
    std::string message;
    const int64_t before = liveBytes.load();
    peakBytes.store(before);
    counting = true;
    try {
        maps.readFromFile(tempPath(0));
    } catch (const Vorn::Exception& e) {
        message = e.what();
    } catch (...) {
        counting = false;
        throw;
    }
    counting = false;
    const int64_t taken = peakBytes.load() - before;
    if (taken > kFixedBytes + kBytesPerInputByte * static_cast<int64_t>(size)) {
        std::fprintf(stderr, "ParallelInterfaceMapsFileFuzz: %lld bytes for %zu input bytes\n",
                     static_cast<long long>(taken), size);
        std::abort();
    }

    check(ParallelTest::wholeness(maps, true) == "", "what a read leaves is whole");
    ParallelInterfaceMaps byStream = withFlags(flags);
    const std::string expected = readByStream(text, tempPath(0), byStream);
    if (message != expected)
        std::fprintf(stderr, "read: \"%s\"\nby the stream: \"%s\"\n", message.c_str(),
                     expected.c_str());
    check(message == expected, "the reader refuses what the stream's extraction refuses");
    check(sameEntries(maps, byStream), "the reader keeps what the stream's extraction keeps");
    check(maps.isFaceMapBidirectional() == ((flags & 1) != 0) &&
              maps.isVertexMapBidirectional() == ((flags & 2) != 0),
          "reading keeps the flags");

    if (!message.empty()) {
        // Still usable.
        maps.addDuplicateVertex(IdProc(2147483646, -5), IdProc(2147483645, -5));
        maps.removeDuplicateVertex(IdProc(2147483646, -5));
        check(ParallelTest::wholeness(maps, true) == "", "a refused object stays whole");
        maps.writeToFile(tempPath(1));
        return;
    }

    // Written back out and read again.
    maps.writeToFile(tempPath(1));
    ParallelInterfaceMaps again = withFlags(flags);
    try {
        again.readFromFile(tempPath(1));
    } catch (const Vorn::Exception& e) {
        const bool faceChain =
            (flags & 1) == 0 &&
            std::string(e.what()).find("is already a duplicate of face") != std::string::npos;
        if (!faceChain) std::fprintf(stderr, "rereading: %s\n", e.what());
        check(faceChain, "a file this library wrote reads back");
        return;
    }
    check(Access::faces(again).size() == Access::faces(maps).size(),
          "a file read back holds as many face pairs");
    check(Access::vertices(again).size() == Access::vertices(maps).size(),
          "a file read back holds as many vertex pairs");
    check(ParallelTest::vertexTops(again) == ParallelTest::vertexTops(maps),
          "a file read back keeps every vertex's chain top");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    run(data, size);
    return 0;
}
