// One conformance suite for the Storage contract, run for every storage
// through the base class: growth, shrinking, erase, clear, compress against
// the model with its refusals, and running out of memory. A traits struct
// per storage says what really differs: the entry as the test sees it, how
// to write and read one, the class name, which ids each operation refuses
// and how, and what the storage keeps of entries it cuts off.
#include "core/BlockedVectorStorage.h"
#include "core/CompressionData.h"
#include "core/Exception.h"
#include "core/FixedArray2dStorage.h"
#include "core/RaggedArray2dStorage.h"
#include "core/SparseStorage.h"
#include "core/StandardLimits.h"
#include "core/Storage.h"
#include "core/StorageGroup.h"
#include "core/VectorStorage.h"
#include "geometry/Vector.h"
#include "platform/FacetVertexTopology.h"

#include "support/AllocationCounter.h"
#include "support/CompressModel.h"
#include "support/EveryAllocation.h"
#include "support/RunLength.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <numeric>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace VornCore;
using VornTest::MapCase;

namespace {

// What an operation does with an id.
enum class Answer {
    Applies,  // takes effect
    Ignored,  // changes nothing
    Invalid,  // InvalidIndex with the id; nothing changes
    TooLong,  // "vector<T> too long" before allocating; nothing changes
    NoMemory, // "bad allocation" before allocating; nothing changes
};

// Works on magnitudes, so 0x7fffffff and -0x7fffffff are both huge: each reaches that of Id::max,
// which no entity can have.
bool hugeMagnitude(int32_t raw) { return Id(raw).getValue() >= Id::max.getValue(); }

// Test values of the element types, shown as plain comparable values.
template <class T> struct Values;
// Integers are shown as they are; 0 is their empty value.
template <class T> struct PlainValues {
    using Shown = T;
    static T empty() { return 0; }
    static T store(T v) { return v; }
    static T show(T v) { return v; }
};
template <> struct Values<int> : PlainValues<int> {
    static constexpr const char* name = "Int";
    // Starts at 100 so that no entry, not even entry 0, looks like the empty value 0.
    static int make(unsigned k) { return 100 + int(k); }
};
template <> struct Values<unsigned> : PlainValues<unsigned> {
    static constexpr const char* name = "Unsigned";
    static unsigned make(unsigned k) { return 7 * k + 2; }
};
template <> struct Values<Id> {
    static constexpr const char* name = "Id";
    using Shown = int32_t;
    // Entry 0 holds -1 and entry 4 holds -5: negative raw values, which must come back with their
    // sign and differ from the empty Id::max.
    static int32_t make(unsigned k) { return -int32_t(k) - 1; }
    static int32_t empty() { return Id::max.getRaw(); }
    static Id store(int32_t v) { return Id(v); }
    static int32_t show(const Id& v) { return v.getRaw(); }
};
template <> struct Values<Vector<3, double>> {
    static constexpr const char* name = "Point";
    using Shown = std::tuple<double, double, double>;
    // The half keeps entry 0 apart from the all-zero empty point. Halves and whole numbers of this
    // size are exact in a double, so the tuples can be compared with ==.
    static Shown make(unsigned k) { return {k + 0.5, -double(k), 2.0 * k}; }
    static Shown empty() { return {0.0, 0.0, 0.0}; }
    static Vector<3, double> store(const Shown& v) {
        return Vector<3, double>(std::get<0>(v), std::get<1>(v), std::get<2>(v));
    }
    static Shown show(const Vector<3, double>& v) { return {v.x, v.y, v.z}; }
};
template <> struct Values<Cad::FacetVertexTopology> {
    static constexpr const char* name = "CadRecord";
    using Shown = std::tuple<uint32_t, uint32_t, double, double>;
    static Shown make(unsigned k) { return {k + 1, 7, k * 0.25, 1.5}; }
    static Shown empty() { return show(Cad::FacetVertexTopology()); }
    static Cad::FacetVertexTopology store(const Shown& v) {
        return Cad::FacetVertexTopology{std::get<0>(v), std::get<1>(v), std::get<2>(v),
                                        std::get<3>(v)};
    }
    static Shown show(const Cad::FacetVertexTopology& v) { return {v.entity, v.type, v.u, v.v}; }
};

using Row = std::vector<int32_t>;

Row idRow(const Id* ids, unsigned size) {
    Row out;
    for (unsigned k = 0; k < size; ++k)
        out.push_back(ids[k].getRaw());
    return out;
}

// Entries 0 .. last, each its own value.
template <class Traits> void fillEach(typename Traits::Store& s, unsigned last) {
    // The entries must exist before the first write, since write addresses an entry directly and
    // does not grow the storage. last = 3 makes four entries, 0 to 3.
    s.resizeNoShrink(Id(int32_t(last)));
    for (unsigned k = 0; k <= last; ++k)
        Traits::write(s, k, Traits::value(k));
}

// One text for a block layout, used for the actual and the expected shape alike; 40001 entries in
// three blocks read "40001 of 49152 in 3 blocks".
std::string blocksText(std::uint64_t size, std::uint64_t capacity, std::size_t blocks) {
    return std::to_string(size) + " of " + std::to_string(capacity) + " in " +
           std::to_string(blocks) + " blocks";
}

// Entries of type T reached by index, each as a plain value.
template <class T, class S> struct IndexedEntries {
    using Store = S;
    using Value = typename Values<T>::Shown;
    // On the heap, so that a test can move the holder or give the storage to a group while
    // references to it stay valid.
    static std::unique_ptr<Store> make() { return std::make_unique<Store>(); }
    static Value value(unsigned k) { return Values<T>::make(k); }
    static Value empty() { return Values<T>::empty(); }
    static void fill(Store& s, unsigned last) { fillEach<IndexedEntries>(s, last); }
    static Value read(const Store& s, unsigned k) { return Values<T>::show(s[Id(int32_t(k))]); }
    static void write(Store& s, unsigned k, const Value& v) {
        s[Id(int32_t(k))] = Values<T>::store(v);
    }
};

// The blocked, fixed and ragged storages: erase checks no id and ignores
// those beyond the entries, and a largest new id that no entity can have
// fails as the allocation would.
struct UncheckedErase {
    // Compares the magnitude with the number of entries: of 7 entries, -3 clears entry 3, while 7
    // and 0x7fffffff are ignored.
    static Answer erasure(int32_t raw, unsigned count) {
        return Id(raw).getValue() < count ? Answer::Applies : Answer::Ignored;
    }
    static Answer hugeCompress() { return Answer::NoMemory; }
};

// The fixed and ragged storages take any magnitude; those no id can have
// fail as the allocation would.
struct AnyMagnitude {
    static Answer growth(int32_t raw) {
        return hugeMagnitude(raw) ? Answer::NoMemory : Answer::Applies;
    }
};

// The blocked and fixed storages move entries in place: no allocation when
// nothing moves upwards, else one copy of the old entries, and blocks when
// the storage grows.
struct InPlaceCompress {
    // A number is an exact promise, which the tests compare with the count they measure; nullopt
    // leaves the count open.
    static std::optional<std::size_t> compressAllocations(const MapCase& c, unsigned last) {
        if (c.ascending) return 0;
        if (c.maxNew <= last) return std::size_t(1);
        return std::nullopt;
    }
};

// The storage kept in one vector. Its limit on length decides for growth and compress, so the huge
// ids that other dense storages refuse as invalid or as a failed allocation are too long here.
template <class T> struct VectorTraits : IndexedEntries<T, VectorStorage<T>> {
    using Store = VectorStorage<T>;
    static std::string name() { return std::string("Vector") + Values<T>::name; }
    static constexpr const char* className = "VectorStorage";
    static constexpr bool dense = true;
    static constexpr bool keepsUntargeted = false; // compress builds a new vector
    static constexpr bool shrinkKeepsValues = false;
    static constexpr bool regrowsEmptyAfterCompress = true;
    static constexpr unsigned compressLast = 300;

    // size() gives the largest id and not a count, so 1 is added; an empty storage is handled
    // first, because it has no largest id and must count 0.
    static unsigned count(const Store& s) { return s.empty() ? 0 : s.size().getValue() + 1; }
    static Answer growth(int32_t raw) {
        // 0x7fffffff asks for 0x80000000 entries, past the limit of 0x3fffffff for four-byte
        // elements.
        const std::size_t entries = std::size_t(Id(raw).getValue()) + 1;
        return entries > originalVectorMaxSize<T>() ? Answer::TooLong : Answer::Applies;
    }
    // Unlike the other dense storages, this one refuses an id beyond its entries instead of
    // ignoring it.
    static Answer erasure(int32_t raw, unsigned count) {
        return Id(raw).isValid() && Id(raw).getValue() < count ? Answer::Applies : Answer::Invalid;
    }
    static Answer hugeCompress() { return Answer::TooLong; }
    static std::optional<std::size_t> compressAllocations(const MapCase&, unsigned) { return 1; }
    // Has no layout to report, so the shape comparisons pass for this storage and its entries
    // carry the checks.
    static std::string shape(const Store&) { return ""; }
    static void checkCompressed(const Store&, const MapCase&, const std::string&) {}
};

template <class T>
struct BlockedTraits : IndexedEntries<T, BlockedVectorStorage<T, 14>>,
                       UncheckedErase,
                       InPlaceCompress {
    using Store = BlockedVectorStorage<T, 14>;
    static std::string name() { return std::string("Blocked") + Values<T>::name; }
    static constexpr const char* className = "BlockedVectorStorage";
    static constexpr bool dense = true;
    static constexpr bool keepsUntargeted = true;
    // A cut keeps the values in the block, so growing back to entry 10 shows the old ones again.
    static constexpr bool shrinkKeepsValues = true;
    // Entries past the new end in the last kept block keep their values.
    static constexpr bool regrowsEmptyAfterCompress = false;
    static constexpr unsigned compressLast = 40000; // three blocks

    static unsigned count(const Store& s) { return s.getData().size(); }
    // The validity of the id decides here, so the huge magnitudes are refused as invalid and not
    // as a failed allocation.
    static Answer growth(int32_t raw) {
        return Id(raw).isValid() ? Answer::Applies : Answer::Invalid;
    }
    static std::string shape(const Store& s) {
        return blocksText(s.getData().size(), s.getData().capacity(), s.getData().numBlocks());
    }
    // The blocks beyond the new size are released; at least one stays.
    static void checkCompressed(const Store& s, const MapCase& c, const std::string&) {
        // For a largest new id of 3 this is one block, and the shape must read "4 of 16384 in 1
        // blocks".
        const std::size_t blocks = Store::Data::needed(c.maxNew + 1);
        EXPECT_EQ(shape(s), blocksText(c.maxNew + 1, blocks * 16384, blocks)) << c.name;
    }
};

// Traits of the table storage. It has no numbered entries, so it defines no count, read, write or
// empty; the tests reach for those under if constexpr on dense, which leaves that code out here.
template <class T> struct SparseTraits {
    using Store = SparseStorage<T>;
    using Value = T;
    static std::string name() { return std::string("Sparse") + Values<T>::name; }
    static constexpr const char* className = nullptr; // never incomplete
    static constexpr bool dense = false;
    static constexpr unsigned compressLast = 600; // past the first bucket count

    static std::unique_ptr<Store> make() { return std::make_unique<Store>(); }
    static Value value(unsigned k) { return T(7 * k + 1); }
    // Ids 1 .. last but every fourth, some of them negative.
    static void fill(Store& s, unsigned last) {
        // For last = 7 the ids are 1, -2, 3, -5, 6 and 7: the signs check that stored keys come
        // back as given, the gap that absent ids do no harm.
        for (unsigned k = 1; k <= last; ++k)
            if (k % 4 != 0) s.set(Id(k % 3 == 2 ? -int32_t(k) : int32_t(k)), value(k));
    }
    static std::vector<std::pair<int32_t, Value>> entries(const Store& s) {
        std::vector<std::pair<int32_t, Value>> out;
        for (const auto& e : s.entries())
            out.emplace_back(e.first.getRaw(), e.second);
        return out;
    }
    // There is no range of entries to grow or cut, so a resize must leave both entries and buckets
    // alone.
    static Answer growth(int32_t) { return Answer::Ignored; }
    // A valid id applies even when it is absent; the expected entries then simply stay the same.
    static Answer erasure(int32_t raw, unsigned) {
        return Id(raw).isValid() ? Answer::Applies : Answer::Invalid;
    }
    // Entries are reinserted one by one, and the largest new id sizes nothing, so a huge one does
    // no harm.
    static Answer hugeCompress() { return Answer::Applies; }
    static std::optional<std::size_t> compressAllocations(const MapCase&, unsigned) {
        return std::nullopt;
    }
    static std::string shape(const Store& s) {
        return std::to_string(s.entries().bucketCount()) + " buckets";
    }
    // The bucket count stays.
    static void checkCompressed(const Store& s, const MapCase& c, const std::string& before) {
        EXPECT_EQ(shape(s), before) << c.name;
    }
};

// A row is one entry of Width ids. The two widths under test are 8 and 7, so the number of rows to
// a block is asked of the array and not assumed.
template <unsigned Width> struct FixedTraits : UncheckedErase, AnyMagnitude, InPlaceCompress {
    using Store = FixedArray2dStorage<Id>;
    using Value = Row;
    static std::string name() { return "FixedWidth" + std::to_string(Width); }
    static constexpr const char* className = "FixedArray2dStorage";
    static constexpr bool dense = true;
    static constexpr bool keepsUntargeted = true;
    static constexpr bool shrinkKeepsValues = false; // rows cut off become blank
    static constexpr bool regrowsEmptyAfterCompress = true;
    static constexpr unsigned compressLast = 3000;

    static std::unique_ptr<Store> make() { return std::make_unique<Store>(Width); }
    // Row 2 holds 201, 202 and so on; with fewer than 100 ids to a row no id occurs in two rows.
    static Value value(unsigned k) {
        Row row;
        for (unsigned j = 0; j < Width; ++j)
            row.push_back(int32_t(k * 100 + j + 1));
        return row;
    }
    // An empty fixed row still has its full width, filled with invalid ids.
    static Value empty() { return Row(Width, Id::max.getRaw()); }
    static void fill(Store& s, unsigned last) { fillEach<FixedTraits>(s, last); }
    static unsigned count(const Store& s) { return s.getArray().getNumRows(); }
    static Value read(const Store& s, unsigned k) {
        return idRow(s.getArray().getRowPointer(k), Width);
    }
    static void write(Store& s, unsigned k, const Value& v) {
        Id* row = s.getArray().getRowPointer(k);
        for (unsigned j = 0; j < Width; ++j)
            row[j] = Id(v[j]);
    }
    static std::string shape(const Store& s) {
        const FixedArray2d<Id>& a = s.getArray();
        return blocksText(a.getNumRows(), a.getRowCapacity(), a.getNumBlocks());
    }
    // The blocks beyond the new rows are released.
    static void checkCompressed(const Store& s, const MapCase& c, const std::string&) {
        const unsigned perBlock = s.getArray().getRowsPerBlock();
        // Rounds the row count maxNew + 1 up to whole blocks: with 4 rows to a block, 3 gives 7 /
        // 4 = 1 and 4 gives 8 / 4 = 2.
        const std::size_t blocks = (c.maxNew + perBlock) / perBlock;
        EXPECT_EQ(shape(s), blocksText(c.maxNew + 1, blocks * perBlock, blocks)) << c.name;
    }
};

struct RaggedTraits : UncheckedErase, AnyMagnitude {
    using Store = RaggedArray2dStorage<Id>;
    using Array = Store::Array;
    using Value = Row;
    static std::string name() { return "Ragged"; }
    static constexpr const char* className = "RaggedArray2dStorage";
    static constexpr bool dense = true;
    static constexpr bool keepsUntargeted = true;
    static constexpr bool shrinkKeepsValues = false; // rows cut off are never-used again
    static constexpr bool regrowsEmptyAfterCompress = true;
    static constexpr unsigned compressLast = 3000; // over several pool blocks

