/*
 * Numbers faces and edges while walking the faces of a few cells, and so derives the content a
 * TopologyData is expected to hold. build() makes the Model, writeInMode() or writeThenConvert()
 * puts it into a topology, and permutingMap() gives one id map that compress() applies to the
 * topology and compressed() to the model. The result can be written to a second topology and
 * compared by expectSame(), or captured as text by snapshot(). The enum, the kind tables and the
 * operation table are generated from the same relation list, so one index means the same relation
 * in them and in Model::rows.
 */
#ifndef VORNCORE_TESTS_SUPPORT_MIXEDMESHMODEL_H
#define VORNCORE_TESTS_SUPPORT_MIXEDMESHMODEL_H

// A reference model of a small mixed mesh (two hexahedra, a prism, a
// tetrahedron, a pyramid and a coded polyhedron, with all twelve relations
// derived from the cells' faces) held in plain vectors, with writers that put
// it into a TopologyData and a comparison of two topologies row by row as
// read.

#include "core/CompressionData.h"
#include "core/Id.h"
#include "topology/CellFacesFromCellVertices.h"
#include "topology/TopologyData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace MixedMesh {

using namespace VornCore;

// The values index Model::count and the table in compress(), so a change of order here has to be
// made there too.
enum Kind { CELL = 0, FACE = 1, EDGE = 2, VERTEX = 3 };
// The kinds under the names the relation list gives them.
constexpr Kind KIND_Cell = CELL, KIND_Face = FACE, KIND_Edge = EDGE, KIND_Vertex = VERTEX;

// Each relation's value is its position in Relations.def.
enum Relation {
#define VORNCORE_RELATION(XtoY, From, To, Tos, flags) XtoY,
#include "topology/Relations.def"
    // Comes after the last relation, so it equals their number and sizes the arrays indexed by
    // Relation.
    COUNT
};

// The kind whose ids number the rows of a relation, taken from the list's From column; it decides
// which rows move when a kind is compressed.
inline Kind rowKind(int relation) {
    static const Kind kinds[COUNT] = {
#define VORNCORE_RELATION(XtoY, From, To, Tos, flags) KIND_##From,
#include "topology/Relations.def"
    };
    return kinds[relation];
}
// The kind whose ids are stored in the rows, taken from the To column; it decides which entries
// are renumbered when a kind is compressed.
inline Kind entryKind(int relation) {
    static const Kind kinds[COUNT] = {
#define VORNCORE_RELATION(XtoY, From, To, Tos, flags) KIND_##To,
#include "topology/Relations.def"
    };
    return kinds[relation];
}

// Fills the unused tail of a padded row in writeInMode() and marks a dropped entry in
// compressed().
const int32_t MAX = 0x7fffffff;

// The relation operations of TopologyData, one entry per relation.
struct RelationOps {
    const char* name;
    // Whatever the relation's own getter returns is turned into ConstTopologyData, so one
    // signature fits them all; cell types are read separately through getCtoV().
    std::function<ConstTopologyData(const TopologyData&, const Id&)> get;
    std::function<bool(const TopologyData&, const Id&)> exists;
    std::function<unsigned int(const TopologyData&)> size;
    // The value carries its orientation in its sign; for oriented relations the wrapper also
    // passes that sign as a flag.
    std::function<void(TopologyData&, const Id&, const Id&)> append;
    std::function<void(TopologyData&, const Id&, const Id&)> remove;
    std::function<void(TopologyData&, const Id&)> erase;
    std::function<void(TopologyData&)> clear;
    std::function<void(TopologyData&)> pack;
    std::function<void(TopologyData&, TopologyData::StorageMode, int)> setStorage;
    std::function<void(TopologyData&, const Id&)> resize;
};

