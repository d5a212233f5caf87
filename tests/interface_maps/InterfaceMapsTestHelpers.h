#ifndef VORNCORE_TESTS_INTERFACE_MAPS_INTERFACEMAPSTESTHELPERS_H
#define VORNCORE_TESTS_INTERFACE_MAPS_INTERFACEMAPSTESTHELPERS_H

// Shared by the tests of the interface-maps object: its maps and table as the
// implementation object holds them, its pairs as the iterators show them,
// temporary files and captured standard output.

#include "MapTestHelpers.h"
#include "interface_maps/InterfaceMaps.h"
#include "interface_maps/InterfaceMapsImpl.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace MapTest {

using VornCore::InterfaceMaps;
using VornCore::InterfaceMapsAccess;

using Impl = InterfaceMapsAccess::Impl;

// The implementation object, null while there is none.
inline const Impl* implOf(const InterfaceMaps& maps) { return InterfaceMapsAccess::impl(maps); }

// dup, orig, transform as a walk shows them.
using Pair = std::tuple<int32_t, int32_t, int32_t>;

inline std::vector<Pair> walk(InterfaceMaps::ConstIterator it) {
    std::vector<Pair> pairs;
    for (; it != InterfaceMaps::EndIterator(); ++it)
        pairs.emplace_back(it->dup.getRaw(), it->orig.getRaw(), it->transform);
    return pairs;
}

inline std::vector<Pair> sorted(std::vector<Pair> pairs) {
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

// The three walks over duplicates, face, edge, vertex.
struct AllPairs {
    std::vector<Pair> face, edge, vertex;
    bool operator==(const AllPairs& o) const {
        return face == o.face && edge == o.edge && vertex == o.vertex;
    }
};

inline AllPairs pairsOf(const InterfaceMaps& maps) {
    return {walk(maps.beginFace()), walk(maps.beginEdge()), walk(maps.beginVertex())};
}

inline AllPairs sortedPairsOf(const InterfaceMaps& maps) {
    return {sorted(walk(maps.beginFace())), sorted(walk(maps.beginEdge())),
            sorted(walk(maps.beginVertex()))};
}

// A file name in the temporary folder, unique to this process; the file, if
// any, is removed with it.
class TempFile {
public:
    TempFile() {
        static int serial = 0;
        _path = (std::filesystem::temp_directory_path() /
                 ("vorncore-maps-" + std::to_string(::getpid()) + "-" + std::to_string(serial++)))
                    .string();
        std::remove(_path.c_str());
    }
    ~TempFile() { std::remove(_path.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return _path; }
    bool exists() const { return std::filesystem::exists(_path); }
    std::string text() const {
        std::ifstream in(_path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void write(const std::string& text) const {
        std::ofstream out(_path, std::ios::binary);
        out << text;
    }

private:
    std::string _path;
};

// Standard output while it lives.
class CapturedOutput {
public:
    CapturedOutput() : _saved(std::cout.rdbuf(_text.rdbuf())) {}
    ~CapturedOutput() { std::cout.rdbuf(_saved); }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;
    std::string text() const { return _text.str(); }

private:
    std::ostringstream _text;
    std::streambuf* _saved;
};

// What readFromFile makes of `text` in `maps`, standard output silenced:
// the message of its failure, or "" when it succeeds.
inline std::string readText(InterfaceMaps& maps, const std::string& text) {
    TempFile file;
    file.write(text);
    CapturedOutput silence;
    try {
        maps.readFromFile(file.path());
    } catch (const Vorn::Exception& e) {
        return e.what();
    }
    return "";
}

// The file writeToFile makes of `maps`.
inline std::string writtenText(const InterfaceMaps& maps) {
    TempFile file;
    maps.writeToFile(file.path());
    return file.text();
}

} // namespace MapTest

#endif
