// Long random runs of adds, removals, replacements, switches and appends
// against a reference written from the rules: plain maps for what is stored,
// the chained-table model for the order of every table and its bucket count,
// and the file text that order predicts.
#include "interface_maps/ParallelInterfaceMaps.h"

#include "ParallelMapsTestHelpers.h"
#include "support/ChainedTableModel.h"
#include "support/RunLength.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using ParallelTest::Access;
using ParallelTest::wholeness;
using VornCore::IdProc;
using VornCore::ParallelInterfaceMaps;

// An entity as one number: magnitude * 4 + rank (ranks 0 to 3), hashed as
// IdProc hashes: magnitude plus rank.
struct CodeHash {
    // Entities with equal sums share a chain: id 1 rank 2 (code 6), id 2 rank 1 (code 9) and id 3
    // rank 0 (code 12) all give 3. If this differed from IdProc's own hash, the predicted table
    // order would no longer match.
    int operator()(uint32_t code) const { return static_cast<int>(code / 4 + code % 4); }
};
using Table = VornTest::ChainedTableModel<CodeHash>;

// Takes an id of zero or more and a rank below 4; a larger rank would run into the next id. Id 5
// rank 2 becomes 22, and 22 / 4 and 22 % 4 give 5 and 2 back. The sign of an id has no place in
// the code.
uint32_t code(int id, int rank) { return uint32_t(id) * 4 + uint32_t(rank); }
IdProc entity(uint32_t c) { return IdProc(int(c / 4), int(c % 4)); }
std::string text(uint32_t c) { return std::to_string(c / 4) + " " + std::to_string(c % 4); }

// The object as the rules say it is.
class Reference {
public:
    bool faceBidirectional = false;
    bool vertexBidirectional = false;
    // These tables predict key order and bucket counts, while the maps below answer the lookups. A
    // change has to reach both, or order and stored pairs drift apart. The starting size must give
    // the bucket counts of a default object, because expectSame compares them too.
    Table F{100, false}, R{100, false}, V{100, false}, L{100, false};
    // f and v lead from a duplicate to its original, r from an original to its one duplicate.
    std::map<uint32_t, uint32_t> f, r, v;
    // From an original to its duplicates in the order they were filed. L holds the same keys, with
    // a 0 as filler that is not read.
    std::map<uint32_t, std::vector<uint32_t>> lists;

    // The refusal's message, "" when accepted.
    std::string addFace(uint32_t dup, uint32_t orig) {
        // One step up, not the top of a chain. With 1 -> 2 stored, adding 2 onto 1 finds root 2,
        // which equals dup, and is accepted without a change; adding 3 onto 1 is refused. Both
        // return before any table grows.
        const uint32_t root = f.count(orig) ? f[orig] : orig;
        if (root != orig) {
            if (root == dup) return "";
            return "ParallelInterfaceMaps::addDuplicateFace(" + text(dup) + ", " + text(orig) +
                   "):  Original face " + text(orig) + " is already a duplicate of face " +
                   text(root) + ".";
        }
        // Room is made before dup is looked up, so a repeated pair or a refusal below can still
        // raise the bucket count.
        F.grow(F.size() + 1);
        if (f.count(dup)) {
            if (f[dup] == orig) return "";
            return "ParallelInterfaceMaps::addDuplicateFace:  Face " + text(dup) +
                   " is already a duplicate of  original face " + text(f[dup]) + ".\n";
        }
        // The reverse table grows only once dup is known to have no pair, so a dup already taken
        // leaves its bucket count alone.
        if (faceBidirectional) {
            R.grow(R.size() + 1);
            // Neither end may have a duplicate already.
            for (uint32_t x : {orig, dup})
                if (r.count(x) && r[x] != dup)
                    return "ParallelInterfaceMaps::addDuplicateFace:  Face " + text(x) +
                           " already has face " + text(equivalentFace(x)) + " as a duplicate.\n";
        }
        F.insertUnique({dup, orig}, true);
        f[dup] = orig;
        // An original keeps the reverse entry it has; a second insertion would break the rule of
        // one duplicate per original.
        if (faceBidirectional && !r.count(orig)) {
            R.insertUnique({orig, dup}, true);
            r[orig] = dup;
        }
        return "";
    }

