// Side by side: the interface map file of 10^6 vertex pairs and 10^5 face
// pairs under a few transforms, written by InterfaceMaps::writeToFile against
// fprintf of the same lines from the same tables, and read by
// InterfaceMaps::readFromFile into a new object against fread of the whole
// file and strtol feeding the same pairs to DupToOrigMap::insert of maps
// sized alike. bytes_per_second is the file's size over the time.
#include "interface_maps/DupToOrigMap.h"
#include "interface_maps/InterfaceMaps.h"
#include "interface_maps/InterfaceMapsImpl.h"
#include "interface_maps/TransformTable.h"
#include "platform/MemoryPool.h"

#include "bench/support/InterfaceMapsFiles.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using VornBench::fileSize;
using VornCore::DupToOrigMap;
using VornCore::InterfaceMaps;
using VornCore::InterfaceMapsAccess;
using VornCore::TransformTable;

constexpr uint32_t kVertexPairs = 1000000;
constexpr uint32_t kFacePairs = 100000;

// Puts the translation in the last column of an identity matrix, so each of the first three rows
// ends in its offset.
TransformationMatrix shift(double x, double y, double z) {
    TransformationMatrix m = TransformationMatrix::identity();
    m(0, 3) = x;
    m(1, 3) = y;
    m(2, 3) = z;
    return m;
}

// The shuffled pairs under three translations.
const InterfaceMaps& source() {
    // Filled once, on the first call. The transforms go in before the pairs, which refer to them
    // by number.
    static const std::unique_ptr<InterfaceMaps> maps = [] {
        auto m = std::make_unique<InterfaceMaps>();
        m->addTransform(shift(1, 0, 0));
        m->addTransform(shift(0, 1, 0));
        m->addTransform(shift(0, 0, 0.1));
        VornBench::addShuffledPairs(*m, kVertexPairs, kFacePairs, 3);
        return m;
    }();
    return *maps;
}

std::string path(const char* what) { return VornBench::filePath("mapsbench", what); }

// The file writeToFile makes, written once.
const std::string& sourceFile() {
    return VornBench::keptFile(path("source"),
                               [](const std::string& name) { source().writeToFile(name); });
}

void BM_WriteToFile(benchmark::State& state) {
    // source() is evaluated as an argument, so building the maps is finished before the timing
    // helper starts.
    VornBench::timeWriteToFile(state, source(), path("write"));
}

// Each pair sits in the map twice, once forward and once marked reverse. The header therefore
// halves the size and the loop skips reverse entries: 2000000 entries give a count of 1000000 and
// as many lines.
void printMap(std::FILE* f, const DupToOrigMap& map) {
    std::fprintf(f, "%u %s\n", map.size() / 2, map.kindName());
    for (const DupToOrigMap::Entry& e : map.entries())
        if (!e.reverse) std::fprintf(f, "%u %u %d\n", e.key, e.value, int(e.transform));
}

void BM_FprintfBaseline(benchmark::State& state) {
    const InterfaceMapsAccess::Impl& impl = *InterfaceMapsAccess::impl(source());
    const std::string name = path("fprintf");
    for (auto _ : state) {
        // Mode "w" truncates, so after the loop the file holds one pass and its size is the bytes
        // per iteration.
        std::FILE* f = std::fopen(name.c_str(), "w");
        const TransformTable& table = impl.transforms;
        // Record 0 is left out of both the count and the loop; the numbering in the file starts
        // with record 1.
        std::fprintf(f, "%u transform\n", table.size() - 1);
        for (uint32_t i = 1; i < table.size(); ++i) {
            std::fprintf(f, "plain\n");
            const TransformationMatrix& m = table.records()[i].matrix;
            // The bottom row isn't written; the reading baseline restores it as 0 0 0 1.
            for (int r = 0; r < 3; ++r)
                std::fprintf(f, "%.16g %.16g %.16g %.16g \n", m(r, 0), m(r, 1), m(r, 2), m(r, 3));
        }
        // Face, edge, vertex is the order in which the reading baseline expects the sections.
        printMap(f, impl.face);
        printMap(f, impl.edge);
        printMap(f, impl.vertex);
        std::fclose(f);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * fileSize(name));
    std::remove(name.c_str());
}

void BM_ReadFromFile(benchmark::State& state) {
    // Fetched outside the loop, so creating the file isn't timed.
    const std::string& name = sourceFile();
    for (auto _ : state) {
        InterfaceMaps maps;
        maps.readFromFile(name);
        benchmark::DoNotOptimize(maps.numVertices());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * fileSize(name));
}

// The three maps of an interface-maps object on one pool manager.
struct Maps {
    Maps()
        : face(pools, true, 2, &table), edge(pools, true, 1, &table),
          vertex(pools, true, 0, &table) {}
    // Declared ahead of the maps, so it is constructed before them and destroyed after them.
    VornMemory::MemoryPoolManager pools;
    DupToOrigMap face, edge, vertex;
    TransformTable table;
};

// Past blanks and one word.
const char* skipWord(const char* p) {
    // Neither loop steps over the terminating zero, so at the end of the text the pointer stays
    // there. Otherwise it stops on the blank after the word, which strtol and strtod skip by
    // themselves.
    while (*p == ' ' || *p == '\n')
        ++p;
    while (*p != ' ' && *p != '\n' && *p != '\0')
        ++p;
    return p;
}

// Reads one section, a count and a kind word followed by that many "dup orig transform" lines, and
// returns the position after its last number. With a count of 0 that is just past the kind word.
const char* readSection(const char* p, DupToOrigMap& map) {
    char* end = nullptr;
    const long count = std::strtol(p, &end, 10);
    p = skipWord(end);
    // Room for both entries of each pair plus one, requested before the inserts: 1000000 pairs ask
    // for 2000001. The product is formed in 64 bits.
    map.resize(2 * uint64_t(count) + 1);
    for (long k = 0; k < count; ++k) {
        const long dup = std::strtol(p, &end, 10);
        const long orig = std::strtol(end, &end, 10);
        const long t = std::strtol(end, &end, 10);
        map.insert(uint32_t(dup), uint32_t(orig), int32_t(t));
        p = end;
    }
    return p;
}

void BM_FreadStrtolBaseline(benchmark::State& state) {
    const std::string& name = sourceFile();
    const long size = fileSize(name);
    // One byte more than the file, zero at the start, leaves room for the terminator the parsing
    // relies on. The buffer is allocated once, outside the timing.
    std::vector<char> text(std::size_t(size) + 1);
    for (auto _ : state) {
        VornBench::readWhole(name, text);
        Maps maps;
        char* end = nullptr;
        const long transforms = std::strtol(text.data(), &end, 10);
        const char* p = skipWord(end);
        for (long i = 0; i < transforms; ++i) {
            p = skipWord(p); // plain
            // The file supplies 12 numbers, three rows of four. Elements 12 to 14 keep their zeros
            // and element 15 becomes 1, completing the bottom row.
            double m[16] = {0};
            for (int k = 0; k < 12; ++k) {
                m[k] = std::strtod(p, &end);
                p = end;
            }
            m[15] = 1;
            maps.table.add(TransformTable::Record(TransformationMatrix(m)));
        }
        // Each call starts where the previous one stopped, so the order must follow the file. The
        // transform table is already filled when the pairs naming its records arrive.
        p = readSection(p, maps.face);
        p = readSection(p, maps.edge);
        readSection(p, maps.vertex);
        benchmark::DoNotOptimize(maps.vertex.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
}

BENCHMARK(BM_WriteToFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FprintfBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFromFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreadStrtolBaseline)->Unit(benchmark::kMillisecond);

} // namespace