// Fills RelationOps by position, so the lambdas must stay in the order of its fields, with APPEND
// between size and remove. APPEND is a parameter because the append call differs with the
// relation's flags.
#define MIXEDMESH_OPS(XtoY, APPEND)                                                                \
    RelationOps {                                                                                  \
#XtoY,                                                                                     \
            [](const TopologyData& t, const Id& id) -> ConstTopologyData {                         \
                return t.get##XtoY(id);                                                            \
            },                                                                                     \
            [](const TopologyData& t, const Id& id) { return t.exists##XtoY(id); },                \
            [](const TopologyData& t) { return t.size##XtoY(); }, APPEND,                          \
            [](TopologyData& t, const Id& r, const Id& v) { t.remove##XtoY(r, v); },               \
            [](TopologyData& t, const Id& r) { t.erase##XtoY(r); },                                \
            [](TopologyData& t) { t.clear##XtoY(); }, [](TopologyData& t) { t.pack##XtoY(); },     \
            [](TopologyData& t, TopologyData::StorageMode m, int w) { t.set##XtoY##Storage(m, w); }, \
            [](TopologyData& t, const Id& r) { t.resize##XtoY(r, 0); }       \
    }
#define MIXEDMESH_APPEND_PLAIN(XtoY)                                                               \
    [](TopologyData& t, const Id& r, const Id& v) { t.append##XtoY(r, v); }
// The list's flags word is pasted onto MIXEDMESH_APPEND_, so each word needs a macro of that name
// even where the append is the plain one.
#define MIXEDMESH_APPEND_TYPED(XtoY) MIXEDMESH_APPEND_PLAIN(XtoY)
// The oriented appends take the sign from the flag.
#define MIXEDMESH_APPEND_ORIENTED(XtoY)                                                            \
    [](TopologyData& t, const Id& r, const Id& v) { t.append##XtoY(r, v, v.getRaw() >= 0); }

// The table is built on the first call and lives until the program ends, so references into it
// stay valid. Its order is that of Relation, which makes relations()[CtoV] the operations of CtoV.
inline const std::array<RelationOps, COUNT>& relations() {
    static const std::array<RelationOps, COUNT> ops = {
#define VORNCORE_RELATION(XtoY, From, To, Tos, flags)                                              \
    MIXEDMESH_OPS(XtoY, MIXEDMESH_APPEND_##flags(XtoY)),
#include "topology/Relations.def"
    };
    return ops;
}
#undef MIXEDMESH_OPS
#undef MIXEDMESH_APPEND_PLAIN
#undef MIXEDMESH_APPEND_TYPED
#undef MIXEDMESH_APPEND_ORIENTED

using Row = std::vector<int32_t>;

// After build() each relation has count[rowKind(r)] + 1 rows, empty ones included, and types has
// one element per cell plus the unused first. compressed() keeps both sizes in step with the new
// counts.
struct Model {
    std::array<std::vector<Row>, COUNT> rows; // indexed by row id; row 0 unused
    std::vector<int32_t> types;               // indexed by cell id
    std::array<unsigned int, 4> count{};      // the largest id of each kind
};

// Appends `value` to row `row`, growing the rows to cover it.
inline void add(std::vector<Row>& rows, unsigned int row, int32_t value) {
    // Rows skipped over are left empty: with 3 rows, adding to row 5 makes 6, and rows 3 and 4
    // hold nothing.
    if (rows.size() <= row) rows.resize(row + 1);
    rows[row].push_back(value);
}

// Compares magnitudes only, so 7 and -7 count as the same entry and the one stored first keeps its
// sign. The absolute value is taken in 64 bits because that of the smallest int32_t does not fit
// in 32.
inline void addUnique(std::vector<Row>& rows, unsigned int row, int32_t value) {
    if (rows.size() > row) {
        for (int32_t v : rows[row])
            if (static_cast<uint32_t>(std::abs(int64_t(v))) ==
                static_cast<uint32_t>(std::abs(int64_t(value))))
                return;
    }
    add(rows, row, value);
}

// Faces and edges get their ids in the order they are first met, starting at 1, so the order of
// the cells fixes the numbering and the signs. A face's first cell defines its vertex order, and
// an edge's first face defines its direction.
inline Model build() {
    struct Cell {
        CellTopology type;
        Row vertices;
    };
    // Vertex numbers below 18 on purpose: the polyhedron's offsets 5 ... 17
    // look like vertex ids.
    const std::vector<Cell> cells = {
        {HEXAHEDRON, {1, 2, 3, 4, 5, 6, 7, 8}},
        {PRISM, {5, 6, 9, 8, 7, 10}},
        {TETRAHEDRON, {9, 10, 11, 12}},
        {HEXAHEDRON, {2, 15, 16, 3, 6, 17, 18, 7}},
        {PYRAMID, {1, 2, 3, 4, 13}},
        {POLYHEDRON, {5, 8, 11, 14, 17, 11, 12, 13, 11, 14, 12, 12, 14, 13, 11, 13, 14}},
    };
    Model m;
    // Fills the place of cell id 0, so that types can be indexed by cell id.
    m.types.push_back(0);
    std::map<Row, unsigned int> faceIds;
    std::map<std::pair<int32_t, int32_t>, unsigned int> edgeIds;
    for (unsigned int c = 1; c <= cells.size(); ++c) {
        const Cell& cell = cells[c - 1];
        m.types.push_back(cell.type);
        // Must outlive `faces`, which is built from a pointer into it.
        std::vector<Id> row(cell.vertices.begin(), cell.vertices.end());
        m.rows[CtoV].resize(c + 1);
        m.rows[CtoV][c] = cell.vertices;
        const CellFacesFromCellVertices faces(
            CellVertices(static_cast<unsigned int>(row.size()), row.data(), cell.type));
        for (int f = 0; f < faces.getNumFaces(); ++f) {
            FaceVertices fv;
            faces.getFaceVertices(static_cast<unsigned int>(f), fv);
            Row verts;
            for (const Id& v : fv)
                verts.push_back(v.getRaw());
            // Sorting makes the key independent of the start vertex and the direction, so two
            // cells that list a shared face differently still find the same id. FtoV keeps the
            // unsorted order.
            Row key = verts;
            std::sort(key.begin(), key.end());
            auto found = faceIds.find(key);
            const bool first = found == faceIds.end();
            unsigned int face = 0;
            if (first) {
                face = static_cast<unsigned int>(faceIds.size()) + 1;
                faceIds[key] = face;
                m.rows[FtoV].resize(face + 1);
                m.rows[FtoV][face] = verts;
                for (size_t k = 0; k < verts.size(); ++k) {
                    // The modulo closes the loop: vertices 11, 12, 13 give the edges 11-12, 12-13
                    // and 13-11.
                    const int32_t a = verts[k], b = verts[(k + 1) % verts.size()];
                    // The smaller vertex goes first, so 13-11 and 11-13 are one edge.
                    const std::pair<int32_t, int32_t> ekey(std::min(a, b), std::max(a, b));
                    auto e = edgeIds.find(ekey);
                    unsigned int edge = 0;
                    bool same = true;
                    if (e == edgeIds.end()) {
                        edge = static_cast<unsigned int>(edgeIds.size()) + 1;
                        edgeIds[ekey] = edge;
                        add(m.rows[EtoV], edge, a);
                        add(m.rows[EtoV], edge, b);
                        // The sign tells the end: positive at the edge's start vertex, negative at
                        // its end vertex.
                        add(m.rows[VtoE], static_cast<unsigned int>(a), int32_t(edge));
                        add(m.rows[VtoE], static_cast<unsigned int>(b), -int32_t(edge));
                    } else {
                        edge = e->second;
                        // If the edge was first walked from 11 to 12, a face that walks it from 12
                        // to 11 starts at 12, not at the stored first vertex, and gets the edge
                        // negated.
                        same = m.rows[EtoV][edge][0] == a;
                    }
                    add(m.rows[FtoE], face, same ? int32_t(edge) : -int32_t(edge));
                    add(m.rows[EtoF], edge, int32_t(face));
                }
                for (int32_t v : verts)
                    addUnique(m.rows[VtoF], static_cast<unsigned int>(v), int32_t(face));
            } else {
                face = found->second;
            }
            // The cell that introduced the face sees it as positive, a later one as negative; FtoC
            // carries the same sign on the cell.
            add(m.rows[CtoF], c, first ? int32_t(face) : -int32_t(face));
            add(m.rows[FtoC], face, first ? int32_t(c) : -int32_t(c));
            // FtoE was filled when the face was first met, so a second cell takes over the same
            // edges without walking the face again. Edges recur among a cell's faces, hence
            // addUnique.
            for (int32_t fe : m.rows[FtoE][face]) {
                const unsigned int edge = static_cast<unsigned int>(std::abs(fe));
                addUnique(m.rows[CtoE], c, int32_t(edge));
                addUnique(m.rows[EtoC], edge, int32_t(c));
            }
            for (int32_t v : verts)
                addUnique(m.rows[VtoC], static_cast<unsigned int>(v), int32_t(c));
        }
    }
    // 18 is the highest vertex number in the cell list and has to follow it if cells are changed.
    m.count = {static_cast<unsigned int>(cells.size()), static_cast<unsigned int>(faceIds.size()),
               static_cast<unsigned int>(edgeIds.size()), 18u};
    // add() grows a relation only to the highest row it touched; this gives every id of the kind a
    // row.
    for (int r = 0; r < COUNT; ++r)
        m.rows[r].resize(m.count[rowKind(r)] + 1);
    return m;
}

// The smallest width that holds every row of the model. For build() it is at least 17, the length
// of the polyhedron's coded row.
inline unsigned int widest(const Model& m) {
    size_t w = 0;
    for (const std::vector<Row>& rows : m.rows)
        for (const Row& row : rows)
            w = std::max(w, row.size());
    return static_cast<unsigned int>(w);
}

inline bool fixedMode(TopologyData::StorageMode mode) { return mode != TopologyData::RAGGED; }

// Written in the given mode from the start: setCtoV with rows padded to the
// width in the fixed modes, appends for the other relations.
inline void writeInMode(const Model& m, TopologyData& t, TopologyData::StorageMode mode,
                        int width) {
    // The storage is set before the first row is written, so the rows go straight into the fixed
    // layout.
    if (fixedMode(mode))
        for (const RelationOps& ops : relations())
            ops.setStorage(t, mode, width);
    for (unsigned int c = 1; c < m.rows[CtoV].size(); ++c) {
        Row row = m.rows[CtoV][c];
        // The width must be at least the row's length, since resize also shortens: a width of 8
        // would cut the polyhedron's 17 values.
        if (fixedMode(mode)) row.resize(static_cast<size_t>(width), MAX);
        t.setCtoV(Id(static_cast<int32_t>(c)), static_cast<CellTopology>(m.types[c]),
                  static_cast<int>(row.size()), row.data());
    }
    for (int r = 0; r < COUNT; ++r) {
        // These rows were written above by setCtoV, which also takes the cell type.
        if (r == CtoV) continue;
        for (unsigned int x = 1; x < m.rows[r].size(); ++x)
            for (int32_t v : m.rows[r][x])
                relations()[r].append(t, Id(static_cast<int32_t>(x)), Id(v));
    }
}

// Written ragged (every row through setCtoV or the appends) and then
// switched to the mode: another path to the same rows.
inline void writeThenConvert(const Model& m, TopologyData& t, TopologyData::StorageMode mode,
                             int width) {
    for (unsigned int c = 1; c < m.rows[CtoV].size(); ++c) {
        const Row& row = m.rows[CtoV][c];
        t.setCtoV(Id(static_cast<int32_t>(c)), static_cast<CellTopology>(m.types[c]),
                  static_cast<int>(row.size()), row.data());
    }
    for (int r = 0; r < COUNT; ++r) {
        if (r == CtoV) continue;
        const RelationOps& ops = relations()[r];
        for (unsigned int x = 1; x < m.rows[r].size(); ++x)
            for (int32_t v : m.rows[r][x])
                ops.append(t, Id(static_cast<int32_t>(x)), Id(v));
        // Empty rows cause no append, so the last row id is named here to let the relation reach
        // it even when it holds nothing.
        if (m.rows[r].size() > 1) ops.resize(t, Id(static_cast<int32_t>(m.rows[r].size() - 1)));
    }
    if (fixedMode(mode))
        for (const RelationOps& ops : relations())
            ops.setStorage(t, mode, width);
}

// The map of one kind: ids 1..n in a shuffled order, every id with
// old % 3 == dropRemainder dropped. newOf[old] is the new id, 0 when dropped.
struct KindMap {
    CompressionData map;
    std::vector<unsigned int> newOf;
    unsigned int maxNew = 0;
};

// With n = 6 and dropRemainder = 0 the kept ids are 1, 2, 4, 5 and maxNew is 4. If they are
// shuffled to 4, 1, 5, 2, then old 4 becomes 1, 1 becomes 2, 5 becomes 3 and 2 becomes 4. A
// dropRemainder of 3 or more drops nothing.
inline KindMap permutingMap(unsigned int n, unsigned int seed, unsigned int dropRemainder) {
    std::vector<unsigned int> order;
    for (unsigned int i = 1; i <= n; ++i)
        if (i % 3 != dropRemainder) order.push_back(i);
    // The standard fixes the sequence of mt19937 but not how std::shuffle uses it, so with this
    // loop a seed gives the same order on every standard library.
    std::mt19937 gen(seed);
    for (size_t i = order.size(); i > 1; --i)
        std::swap(order[i - 1], order[gen() % i]);
    KindMap k;
    // Dropped ids keep this 0, and the loop below makes no setCompressedId call for them.
    k.newOf.assign(n + 1, 0);
    k.maxNew = static_cast<unsigned int>(order.size());
    k.map.initialize(Id(static_cast<int32_t>(n)), Id(static_cast<int32_t>(k.maxNew)));
    for (unsigned int i = 0; i < order.size(); ++i) {
        k.newOf[order[i]] = i + 1;
        k.map.setCompressedId(Id(static_cast<int32_t>(order[i])), Id(static_cast<int32_t>(i + 1)));
    }
    return k;
}

// The compress of one kind.
inline void compress(TopologyData& t, Kind kind, const CompressionData& map) {
    using Compress = void (TopologyData::*)(const CompressionData&);
    // Indexed by Kind, so the members must stand in the order of that enum.
    static const Compress compresses[] = {&TopologyData::compressCells,
                                          &TopologyData::compressFaces,
                                          &TopologyData::compressEdges,
                                          &TopologyData::compressVertices};
    const Compress chosen = compresses[kind];
    (t.*chosen)(map);
}

// The model after compressing one kind: rows of the kind move to their new
// ids, entries of the kind take their new ids with their own sign, and a
// dropped entry becomes Id::max with that sign. A polyhedron's offsets stay.
inline Model compressed(const Model& m, Kind kind, const KindMap& k) {
    // Works on a copy; relations that neither have rows nor entries of this kind stay as they are.
    Model out = m;
    out.count[kind] = k.maxNew;
    for (int r = 0; r < COUNT; ++r) {
        if (rowKind(r) != kind) continue;
        std::vector<Row> rows(k.maxNew + 1);
        for (unsigned int old = 1; old < m.rows[r].size(); ++old)
            if (old < k.newOf.size() && k.newOf[old] != 0) rows[k.newOf[old]] = m.rows[r][old];
        out.rows[r] = rows;
    }
    // The types move with the cells. newOf is indexed by each old cell id here, so the map must
    // have been made for at least that many cells.
    if (kind == CELL) {
        std::vector<int32_t> types(k.maxNew + 1, 0);
        for (unsigned int old = 1; old < m.types.size(); ++old)
            if (k.newOf[old] != 0) types[k.newOf[old]] = m.types[old];
        out.types = types;
    }
    for (int r = 0; r < COUNT; ++r) {
        if (entryKind(r) != kind) continue;
        for (unsigned int x = 1; x < out.rows[r].size(); ++x) {
            Row& row = out.rows[r][x];
            size_t first = 0;
            // The first value of a coded polyhedron is the position where its first face begins,
            // and so the number of offsets. For 5, 8, 11, 14, 17 renumbering starts at index 5.
            if (r == CtoV && out.types[x] == POLYHEDRON) first = static_cast<size_t>(row[0]);
            for (size_t j = first; j < row.size(); ++j) {
                const int32_t e = row[j];
                const uint32_t mag = static_cast<uint32_t>(std::abs(int64_t(e)));
                // An entry already dropped has the magnitude MAX, which lies beyond newOf, so it
                // stays MAX with its sign when the same kind is compressed again.
                const int32_t n = mag < k.newOf.size() && k.newOf[mag] != 0
                                      ? static_cast<int32_t>(k.newOf[mag])
                                      : MAX;
                row[j] = e < 0 ? -n : n;
            }
        }
    }
    return out;
}

// Copies the raw values, so that signs and padding take part in a comparison.
inline Row raws(const ConstTopologyData& row) {
    Row out;
    for (const Id& id : row)
        out.push_back(id.getRaw());
    return out;
}

// Everything a caller can read of a topology, as text: every relation's size
// and rows as read with their existence, and the cell types.
inline std::string snapshot(const TopologyData& t) {
    // A relation of two rows, the second empty and not existing, reads as its name followed by "
    // 2: +[4,-5,] -[]".
    std::ostringstream out;
    for (const RelationOps& ops : relations()) {
        out << ops.name << " " << ops.size(t) << ":";
        for (unsigned int x = 1; x <= ops.size(t); ++x) {
            const Id row(static_cast<int32_t>(x));
            out << " " << (ops.exists(t, row) ? "+" : "-") << "[";
            for (int32_t v : raws(ops.get(t, row)))
                out << v << ",";
            out << "]";
        }
        out << "\n";
    }
    for (unsigned int c = 1; c <= t.sizeCtoV(); ++c)
        out << t.getCtoV(Id(static_cast<int32_t>(c))).topology() << " ";
    return out.str();
}

// Every relation, row for row as read (existence included), and every cell
// type.
inline void expectSame(const TopologyData& actual, const TopologyData& expected) {
    for (int r = 0; r < COUNT; ++r) {
        const RelationOps& ops = relations()[r];
        SCOPED_TRACE(ops.name);
        // Ends the whole comparison on a mismatch, since the loop below reads both topologies up
        // to the expected size. The row checks are EXPECT, so all differing rows of a relation are
        // reported.
        ASSERT_EQ(ops.size(actual), ops.size(expected));
        for (unsigned int x = 1; x <= ops.size(expected); ++x) {
            const Id id(static_cast<int32_t>(x));
            SCOPED_TRACE(x);
            EXPECT_EQ(ops.exists(actual, id), ops.exists(expected, id));
            EXPECT_EQ(raws(ops.get(actual, id)), raws(ops.get(expected, id)));
            if (r == CtoV) {
                EXPECT_EQ(actual.getCtoV(id).topology(), expected.getCtoV(id).topology());
            }
        }
    }
}

} // namespace MixedMesh

#endif