    std::string addVertex(uint32_t dup, uint32_t orig) {
        // The pair is filed under orig's own original if it has one: with 1 -> 2 stored, adding 3
        // onto 1 stores 3 -> 2.
        const uint32_t root = v.count(orig) ? v[orig] : orig;
        const std::string cycle = "ParallelInterfaceMaps::addDuplicateVertex(" + text(dup) + ", " +
                                  text(orig) + "):  Original vertex " + text(orig) +
                                  " is already a duplicate of vertex " + text(root) + ".";
        // Catches a vertex added onto itself as well as a pair given the other way round, which
        // faces accept. It comes before the growth, so this refusal leaves the bucket counts
        // alone.
        if (root == dup) return cycle;
        V.grow(V.size() + 1);
        if (v.count(dup)) {
            if (v[dup] == root) return "";
            return "ParallelInterfaceMaps::addDuplicateVertex:  Vertex " + text(dup) +
                   " is already a duplicate of  original vertex " + text(v[dup]) + ". \n";
        }
        // Follows the chain above root. With 1 -> 2 -> 3 stored, adding 3 onto 1 starts at 2,
        // finds 3 and refuses, yet the message names 2, one step above 1. The walk ends because
        // this test keeps cycles out of v. Growth has already happened by now.
        for (uint32_t at = root; v.count(at); at = v[at])
            if (v[at] == dup) return cycle;
        V.insertUnique({dup, root}, true);
        v[dup] = root;
        if (vertexBidirectional) {
            L.findOrInsert({root, 0});
            lists[root].push_back(dup);
        }
        return "";
    }

    void removeFace(uint32_t dup) {
        if (!f.count(dup)) return;
        const uint32_t orig = f[dup];
        F.eraseKey(dup);
        f.erase(dup);
        // The reverse entry goes even if it names another duplicate of orig, which can happen
        // after a switch has rebuilt r from several duplicates of one original.
        if (faceBidirectional && r.count(orig)) {
            R.eraseKey(orig);
            r.erase(orig);
        }
    }

    void removeVertex(uint32_t dup) {
        if (!v.count(dup)) return;
        const uint32_t root = v[dup];
        V.eraseKey(dup);
        v.erase(dup);
        if (!vertexBidirectional || !lists.count(root)) return;
        std::vector<uint32_t>& members = lists[root];
        // The duplicates that stay keep their order, which the queries show. The loop must stop
        // after the erase, since that invalidates the iterator.
        for (auto it = members.begin(); it != members.end(); ++it)
            if (*it == dup) {
                members.erase(it);
                break;
            }
        // An original without duplicates has no list, so the key leaves both lists and L;
        // expectSame compares the number of keys.
        if (members.empty()) {
            lists.erase(root);
            L.eraseKey(root);
        }
    }

    // Run on a copy, taken when no add refuses.
    std::string replaceFace(uint32_t oldId, uint32_t newId) {
        if (!faceBidirectional)
            return "ParallelInterfaceMaps::replaceFace() requires storage of bidirectional face "
                   "maps";
        // Removals and the growth of a refused add touch only the copy, so a refusal leaves pairs,
        // order and bucket counts unchanged.
        Reference copy = *this;
        std::string refusal;
        // The role of duplicate is looked at first. A face that is both, possible when a chain was
        // stored before the reverse map was switched on, moves its own pair and not that of its
        // duplicate.
        if (copy.f.count(oldId)) {
            const uint32_t orig = copy.f[oldId];
            copy.F.eraseKey(oldId);
            copy.f.erase(oldId);
            if (copy.r.count(orig)) {
                copy.R.eraseKey(orig);
                copy.r.erase(orig);
            }
            refusal = copy.addFace(newId, orig);
        } else if (copy.r.count(oldId)) {
            const uint32_t dup = copy.r[oldId];
            if (copy.f.count(dup)) copy.removeFace(dup);
            refusal = copy.addFace(dup, newId);
        }
        if (refusal.empty()) *this = copy;
        return refusal;
    }

