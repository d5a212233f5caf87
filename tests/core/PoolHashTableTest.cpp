/*
 * Pins down the pooled hash table with small cases whose bucket counts and iteration orders can be
 * worked out by hand. Most tests fill a table through its insertions, then compare its size,
 * bucket count and flattened order with literal values. Others check which memory manager a table
 * uses after copying, assigning, swapping or exchanging buckets. The tests with failing copies
 * share static counters, so the failure switch has to be turned off again before the next ordinary
 * copy.
 */
#include "core/PoolHashTable.h"
#include "core/Id.h"
#include "core/PoolAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

using VornCore::Id;
using VornCore::nextPrime;
using VornCore::PoolAllocator;
using VornCore::PoolHashTable;
using VornCore::SelectFirst;

namespace {

// The key itself as hash: buckets are easy to predict.
struct KeyHash {
    // The tests rely on the bucket being the key modulo the bucket count: 198 falls into bucket 5
    // of 193, but into bucket 198 of 389.
    int operator()(uint32_t key) const { return static_cast<int>(key); }
};

using Entry = std::pair<const uint32_t, int>;
using Map = PoolHashTable<Entry, uint32_t, KeyHash, SelectFirst<Entry>, std::equal_to<uint32_t>,
                          PoolAllocator<Entry>>;
using MultiMap = PoolHashTable<Entry, uint32_t, KeyHash, SelectFirst<Entry>,
                               std::equal_to<uint32_t>, PoolAllocator<Entry>, true>;

// Entries come out bucket by bucket, each chain from its head. The key loses its const here, so
// that the result compares with a literal list.
template <class T> std::vector<std::pair<uint32_t, int>> order(const T& table) {
    std::vector<std::pair<uint32_t, int>> v;
    for (const auto& e : table)
        v.emplace_back(e.first, e.second);
    return v;
}

using Order = std::vector<std::pair<uint32_t, int>>;

// The counts come from a fixed list, not from all primes: 54 gives 97, not 59. Requests above the
// last entry get that entry. The argument has to stay 64 bits wide: 2^40 cut to 32 bits would be 0
// and give 53.
TEST(PoolHashTable, NextPrime) {
    const std::pair<uint64_t, uint32_t> cases[] = {{0, 53},
                                                   {53, 53},
                                                   {54, 97},
                                                   {100, 193},
                                                   {194, 389},
                                                   {4294967291u, 4294967291u},
                                                   {4294967292u, 4294967291u},
                                                   {4294967295u, 4294967291u},
                                                   {uint64_t(1) << 40, 4294967291u}};
    for (const auto& c : cases)
        EXPECT_EQ(nextPrime(c.first), c.second) << c.first;
}

TEST(PoolHashTable, NewTable) {
    Map map;
    EXPECT_EQ(map.bucketCount(), 193u);
    EXPECT_EQ(map.size(), 0u);
    EXPECT_TRUE(map.begin() == map.end());
    EXPECT_TRUE(map.pools().owns());
    EXPECT_TRUE(map.find(3) == map.end());
    EXPECT_EQ(map.erase(3u), 0u);
    // Erasing the end iterator is accepted and changes nothing.
    map.erase(map.end());
    EXPECT_EQ(map.size(), 0u);
}

// Every single insertion asks for room first, even for a present key.
TEST(PoolHashTable, GrowthCheckRunsBeforeTheLookup) {
    enum Kind { Unique, FindOrInsert, UniqueNoResize };
    for (Kind kind : {Unique, FindOrInsert, UniqueNoResize}) {
        Map map;
        // Exactly 193 entries fit 193 buckets without growth. The next insertion asks for room for
        // 194, which gives 389.
        for (uint32_t k = 0; k < 193; ++k)
            map.insertUnique(Entry(k, int(k)));
        EXPECT_EQ(map.bucketCount(), 193u);
        switch (kind) {
        case Unique: {
            // Key 5 is present, so 99 is dropped and the old value comes back, yet the table has
            // grown by then.
            auto r = map.insertUnique(Entry(5, 99));
            EXPECT_FALSE(r.second);
            EXPECT_EQ(r.first->second, 5);
            break;
        }
        case FindOrInsert:
            EXPECT_EQ(map.findOrInsert(Entry(5, 99)), 5);
            break;
        case UniqueNoResize:
            EXPECT_FALSE(map.insertUniqueNoResize(Entry(5, 99)).second);
            break;
        }
        EXPECT_EQ(map.size(), 193u);
        EXPECT_EQ(map.bucketCount(), kind == UniqueNoResize ? 193u : 389u) << kind;
    }
}

// Room for 300 entries means 389 buckets.
TEST(PoolHashTable, RangeInsertionGrowsOnce) {
    Map source;
    for (uint32_t k = 0; k < 300; ++k)
        source.insertUnique(Entry(k, 1));
    Map map;
    map.insertUnique(source.begin(), source.end());
    EXPECT_EQ(map.bucketCount(), 389u);
    // No-resize insertions overfill; the next growth skips a prime.
    Map overfull;
    for (uint32_t k = 0; k < 800; ++k)
        overfull.insertUniqueNoResize(Entry(k, 1));
    EXPECT_EQ(overfull.bucketCount(), 193u);
    // This insertion asks for room for 801 entries. Both 389 and 769 are too small, so the table
    // goes from 193 straight to 1543.
    overfull.insertUnique(Entry(1000, 1));
    EXPECT_EQ(overfull.bucketCount(), 1543u);
}

TEST(PoolHashTable, NewKeyGoesToTheHeadOfItsChain) {
    Map map;
    map.insertUnique(Entry(5, 1));
    map.insertUnique(Entry(5 + 193, 2));
    map.insertUnique(Entry(5 + 386, 3));
    map.insertUnique(Entry(2, 4));
    // Bucket 2 comes before bucket 5, although its key was inserted last. Within bucket 5 the
    // newest key leads: 391, 198, 5.
    EXPECT_EQ(order(map), (Order{{2, 4}, {391, 3}, {198, 2}, {5, 1}}));
}

// [K1, K2] + K gives [K1, new, K2]; so K1, K2, K3 iterate K1, K3, K2.
TEST(PoolHashTable, EqualKeyGoesBehindTheFirstOfItsKey) {
    MultiMap map;
    map.insertEqual(Entry(7, 1));
    map.insertEqual(Entry(7, 2));
    // Key 200 shares bucket 7 but is new, so it goes to the head, in front of the run of sevens.
    // The next 7 still goes behind the first 7, not behind the head of the chain.
    map.insertEqual(Entry(7 + 193, 9));
    map.insertEqual(Entry(7, 3));
    EXPECT_EQ(order(map), (Order{{200, 9}, {7, 1}, {7, 3}, {7, 2}}));
    auto range = map.equalRange(7);
    EXPECT_EQ(range.first->second, 1);
    EXPECT_EQ(std::distance(range.first, range.second), 3);
    // The run closes the last occupied bucket, so its end is the end of the table. An absent key
    // gives the end twice.
    EXPECT_TRUE(range.second == map.end());
    auto none = map.equalRange(8);
    EXPECT_TRUE(none.first == map.end() && none.second == map.end());
    EXPECT_EQ(map.erase(7u), 3u);
    EXPECT_EQ(order(map), (Order{{200, 9}}));
}

TEST(PoolHashTable, EqualRangeEndsAtTheNextBucket) {
    MultiMap map;
    map.insertEqual(Entry(3, 1));
    map.insertEqual(Entry(3, 2));
    map.insertEqual(Entry(4, 3));
    const MultiMap& view = map;
    auto range = view.equalRange(3);
    EXPECT_EQ(std::distance(range.first, range.second), 2);
    // The end of a range is simply the next node in iteration order, here the head of bucket 4,
    // and need not be the table's end.
    EXPECT_EQ(range.second->first, 4u);
}

// A growth pops each old head in ascending order and pushes it at the head of
// its new bucket: a chain that stays together comes out reversed.
TEST(PoolHashTable, GrowthReversesChains) {
    Map map;
    // 0, 193*389 and 2*193*389 share a bucket before and after growing.
    const uint32_t step = 193u * 389u;
    for (uint32_t i = 0; i < 3; ++i)
        map.insertUnique(Entry(i * step, int(i)));
    EXPECT_EQ(order(map), (Order{{2 * step, 2}, {step, 1}, {0, 0}}));
    // Asking for 194 gives 389 buckets. The chain 2*step, step, 0 is popped from its head, so 0 is
    // pushed last and ends up in front.
    map.resize(194);
    EXPECT_EQ(map.bucketCount(), 389u);
    EXPECT_EQ(order(map), (Order{{0, 0}, {step, 1}, {2 * step, 2}}));
}

TEST(PoolHashTable, CopyIsSizedForTheSourceCount) {
    for (uint32_t n : {0u, 3u, 193u, 194u}) {
        Map source;
        // 400 insertions take the source to 769 buckets. The copy is measured against the entries
        // left after the erasures: 0 and 3 give 53 buckets, 193 gives 193 and 194 gives 389.
        for (uint32_t k = 0; k < 400; ++k)
            source.insertUnique(Entry(k, 0));
        for (uint32_t k = n; k < 400; ++k)
            source.erase(k);
        ASSERT_EQ(source.size(), n);
        Map copy(source);
        EXPECT_EQ(copy.bucketCount(), nextPrime(n)) << n;
        EXPECT_EQ(copy.size(), n);
        EXPECT_TRUE(copy.pools().owns());
        // The source owns its manager, so the copy makes one of its own instead of sharing.
        EXPECT_NE(copy.pools().manager(), source.pools().manager());
    }
}

// Inserted p, q, r into 193 buckets (iterated r, q, p); the copy has 53 and
// inserts in that order, so it iterates p, q, r.
TEST(PoolHashTable, CopyReinsertsInTheSourceOrder) {
    Map source;
    // A multiple of both 193 and 53, so the keys share bucket 4 in the source and in the copy.
    const uint32_t step = 193u * 53u;
    for (uint32_t i = 0; i < 3; ++i)
        source.insertUnique(Entry(4 + i * step, int(i)));
    EXPECT_EQ(order(source), (Order{{4 + 2 * step, 2}, {4 + step, 1}, {4, 0}}));
    Map copy(source);
    EXPECT_EQ(copy.bucketCount(), 53u);
    EXPECT_EQ(order(copy), (Order{{4, 0}, {4 + step, 1}, {4 + 2 * step, 2}}));
}

// The multi-key table copies and assigns with its own insertion: no equal key
// is dropped.
TEST(PoolHashTable, MultiKeyCopyAndAssignmentKeepEqualKeys) {
    MultiMap source;
    for (int i = 0; i < 5; ++i)
        source.insertEqual(Entry(11, i));
    source.insertEqual(Entry(12, 7));
    MultiMap copy(source);
    EXPECT_EQ(copy.size(), 6u);
    // The source iterates key 11 as 0, 4, 3, 2, 1. Reinserting in that order puts each later entry
    // right behind 0, which gives 0, 1, 2, 3, 4.
    EXPECT_EQ(order(copy), (Order{{11, 0}, {11, 1}, {11, 2}, {11, 3}, {11, 4}, {12, 7}}));
    MultiMap target;
    target.insertEqual(Entry(1, 1));
    target = source;
    EXPECT_EQ(target.size(), 6u);
    // Assignment drops the old entry (1, 1) but keeps the 193 buckets, where the copy has 53. The
    // orders still agree, because 11 and 12 have separate buckets in both.
    EXPECT_EQ(target.bucketCount(), 193u);
    EXPECT_EQ(order(target), order(copy));
    MultiMap other;
    swap(other, source);
    EXPECT_EQ(other.size(), 6u);
    EXPECT_EQ(source.size(), 0u);
}

TEST(PoolHashTable, AssignmentKeepsBucketCountAndManager) {
    Map big;
    for (uint32_t k = 0; k < 500; ++k)
        big.insertUnique(Entry(k, 0));
    Map small;
    small.insertUnique(Entry(1, 1));
    auto* manager = big.pools().manager();
    big = small;
    // Inserting the 390th key took the table from 389 to 769 buckets. Taking over a single entry
    // does not shrink it, and neither does clear below.
    EXPECT_EQ(big.bucketCount(), 769u);
    EXPECT_EQ(big.size(), 1u);
    EXPECT_EQ(big.pools().manager(), manager);
    Map tiny;
    // The temporary holds one entry in 53 buckets; tiny takes the entry and keeps its own 193.
    tiny = Map(big);
    EXPECT_EQ(tiny.bucketCount(), 193u);
    big.clear();
    EXPECT_EQ(big.bucketCount(), 769u);
    EXPECT_TRUE(big.empty());
}

TEST(PoolHashTable, SwapKeepsEachManager) {
    VornMemory::MemoryPoolManager shared;
    Map a(shared);
    Map b;
    a.insertUnique(Entry(1, 10));
    b.insertUnique(Entry(2, 20));
    b.insertUnique(Entry(3, 30));
    auto* bManager = b.pools().manager();
    swap(a, b);
    EXPECT_EQ(a.pools().manager(), &shared);
    EXPECT_FALSE(a.pools().owns());
    EXPECT_EQ(b.pools().manager(), bManager);
    // The entries have changed sides, while a still draws on the shared manager and b on its own.
    EXPECT_EQ(order(a), (Order{{2, 20}, {3, 30}}));
    EXPECT_EQ(order(b), (Order{{1, 10}}));
    // Swapping a table with itself must not lose its entries.
    a.swap(a);
    EXPECT_EQ(a.size(), 2u);
}

// An iterator of another table names a node that is not in this table's
// chain: nothing is unlinked, so the count stays.
TEST(PoolHashTable, EraseOfAForeignNodeChangesNothing) {
    Map a, b;
    for (uint32_t k : {5u, 5u + 193, 9u}) {
        a.insertUnique(Entry(k, 1));
        b.insertUnique(Entry(k, 2));
    }
    // Key 5 sits behind 198 in its chain and key 9 is the head of its own, so both positions are
    // tried. Table a holds nodes with equal keys, which shows that the node decides and not the
    // key.
    a.erase(b.find(5));
    a.erase(b.find(9));
    EXPECT_EQ(a.size(), 3u);
    EXPECT_EQ(b.size(), 3u);
    EXPECT_EQ(order(a), (Order{{5 + 193, 1}, {5, 1}, {9, 1}}));
    a.erase(a.find(5));
    EXPECT_EQ(a.size(), 2u);
    EXPECT_EQ(order(a), (Order{{5 + 193, 1}, {9, 1}}));
}

TEST(PoolHashTable, EraseByKeyMayUseTheKeyOfAnErasedNode) {
    MultiMap map;
    for (int i = 0; i < 4; ++i)
        map.insertEqual(Entry(6, i));
    auto second = std::next(map.begin());
    // The argument refers to the key stored in the second of the four nodes this call removes. The
    // result of 4 shows that the nodes after it were still matched.
    EXPECT_EQ(map.erase(second->first), 4u);
    EXPECT_TRUE(map.empty());
}

TEST(PoolHashTable, EraseRangeAcrossBuckets) {
    // Since 0 stands for the end, key 0 cannot be used in these tables.
    struct Case {
        uint32_t from; // key of first (end when 0)
        uint32_t to;   // key of last (end when 0)
        Order left;
    };
    // Buckets 1: [194, 1]; 2: [2]; 4: [4]; 5: [198, 5].
    const Case cases[] = {
        {1, 2, {{194, 0}, {2, 0}, {4, 0}, {198, 0}, {5, 0}}},
        {194, 4, {{4, 0}, {198, 0}, {5, 0}}},
        {1, 5, {{194, 0}, {5, 0}}},
        {2, 0, {{194, 0}, {1, 0}}},
        {198, 5, {{194, 0}, {1, 0}, {2, 0}, {4, 0}, {5, 0}}},
        {4, 4, {{194, 0}, {1, 0}, {2, 0}, {4, 0}, {198, 0}, {5, 0}}},
        {194, 0, {}},
    };
    // The full order is 194, 1, 2, 4, 198, 5. The case from 1 to 5 starts and stops inside a
    // chain: it removes 1, 2, 4 and 198 and must keep 194 before it and 5 after it. Equal bounds
    // remove nothing.
    for (const Case& c : cases) {
        Map map;
        for (uint32_t k : {1u, 194u, 2u, 4u, 5u, 198u})
            map.insertUnique(Entry(k, 0));
        map.erase(c.from ? map.find(c.from) : map.end(), c.to ? map.find(c.to) : map.end());
        EXPECT_EQ(order(map), c.left) << c.from << " " << c.to;
        EXPECT_EQ(map.size(), c.left.size());
    }
}

TEST(PoolHashTable, IdKeysCompareByMagnitude) {
    using IdEntry = std::pair<const Id, int>;
    using IdMap = PoolHashTable<IdEntry, Id, Id::HashFcn, SelectFirst<IdEntry>, Id::EqualKey,
                                PoolAllocator<IdEntry>>;
    IdMap map;
    map.findOrInsert(IdEntry(Id(-7), 0)) = 3;
    // Id(7) finds the entry made for Id(-7), so 3 becomes 4 and no second entry appears. The
    // stored key keeps the sign it was first inserted with.
    map.findOrInsert(IdEntry(Id(7), 0)) += 1;
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(map.begin()->first.getRaw(), -7);
    EXPECT_EQ(map.find(Id(7))->second, 4);
}

// The set of a Subset: nodes and buckets from the general heap, while the
// table still makes and owns a manager (which then holds no pool).
TEST(PoolHashTable, GeneralHeapAllocatorStillOwnsAManager) {
    using HeapSet = PoolHashTable<Id, Id, Id::HashFcn, VornCore::Identity<Id>, Id::EqualKey,
                                  std::allocator<Id>>;
    HeapSet set;
    EXPECT_TRUE(set.pools().owns());
    ASSERT_NE(set.pools().manager(), nullptr);
    // Odd ids go in positive and even ones negative, so looking up 4 at the end must return the
    // stored -4.
    for (int32_t i = 1; i <= 1000; ++i)
        set.insertUnique(Id(i % 2 ? i : -i));
    HeapSet copy(set);
    EXPECT_EQ(copy.size(), 1000u);
    EXPECT_TRUE(copy.pools().owns());
    EXPECT_NE(copy.pools().manager(), set.pools().manager());
    // Nodes and buckets came from std::allocator, so no pool was ever made in either manager.
    EXPECT_TRUE(set.pools().manager()->_poolsBySize.empty());
    EXPECT_TRUE(copy.pools().manager()->_poolsBySize.empty());
    EXPECT_EQ(set.find(Id(4))->getRaw(), -4);
}

// A value whose copy can be made to fail.
struct Fragile {
    // At 0 each further copy throws until a test sets it back; at 1 one copy succeeds and the next
    // throws.
    static int failAfter; // copies left before one throws; negative: never
    static int alive;
    std::unique_ptr<int> payload;
    explicit Fragile(int v) : payload(new int(v)) { ++alive; }
    // The throw comes before the payload and the count. A constructor that throws gets no
    // destructor call, so alive stays right. Declaring this constructor also leaves the type
    // without a move constructor, so moving a Fragile copies it and uses up failAfter.
    Fragile(const Fragile& other) : payload() {
        if (failAfter == 0) throw std::runtime_error("copy");
        if (failAfter > 0) --failAfter;
        payload.reset(new int(*other.payload));
        ++alive;
    }
    ~Fragile() { alive -= payload ? 1 : 0; }
};
int Fragile::failAfter = -1;
int Fragile::alive = 0;

struct FragileHash {
    int operator()(int k) const { return k; }
};
using FragileEntry = std::pair<const int, Fragile>;
using FragileMap = PoolHashTable<FragileEntry, int, FragileHash, SelectFirst<FragileEntry>,
                                 std::equal_to<int>, PoolAllocator<FragileEntry>>;

TEST(PoolHashTable, FailedValueCopyLeavesTheTableIntact) {
    FragileMap map;
    for (int i = 0; i < 10; ++i)
        map.insertUnique(FragileEntry(i, Fragile(i)));
    const auto before = map.size();
    // Built before the switch is set, since making the pair copies a Fragile too. The copy that
    // then fails is the one made during the insertion.
    const FragileEntry entry(50, Fragile(50));
    Fragile::failAfter = 0;
    EXPECT_THROW(map.insertUnique(entry), std::runtime_error);
    Fragile::failAfter = -1;
    EXPECT_EQ(map.size(), before);
    EXPECT_TRUE(map.find(50) == map.end());
    // The same insertion now works, so the failed attempt left the table usable.
    map.insertUnique(entry);
    EXPECT_EQ(*map.find(50)->second.payload, 50);
}

TEST(PoolHashTable, FailedCopyConstructionReleasesWhatItMade) {
    VornMemory::MemoryPoolManager shared;
    {
        // The inner scope destroys the tables before the final count, and ahead of the manager
        // they draw on.
        FragileMap source(shared);
        for (int i = 0; i < 100; ++i)
            source.insertUnique(FragileEntry(i, Fragile(i)));
        const int alive = Fragile::alive;
        // Copying 100 entries fails at the first, second, 51st and 100th copy, so between 0 and 99
        // finished entries have to be released.
        for (int fail : {0, 1, 50, 99}) {
            Fragile::failAfter = fail;
            EXPECT_THROW(FragileMap copy(source), std::runtime_error);
            Fragile::failAfter = -1;
            EXPECT_EQ(Fragile::alive, alive);
        }
        // The same failure for a source that owns its manager, where the copy would have one of
        // its own as well.
        FragileMap owned;
        owned.insertUnique(FragileEntry(1, Fragile(1)));
        Fragile::failAfter = 0;
        EXPECT_THROW(FragileMap copy(owned), std::runtime_error);
        Fragile::failAfter = -1;
    }
    // Reaches 0 only if each Fragile counted up by a constructor was also destroyed.
    EXPECT_EQ(Fragile::alive, 0);
}

} // namespace

