// Side by side: the parallel interface maps of 10^6 vertex pairs and 10^5
// face pairs converted from an InterfaceMaps; their file written by
// writeToFile against fprintf of the same lines from the same tables, and
// read by readFromFile against fread of the whole file and strtol feeding
// the same adds; and a chain file (a chain of 10^5 vertices, then 10^5 pairs
// onto its low end, whose cycle tests walk the chain) read against a star
// file as long (every pair onto one original), with the reverse maps and
// without. Elsewhere both reverse maps are kept, as a conversion keeps them.
// bytes_per_second is the file's size over the time.
#include "core/IdProc.h"
#include "interface_maps/InterfaceMaps.h"
#include "interface_maps/ParallelInterfaceMaps.h"

#include "bench/support/InterfaceMapsFiles.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace VornCore {

// The benchmark's view of the tables, for its fprintf baseline.
struct ParallelInterfaceMapsAccess {
    template <class Visit> static void faces(const ParallelInterfaceMaps& m, Visit visit) {
        for (const auto& e : m._dupToOrigFace)
            visit(e.first, e.second);
    }
    template <class Visit> static void vertices(const ParallelInterfaceMaps& m, Visit visit) {
        for (const auto& e : m._dupToOrigVertex)
            visit(e.first, e.second.orig);
    }
    static uint32_t faceCount(const ParallelInterfaceMaps& m) { return m._dupToOrigFace.size(); }
    static uint32_t vertexCount(const ParallelInterfaceMaps& m) {
        return m._dupToOrigVertex.size();
    }
};

} // namespace VornCore

