// Subsets against a model written from their rules: the chained-table model
// for SET mode, a std::set of magnitudes with a bit count for VECTOR mode,
// and the cache rules as a table. Long random runs through every operation
// in both modes compare walks, text, counts, extremes and representations.
#include "container/Subset.h"
#include "container/SubsetIterator.h"
#include "core/CompressionData.h"
#include "core/Exception.h"
#include "core/Id.h"
#include "topology/ConstTopologyData.h"

#include "SubsetTestHelpers.h"
#include "support/ChainedTableModel.h"
#include "support/RunLength.h"
#include "support/StreamText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

using VornCore::CompressionData;
using VornCore::Id;
using VornCore::Subset;

namespace {

// Magnitude of the invalid id. It bounds the valid ones and also marks a missing map entry and an
// unset minimum, so these uses must keep one value.
constexpr uint32_t kMax = 0x7fffffffu;

struct MagnitudeHash {
    int operator()(uint32_t key) const { return static_cast<int>(key); }
};
using TableModel = VornTest::ChainedTableModel<MagnitudeHash>;

// Negating in unsigned arithmetic avoids the overflow of -INT32_MIN; that value becomes
// 0x80000000, which valid() then rejects.
uint32_t mag(int32_t raw) { return raw < 0 ? 0u - uint32_t(raw) : uint32_t(raw); }
bool valid(int32_t raw) { return raw != 0 && mag(raw) < kMax; }

// A renumbering map as plain entries, index = old magnitude.
struct MapModel {
    std::vector<int32_t> entries;
    int32_t maxOld = 0;
    int32_t maxNew = 0;

    // Looks up by magnitude, so -20 and 20 give the same new id. An invalid id, or one past the
    // last entry, yields kMax, the same answer as an old id that has no new one.
    int32_t lookup(int32_t raw) const {
        return valid(raw) && mag(raw) < entries.size() ? entries[mag(raw)] : int32_t(kMax);
    }
};

// Keeps a hash table for SET and an ordered set with a bit count for the other modes; _mode tells
// which one carries the elements. Minimum, maximum and count are caches in which kMax, 0 and 0
// mean unset. Queries fill them, which is why numElements(), minId() and maxId() are not const.
class SubsetModel {
public:
    explicit SubsetModel(int32_t mode) : _mode(mode), _table(100, false) {}

    // A copy-constructed set may have another bucket layout than its source, so the plain member
    // copy of the table is replaced. assign() differs: it starts from the target's own table.
    static SubsetModel copyOf(const SubsetModel& o) {
        SubsetModel m(o);
        m._table = TableModel::copyOf(o._table);
        return m;
    }

    int32_t mode() const { return _mode; }
    bool isSet() const { return _mode == 1; }
    std::size_t bucketCount() const { return _table.bucketCount(); }
    uint32_t numBits() const { return _numBits; }
    const std::set<uint32_t>& bits() const { return _bits; }

    // Every element, in iteration order.
    std::vector<int32_t> elements() const {
        std::vector<int32_t> out;
        if (isSet()) {
            // The table gives back the element as added, sign included; the bits give a bare
            // magnitude. After adding -7, SET yields -7 and VECTOR yields 7.
            for (const VornTest::ModelEntry& e : _table.order())
                out.push_back(int32_t(e.second));
        } else {
            for (uint32_t b : _bits)
                out.push_back(int32_t(b));
        }
        return out;
    }

    // The elements a walk reaches: up to the first invalid one.
    std::vector<int32_t> walk() const {
        std::vector<int32_t> out;
        for (int32_t v : elements()) {
            // A stored 0 comes first among the bits, so a VECTOR of {0, 3} walks nothing although
            // it counts two elements.
            if (!valid(v)) break;
            out.push_back(v);
        }
        return out;
    }

    std::string text() const {
        std::string out;
        for (int32_t v : walk()) {
            if (!out.empty()) out += ',';
            out += std::to_string(v);
        }
        return out;
    }

    bool contains(int32_t raw) const {
        const uint32_t m = mag(raw);
        if (isSet()) return _table.count(m) > 0;
        return m < _numBits && _bits.count(m) > 0;
    }

    bool empty() const { return isSet() ? _table.size() == 0 : _count == 0; }

    unsigned numElements() {
        if (_count == 0) _count = unsigned(isSet() ? _table.size() : _bits.size());
        return _count;
    }

