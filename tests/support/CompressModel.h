#ifndef VORNCORE_TESTS_SUPPORT_COMPRESSMODEL_H
#define VORNCORE_TESTS_SUPPORT_COMPRESSMODEL_H

#include "core/CompressionData.h"
#include "core/Id.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace VornTest {

// A renumbering map for a storage whose last index is `last`.
struct MapCase {
    std::string name;
    unsigned maxOld;
    unsigned maxNew;
    std::vector<std::pair<unsigned, unsigned>> moves; // old -> new
    bool ascending;                                   // no entry moves upwards
    bool negative = false;                            // both bounds and every new id given negated
};

inline VornCore::CompressionData makeMap(const MapCase& c) {
    const auto id = [&c](unsigned magnitude) {
        return VornCore::Id(c.negative ? -int32_t(magnitude) : int32_t(magnitude));
    };
    VornCore::CompressionData map;
    map.initialize(id(c.maxOld), id(c.maxNew));
    for (auto [from, to] : c.moves)
        map.setCompressedId(VornCore::Id(int32_t(from)), id(to));
    return map;
}

// Identity, dropping, swapping, reversing and the odd ones, for `last` >= 6.
inline std::vector<MapCase> mapCases(unsigned last) {
    std::vector<MapCase> cases;
    MapCase identity{"identity", last, last, {}, true};
    for (unsigned i = 1; i <= last; ++i)
        identity.moves.push_back({i, i});
    cases.push_back(identity);

    MapCase dropping{"dropping", last, (last + 1) / 2, {}, true};
    for (unsigned i = 1, n = 1; i <= last; i += 2)
        dropping.moves.push_back({i, n++});
    cases.push_back(dropping);

    MapCase swapping{"swapping", last, last, {}, false};
    swapping.moves = {{1, 2}, {2, 1}};
    for (unsigned i = 3; i <= last; ++i)
        swapping.moves.push_back({i, i});
    cases.push_back(swapping);

    MapCase reversing{"reversing", last, last, {}, false};
    for (unsigned i = 1; i <= last; ++i)
        reversing.moves.push_back({i, last + 1 - i});
    cases.push_back(reversing);

    // Covers only part of the storage; row 4 is nobody's target and stays.
    cases.push_back({"partial", 6, 4, {{2, 1}, {4, 2}, {6, 3}}, true});
    // Grows the storage; entries 4 .. last are untouched.
    cases.push_back({"growing", 3, last + 3, {{1, last + 3}, {2, last + 2}, {3, last + 1}}, false});
    // A new id beyond the map's own bound has no place: dropped.
    cases.push_back({"beyond bound", 5, 3, {{1, 1}, {2, 7}, {3, 2}, {5, 3}}, true});
    // Everything dropped.
    cases.push_back({"to nothing", last, 0, {}, true});
    return cases;
}

// What a compress leaves in entries 0 .. maxNew: moved entries carry their old
// value, every other entry keeps what it held (`fresh` where it did not exist).
template <class X>
std::vector<X> modelCompress(const std::vector<X>& old, const MapCase& c, const X& fresh) {
    std::vector<X> result(c.maxNew + 1, fresh);
    for (std::size_t k = 0; k < result.size() && k < old.size(); ++k)
        result[k] = old[k];
    for (auto [from, to] : c.moves)
        if (to != from && to <= c.maxNew) result[to] = old[from];
    return result;
}

// What a compress into a new vector leaves in entries 0 .. maxNew: moved
// entries carry their old value, every other entry holds `fresh`.
template <class X>
std::vector<X> modelCompressIntoNew(const std::vector<X>& old, const MapCase& c, const X& fresh) {
    std::vector<X> result(c.maxNew + 1, fresh);
    for (auto [from, to] : c.moves)
        if (to != 0 && to <= c.maxNew) result[to] = old[from];
    return result;
}

// What a sparse compress leaves of entries (raw id, value): each entry whose
// magnitude moves, under its new id (the map's bound does not apply); every
// other entry is gone. Sorted by magnitude.
template <class X>
std::vector<std::pair<int32_t, X>>
modelSparseCompress(const std::vector<std::pair<int32_t, X>>& old, const MapCase& c) {
    std::vector<std::pair<int32_t, X>> result;
    for (const auto& [raw, value] : old) {
        const unsigned magnitude = VornCore::Id(raw).getValue();
        for (auto [from, to] : c.moves)
            if (from == magnitude && to != 0)
                result.emplace_back(c.negative ? -int32_t(to) : int32_t(to), value);
    }
    std::sort(result.begin(), result.end(), [](const auto& a, const auto& b) {
        return VornCore::Id(a.first).getValue() < VornCore::Id(b.first).getValue();
    });
    return result;
}

} // namespace VornTest

#endif