namespace {

using VornCore::IdProc;
using VornCore::InterfaceMaps;
using VornCore::ParallelInterfaceMaps;
using Access = VornCore::ParallelInterfaceMapsAccess;
using VornBench::fileSize;
using VornBench::keptFile;

constexpr uint32_t kVertexPairs = 1000000;
constexpr uint32_t kFacePairs = 100000;
constexpr int kRank = 3;
constexpr int kChain = 100000;

// Standard output goes nowhere while it lives.
class Silence {
public:
    Silence() : _saved(std::cout.rdbuf(_sink.rdbuf())) {}
    ~Silence() { std::cout.rdbuf(_saved); }
    Silence(const Silence&) = delete;
    Silence& operator=(const Silence&) = delete;

private:
    std::ostringstream _sink;
    std::streambuf* _saved;
};

// The shuffled pairs, none under a transform.
InterfaceMaps& source() {
    static const std::unique_ptr<InterfaceMaps> maps = [] {
        auto m = std::make_unique<InterfaceMaps>();
        VornBench::addShuffledPairs(*m, kVertexPairs, kFacePairs, 0);
        return m;
    }();
    return *maps;
}

const ParallelInterfaceMaps& converted() {
    static const std::unique_ptr<ParallelInterfaceMaps> maps = [] {
        Silence silence;
        return std::make_unique<ParallelInterfaceMaps>(source(), kRank);
    }();
    return *maps;
}

std::string path(const std::string& what) { return VornBench::filePath("pimbench", what); }

const std::string& convertedFile() {
    return keptFile(path("converted"),
                    [](const std::string& name) { converted().writeToFile(name); });
}

// The chain 1 -> 2 -> ... -> kChain + 1 read bottom up, so that it forms,
// then kChain pairs onto 1, each filed under 2 and tested up the chain.
const std::string& chainFile() {
    return keptFile(path("chain"), [](const std::string& name) {
        std::FILE* f = std::fopen(name.c_str(), "w");
        std::fprintf(f, "0\n%d\n", 2 * kChain);
        for (int i = 1; i <= kChain; ++i)
            std::fprintf(f, "%d %d %d %d\n", i, kRank, i + 1, kRank);
        for (int i = 1; i <= kChain; ++i)
            std::fprintf(f, "%d %d %d %d\n", 1000000 + i, kRank, 1, kRank);
        std::fclose(f);
    });
}

// As many pairs, every one onto the same original, ids of the same widths.
const std::string& starFile() {
    return keptFile(path("star"), [](const std::string& name) {
        std::FILE* f = std::fopen(name.c_str(), "w");
        std::fprintf(f, "0\n%d\n", 2 * kChain);
        for (int i = 1; i <= kChain; ++i)
            std::fprintf(f, "%d %d %d %d\n", 1 + i, kRank, 1, kRank);
        for (int i = 1; i <= kChain; ++i)
            std::fprintf(f, "%d %d %d %d\n", 1000000 + i, kRank, 1, kRank);
        std::fclose(f);
    });
}

ParallelInterfaceMaps bidirectional() {
    ParallelInterfaceMaps maps;
    maps.setFaceMapBidirectional(true);
    maps.setVertexMapBidirectional(true);
    return maps;
}

void BM_Convert(benchmark::State& state) {
    InterfaceMaps& maps = source();
    Silence silence;
    for (auto _ : state) {
        ParallelInterfaceMaps parallel(maps, kRank);
        benchmark::DoNotOptimize(parallel.empty());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * (kVertexPairs + kFacePairs));
}

void BM_WriteToFile(benchmark::State& state) {
    VornBench::timeWriteToFile(state, converted(), path("write"));
}

void printIdProc(std::FILE* f, const IdProc& p) {
    if (p.getId().isValid())
        std::fprintf(f, "%d %d", p.getId().getRaw(), p.getProc());
    else
        std::fprintf(f, "(invalid) %d", p.getProc());
}

void BM_FprintfBaseline(benchmark::State& state) {
    const ParallelInterfaceMaps& maps = converted();
    const std::string name = path("fprintf");
    auto line = [](std::FILE* f) {
        return [f](const IdProc& dup, const IdProc& orig) {
            printIdProc(f, dup);
            std::fputc(' ', f);
            printIdProc(f, orig);
            std::fputc('\n', f);
        };
    };
    for (auto _ : state) {
        std::FILE* f = std::fopen(name.c_str(), "w");
        std::fprintf(f, "%u\n", Access::faceCount(maps));
        Access::faces(maps, line(f));
        std::fprintf(f, "%u\n", Access::vertexCount(maps));
        Access::vertices(maps, line(f));
        std::fclose(f);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * fileSize(name));
    std::remove(name.c_str());
}

void readFile(benchmark::State& state, const std::string& name, bool reverse = true) {
    for (auto _ : state) {
        ParallelInterfaceMaps maps = reverse ? bidirectional() : ParallelInterfaceMaps();
        maps.readFromFile(name);
        benchmark::DoNotOptimize(maps.empty());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * fileSize(name));
}

void BM_ReadFromFile(benchmark::State& state) { readFile(state, convertedFile()); }

void BM_FreadStrtolBaseline(benchmark::State& state) {
    const std::string& name = convertedFile();
    const long size = fileSize(name);
    std::vector<char> text(std::size_t(size) + 1);
    for (auto _ : state) {
        VornBench::readWhole(name, text);
        ParallelInterfaceMaps maps = bidirectional();
        char* p = text.data();
        for (int kind = 0; kind < 2; ++kind) {
            const long count = std::strtol(p, &p, 10);
            for (long k = 0; k < count; ++k) {
                const int d = int(std::strtol(p, &p, 10));
                const int dr = int(std::strtol(p, &p, 10));
                const int o = int(std::strtol(p, &p, 10));
                const int orr = int(std::strtol(p, &p, 10));
                if (kind == 0)
                    maps.addDuplicateFace(IdProc(d, dr), IdProc(o, orr));
                else
                    maps.addDuplicateVertex(IdProc(d, dr), IdProc(o, orr));
            }
        }
        benchmark::DoNotOptimize(maps.empty());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
}

// Argument 1: with both reverse maps (a list for every original of the
// chain, one for the star); 0: without.
void BM_ReadChainFile(benchmark::State& state) {
    readFile(state, chainFile(), state.range(0) != 0);
}
void BM_ReadStarFile(benchmark::State& state) { readFile(state, starFile(), state.range(0) != 0); }

BENCHMARK(BM_Convert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteToFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FprintfBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFromFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreadStrtolBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadChainFile)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadStarFile)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