    std::string replaceVertex(uint32_t oldId, uint32_t newId) {
        if (!vertexBidirectional)
            return "ParallelInterfaceMaps::replaceVertex() requires storage of bidirectional "
                   "vertex maps";
        Reference copy = *this;
        std::string refusal;
        if (copy.v.count(oldId)) {
            const uint32_t root = copy.v[oldId];
            copy.removeVertex(oldId);
            // The add may file newId one step higher than oldId was: with 1 -> 2 -> 4, replacing 1
            // by 5 takes root 2 and stores 5 -> 4.
            refusal = copy.addVertex(newId, root);
        } else if (copy.lists.count(oldId)) {
            // A copy of the list, since removeVertex shrinks the stored one during the loop and
            // drops it when it is empty.
            const std::vector<uint32_t> members = copy.lists[oldId];
            for (uint32_t d : members) {
                copy.removeVertex(d);
                refusal = copy.addVertex(d, newId);
                if (!refusal.empty()) break;
            }
        }
        if (refusal.empty()) *this = copy;
        return refusal;
    }

    void setFaceBidirectional(bool b) {
        // Setting the same value again must not rebuild: that could bring back a reverse entry
        // that removeFace has dropped.
        if (b == faceBidirectional) return;
        faceBidirectional = b;
        R.clear();
        r.clear();
        if (!b) return;
        for (const VornTest::ModelEntry& e : F.order()) {
            // The assignment overwrites, so among several duplicates of one original the last in
            // table order wins.
            R.findOrInsert({e.second, e.first}) = e.first;
            r[e.second] = e.first;
        }
    }

    void setVertexBidirectional(bool b) {
        if (b == vertexBidirectional) return;
        vertexBidirectional = b;
        L.clear();
        lists.clear();
        if (!b) return;
        // Rebuilt lists follow the order of the vertex table, not the order in which the pairs
        // were added.
        for (const VornTest::ModelEntry& e : V.order()) {
            L.findOrInsert({e.second, 0});
            lists[e.second].push_back(e.first);
        }
    }

    // Stops at the first refusal and keeps what was added before it. Faces go first, so a refused
    // face means that no vertex is taken over.
    std::string append(const Reference& other) {
        for (const VornTest::ModelEntry& e : other.F.order())
            if (std::string m = addFace(e.first, e.second); !m.empty()) return m;
        for (const VornTest::ModelEntry& e : other.V.order())
            if (std::string m = addVertex(e.first, e.second); !m.empty()) return m;
        return "";
    }

    uint32_t equivalentFace(uint32_t x) const {
        if (f.count(x)) return f.at(x);
        if (r.count(x)) return r.at(x);
        return x;
    }

    // A count, then one line for each pair with duplicate before original, faces before vertices.
    // The face pair 1 0 -> 2 0 alone gives "1\n1 0 2 0\n0\n".
    std::string file() const {
        std::string out = std::to_string(F.size()) + "\n";
        for (const VornTest::ModelEntry& e : F.order())
            out += text(e.first) + " " + text(e.second) + "\n";
        out += std::to_string(V.size()) + "\n";
        for (const VornTest::ModelEntry& e : V.order())
            out += text(e.first) + " " + text(e.second) + "\n";
        return out;
    }
};

std::vector<std::pair<uint32_t, uint32_t>> codes(const Access::Pairs& pairs) {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const auto& p : pairs)
        out.emplace_back(code(p.first.getId().getRaw(), p.first.getProc()),
                         code(p.second.getId().getRaw(), p.second.getProc()));
    return out;
}

std::vector<std::pair<uint32_t, uint32_t>> codes(const std::vector<VornTest::ModelEntry>& e) {
    return {e.begin(), e.end()};
}

// The process id keeps test processes that run at once apart. Within one process the name is the
// same on each call, so a user writes, reads and removes the file before the next one starts.
std::string tempPath() {
    return (std::filesystem::temp_directory_path() /
            ("vorncore-pim-model-" + std::to_string(::getpid())))
        .string();
}

