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

#include "FuzzFileTarget.h"
#include "FuzzTarget.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

using namespace VornCore;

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

const char* const kTarget = "ParallelInterfaceMapsFileFuzz";

void check(bool condition, const char* what) { VornFuzz::check(kTarget, condition, what); }

const VornFuzz::TemporaryFiles files("pimfuzz");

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
    check(VornFuzz::writeBytes(files.in(), data + 1, size - 1),
          "the input can be written to a file");

    ParallelInterfaceMaps maps = withFlags(flags);
    std::string message;
    VornFuzz::readWithinMemory(
        kTarget, kFixedBytes, kBytesPerInputByte, size, [&] { maps.readFromFile(files.in()); },
        [&](const Vorn::Exception& e) { message = e.what(); });

    check(ParallelTest::wholeness(maps, true) == "", "what a read leaves is whole");
    ParallelInterfaceMaps byStream = withFlags(flags);
    const std::string expected = readByStream(text, files.in(), byStream);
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
        maps.writeToFile(files.out());
        return;
    }

    // Written back out and read again.
    maps.writeToFile(files.out());
    ParallelInterfaceMaps again = withFlags(flags);
    try {
        again.readFromFile(files.out());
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