    int32_t minId() {
        if (mag(_min) != kMax) return _min;
        if (empty()) return int32_t(kMax);
        const std::vector<int32_t> all = elements();
        int32_t best = all.front();
        for (int32_t v : all)
            if (mag(v) < mag(best)) best = v;
        return _min = best;
    }

    int32_t maxId() {
        // 0 is the unset mark and also the true maximum of a set holding just 0; such a set is
        // scanned on each call and gives 0 again.
        if (mag(_max) != 0) return _max;
        if (empty()) return 0;
        const std::vector<int32_t> all = elements();
        int32_t best = all.front();
        for (int32_t v : all)
            if (mag(v) > mag(best)) best = v;
        return _max = best;
    }

    bool add(int32_t raw) {
        const uint32_t m = mag(raw);
        if (isSet()) {
            if (_table.insertUnique({m, uint32_t(raw)}).first) return false;
        } else {
            if (m >= _numBits) _numBits = m + 1;
            if (!_bits.insert(m).second) return false;
        }
        if (_count == 0) {
            _count = 1;
            _min = _max = raw;
            return true;
        }
        ++_count;
        // In SET mode an unset extreme stays unset, since the new element need not be the smallest
        // or largest, and the next query scans. The bit modes update regardless: removing 9 from
        // {0, 9} leaves maximum 0, and adding 5 then makes it 5.
        const bool fill = !isSet();
        if ((fill || mag(_min) != kMax) && m < mag(_min)) _min = raw;
        if ((fill || mag(_max) != 0) && m > mag(_max)) _max = raw;
        return true;
    }

    bool remove(int32_t raw) {
        const uint32_t m = mag(raw);
        if (isSet()) {
            if (_table.eraseKey(m) == 0) return false;
            --_count;
            // SET forgets both extremes on any successful removal, even of a middle element; the
            // bit modes below move just the extreme that was removed.
            unsetExtremes();
            return true;
        }
        if (m >= _numBits || _bits.erase(m) == 0) return false;
        if (--_count == 0) {
            unsetExtremes();
        } else if (m == mag(_min)) {
            // The bit is already erased, so the search lands on its neighbour: removing 3 from {3,
            // 9, 30} makes 9 the minimum. The new value is a bare magnitude, even if 9 was added
            // as -9.
            auto above = _bits.upper_bound(m);
            _min = above == _bits.end() ? int32_t(kMax) : int32_t(*above);
        } else if (m == mag(_max)) {
            auto below = _bits.lower_bound(m);
            _max = below == _bits.begin() ? 0 : int32_t(*std::prev(below));
        }
        return true;
    }

    void addSet(const SubsetModel& other) {
        for (int32_t v : other.walk())
            add(v);
    }

    bool removeSet(SubsetModel& other) {
        // The smaller set is walked, and on a tie the other one. This shows when an invalid
        // element cuts a walk short: {5} minus the bits {0, 5} walks {5} and removes it, while {5,
        // 6} minus {0, 5} walks the other set, stops at 0 and removes nothing.
        const unsigned mine = numElements();
        const unsigned theirs = other.numElements();
        bool removed = false;
        if (mine < theirs) {
            for (int32_t v : walk())
                if (other.contains(v)) removed |= remove(v);
        } else {
            for (int32_t v : other.walk())
                removed |= remove(v);
        }
        return removed;
    }

    bool removeList(const std::vector<int32_t>& ids) {
        bool removed = false;
        // The |= calls remove() for each id; a short-circuiting || would skip the removals after
        // the first hit.
        for (int32_t v : ids)
            removed |= remove(v);
        return removed;
    }

    void intersect(const SubsetModel& other) {
        // Elements that walk() does not reach are not collected and so stay: intersecting the bits
        // {0, 3} with an empty set changes nothing.
        SubsetModel doomed(1);
        for (int32_t v : walk())
            if (!other.contains(v)) doomed.add(v);
        removeSet(doomed);
    }

    void clear() {
        _table.clear();
        _bits.clear();
        resetCaches();
    }

    void clearAll() {
        clear();
        _numBits = 0;
    }

    // Grows the bit count and never shrinks it: id 40 needs 41 bits. SET mode ignores the call.
    void resize(int32_t raw) {
        if (!isSet() && mag(raw) >= _numBits) _numBits = mag(raw) + 1;
    }

