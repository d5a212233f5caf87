// Reads arbitrary bytes as an interface map file into a new InterfaceMaps,
// as a host loading a file it did not write would.
//
// Each input goes to a temporary file and is read into a new object with
// standard output silenced. Whether the file is accepted or refused, what the
// object holds must be whole: every entry two different valid ids, every
// duplicate entry with its reverse entry and no reverse entry alone, every
// transform record with the inverse of its matrix, every composite noted both
// ways with the product of its pair. The memory the read takes must stay
// within a bound linear in the input's size. An accepted file is written back
// out and read again into another new object, which must hold the same pairs;
// its refusal is allowed only where the text format itself cannot carry the
// object (an index the old form takes without a record behind it, a number
// that 16 digits round beyond the largest double). Only Vorn::Exception may
// leave the library.
#include "interface_maps/DupToOrigMap.h"
#include "interface_maps/InterfaceMaps.h"
#include "interface_maps/InterfaceMapsImpl.h"
#include "interface_maps/TransformTable.h"
#include "platform/Exception.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <streambuf>
#include <string>
#include <tuple>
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

// Without the sanitizer the global operator new is this program's own.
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

// A read may take this much beyond the input: the object's empty tables, the
// stream's buffer, the transient work of the largest composite.
constexpr int64_t kFixedBytes = 4 << 20;
// And this much per input byte: the shortest record, 6 bytes, makes two
// entries of 24 bytes in pools that may double, and up to four buckets.
constexpr int64_t kBytesPerInputByte = 64;

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "InterfaceMapsFileFuzz: %s\n", what);
        std::abort();
    }
}

// Standard output goes nowhere while it lives.
class Silence {
public:
    Silence() : _saved(std::cout.rdbuf(&_nothing)) {}
    ~Silence() { std::cout.rdbuf(_saved); }
    Silence(const Silence&) = delete;
    Silence& operator=(const Silence&) = delete;

private:
    struct Nothing : std::streambuf {
        int overflow(int c) override { return c == EOF ? 0 : c; }
    } _nothing;
    std::streambuf* _saved;
};

