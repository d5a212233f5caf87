#ifndef VORNCORE_BENCH_SUPPORT_INTERFACEMAPSFILES_H
#define VORNCORE_BENCH_SUPPORT_INTERFACEMAPSFILES_H

// What the interface map file benchmarks share: the maps they start from,
// their files of this process, the timed writes, and the whole-file read of
// their fread baselines. Header only: every bench/*.cpp is a program of its
// own.

#include "core/Id.h"
#include "interface_maps/InterfaceMaps.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace VornBench {

// Vertex originals with one to three duplicates each, faces one to one; ids
// shuffled so that the table order is not the id order. Each pair takes a
// transform index drawn from -largestIndex to largestIndex, and no draw at
// all when largestIndex is 0.
inline void addShuffledPairs(VornCore::InterfaceMaps& m, uint32_t vertexPairs, uint32_t facePairs,
                             int32_t largestIndex) {
    using VornCore::Id;
    std::mt19937 rng(7);
    auto index = [&rng, largestIndex] {
        if (largestIndex == 0) return 0;
        return static_cast<int32_t>(rng() % uint32_t(2 * largestIndex + 1)) - largestIndex;
    };
    std::vector<int32_t> ids(2 * std::size_t(vertexPairs));
    for (std::size_t i = 0; i < ids.size(); ++i)
        ids[i] = static_cast<int32_t>(i + 1);
    std::shuffle(ids.begin(), ids.end(), rng);
    m.resizeVertices(vertexPairs);
    std::size_t next = 0;
    for (uint32_t pairs = 0; pairs < vertexPairs;) {
        const Id orig(ids[next++]);
        for (uint32_t d = 1 + rng() % 3; d > 0 && pairs < vertexPairs; --d, ++pairs)
            m.addDuplicateVertex(Id(ids[next++]), orig, index());
    }
    std::shuffle(ids.begin(), ids.end(), rng);
    m.resizeFaces(facePairs);
    for (uint32_t f = 0; f < facePairs; ++f)
        m.addDuplicateFace(Id(ids[2 * f]), Id(ids[2 * f + 1]), index());
}

// "/tmp/vorncore-<tag>-<pid>-<what>".
inline std::string filePath(const std::string& tag, const std::string& what) {
    return "/tmp/vorncore-" + tag + "-" + std::to_string(::getpid()) + "-" + what;
}

// 0 when the file cannot be opened.
inline long fileSize(const std::string& name) {
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (f == nullptr) return 0;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fclose(f);
    return size;
}

// The file `name`, written by `write` on the first call for it and removed
// at exit.
inline const std::string& keptFile(const std::string& name, void (*write)(const std::string&)) {
    static std::vector<std::unique_ptr<std::string>> kept;
    for (const auto& k : kept)
        if (*k == name) return *k;
    if (kept.empty())
        std::atexit([] {
            for (const auto& k : kept)
                std::remove(k->c_str());
        });
    kept.push_back(std::make_unique<std::string>(name));
    write(*kept.back());
    return *kept.back();
}

// maps.writeToFile(name) timed; bytes_per_second is the file's size over the
// time. The file is removed after.
template <class Maps>
void timeWriteToFile(benchmark::State& state, const Maps& maps, const std::string& name) {
    for (auto _ : state)
        maps.writeToFile(name);
    state.SetBytesProcessed(int64_t(state.iterations()) * fileSize(name));
    std::remove(name.c_str());
}

// Reads the file into `text`, sized for it and one more, and ends what it
// read with '\0'.
inline void readWhole(const std::string& name, std::vector<char>& text) {
    std::FILE* f = std::fopen(name.c_str(), "rb");
    const std::size_t got = std::fread(text.data(), 1, text.size() - 1, f);
    std::fclose(f);
    text[got] = '\0';
}

} // namespace VornBench

#endif