namespace {

using HeapSet = PoolHashTable<uint32_t, uint32_t, KeyHash, VornCore::Identity<uint32_t>,
                              std::equal_to<uint32_t>, std::allocator<uint32_t>>;

// Nodes from the general heap: two tables exchange buckets and counts, each
// keeping its own manager, and each frees what it now holds.
TEST(PoolHashTable, ExchangeBucketsKeepsManagers) {
    HeapSet a, b;
    for (uint32_t k : {5u, 198u, 7u})
        a.insertUnique(k);
    for (uint32_t k = 0; k < 300; ++k)
        b.insertUnique(k * 3);
    const auto* managerA = a.pools().manager();
    const auto* managerB = b.pools().manager();
    const std::vector<uint32_t> orderA(a.begin(), a.end()), orderB(b.begin(), b.end());
    // Any std::allocator can free what another one allocated, so the nodes can change tables
    // although the managers do not.
    a.exchangeBuckets(b);
    EXPECT_EQ(a.pools().manager(), managerA);
    EXPECT_EQ(b.pools().manager(), managerB);
    EXPECT_EQ(a.size(), 300u);
    EXPECT_EQ(a.bucketCount(), 389u);
    EXPECT_EQ(b.size(), 3u);
    EXPECT_EQ(b.bucketCount(), 193u);
    // The orders match those taken before the exchange, so the chains moved over as they were,
    // along with their bucket counts.
    EXPECT_EQ(std::vector<uint32_t>(a.begin(), a.end()), orderB);
    EXPECT_EQ(std::vector<uint32_t>(b.begin(), b.end()), orderA);
    // Key 3 came from b and 8 is new to what b now holds. Both tables must still erase and insert
    // with the buckets they received.
    a.erase(3u);
    b.insertUnique(8u);
    EXPECT_EQ(a.size(), 299u);
    EXPECT_EQ(b.size(), 4u);
}

} // namespace