    static std::unique_ptr<Store> make() { return std::make_unique<Store>(); }
    // Lengths run from 0 to 16 without growing steadily: row 1 has 5 ids, row 4 has 3 and row 17
    // none.
    static Value value(unsigned k) {
        Row row;
        for (unsigned j = 0; j < (k * 5) % 17; ++j)
            row.push_back(int32_t(k * 100 + j));
        return row;
    }
    static Value empty() { return Row{}; }
    // Rows of assorted lengths, some never used and some with spare capacity.
    static void fill(Store& s, unsigned last) {
        s.resizeNoShrink(Id(int32_t(last)));
        for (unsigned r = 0; r <= last; ++r) {
            // Rows 3, 10, 17 and so on are not even resized to 0, which leaves them without a run.
            if (r % 7 == 3) continue;
            write(s, r, value(r));
            // Halving keeps the run: row 11 drops from 4 ids to 2 and has two slots to spare,
            // which a compress must squeeze out.
            if (r % 11 == 0) s.getArray().resizeRow(r, s.getArray().getRowSize(r) / 2);
        }
    }
    static unsigned count(const Store& s) { return s.getArray().getNumRows(); }
    static Value read(const Store& s, unsigned k) {
        return idRow(s.getArray().getRowPointer(k), s.getArray().getRowSize(k));
    }
    static void write(Store& s, unsigned k, const Value& v) {
        // The resize comes first because it may move the row; a length of 0 can leave the pointer
        // null, and the loop then does not touch it.
        s.getArray().resizeRow(k, unsigned(v.size()));
        Id* row = s.getArray().getRowPointer(k);
        for (std::size_t j = 0; j < v.size(); ++j)
            row[j] = Id(v[j]);
    }
    static std::optional<std::size_t> compressAllocations(const MapCase&, unsigned) {
        return std::nullopt;
    }
    // Lists each index entry besides the pool, so an unchanged text means that no run has moved
    // and no capacity has changed.
    static std::string shape(const Store& s) {
        const Array& a = s.getArray();
        std::ostringstream os;
        os << "pool " << a.getPool().size() << " in " << a.getPool().numBlocks() << " blocks:";
        for (unsigned r = 0; r < a.getNumRows(); ++r) {
            const auto& e = a.getEntry(r);
            os << " {" << e.offset << "," << e.size << "," << e.capacity << "}";
        }
        return os.str();
    }
    // Packed in row order as a new pool grown only by runs would place them,
    // each capacity equal to its size; never-used rows take no run.
    static void checkCompressed(const Store& s, const MapCase& c, const std::string&) {
        const Array& a = s.getArray();
        std::uint64_t size = 0, capacity = 0;
        for (unsigned r = 0; r < a.getNumRows(); ++r) {
            const auto& e = a.getEntry(r);
            if (e.offset == Array::NO_ROW) continue;
            // Predicts the offset by replaying the placement. A run starts a new block unless the
            // present one has room past its end: at size 16380 a run of 3 goes to 16380, but a run
            // of 4 would end on the block border and goes to 16384.
            std::uint64_t expected = capacity;
            if (size < capacity && (size / 16384 + 1) * 16384 > size + e.size) expected = size;
            if (expected == capacity) capacity += 16384;
            // Counted from the predicted offset, so slots skipped at the end of a block are part
            // of the pool's size.
            size = expected + e.size;
            ASSERT_EQ(e.offset, expected) << c.name << " row " << r;
            ASSERT_EQ(e.capacity, e.size) << c.name << " row " << r;
        }
        EXPECT_EQ(a.getPool().size(), size) << c.name;
        EXPECT_EQ(a.getPool().numBlocks() * 16384, capacity) << c.name;
    }
};

// ---------------------------------------------------------------------------

template <class Traits> using Entries = std::vector<std::pair<int32_t, typename Traits::Value>>;

template <class Traits> void fill(typename Traits::Store& s, unsigned last) {
    Traits::fill(s, last);
}

// Dense: (k, entry k) for every entry; sparse: the entries in iteration order.
template <class Traits> Entries<Traits> entriesOf(const typename Traits::Store& s) {
    if constexpr (Traits::dense) {
        Entries<Traits> out;
        const unsigned n = Traits::count(s);
        for (unsigned k = 0; k < n; ++k)
            out.emplace_back(int32_t(k), Traits::read(s, k));
        return out;
    } else {
        return Traits::entries(s);
    }
}

template <class Traits> std::vector<typename Traits::Value> valuesOf(const Entries<Traits>& e) {
    std::vector<typename Traits::Value> out;
    for (const auto& x : e)
        out.push_back(x.second);
    return out;
}

// Undoes valuesOf for dense storages, where the first part of a pair is the position. The model
// functions work on bare values, so results are numbered again before comparing.
template <class Traits> Entries<Traits> numbered(const std::vector<typename Traits::Value>& v) {
    Entries<Traits> out;
    for (std::size_t k = 0; k < v.size(); ++k)
        out.emplace_back(int32_t(k), v[k]);
    return out;
}

// A compress reorders the chains, so sparse entries are sorted before they meet the model.
// Magnitudes are unique in the table, which leaves no ties for std::sort to order freely.
template <class Traits> Entries<Traits> byMagnitude(Entries<Traits> e) {
    std::sort(e.begin(), e.end(), [](const auto& a, const auto& b) {
        return Id(a.first).getValue() < Id(b.first).getValue();
    });
    return e;
}

// What compress leaves of `before`, ordered as entriesOf (sparse: by magnitude).
template <class Traits> Entries<Traits> modelOf(const Entries<Traits>& before, const MapCase& c) {
    // In-place storages and the one that builds a new vector treat entries without a target
    // differently, so each kind has its own model function.
    if constexpr (Traits::dense) {
        const std::vector<typename Traits::Value> old = valuesOf<Traits>(before);
        return numbered<Traits>(Traits::keepsUntargeted
                                    ? VornTest::modelCompress(old, c, Traits::empty())
                                    : VornTest::modelCompressIntoNew(old, c, Traits::empty()));
    } else {
        return VornTest::modelSparseCompress(before, c);
    }
}

template <class Traits> Entries<Traits> comparable(const typename Traits::Store& s) {
    if constexpr (Traits::dense)
        return entriesOf<Traits>(s);
    else
        return byMagnitude<Traits>(entriesOf<Traits>(s));
}

// Allocations that raising the answer's exception costs by itself.
std::size_t costOf(Answer answer, int32_t raw) {
    // Counts what building and throwing the exception allocates, so that expectRefused can demand
    // exactly that much. For an answer that is no refusal nothing is thrown and the cost is 0.
    VornTest::AllocationScope scope;
    try {
        if (answer == Answer::Invalid) throw InvalidIndex(Id(raw));
        if (answer == Answer::TooLong) throwVectorTooLong();
        if (answer == Answer::NoMemory) throwBadAllocation();
    } catch (...) {
    }
    return scope.count();
}

// Runs `call`, which the answer says must fail without changing anything
// and without allocating beyond its exception.
template <class Traits, class Call>
void expectRefused(Answer answer, int32_t raw, typename Traits::Store& s, Call call,
                   const std::string& what) {
    // Entries, shape and cost are taken before the scope below opens, because collecting them
    // allocates.
    const Entries<Traits> before = entriesOf<Traits>(s);
    const std::string shape = Traits::shape(s);
    const std::size_t cost = costOf(answer, raw);
    std::exception_ptr error;
    std::size_t allocations = 0;
    {
        VornTest::AllocationScope scope;
        try {
            call();
        } catch (...) {
            // Keeps the exception for later: the gtest checks and the texts they build would
            // allocate inside the counted scope.
            error = std::current_exception();
        }
        allocations = scope.count();
    }
    try {
        // Rethrown to sort it by type. Each handler checks that its type is the one the answer
        // calls for; an exception of another type leaves this function and fails the test.
        if (error) std::rethrow_exception(error);
        ADD_FAILURE() << what << ": no exception";
    } catch (const InvalidIndex& e) {
        EXPECT_EQ(answer, Answer::Invalid) << what;
        std::ostringstream text;
        text << "Invalid Index " << Id(raw);
        EXPECT_EQ(e.what(), text.str()) << what;
    } catch (const std::length_error& e) {
        EXPECT_EQ(answer, Answer::TooLong) << what;
        EXPECT_STREQ(e.what(), "vector<T> too long") << what;
    } catch (const std::bad_alloc& e) {
        EXPECT_EQ(answer, Answer::NoMemory) << what;
        EXPECT_STREQ(e.what(), "bad allocation") << what;
    }
    EXPECT_EQ(allocations, cost) << what << ": allocated before refusing";
    // The refused call must leave no trace in contents or layout, and the layout would show a
    // block added before the refusal.
    EXPECT_EQ(entriesOf<Traits>(s), before) << what;
    EXPECT_EQ(Traits::shape(s), shape) << what;
}

// Compresses a storage filled up to `last` and compares with the model: the
// entries, the allocations where the storage promises a count, its layout,
// and what growing again brings back.
template <class Traits> void expectCompressAsModel(const MapCase& c, unsigned last) {
    auto s = Traits::make();
    fill<Traits>(*s, last);
    const Entries<Traits> before = entriesOf<Traits>(*s);
    const std::string shape = Traits::shape(*s);
    CompressionData map = VornTest::makeMap(c);
    Storage& base = *s;
    VornTest::AllocationScope scope;
    base.compress(map);
    // Read at once, before the comparisons below make allocations of their own.
    const std::size_t allocations = scope.count();
    if (const auto expected = Traits::compressAllocations(c, last)) {
        EXPECT_EQ(allocations, *expected) << c.name;
    }
    // ASSERT ends this helper alone; the caller goes on with its next case.
    ASSERT_EQ(comparable<Traits>(*s), modelOf<Traits>(before, c)) << c.name;
    EXPECT_EQ(base.empty(), entriesOf<Traits>(*s).empty()) << c.name;
    Traits::checkCompressed(*s, c, shape);
    if constexpr (Traits::dense) {
        if (Traits::regrowsEmptyAfterCompress) {
            // Grows past both the old and the new end, so that a value left behind by the cut
            // would show: for last 9 and largest new id 3 it grows to 19, and entries 4 to 19 must
            // be empty.
            base.resizeNoShrink(Id(int32_t(std::max(last, c.maxNew) + 10)));
            const Entries<Traits> grown = entriesOf<Traits>(*s);
            for (std::size_t k = c.maxNew + 1; k < grown.size(); ++k)
                ASSERT_EQ(grown[k].second, Traits::empty()) << c.name << " entry " << k;
        }
    }
}

// Cases for a storage of at least 9 entries: new ids beyond the map's bound
// and past every block, negative ids, and an upward move that makes the
// storage grow by several blocks.
std::vector<MapCase> smallMapCases() {
    // Each case gives a name, the largest old and new ids, the moves, and whether nothing moves
    // upwards. The first sends 2 to 40000, beyond its bound of 3, yet counts as ascending, so the
    // in-place storages must manage it without an allocation.
    return {{"far beyond the bound", 5, 3, {{1, 1}, {2, 40000}, {3, 2}, {5, 3}}, true},
            {"negative ids", 3, 3, {{1, 3}, {2, 4}, {3, 1}}, false, true},
            {"growing by blocks", 9, 40000, {{1, 40000}, {2, 1}, {5, 20000}}, false}};
}

// Empty on purpose: each test makes its own storages through the traits, so nothing carries over
// from one to the next.
template <class Traits> class StorageContract : public ::testing::Test {};

using Storages =
    ::testing::Types<VectorTraits<int>, VectorTraits<Id>, BlockedTraits<int>,
                     BlockedTraits<unsigned>, BlockedTraits<Vector<3, double>>,
                     BlockedTraits<Cad::FacetVertexTopology>, SparseTraits<int>,
                     SparseTraits<unsigned>, FixedTraits<8>, FixedTraits<7>, RaggedTraits>;

struct StorageNames {
    // gtest asks for this name per type and puts it into the test's name in place of an index.
    template <class Traits> static std::string GetName(int) { return Traits::name(); }
};

TYPED_TEST_SUITE(StorageContract, Storages, StorageNames);

TYPED_TEST(StorageContract, NewStorageIsEmpty) {
    auto s = TypeParam::make();
    const Storage& base = *s;
    EXPECT_TRUE(base.empty());
    EXPECT_TRUE(entriesOf<TypeParam>(*s).empty());
}

// Dense storages grow to the id's magnitude + 1 entries, new ones empty;
// resize also cuts. Ids a storage refuses change nothing.
TYPED_TEST(StorageContract, GrowthFollowsTheMagnitudeOrIsRefused) {
    using Traits = TypeParam;
    // Starting from entries 0 to 3, 5 and -7 grow, 2 and 0 cut under resize and do nothing under
    // resizeNoShrink, and the last three have magnitudes no entity can have.
    for (int32_t raw : {5, -7, 2, 0, 0x7fffffff, INT_MIN, -0x7fffffff}) {
        for (bool shrinking : {false, true}) {
            auto s = Traits::make();
            fill<Traits>(*s, 3);
            Storage& base = *s;
            const std::string what =
                std::string(shrinking ? "resize " : "resizeNoShrink ") + std::to_string(raw);
            const auto grow = [&] {
                if (shrinking)
                    base.resize(Id(raw));
                else
                    base.resizeNoShrink(Id(raw));
            };
            const Answer answer = Traits::growth(raw);
            Entries<Traits> expected = entriesOf<Traits>(*s);
            if (answer == Answer::Applies) {
                if constexpr (Traits::dense) {
                    const std::size_t n = std::size_t(Id(raw).getValue()) + 1;
                    if (shrinking || n > expected.size()) {
                        std::vector<typename Traits::Value> v = valuesOf<Traits>(expected);
                        // std::vector::resize cuts the tail or pads with the empty value, which is
                        // just the behaviour expected of a dense storage.
                        v.resize(n, Traits::empty());
                        expected = numbered<Traits>(v);
                    }
                }
            }
            if (answer == Answer::Applies || answer == Answer::Ignored) {
                const std::string shape = Traits::shape(*s);
                grow();
                EXPECT_EQ(entriesOf<Traits>(*s), expected) << what;
                if (answer == Answer::Ignored) {
                    EXPECT_EQ(Traits::shape(*s), shape) << what;
                }
            } else {
                expectRefused<Traits>(answer, raw, *s, grow, what);
            }
            EXPECT_EQ(base.empty(), entriesOf<Traits>(*s).empty()) << what;
        }
    }
}

TYPED_TEST(StorageContract, GrowingAgainAfterShrinking) {
    using Traits = TypeParam;
    auto s = Traits::make();
    fill<Traits>(*s, 10);
    const Entries<Traits> before = entriesOf<Traits>(*s);
    Storage& base = *s;
    base.resize(Id(3));
    Entries<Traits> expected = before;
    if constexpr (Traits::dense) {
        EXPECT_EQ(entriesOf<Traits>(*s), Entries<Traits>(before.begin(), before.begin() + 4));
        // Storages that blank what they cut bring entries 4 to 10 back empty; the blocked one
        // brings back the old values.
        if (!Traits::shrinkKeepsValues) {
            for (std::size_t k = 4; k < expected.size(); ++k)
                expected[k].second = Traits::empty();
        }
    } else {
        EXPECT_EQ(entriesOf<Traits>(*s), before);
    }
    base.resizeNoShrink(Id(10));
    EXPECT_EQ(entriesOf<Traits>(*s), expected);
}

// Erase empties the entry of the id's magnitude (the sparse storage drops
// it); ids a storage does not accept are refused or ignored as it says.
TYPED_TEST(StorageContract, EraseEmptiesOneEntryOrIsRefused) {
    using Traits = TypeParam;
    const unsigned last = 6;
    // With 7 entries, 6 is the last and 7 the first beyond; negatives must reach the entry of
    // their magnitude, and the last three test the extremes.
    for (int32_t raw : {-3, 2, -5, 0, 6, 7, 8, 0x7fffffff, INT_MIN, -0x7fffffff}) {
        auto s = Traits::make();
        fill<Traits>(*s, last);
        Storage& base = *s;
        const std::string what = "erase " + std::to_string(raw);
        const Answer answer = Traits::erasure(raw, last + 1);
        if (answer == Answer::Invalid) {
            expectRefused<Traits>(
                answer, raw, *s, [&] { base.erase(Id(raw)); }, what);
            continue;
        }
        Entries<Traits> expected = entriesOf<Traits>(*s);
        if (answer == Answer::Applies) {
            const unsigned m = Id(raw).getValue();
            if constexpr (Traits::dense) {
                expected[m].second = Traits::empty();
            } else {
                // The stored key may carry the other sign: erasing 2 must drop the entry kept
                // under -2. The rest keep their iteration order, so no sorting is needed.
                expected.erase(
                    std::remove_if(expected.begin(), expected.end(),
                                   [m](const auto& e) { return Id(e.first).getValue() == m; }),
                    expected.end());
            }
        }
        base.erase(Id(raw));
        EXPECT_EQ(entriesOf<Traits>(*s), expected) << what;
    }
}

TYPED_TEST(StorageContract, ClearEmptiesAndGrowthStartsAgainFromNothing) {
    using Traits = TypeParam;
    auto s = Traits::make();
    Storage& base = *s;
    base.clear();
    EXPECT_TRUE(base.empty());
    fill<Traits>(*s, 40);
    EXPECT_FALSE(base.empty());
    base.clear();
    EXPECT_TRUE(base.empty());
    EXPECT_TRUE(entriesOf<Traits>(*s).empty());
    // Gives six empty entries, 0 to 5, whatever the 41 before held, for blocked storages too,
    // whose values survive a cut but not a clear.
    base.resizeNoShrink(Id(5));
    Entries<Traits> expected;
    if constexpr (Traits::dense)
        expected = numbered<Traits>(std::vector<typename Traits::Value>(6, Traits::empty()));
    EXPECT_EQ(entriesOf<Traits>(*s), expected);
}

TYPED_TEST(StorageContract, CompressMatchesTheModel) {
    for (const MapCase& c : VornTest::mapCases(TypeParam::compressLast))
        expectCompressAsModel<TypeParam>(c, TypeParam::compressLast);
    // Nine is the largest old id in these maps; a dense storage with fewer entries would refuse
    // the third as incomplete.
    for (const MapCase& c : smallMapCases())
        expectCompressAsModel<TypeParam>(c, 9);
}

// Renumberings of a random part of the ids in random order.
TYPED_TEST(StorageContract, CompressMatchesTheModelForRandomRenumberings) {
    std::mt19937 rng(7);
    const unsigned n = 200;
    const std::size_t rounds = VornTest::runLength(20, 2);
    for (std::size_t round = 0; round < rounds; ++round) {
        std::vector<unsigned> order(n);
        std::iota(order.begin(), order.end(), 1u);
        std::shuffle(order.begin(), order.end(), rng);
        // The first round keeps all 200 ids and so is a pure permutation; later rounds keep 0 to
        // 199 of them.
        const unsigned kept = round == 0 ? n : unsigned(rng() % n);
        MapCase c{"round " + std::to_string(round), n, kept, {}, true};
        for (unsigned k = 0; k < kept; ++k) {
            c.moves.push_back({order[k], k + 1});
            // Stays true while no id moves upwards. Old id 3 in fifth place would become 5, which
            // clears the flag and lets an in-place storage take its one copy.
            c.ascending = c.ascending && k + 1 <= order[k];
        }
        expectCompressAsModel<TypeParam>(c, n);
    }
}

// A dense storage shorter than the map names itself and changes nothing;
// the sparse storage is never incomplete.
TYPED_TEST(StorageContract, IncompleteCompressIsRefusedBeforeAnythingChanges) {
    using Traits = TypeParam;
    // Covers old ids up to 5, one more than the storage filled to 4 has.
    const MapCase longer{"longer", 5, 3, {{2, 1}, {4, 2}}, true};
    const MapCase fromEmpty{"from empty", 1, 1, {{1, 1}}, true};
    for (unsigned last : {4u, 0u}) {
        auto s = Traits::make();
        if (last > 0) fill<Traits>(*s, last);
        const MapCase& c = last > 0 ? longer : fromEmpty;
        const Entries<Traits> before = entriesOf<Traits>(*s);
        const std::string shape = Traits::shape(*s);
        CompressionData map = VornTest::makeMap(c);
        Storage& base = *s;
        if constexpr (Traits::dense) {
            const std::string message =
                std::string("Trying to compress incomplete ") + Traits::className;
            std::size_t cost;
            {
                // The refusal itself must allocate for its message; measuring the same exception
                // built alone gives the allowance.
                VornTest::AllocationScope scope;
                Exception e(message.c_str());
                cost = scope.count();
            }
            std::string refusal;
            std::size_t allocations = 0;
            {
                VornTest::AllocationScope scope;
                try {
                    base.compress(map);
                } catch (const Exception& e) {
                    // Read before the message is copied, since the copy may allocate. If nothing
                    // is thrown, refusal stays empty and the comparison reports it.
                    allocations = scope.count();
                    refusal = e.what();
                }
            }
            EXPECT_EQ(refusal, message) << c.name;
            EXPECT_EQ(allocations, cost) << c.name << ": allocated before refusing";
            EXPECT_EQ(entriesOf<Traits>(*s), before) << c.name;
            EXPECT_EQ(Traits::shape(*s), shape) << c.name;
        } else {
            base.compress(map);
            EXPECT_EQ(comparable<Traits>(*s), modelOf<Traits>(before, c)) << c.name;
        }
    }
    // A map that covers no old id gives an empty storage its new entries.
    auto s = Traits::make();
    // Largest old id 0 and largest new id 2: dense storages come out with three empty entries, the
    // table with none.
    CompressionData map = VornTest::makeMap({"nothing", 0, 2, {}, true});
    Storage& base = *s;
    base.compress(map);
    Entries<Traits> expected;
    if constexpr (Traits::dense)
        expected = numbered<Traits>(std::vector<typename Traits::Value>(3, Traits::empty()));
    EXPECT_EQ(entriesOf<Traits>(*s), expected);
}

// A largest new id that no entity can have fails before allocating.
TYPED_TEST(StorageContract, CompressToAnImpossibleSizeFailsBeforeAllocating) {
    using Traits = TypeParam;
    for (int32_t raw : {0x7fffffff, -0x7fffffff, INT_MIN}) {
        auto s = Traits::make();
        fill<Traits>(*s, 9);
        CompressionData map;
        map.initialize(Id(5), Id(raw));
        map.setCompressedId(Id(1), Id(3)); // upwards: a copy would be taken
        map.setCompressedId(Id(2), Id(1));
        const Answer answer = Traits::hugeCompress();
        Storage& base = *s;
        const std::string what = "largest new id " + std::to_string(raw);
        if (answer == Answer::Applies) {
            const Entries<Traits> before = entriesOf<Traits>(*s);
            base.compress(map);
            // The model gets 3, the highest new id really assigned, in place of the huge bound,
            // which does not affect the table.
            EXPECT_EQ(comparable<Traits>(*s),
                      modelOf<Traits>(before, MapCase{"", 5, 3, {{1, 3}, {2, 1}}, false}))
                << what;
        } else {
            // The refusal must come before the copy that the upward move 1 to 3 would call for, or
            // the allocation count would exceed the exception's own.
            expectRefused<Traits>(
                answer, raw, *s, [&] { base.compress(map); }, what);
        }
    }
}

// A storage filled up to `last`, with what it held before the attempt.
template <class Traits> struct Filled {
    explicit Filled(unsigned last) : storage(Traits::make()) {
        fill<Traits>(*storage, last);
        // Taken while memory is still unlimited, as part of the set-up; the attempt is judged
        // against them.
        before = entriesOf<Traits>(*storage);
        shape = Traits::shape(*storage);
    }
    // Held by pointer, which lets a Filled be returned from the set-up without moving the storage
    // itself.
    std::unique_ptr<typename Traits::Store> storage;
    Entries<Traits> before;
    std::string shape;
    CompressionData map; // for a compress, copied before the attempt
};

// Running out of memory at any allocation of a compress leaves the entries
// and the layout as they were; the compress that then succeeds matches the
// model.
TYPED_TEST(StorageContract, CompressThatRunsOutOfMemoryChangesNothing) {
    using Traits = TypeParam;
    const unsigned last = 40;
    std::vector<MapCase> cases = VornTest::mapCases(last);
    for (const MapCase& c : smallMapCases())
        cases.push_back(c);
    for (const MapCase& c : cases) {
        const CompressionData map = VornTest::makeMap(c);
        bool completed = false;
        const std::size_t failures = VornTest::failAtEveryAllocation(
            [&] {
                Filled<Traits> f(last);
                f.map = map;
                return f;
            },
            [](Filled<Traits>& f) { static_cast<Storage&>(*f.storage).compress(f.map); },
            [&](Filled<Traits>& f, std::size_t allowed) {
                // Compared in iteration order and with the full layout, which is stricter than the
                // comparison after success, where sparse entries are sorted.
                EXPECT_EQ(entriesOf<Traits>(*f.storage), f.before) << c.name << ", " << allowed;
                EXPECT_EQ(Traits::shape(*f.storage), f.shape) << c.name << ", " << allowed;
            },
            [&](Filled<Traits>& f) {
                completed = true;
                EXPECT_EQ(comparable<Traits>(*f.storage), modelOf<Traits>(f.before, c)) << c.name;
            });
        EXPECT_TRUE(completed) << c.name;
        if (const auto expected = Traits::compressAllocations(c, last)) {
            // Each allocation fails once before the compress succeeds, so the number of failed
            // attempts is the number of allocations: 1 for the vector, 0 for an ascending map in
            // place.
            EXPECT_EQ(failures, *expected) << c.name;
        } else {
            EXPECT_GE(failures, 1u) << c.name;
        }
    }
}

// A growth that runs out of memory keeps every entry; the layout may keep
// what the growth added.
TYPED_TEST(StorageContract, GrowthThatRunsOutOfMemoryKeepsTheEntries) {
    using Traits = TypeParam;
    for (bool shrinking : {false, true}) {
        bool completed = false;
        VornTest::failAtEveryAllocation([] { return Filled<Traits>(9); },
                                        [&](Filled<Traits>& f) {
                                            Storage& base = *f.storage;
                                            // 40000 goes past two blocks of 16384, so the blocked
                                            // storage may fail after it has added some; resize and
                                            // resizeNoShrink both grow here.
                                            if (shrinking)
                                                base.resize(Id(40000));
                                            else
                                                base.resizeNoShrink(Id(40000));
                                        },
                                        [](Filled<Traits>& f, std::size_t allowed) {
                                            EXPECT_EQ(entriesOf<Traits>(*f.storage), f.before)
                                                << "allowed " << allowed;
                                        },
                                        [&](Filled<Traits>&) { completed = true; });
        EXPECT_TRUE(completed);
    }
}

// A storage in a group is driven exactly as a twin driven alone.
TYPED_TEST(StorageContract, DrivenByAGroupAsAlone) {
    using Traits = TypeParam;
    StorageGroup group;
    auto member = Traits::make();
    // This reference outlives the unique_ptr's hold on the object, which ends with release on the
    // next line. It is last used before the group is cleared.
    typename Traits::Store& driven = *member;
    group.addStorage("storage", member.release());
    auto twin = Traits::make();
    const auto expectSame = [&](const char* stage) {
        EXPECT_EQ(entriesOf<Traits>(driven), entriesOf<Traits>(*twin)) << stage;
    };

    group.resize(Id(20));
    twin->resize(Id(20));
    fill<Traits>(driven, 20);
    fill<Traits>(*twin, 20);
    expectSame("resize and fill");

    // Both magnitudes lie within the 21 entries, so no storage refuses them; 12 is absent from the
    // sparse fill, and erasing it must do nothing.
    for (int32_t raw : {9, -12}) {
        group.erase(Id(raw));
        twin->erase(Id(raw));
    }
    expectSame("erase");

    group.resizeNoShrink(Id(30));
    twin->resizeNoShrink(Id(30));
    expectSame("growth");

    // Every third id, in reverse.
    CompressionData cd;
    cd.initialize(Id(30), Id(10));
    // 3 goes to 10, 6 to 9 and 30 to 1. The map reaches old id 30, so the growth to 30 above has
    // to come first, or the dense storages would refuse it as incomplete.
    for (int32_t i = 3; i <= 30; i += 3)
        cd.setCompressedId(Id(i), Id(11 - i / 3));
    group.compress(cd);
    twin->compress(cd);
    expectSame("compress");

    // clearData empties the storages but keeps them under their names; clear further down takes
    // the names away as well.
    group.clearData();
    twin->clear();
    expectSame("clearData");
    EXPECT_TRUE(driven.empty());
    EXPECT_TRUE(group.containsStorage("storage"));
    group.clear();
    EXPECT_FALSE(group.containsStorage("storage"));
}

} // namespace