    void setMode(int32_t mode) {
        if (mode == _mode) return;
        if (mode == 1) {
            // Bits carry no sign, so -7 added in VECTOR mode becomes 7 in the table. Ascending
            // insertion matters too, as it decides the order within a chain.
            for (uint32_t b : _bits)
                _table.insertUnique({b, b});
            _bits.clear();
            _numBits = 0;
        } else if (isSet()) {
            minId();
            const int32_t maximum = maxId();
            if (_table.size() != 0) _numBits = mag(maximum) + 1;
            for (int32_t v : elements())
                _bits.insert(mag(v));
            _table.clear();
        }
        // Set last, because elements(), minId() and maxId() choose the representation by it.
        _mode = mode;
    }

    void assign(const SubsetModel& o) {
        // The target's own table is saved before the member copy overwrites it, since the result
        // is built from that table and the source's.
        TableModel table = _table;
        table.assign(o._table);
        *this = o;
        _table = table;
    }

    static void swap(SubsetModel& a, SubsetModel& b) {
        TableModel::swap(a._table, b._table);
        std::swap(a._mode, b._mode);
        std::swap(a._numBits, b._numBits);
        std::swap(a._bits, b._bits);
        std::swap(a._min, b._min);
        std::swap(a._max, b._max);
        std::swap(a._count, b._count);
    }

    // False when the walk ends before every element was numbered.
    bool compressMaster(MapModel& map) {
        // Count and maximum are read before anything changes. For a SET walked as 5, 20, 40 the
        // map gets 41 entries: 5 to 1, 20 to 2, 40 to 3, the rest kMax. The set then becomes bits
        // 1 to 3 with a bit count of 4, bit 0 staying clear.
        const unsigned n = numElements();
        const int32_t m = maxId();
        map.entries.assign(mag(m) + 1, int32_t(kMax));
        map.maxOld = m;
        map.maxNew = int32_t(n);
        int32_t k = 0;
        for (int32_t v : walk())
            map.entries[mag(v)] = ++k;
        // Mode and elements are still untouched here, but the map is already filled, so the caller
        // must not use it.
        if (unsigned(k) != n) return false;
        if (isSet()) {
            _table.clear();
            _mode = 2;
        }
        _bits.clear();
        for (uint32_t i = 1; i <= n; ++i)
            _bits.insert(i);
        _numBits = n + 1;
        if (n == 0) {
            resetCaches();
        } else {
            _count = n;
            _min = 1;
            _max = int32_t(n);
        }
        return true;
    }

    void compressSlave(const MapModel& map) {
        int32_t low = int32_t(kMax), high = 0;
        unsigned stored = 0;
        auto note = [&](int32_t t) {
            ++stored;
            if (mag(t) < mag(low)) low = t;
            if (mag(t) > mag(high)) high = t;
        };
        const std::vector<int32_t> old = walk();
        if (isSet()) {
            TableModel fresh(100, false);
            for (int32_t v : old) {
                const int32_t t = map.lookup(v);
                if (valid(t) && !fresh.insertUnique({mag(t), uint32_t(t)}).first) note(t);
            }
            _table = fresh;
        } else {
            // The bit modes drop new ids above the map's bound and SET does not: with maxNew 3, an
            // entry of 7 is kept by a SET and lost by a VECTOR. Old ids that share a new id count
            // once in both.
            const uint32_t maxNew = mag(map.maxNew);
            std::set<uint32_t> bits;
            for (int32_t v : old) {
                const int32_t t = map.lookup(v);
                if (valid(t) && mag(t) <= maxNew && bits.insert(mag(t)).second) note(t);
            }
            _bits = bits;
            _numBits = maxNew + 1;
        }
        // If nothing was stored these are kMax, 0 and 0, the unset marks, so a set that ends up
        // empty needs no case of its own.
        _min = low;
        _max = high;
        _count = stored;
    }

private:
    void unsetExtremes() {
        _min = int32_t(kMax);
        _max = 0;
    }
    void resetCaches() {
        unsetExtremes();
        _count = 0;
    }