// Two file names of this process, removed at exit.
const std::string& tempPath(int which) {
    static const std::string paths[2] = {
        "/tmp/vorncore-mapsfuzz-" + std::to_string(::getpid()) + "-in",
        "/tmp/vorncore-mapsfuzz-" + std::to_string(::getpid()) + "-out"};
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

uint32_t magnitude(int32_t t) noexcept {
    return t < 0 ? 0u - static_cast<uint32_t>(t) : static_cast<uint32_t>(t);
}

bool validId(uint32_t id) noexcept { return id != 0 && id < 0x7fffffffu; }

bool sameBits(const TransformationMatrix& a, const TransformationMatrix& b) {
    return std::memcmp(a.data(), b.data(), 16 * sizeof(double)) == 0;
}

using Triple = std::tuple<uint32_t, uint32_t, int32_t>;

struct Shape {
    bool tableIndicesOutside = false; // an entry names no record
    std::vector<std::pair<uint32_t, uint32_t>> pairs[3];
    std::vector<Triple> triples[3];
};

// Every entry valid and paired with its reverse entry; what the maps hold.
void checkMap(const DupToOrigMap& map, uint32_t records, Shape& shape) {
    check(map.isBidirectional(), "every map stays bidirectional");
    std::vector<Triple> duplicates, reverses;
    for (const DupToOrigMap::Entry& e : map.entries()) {
        check(validId(e.key) && validId(e.value), "every entry holds valid ids");
        check(e.key != e.value, "no entry pairs an id with itself");
        check(magnitude(e.transform) <= 127, "every index fits the table's limit");
        if (magnitude(e.transform) >= records) shape.tableIndicesOutside = true;
        if (e.reverse)
            reverses.emplace_back(e.value, e.key, -int32_t(e.transform));
        else
            duplicates.emplace_back(e.key, e.value, e.transform);
    }
    std::sort(duplicates.begin(), duplicates.end());
    std::sort(reverses.begin(), reverses.end());
    check(duplicates == reverses,
          "every duplicate entry has its reverse entry and no reverse entry stands alone");
    for (const Triple& t : duplicates) {
        shape.pairs[map.dim()].emplace_back(std::get<0>(t), std::get<1>(t));
        shape.triples[map.dim()].push_back(t);
    }
    check(map.hasPeriodic() || std::none_of(duplicates.begin(), duplicates.end(),
                                            [](const Triple& t) { return std::get<2>(t) != 0; }),
          "a periodic pair marks its map periodic");
}

// Records whole: each with the inverse of its matrix, each composite noted
// both ways with the product of its pair.
void checkTable(const TransformTable& table) {
    const uint32_t n = table.size();
    check(n >= 1 && n <= TransformTable::kMaxRecords, "the table holds 1 to 128 records");
    check(sameBits(table.records()[0].matrix, TransformationMatrix::identity()),
          "record 0 is the identity");
    for (uint32_t i = 0; i < n; ++i)
        check(sameBits(table.records()[i].inverse, table.records()[i].matrix.inverse()),
              "every record holds the inverse of its matrix");
    auto inTable = [n](int32_t index) { return index != 0 && magnitude(index) < n; };
    for (const auto& note : table.compositePairs()) {
        const int32_t index = note.first;
        const int32_t a = note.second.first, b = note.second.second;
        check(inTable(index) && inTable(a) && inTable(b), "a composite names records of the table");
        const auto mirror = table.compositePairs().find(-index);
        check(mirror != table.compositePairs().end() &&
                  mirror->second == TransformTable::IndexPair(-b, -a),
              "a composite is noted for its inverse too");
        if (index > 0)
            check(sameBits(table.at(index), table.at(a) * table.at(b)),
                  "a composite record is the product of its pair");
    }
    check(table.compositeIndex().size() == table.compositePairs().size(),
          "every composite note has its index");
}

Shape checkObject(const InterfaceMaps& maps) {
    const InterfaceMapsAccess::Impl* impl = InterfaceMapsAccess::impl(maps);
    check(impl != nullptr, "reading makes the implementation object");
    Shape shape;
    checkTable(impl->transforms);
    for (const DupToOrigMap* map : {&impl->face, &impl->edge, &impl->vertex})
        checkMap(*map, impl->transforms.size(), shape);
    for (auto& pairs : shape.pairs)
        std::sort(pairs.begin(), pairs.end());
    for (auto& triples : shape.triples)
        std::sort(triples.begin(), triples.end());
    return shape;
}

// A plain record that the 16 digits of the file round beyond the largest
// double, so that it cannot be read back.
bool beyondSixteenDigits(const TransformTable& table) {
    for (uint32_t i = 1; i < table.size(); ++i) {
        if (table.compositePairs().count(int32_t(i)) != 0) continue;
        const TransformationMatrix& m = table.records()[i].matrix;
        for (int k = 0; k < 12; ++k)
            if (std::fabs(m.data()[k]) > 1.797693134862315e308) return true;
    }
    return false;
}

void run(const uint8_t* data, std::size_t size) {
    check(writeBytes(tempPath(0), data, size), "the input can be written to a temporary file");
    Silence silence;

    InterfaceMaps maps;
    bool accepted = true;
    const int64_t before = liveBytes.load();
    peakBytes.store(before);
    counting = true;
    try {
        maps.readFromFile(tempPath(0));
    } catch (const Vorn::Exception&) {
        accepted = false;
    } catch (...) {
        counting = false;
        throw;
    }
    counting = false;
    const int64_t taken = peakBytes.load() - before;
    if (taken > kFixedBytes + kBytesPerInputByte * static_cast<int64_t>(size)) {
        std::fprintf(stderr, "InterfaceMapsFileFuzz: %lld bytes for %zu input bytes\n",
                     static_cast<long long>(taken), size);
        std::abort();
    }

    const Shape shape = checkObject(maps);
    if (!accepted) return;

    // Written back out and read again: the same pairs.
    maps.writeToFile(tempPath(1));
    if (maps.empty()) return;
    InterfaceMaps again;
    try {
        again.readFromFile(tempPath(1));
    } catch (const Vorn::Exception& e) {
        const TransformTable& table = InterfaceMapsAccess::impl(maps)->transforms;
        const bool explained =
            shape.tableIndicesOutside || beyondSixteenDigits(table) ||
            (table.size() > 100 && std::string(e.what()) == "InterfaceMaps: Too many transforms");
        if (!explained) std::fprintf(stderr, "rereading: %s\n", e.what());
        check(explained, "a file this library wrote reads back");
        return;
    }
    const Shape reread = checkObject(again);
    for (int k = 0; k < 3; ++k) {
        check(reread.pairs[k] == shape.pairs[k], "a file read back holds the same pairs");
        // Without composites every index is read back as written.
        if (InterfaceMapsAccess::impl(maps)->transforms.compositePairs().empty())
            check(reread.triples[k] == shape.triples[k],
                  "a file read back holds the same transform indices");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    run(data, size);
    return 0;
}