std::string fileOf(const ParallelInterfaceMaps& maps) {
    maps.writeToFile(tempPath());
    std::ifstream in(tempPath(), std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(tempPath().c_str());
    return content;
}

// Returns void because the ASSERT macros return from the function they stand in. The list counts
// are compared before the loop, which indexes both by the same i.
void expectSame(const ParallelInterfaceMaps& maps, const Reference& ref) {
    ASSERT_EQ(codes(Access::faces(maps)), codes(ref.F.order()));
    ASSERT_EQ(codes(Access::reverseFaces(maps)), codes(ref.R.order()));
    ASSERT_EQ(codes(Access::vertices(maps)), codes(ref.V.order()));
    const Access::Lists lists = Access::lists(maps);
    const std::vector<VornTest::ModelEntry> keys = ref.L.order();
    ASSERT_EQ(lists.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const IdProc k = lists[i].first;
        ASSERT_EQ(code(k.getId().getRaw(), k.getProc()), keys[i].first);
        std::vector<uint32_t> members;
        for (const IdProc& d : lists[i].second)
            members.push_back(code(d.getId().getRaw(), d.getProc()));
        ASSERT_EQ(members, ref.lists.at(keys[i].first));
    }
    // The order faces, reverse faces, vertices, lists is that of Access::bucketCounts. The extra
    // parentheses keep the commas in the braces from splitting the macro's arguments.
    ASSERT_EQ(
        Access::bucketCounts(maps),
        (std::vector<uint32_t>{uint32_t(ref.F.bucketCount()), uint32_t(ref.R.bucketCount()),
                               uint32_t(ref.V.bucketCount()), uint32_t(ref.L.bucketCount())}));
    ASSERT_EQ(maps.isFaceMapBidirectional(), ref.faceBidirectional);
    ASSERT_EQ(maps.isVertexMapBidirectional(), ref.vertexBidirectional);
}

template <class Call> std::string messageOf(Call call) {
    try {
        call();
    } catch (const Vorn::Exception& e) {
        return e.what();
    }
    return "";
}

// The file of `maps` read into a new object with the same flags is what the
// reference makes of the file's records added in the file's order, its
// refusal included.
void expectReadBack(const ParallelInterfaceMaps& maps, const Reference& ref) {
    maps.writeToFile(tempPath());
    ParallelInterfaceMaps back;
    // The flags come before the read because they decide which records are refused. If 1 -> 2 and
    // 3 -> 2 were stored without the reverse map and it was then switched on, the file holds both,
    // and reading it back with the flag on refuses the second.
    back.setFaceMapBidirectional(ref.faceBidirectional);
    back.setVertexMapBidirectional(ref.vertexBidirectional);
    const std::string got = messageOf([&] { back.readFromFile(tempPath()); });
    std::remove(tempPath().c_str());
    Reference expected;
    expected.setFaceBidirectional(ref.faceBidirectional);
    expected.setVertexBidirectional(ref.vertexBidirectional);
    std::string refusal;
    for (const VornTest::ModelEntry& e : ref.F.order())
        if (refusal.empty()) refusal = expected.addFace(e.first, e.second);
    for (const VornTest::ModelEntry& e : ref.V.order())
        if (refusal.empty()) refusal = expected.addVertex(e.first, e.second);
    ASSERT_EQ(got, refusal);
    // Vertex files always read back.
    ASSERT_EQ(refusal.find("addDuplicateVertex"), std::string::npos);
    expectSame(back, expected);
}

void run(uint32_t seed, int ids, std::size_t steps) {
    std::mt19937 rng(seed);
    // Ids run from 1 to ids and ranks from 0 to 2, so 9 ids make 27 entities and nearly all steps
    // meet ones already used.
    auto pick = [&] { return code(1 + int(rng() % uint32_t(ids)), int(rng() % 3)); };
    ParallelInterfaceMaps maps;
    Reference ref;
    ParallelInterfaceMaps other;
    Reference otherRef;
    for (std::size_t step = 0; step < steps; ++step) {
        const uint32_t a = pick(), b = pick();
        const uint32_t what = rng() % 100;
        std::string got, expected;
        // The bounds are running totals in percent: 30 face adds, 32 vertex adds, 8 and 10
        // removals, 5 and 6 replacements, 4 switches, 2 adds to the other object, 1 append and 2
        // queries.
        if (what < 30) {
            got = messageOf([&] { maps.addDuplicateFace(entity(a), entity(b)); });
            expected = ref.addFace(a, b);
        } else if (what < 62) {
            got = messageOf([&] { maps.addDuplicateVertex(entity(a), entity(b)); });
            expected = ref.addVertex(a, b);
        } else if (what < 70) {
            maps.removeDuplicateFace(entity(a));
            ref.removeFace(a);
        } else if (what < 80) {
            maps.removeDuplicateVertex(entity(a));
            ref.removeVertex(a);
        } else if (what < 85) {
            got = messageOf([&] { maps.replaceFace(entity(a), entity(b)); });
            expected = ref.replaceFace(a, b);
        } else if (what < 91) {
            got = messageOf([&] { maps.replaceVertex(entity(a), entity(b)); });
            expected = ref.replaceVertex(a, b);
        } else if (what < 95) {
            // On three times in four, so the reverse maps are in use for much of a run.
            const bool on = rng() % 4 != 0;
            if (rng() % 2) {
                maps.setFaceMapBidirectional(on);
                ref.setFaceBidirectional(on);
            } else {
                maps.setVertexMapBidirectional(on);
                ref.setVertexBidirectional(on);
            }
        } else if (what < 97) {
            got = messageOf([&] { other.addDuplicateFace(entity(a), entity(b)); });
            expected = otherRef.addFace(a, b);
            // Checked here because got and expected are used again for the vertex add.
            ASSERT_EQ(got, expected);
            got = messageOf([&] { other.addDuplicateVertex(entity(b), entity(a)); });
            expected = otherRef.addVertex(b, a);
        } else if (what < 98) {
            got = messageOf([&] { maps.append(other); });
            expected = ref.append(otherRef);
        } else {
            // The queries, one step each.
            const IdProc x = entity(a);
            ASSERT_EQ(maps.getOriginalVertex(x), entity(ref.v.count(a) ? ref.v[a] : a));
            ASSERT_EQ(maps.getOriginalFace(x), entity(ref.f.count(a) ? ref.f[a] : a));
            // With pairs stored and no reverse map, getEquivalentFace throws; without any pairs it
            // returns its argument whatever the flag.
            if (ref.faceBidirectional || ref.f.empty()) {
                ASSERT_EQ(maps.getEquivalentFace(x),
                          entity(ref.f.empty() ? a : ref.equivalentFace(a)));
            }
            if (ref.vertexBidirectional && !ref.v.empty()) {
                std::vector<IdProc> out;
                maps.getEquivalentVertices(x, out);
                const uint32_t root = ref.v.count(a) ? ref.v[a] : a;
                std::vector<IdProc> want;
                // The original comes first, then its other duplicates in list order, without the
                // vertex asked about. With 1 -> 2 -> 4 stored, asking for 2 gives 4 alone, because
                // only one step up is taken.
                if (ref.lists.count(root)) {
                    if (root != a) want.push_back(entity(root));
                    for (uint32_t d : ref.lists[root])
                        if (d != a) want.push_back(entity(d));
                }
                ASSERT_EQ(out, want);
            }
        }
        // Steps that call nothing refusable leave both strings empty and pass.
        ASSERT_EQ(got, expected) << "step " << step;
        expectSame(maps, ref);
        ASSERT_EQ(wholeness(maps, true, true), "") << "step " << step;
        // Steps 0, 97, 194 and so on also go through the file; the table comparison above runs on
        // each step.
        if (step % 97 == 0) {
            ASSERT_EQ(fileOf(maps), ref.file()) << "step " << step;
            expectReadBack(maps, ref);
        }
    }
    ASSERT_EQ(fileOf(maps), ref.file());
}

TEST(ParallelInterfaceMapsModel, RandomRunsOnFewEntitiesMatchTheReferenceStepByStep) {
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        run(seed, 9, VornTest::runLength(3000, 300));
    }
}

TEST(ParallelInterfaceMapsModel, RandomRunsThatGrowTheTablesMatchTheReferenceStepByStep) {
    for (uint32_t seed : {5u, 6u}) {
        SCOPED_TRACE(seed);
        // 400 ids with three ranks make 1200 entities, room for far more pairs than the 193
        // buckets a table starts with.
        run(seed, 400, VornTest::runLength(4000, 400));
    }
}

} // namespace