    // 1 is SET; other values, 2 and 3 in the runs, use the bits.
    int32_t _mode;
    TableModel _table; // key: magnitude; value: the element as added
    // A capacity, not the number of members: each element of _bits is below it, and it outlasts
    // removals and clear().
    uint32_t _numBits = 0;
    std::set<uint32_t> _bits;
    int32_t _min = int32_t(kMax);
    int32_t _max = 0;
    unsigned _count = 0;
};

std::vector<int32_t> walkOf(const Subset& s) {
    std::vector<int32_t> out;
    for (int v : VornTest::walk(s))
        out.push_back(v);
    return out;
}

// Bit b of word w stands for 32 * w + b, so bit 6 of word 2 is 70. Reading the words also shows a
// stored 0, which a walk hides.
std::set<uint32_t> bitsOf(const Subset& s) {
    std::set<uint32_t> out;
    const std::vector<uint32_t>& words = s.bits().words();
    for (std::size_t w = 0; w < words.size(); ++w)
        for (uint32_t b = 0; b < 32; ++b)
            if ((words[w] >> b) & 1u) out.insert(uint32_t(w * 32 + b));
    return out;
}

void expectSame(const Subset& s, const SubsetModel& model) {
    ASSERT_EQ(s.getMode(), model.mode());
    ASSERT_EQ(walkOf(s), model.walk());
    ASSERT_EQ(VornTest::streamText(s), model.text());
    // Bucket and bit counts are compared in both modes, so the representation not in use has to
    // match too.
    ASSERT_EQ(s.bucketCount(), model.bucketCount());
    ASSERT_EQ(s.bits().size(), model.numBits());
    ASSERT_EQ(bitsOf(s), model.bits());
    ASSERT_EQ(s.empty(), model.empty());
}

// Count and extremes fill the caches: asked for now and then only, so that
// unset caches live on through other operations.
void expectSameQueries(const Subset& s, SubsetModel& model) {
    ASSERT_EQ(s.getNumElements(), model.numElements());
    ASSERT_EQ(s.getMinId().getRaw(), model.minId());
    ASSERT_EQ(s.getMaxId().getRaw(), model.maxId());
}

CompressionData makeMap(const MapModel& m) {
    CompressionData map;
    map.initialize(Id(m.maxOld), Id(m.maxNew));
    // Index 0 is skipped as an invalid old id. Entries at kMax are not passed on, which relies on
    // initialize() leaving them unassigned.
    for (std::size_t i = 1; i < m.entries.size(); ++i)
        if (m.entries[i] != int32_t(kMax)) map.setCompressedId(Id(int32_t(i)), Id(m.entries[i]));
    return map;
}

void expectSameMap(const CompressionData& map, const MapModel& model) {
    ASSERT_EQ(map.getMaxUncompressedId().getRaw(), model.maxOld);
    ASSERT_EQ(map.getMaxCompressedId().getRaw(), model.maxNew);
    for (std::size_t i = 1; i < model.entries.size(); ++i)
        ASSERT_EQ(map.getCompressedId(Id(int32_t(i))).getRaw(), model.entries[i]) << i;
    ASSERT_TRUE(map.getCompressedId(Id(int32_t(model.entries.size()))).identical(Id::max));
}

void randomRun(uint32_t seed, std::size_t steps) {
    // One generator feeds the whole run, so an extra draw anywhere shifts all later steps of a
    // seed.
    std::mt19937 rng(seed);
    auto chance = [&](uint32_t perMille) { return rng() % 1000 < perMille; };
    auto randomId = [&]() -> int32_t {
        if (chance(2)) return 0;
        const int32_t m = int32_t(1 + rng() % (chance(50) ? 3000 : 700));
        return chance(300) ? -m : m;
    };
    auto randomMode = [&]() -> int32_t {
        const int32_t modes[] = {1, 1, 2, 3};
        return modes[rng() % 4];
    };

    // sets[i] and models[i] form a pair: an operation on one must be matched on the other with the
    // same ids, or left out where it must change nothing, as when a set is added to itself.
    std::unique_ptr<Subset> sets[2] = {std::make_unique<Subset>(),
                                       std::make_unique<Subset>(Subset::VECTOR)};
    std::vector<SubsetModel> models = {SubsetModel(1), SubsetModel(2)};

    for (std::size_t step = 0; step < steps; ++step) {
        const int t = int(rng() % 2), o = 1 - t;
        Subset& s = *sets[t];
        Subset& other = *sets[o];
        SubsetModel& m = models[t];
        SubsetModel& mo = models[o];
        // Phases of mostly adds let the sets grow through several bucket
        // counts between the operations that shrink them.
        const bool growing = (step / 600) % 2 == 0;
        // Steps 0 to 599 are a growing phase, 600 to 1199 are not, and so on. While growing, four
        // rolls in five become 0, which is an add.
        const uint32_t roll = growing && chance(800) ? 0 : rng() % 1000;
        SCOPED_TRACE(testing::Message() << "seed " << seed << " step " << step << " roll " << roll);

        if (roll < 560) {
            const int32_t id = randomId();
            ASSERT_EQ(s.add(Id(id)), m.add(id));
        } else if (roll < 720) {
            const int32_t id = randomId();
            ASSERT_EQ(s.remove(Id(id)), m.remove(id));
        } else if (roll < 735) {
            s.add(other);
            m.addSet(mo);
        } else if (roll < 738) {
            s.add(s);
        } else if (roll < 742) {
            ASSERT_EQ(s.remove(other), m.removeSet(mo));
        } else if (roll < 744) {
            // Removing a set from itself must report true even when it is empty. It acts as
            // clear(), so the bit count stays.
            ASSERT_TRUE(s.remove(s));
            m.clear();
        } else if (roll < 767) {
            std::vector<Id> ids;
            std::vector<int32_t> raw;
            for (uint32_t n = rng() % 40; n > 0; --n) {
                raw.push_back(randomId());
                ids.push_back(Id(raw.back()));
            }
            if (chance(500))
                ASSERT_EQ(s.remove(ids), m.removeList(raw));
            else
                ASSERT_EQ(s.remove(VornCore::ConstTopologyData(unsigned(ids.size()), ids.data())),
                          m.removeList(raw));
        } else if (roll < 771) {
            s.intersect(other);
            m.intersect(mo);
        } else if (roll < 773) {
            s.intersect(s);
        } else if (roll < 840) {
            const int32_t mode = randomMode();
            s.setMode(static_cast<Subset::Mode>(mode));
            m.setMode(mode);
        } else if (roll < 855) {
            const int32_t id = randomId();
            s.resize(Id(id));
            m.resize(id);
        } else if (roll < 857) {
            s.clear();
            m.clear();
        } else if (roll < 859) {
            s.clearAll();
            m.clearAll();
        } else if (roll < 890) {
            // This destroys the set that s refers to, so s must not be used after it; the checks
            // below go through sets[].
            sets[t] = std::make_unique<Subset>(other);
            models[t] = SubsetModel::copyOf(mo);
        } else if (roll < 925) {
            s = other;
            m.assign(mo);
        } else if (roll < 960) {
            s.swap(other);
            SubsetModel::swap(m, mo);
        } else if (roll < 968) {
            // The master renumbers the other set through its map.
            CompressionData map;
            MapModel mapModel;
            // The model goes first, because its result decides whether the real call must throw.
            // After a throw the map must be untouched, hence the 0, and the other set is not
            // renumbered.
            if (m.compressMaster(mapModel)) {
                s.compressMaster(map);
                expectSameMap(map, mapModel);
                other.compressSlave(map);
                mo.compressSlave(mapModel);
            } else {
                EXPECT_THROW(s.compressMaster(map), VornCore::Exception);
                ASSERT_EQ(map.getMaxUncompressedId().getRaw(), 0);
            }
        } else if (roll < 974) {
            // A map filled by hand: repeated, invalid, signed and
            // out-of-bound new ids.
            MapModel mapModel;
            mapModel.maxOld = int32_t(rng() % 800);
            mapModel.maxNew = int32_t(rng() % 600);
            mapModel.entries.assign(std::size_t(mapModel.maxOld) + 1, int32_t(kMax));
            for (std::size_t i = 1; i < mapModel.entries.size(); ++i) {
                if (chance(400)) continue;
                // Reaches up to 19 past the bound, which the bit modes must drop, and can give 0,
                // which both representations must drop.
                int32_t target = int32_t(rng() % (uint32_t(mapModel.maxNew) + 20));
                if (chance(100)) target = -target;
                if (chance(20)) target = int32_t(kMax);
                mapModel.entries[i] = target;
            }
            s.compressSlave(makeMap(mapModel));
            m.compressSlave(mapModel);
        } else {
            const int32_t id = randomId();
            ASSERT_EQ(s.add(Id(id)), m.add(id));
        }
        expectSame(*sets[0], models[0]);
        expectSame(*sets[1], models[1]);
        if (chance(300)) {
            expectSameQueries(*sets[0], models[0]);
            expectSameQueries(*sets[1], models[1]);
        }
        for (int probe = 0; probe < 4; ++probe) {
            const int32_t id = randomId();
            ASSERT_EQ(sets[0]->contains(Id(id)), models[0].contains(id)) << id;
            ASSERT_EQ(sets[1]->contains(Id(id)), models[1].contains(id)) << id;
        }
    }
}

TEST(SubsetModel, RandomRunsMatchTheModel) {
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        randomRun(seed, VornTest::runLength(2500, 100));
        // An ASSERT in randomRun leaves that function alone, so without this check the remaining
        // seeds would still run after a failure.
        if (HasFatalFailure()) return;
    }
}

} // namespace
