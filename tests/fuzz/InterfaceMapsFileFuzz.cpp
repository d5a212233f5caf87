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

#include "FuzzFileTarget.h"
#include "FuzzTarget.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

using namespace VornCore;

namespace {

// A read may take this much beyond the input: the object's empty tables, the
// stream's buffer, the transient work of the largest composite.
constexpr int64_t kFixedBytes = 4 << 20;
// And this much per input byte: the shortest record, 6 bytes, makes two
// entries of 24 bytes in pools that may double, and up to four buckets.
constexpr int64_t kBytesPerInputByte = 64;

const char* const kTarget = "InterfaceMapsFileFuzz";

void check(bool condition, const char* what) { VornFuzz::check(kTarget, condition, what); }

const VornFuzz::TemporaryFiles files("mapsfuzz");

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
    check(VornFuzz::writeBytes(files.in(), data, size),
          "the input can be written to a temporary file");
    VornFuzz::Silence silence;

    InterfaceMaps maps;
    bool accepted = true;
    VornFuzz::readWithinMemory(
        kTarget, kFixedBytes, kBytesPerInputByte, size, [&] { maps.readFromFile(files.in()); },
        [&](const Vorn::Exception&) { accepted = false; });

    const Shape shape = checkObject(maps);
    if (!accepted) return;

    // Written back out and read again: the same pairs.
    maps.writeToFile(files.out());
    if (maps.empty()) return;
    InterfaceMaps again;
    try {
        again.readFromFile(files.out());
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
