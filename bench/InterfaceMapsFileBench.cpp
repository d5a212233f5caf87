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

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using VornCore::DupToOrigMap;
using VornCore::Id;
using VornCore::InterfaceMaps;
using VornCore::InterfaceMapsAccess;
using VornCore::TransformTable;

constexpr uint32_t kVertexPairs = 1000000;
constexpr uint32_t kFacePairs = 100000;

TransformationMatrix shift(double x, double y, double z) {
    TransformationMatrix m = TransformationMatrix::identity();
    m(0, 3) = x;
    m(1, 3) = y;
    m(2, 3) = z;
    return m;
}

// Vertex originals with one to three duplicates each, faces one to one; ids
// shuffled so that the table order is not the id order.
const InterfaceMaps& source() {
    static const std::unique_ptr<InterfaceMaps> maps = [] {
        auto m = std::make_unique<InterfaceMaps>();
        m->addTransform(shift(1, 0, 0));
        m->addTransform(shift(0, 1, 0));
        m->addTransform(shift(0, 0, 0.1));
        std::mt19937 rng(7);
        std::vector<int32_t> ids(2 * kVertexPairs);
        for (std::size_t i = 0; i < ids.size(); ++i)
            ids[i] = static_cast<int32_t>(i + 1);
        std::shuffle(ids.begin(), ids.end(), rng);
        m->resizeVertices(kVertexPairs);
        std::size_t next = 0;
        for (uint32_t pairs = 0; pairs < kVertexPairs;) {
            const Id orig(ids[next++]);
            for (uint32_t d = 1 + rng() % 3; d > 0 && pairs < kVertexPairs; --d, ++pairs)
                m->addDuplicateVertex(Id(ids[next++]), orig, static_cast<int32_t>(rng() % 7) - 3);
        }
        std::shuffle(ids.begin(), ids.end(), rng);
        m->resizeFaces(kFacePairs);
        for (uint32_t f = 0; f < kFacePairs; ++f)
            m->addDuplicateFace(Id(ids[2 * f]), Id(ids[2 * f + 1]),
                                static_cast<int32_t>(rng() % 7) - 3);
        return m;
    }();
    return *maps;
}

std::string path(const char* what) {
    return "/tmp/vorncore-mapsbench-" + std::to_string(::getpid()) + "-" + what;
}

long fileSize(const std::string& name) {
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (f == nullptr) return 0;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fclose(f);
    return size;
}

// The file writeToFile makes, written once.
const std::string& sourceFile() {
    static const std::string name = [] {
        const std::string n = path("source");
        source().writeToFile(n);
        std::atexit([] { std::remove(path("source").c_str()); });
        return n;
    }();
    return name;
}

void BM_WriteToFile(benchmark::State& state) {
    const InterfaceMaps& maps = source();
    const std::string name = path("write");
    for (auto _ : state)
        maps.writeToFile(name);
    state.SetBytesProcessed(int64_t(state.iterations()) * fileSize(name));
    std::remove(name.c_str());
}

void printMap(std::FILE* f, const DupToOrigMap& map) {
    std::fprintf(f, "%u %s\n", map.size() / 2, map.kindName());
    for (const DupToOrigMap::Entry& e : map.entries())
        if (!e.reverse) std::fprintf(f, "%u %u %d\n", e.key, e.value, int(e.transform));
}

void BM_FprintfBaseline(benchmark::State& state) {
    const InterfaceMapsAccess::Impl& impl = *InterfaceMapsAccess::impl(source());
    const std::string name = path("fprintf");
    for (auto _ : state) {
        std::FILE* f = std::fopen(name.c_str(), "w");
        const TransformTable& table = impl.transforms;
        std::fprintf(f, "%u transform\n", table.size() - 1);
        for (uint32_t i = 1; i < table.size(); ++i) {
            std::fprintf(f, "plain\n");
            const TransformationMatrix& m = table.records()[i].matrix;
            for (int r = 0; r < 3; ++r)
                std::fprintf(f, "%.16g %.16g %.16g %.16g \n", m(r, 0), m(r, 1), m(r, 2), m(r, 3));
        }
        printMap(f, impl.face);
        printMap(f, impl.edge);
        printMap(f, impl.vertex);
        std::fclose(f);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * fileSize(name));
    std::remove(name.c_str());
}

void BM_ReadFromFile(benchmark::State& state) {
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
    VornMemory::MemoryPoolManager pools;
    DupToOrigMap face, edge, vertex;
    TransformTable table;
};

// Past blanks and one word.
const char* skipWord(const char* p) {
    while (*p == ' ' || *p == '\n')
        ++p;
    while (*p != ' ' && *p != '\n' && *p != '\0')
        ++p;
    return p;
}

const char* readSection(const char* p, DupToOrigMap& map) {
    char* end = nullptr;
    const long count = std::strtol(p, &end, 10);
    p = skipWord(end);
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
    std::vector<char> text(std::size_t(size) + 1);
    for (auto _ : state) {
        std::FILE* f = std::fopen(name.c_str(), "rb");
        const std::size_t got = std::fread(text.data(), 1, std::size_t(size), f);
        std::fclose(f);
        text[got] = '\0';
        Maps maps;
        char* end = nullptr;
        const long transforms = std::strtol(text.data(), &end, 10);
        const char* p = skipWord(end);
        for (long i = 0; i < transforms; ++i) {
            p = skipWord(p); // plain
            double m[16] = {0};
            for (int k = 0; k < 12; ++k) {
                m[k] = std::strtod(p, &end);
                p = end;
            }
            m[15] = 1;
            maps.table.add(TransformTable::Record(TransformationMatrix(m)));
        }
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
