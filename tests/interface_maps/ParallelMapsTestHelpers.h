#ifndef VORNCORE_TESTS_INTERFACE_MAPS_PARALLELMAPSTESTHELPERS_H
#define VORNCORE_TESTS_INTERFACE_MAPS_PARALLELMAPSTESTHELPERS_H

// Shared by the tests and the fuzz target of the parallel interface maps:
// the four tables in their order, and whether what they hold is whole.

#include "core/IdProc.h"
#include "interface_maps/ParallelInterfaceMaps.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace VornCore {

struct ParallelInterfaceMapsAccess {
    using Maps = ParallelInterfaceMaps;
    using Pairs = std::vector<std::pair<IdProc, IdProc>>;
    using Lists = std::vector<std::pair<IdProc, std::vector<IdProc>>>;

    static Pairs faces(const Maps& m) { return {m._dupToOrigFace.begin(), m._dupToOrigFace.end()}; }
    static Pairs reverseFaces(const Maps& m) {
        return {m._origToDupFace.begin(), m._origToDupFace.end()};
    }
    static Pairs vertices(const Maps& m) {
        Pairs pairs;
        for (const auto& e : m._dupToOrigVertex)
            pairs.emplace_back(e.first, e.second.orig);
        return pairs;
    }
    static Lists lists(const Maps& m) {
        return {m._origToDupVertices.begin(), m._origToDupVertices.end()};
    }
    // Face, reverse face, vertex, vertex list table.
    static std::vector<uint32_t> bucketCounts(const Maps& m) {
        return {m._dupToOrigFace.bucketCount(), m._origToDupFace.bucketCount(),
                m._dupToOrigVertex.bucketCount(), m._origToDupVertices.bucketCount()};
    }
};

} // namespace VornCore

namespace ParallelTest {

using VornCore::IdProc;
using VornCore::ParallelInterfaceMaps;
using Access = VornCore::ParallelInterfaceMapsAccess;

// An IdProc as stored: raw id (sign included) and rank.
using Raw = std::pair<int32_t, int32_t>;
inline Raw raw(const IdProc& p) { return {p.getId().getRaw(), p.getProc()}; }
using RawPair = std::pair<Raw, Raw>;

inline std::vector<RawPair> raws(const Access::Pairs& pairs) {
    std::vector<RawPair> out;
    for (const auto& p : pairs)
        out.emplace_back(raw(p.first), raw(p.second));
    return out;
}

// Entities by magnitude and rank, as every lookup sees them.
using Key = std::pair<uint32_t, int32_t>;
inline Key key(const IdProc& p) { return {p.getId().getValue(), p.getProc()}; }

// What is wrong with the object's tables, "" when they are whole: unique
// keys, the reverse maps mirroring the forward ones while their flags are
// set and empty otherwise, no empty or repeating list, no cycle. `validIds`
// also asks for valid ids throughout. Once the reverse face map was switched
// on over several duplicates of one original, it mirrors only in part: then
// `loose` asks only that every reverse entry have its forward entry.
inline std::string wholeness(const ParallelInterfaceMaps& maps, bool validIds, bool loose = false) {
    std::map<Key, Key> face, reverse, vertex;
    for (const auto& p : Access::faces(maps)) {
        if (validIds && !(p.first.getId().isValid() && p.second.getId().isValid()))
            return "an invalid face id";
        if (!face.emplace(key(p.first), key(p.second)).second) return "a face key twice";
    }
    for (const auto& p : Access::reverseFaces(maps))
        if (!reverse.emplace(key(p.first), key(p.second)).second) return "a reverse key twice";
    if (maps.isFaceMapBidirectional() && loose) {
        for (const auto& p : reverse) {
            const auto found = face.find(p.second);
            if (found == face.end() || found->second != p.first)
                return "a reverse face entry without its forward entry";
        }
    } else if (maps.isFaceMapBidirectional()) {
        std::map<Key, Key> mirrored;
        for (const auto& p : face)
            mirrored[p.second] = p.first;
        if (mirrored != reverse) return "the reverse face map does not mirror the forward one";
    } else if (!reverse.empty()) {
        return "a reverse face map without its flag";
    }
    for (const auto& p : Access::vertices(maps)) {
        if (validIds && !(p.first.getId().isValid() && p.second.getId().isValid()))
            return "an invalid vertex id";
        if (key(p.first) == key(p.second)) return "a vertex paired with itself";
        if (!vertex.emplace(key(p.first), key(p.second)).second) return "a vertex key twice";
    }
    std::map<Key, std::vector<Key>> lists;
    for (const auto& l : Access::lists(maps)) {
        if (l.second.empty()) return "an empty list";
        std::vector<Key>& members = lists[key(l.first)];
        if (!members.empty()) return "a list key twice";
        for (const IdProc& d : l.second)
            members.push_back(key(d));
    }
    if (maps.isVertexMapBidirectional()) {
        std::map<Key, std::vector<Key>> expected;
        for (const auto& p : vertex)
            expected[p.second].push_back(p.first);
        for (auto& l : lists)
            std::sort(l.second.begin(), l.second.end());
        if (expected != lists) return "the vertex lists do not mirror the forward map";
    } else if (!lists.empty()) {
        return "vertex lists without their flag";
    }
    // Every chain ends: walked once each, the vertices met marked with the
    // walk that met them.
    std::map<Key, std::size_t> walkOf;
    std::size_t walk = 0;
    for (const auto& p : vertex) {
        ++walk;
        for (Key at = p.first; vertex.count(at) != 0; at = vertex.at(at)) {
            const auto met = walkOf.emplace(at, walk);
            if (!met.second) {
                if (met.first->second == walk) return "a vertex cycle";
                break;
            }
        }
    }
    return "";
}

// The end of id's chain, following getOriginalVertex.
inline IdProc vertexTop(const ParallelInterfaceMaps& maps, IdProc id) {
    for (IdProc up = maps.getOriginalVertex(id); up != id; up = maps.getOriginalVertex(id))
        id = up;
    return id;
}

// The end of every duplicate vertex's chain, in linear time.
inline std::map<Key, Key> vertexTops(const ParallelInterfaceMaps& maps) {
    std::map<Key, Key> up, tops;
    for (const auto& p : Access::vertices(maps))
        up[key(p.first)] = key(p.second);
    std::vector<Key> path;
    for (const auto& p : up) {
        path.clear();
        Key at = p.first;
        while (up.count(at) != 0 && tops.count(at) == 0) {
            path.push_back(at);
            at = up.at(at);
        }
        const Key top = tops.count(at) != 0 ? tops.at(at) : at;
        for (const Key& k : path)
            tops[k] = top;
    }
    return tops;
}

} // namespace ParallelTest

#endif
