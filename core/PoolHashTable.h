#ifndef VORNCORE_CORE_POOLHASHTABLE_H
#define VORNCORE_CORE_POOLHASHTABLE_H

// PoolHashTable: the library's one hash table, chained, with prime bucket
// counts, its nodes and bucket array drawn from memory pools.
//
// Order. The iteration order reaches files and numberings, so it is part of
// the contract, and it follows from these rules alone:
//  - A value lies in bucket uint32_t(hash(key)) % bucketCount(); a walk
//    visits the buckets in ascending order, each chain from its head.
//  - A new key goes to the head of its chain. In the multi-key form a key
//    already present goes directly behind the first node of its run, so
//    equal keys stay adjacent.
//  - Removal unlinks nodes and leaves every other node where it was.
//
// Growth. Bucket counts are those of primeList; a new table has
// nextPrime(100) = 193. Every single insertion (insertUnique, insertEqual,
// findOrInsert) first asks resize for room for size() + 1, also when its key
// is present; a range insertion asks once, for size() plus its length; the
// NoResize forms never grow. resize(n) moves to nextPrime(n) buckets when
// that is more than there are, relinking the nodes: old buckets in ascending
// order, each chain from its head, each node pushed at the head of its new
// chain, so a chain that stays together comes out reversed. Nodes never move
// in memory, and only exchangeBuckets can lower a table's bucket count
// (removal, clear and assignment keep it).
//
// Copies. A copy has nextPrime(source.size()) buckets, whatever the source's
// count, and inserts the source's values in the source's order, so its own
// order generally differs. It makes a manager of its own when the source
// owns one, else it shares the source's. Assignment clears, keeps the
// manager and the bucket count (unless the insertion grows it), then inserts
// likewise. swap goes by copies (copy, assign, assign back): each table keeps
// its manager and gets new nodes, in the order of those insertions.
// exchangeBuckets instead exchanges bucket arrays and sizes in constant time
// with a table whose allocator compares equal: the nodes change tables
// without moving; each table keeps its manager.
//
// Iterators, pointers and references.
//  - An insertion that does not grow, and the removal of other nodes, leave
//    every iterator, pointer and reference valid; a walk goes on over the
//    table as it now is (a new node may fall before or after an iterator).
//  - A growing insertion relinks the nodes: pointers and references to
//    values stay valid, and an iterator still names its node (it compares
//    equal to what find returns for it, dereferences to the same value, and
//    can be erased). Advancing it follows the new table's order from that
//    node on: the rest of its new chain, then the buckets above its new
//    bucket. A walk across a growth therefore visits some values twice and
//    misses others: walk after the last insertion, or collect first.
//  - Removal invalidates whatever names a removed node; clear, assignment
//    and destruction, whatever names a node of the table; swap, whatever
//    names a node of either table.
//  - After exchangeBuckets, pointers and references follow their values to
//    the other table; iterators of either table made before must not be
//    advanced or erased.
//  - Dereferencing or advancing end is unchecked (VORNCORE_ASSERT in builds
//    without NDEBUG).
//
// Failures. A node allocation or a value copy that fails throws and leaves
// the table with all its earlier values (a growth made before stays); a
// bucket array that cannot be allocated fails construction or resize before
// any node moves. A copy construction that fails releases what it made.
//
// Threads. No locks: a table is used by one thread at a time, together with
// the other tables on its manager. Lookups and walks write nothing.

#include "core/PoolAllocator.h"
#include "platform/Config.h"
#include "platform/MemoryPool.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace VornCore {

// The bucket counts, ascending: the iteration order depends on them.
inline constexpr uint32_t primeList[28] = {
    53u,        97u,        193u,       389u,       769u,        1543u,       3079u,
    6151u,      12289u,     24593u,     49157u,     98317u,      196613u,     393241u,
    786433u,    1572869u,   3145739u,   6291469u,   12582917u,   25165843u,   50331653u,
    100663319u, 201326611u, 402653189u, 805306457u, 1610612741u, 3221225473u, 4294967291u};

// The first bucket count not below n; the largest one beyond.
inline uint32_t nextPrime(uint64_t n) noexcept {
    const uint32_t* last = primeList + 28;
    const uint32_t* found =
        std::lower_bound(primeList, last, n, [](uint32_t p, uint64_t v) { return p < v; });
    return found == last ? *(last - 1) : *found;
}

// Key of a map entry.
template <class Pair> struct SelectFirst {
    const typename Pair::first_type& operator()(const Pair& entry) const noexcept {
        return entry.first;
    }
};

// Key of a set element: the element itself.
template <class T> struct Identity {
    const T& operator()(const T& value) const noexcept { return value; }
};

namespace HashDetail {

// The table's allocator over its manager. A pool allocator draws from the
// manager; an allocator that cannot take one (the general heap) ignores it,
// while the table still makes and owns its manager.
template <class Alloc> Alloc makeAllocator(VornMemory::MemoryPoolManager& manager) {
    if constexpr (std::is_constructible<Alloc, VornMemory::MemoryPoolManager&>::value)
        return Alloc(manager);
    else
        return Alloc();
}

} // namespace HashDetail

// The unique-key form, or the multi-key form when MultiKey is set; its rules
// are the design notes above.
template <class Value, class Key, class HashFcn, class ExtractKey, class EqualKey, class Alloc,
          bool MultiKey = false>
class VORNCORE_API PoolHashTable {
    struct Node {
        Node* next;
        typename std::aligned_storage<sizeof(Value), alignof(Value)>::type storage;

        Value& value() noexcept { return *std::launder(reinterpret_cast<Value*>(&storage)); }
        const Value& value() const noexcept {
            return *std::launder(reinterpret_cast<const Value*>(&storage));
        }
    };
    using NodeAlloc = typename std::allocator_traits<Alloc>::template rebind_alloc<Node>;
    using NodeTraits = std::allocator_traits<NodeAlloc>;
    using BucketAlloc = typename std::allocator_traits<Alloc>::template rebind_alloc<Node*>;
    using Buckets = std::vector<Node*, BucketAlloc>;

public:
    using value_type = Value;
    using key_type = Key;
    using size_type = uint32_t;

    template <bool Const> class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Value;
        using difference_type = std::ptrdiff_t;
        using reference = typename std::conditional<Const, const Value&, Value&>::type;
        using pointer = typename std::conditional<Const, const Value*, Value*>::type;

        Iterator() noexcept : _node(nullptr), _table(nullptr), _bucket(0), _bucketCount(0) {}
        template <bool C = Const, class = typename std::enable_if<C>::type>
        Iterator(const Iterator<false>& other) noexcept
            : _node(other._node), _table(other._table), _bucket(other._bucket),
              _bucketCount(other._bucketCount) {}

        // Unchecked: not for end.
        reference operator*() const noexcept {
            VORNCORE_ASSERT(_node != nullptr, "an end iterator has no value");
            return _node->value();
        }
        pointer operator->() const noexcept {
            VORNCORE_ASSERT(_node != nullptr, "an end iterator has no value");
            return &_node->value();
        }

        // Unchecked: not for end. The next node of the chain, else the head
        // of the next non-empty bucket above this node's.
        Iterator& operator++() noexcept {
            VORNCORE_ASSERT(_node != nullptr, "an end iterator cannot advance");
            Node* const next = _node->next;
            if (next != nullptr)
                _node = next;
            else
                *this = _table->template walkFrom<Const>(_table->bucketOf(*this) + 1);
            return *this;
        }
        Iterator operator++(int) noexcept {
            Iterator old = *this;
            ++*this;
            return old;
        }

        friend bool operator==(const Iterator& a, const Iterator& b) noexcept {
            return a._node == b._node;
        }
        friend bool operator!=(const Iterator& a, const Iterator& b) noexcept {
            return a._node != b._node;
        }

    private:
        friend class PoolHashTable;
        friend class Iterator<!Const>;
        Iterator(Node* node, std::size_t bucket, const PoolHashTable* table) noexcept
            : _node(node), _table(table), _bucket(static_cast<uint32_t>(bucket)),
              _bucketCount(table->bucketCount()) {}

        Node* _node;
        const PoolHashTable* _table;
        // The bucket of _node while the table has _bucketCount buckets: the
        // walk needs no hash of its own until a growth changes the count.
        uint32_t _bucket;
        uint32_t _bucketCount;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    // A new manager owned by the table; 193 buckets.
    PoolHashTable()
        : _pools(new VornMemory::MemoryPoolManager, true),
          _nodeAllocator(HashDetail::makeAllocator<Alloc>(*_pools.manager())),
          _buckets(BucketAlloc(_nodeAllocator)), _numElements(0) {
        initializeBuckets(100);
    }

    // Draws from `manager`, which the caller keeps alive beyond the table.
    explicit PoolHashTable(VornMemory::MemoryPoolManager& manager)
        : _pools(&manager, false), _nodeAllocator(HashDetail::makeAllocator<Alloc>(manager)),
          _buckets(BucketAlloc(_nodeAllocator)), _numElements(0) {
        initializeBuckets(100);
    }

    // A manager of its own when the source owns one, else the source's;
    // sized for the source's count, so the order can differ from the source's.
    PoolHashTable(const PoolHashTable& source)
        : _pools(source._pools.owns() ? new VornMemory::MemoryPoolManager : source._pools.manager(),
                 source._pools.owns()),
          _nodeAllocator(HashDetail::makeAllocator<Alloc>(*_pools.manager())), _hash(source._hash),
          _getKey(source._getKey), _equals(source._equals), _buckets(BucketAlloc(_nodeAllocator)),
          _numElements(0) {
        initializeBuckets(source._numElements);
        try {
            insertRange(source.begin(), source.end());
        } catch (...) {
            clear();
            throw;
        }
    }

    // Keeps the manager and the bucket count unless the insertion grows it.
    PoolHashTable& operator=(const PoolHashTable& source) {
        if (this != &source) {
            clear();
            insertRange(source.begin(), source.end());
        }
        return *this;
    }

    ~PoolHashTable() { destroyTable(); }

    // By copies: each table keeps its own manager and gets new nodes.
    void swap(PoolHashTable& other) {
        if (this == &other) return;
        PoolHashTable copy(*this);
        *this = other;
        other = copy;
    }

    // Exchanges bucket arrays and element counts with a table whose
    // allocator compares equal, so that each one's nodes can be freed
    // through the other's; each table keeps its own manager. Constant time.
    void exchangeBuckets(PoolHashTable& other) noexcept {
        VORNCORE_ASSERT(_nodeAllocator == other._nodeAllocator,
                        "bucket arrays move only between tables of equal allocators");
        _buckets.swap(other._buckets);
        std::swap(_numElements, other._numElements);
    }

    size_type size() const noexcept { return _numElements; }
    bool empty() const noexcept { return _numElements == 0; }
    size_type bucketCount() const noexcept { return static_cast<size_type>(_buckets.size()); }
    const PoolManagerHandle& pools() const noexcept { return _pools; }

    iterator begin() noexcept { return walkFrom<false>(0); }
    const_iterator begin() const noexcept { return walkFrom<true>(0); }
    iterator end() noexcept { return iterator(nullptr, 0, this); }
    const_iterator end() const noexcept { return const_iterator(nullptr, 0, this); }

    iterator find(const Key& key) noexcept { return findFrom<false>(key); }
    const_iterator find(const Key& key) const noexcept { return findFrom<true>(key); }

    // The nodes equal to `key`: adjacent in their chain, from the first one.
    std::pair<iterator, iterator> equalRange(const Key& key) noexcept {
        iterator first = find(key);
        iterator last = first;
        while (last != end() && _equals(_getKey(*last), key))
            ++last;
        return {first, last};
    }
    std::pair<const_iterator, const_iterator> equalRange(const Key& key) const noexcept {
        const_iterator first = find(key);
        const_iterator last = first;
        while (last != end() && _equals(_getKey(*last), key))
            ++last;
        return {first, last};
    }

    // Grows to nextPrime(hint) buckets when that is more than there are.
    void resize(uint64_t hint) {
        const std::size_t old = _buckets.size();
        if (hint <= old) return;
        const uint32_t count = nextPrime(hint);
        if (count <= old) return;
        Buckets fresh(_buckets.get_allocator());
        fresh.reserve(count);
        fresh.assign(count, nullptr);
        // Nodes lie anywhere in memory. Three stages ahead of the relinking
        // of bucket b: the head of bucket b + 3 * kAhead is fetched; at
        // b + 2 * kAhead, with that head at hand, its new bucket and its
        // successor are; at b + kAhead, the successor's new bucket. The old
        // array is only read: it goes back to its pool once every chain is
        // relinked.
        constexpr std::size_t kAhead = 16;
        Node* const* const buckets = _buckets.data();
        for (std::size_t b = 0; b < old; ++b) {
            if (b + 3 * kAhead < old) VornPlatform::prefetch(buckets[b + 3 * kAhead]);
            if (b + 2 * kAhead < old) {
                if (const Node* head = buckets[b + 2 * kAhead]) {
                    VornPlatform::prefetch<true>(&fresh[bucketOf(head, count)]);
                    VornPlatform::prefetch(head->next);
                }
            }
            if (b + kAhead < old) {
                const Node* head = buckets[b + kAhead];
                if (const Node* second = head ? head->next : nullptr)
                    VornPlatform::prefetch<true>(&fresh[bucketOf(second, count)]);
            }
            for (Node* node = buckets[b]; node;) {
                Node* const next = node->next;
                Node*& head = fresh[bucketOf(node, count)];
                node->next = head;
                head = node;
                node = next;
            }
        }
        _buckets.swap(fresh);
    }

    std::pair<iterator, bool> insertUnique(const Value& value) {
        static_assert(!MultiKey, "the multi-key table inserts with insertEqual");
        resize(uint64_t(_numElements) + 1);
        return insertUniqueNoResize(value);
    }

    std::pair<iterator, bool> insertUniqueNoResize(const Value& value) {
        static_assert(!MultiKey, "the multi-key table inserts with insertEqual");
        const Key& key = _getKey(value);
        const std::size_t b = bucketOf(key, _buckets.size());
        Node*& head = _buckets[b];
        for (Node* node = head; node; node = node->next)
            if (_equals(_getKey(node->value()), key)) return {iterator(node, b, this), false};
        Node* node = newNode(value);
        node->next = head;
        head = node;
        ++_numElements;
        return {iterator(node, b, this), true};
    }

    // Grows once for the whole range, then inserts in range order.
    template <class ForwardIt> void insertUnique(ForwardIt first, ForwardIt last) {
        static_assert(!MultiKey, "the multi-key table inserts with insertEqual");
        resize(uint64_t(_numElements) + uint64_t(std::distance(first, last)));
        for (; first != last; ++first)
            insertUniqueNoResize(*first);
    }

    iterator insertEqual(const Value& value) {
        static_assert(MultiKey, "the unique-key table inserts with insertUnique");
        resize(uint64_t(_numElements) + 1);
        return insertEqualNoResize(value);
    }

    iterator insertEqualNoResize(const Value& value) {
        static_assert(MultiKey, "the unique-key table inserts with insertUnique");
        const Key& key = _getKey(value);
        const std::size_t b = bucketOf(key, _buckets.size());
        Node*& head = _buckets[b];
        for (Node* node = head; node; node = node->next) {
            if (_equals(_getKey(node->value()), key)) {
                Node* fresh = newNode(value);
                fresh->next = node->next;
                node->next = fresh;
                ++_numElements;
                return iterator(fresh, b, this);
            }
        }
        Node* fresh = newNode(value);
        fresh->next = head;
        head = fresh;
        ++_numElements;
        return iterator(fresh, b, this);
    }

    template <class ForwardIt> void insertEqual(ForwardIt first, ForwardIt last) {
        static_assert(MultiKey, "the unique-key table inserts with insertUnique");
        resize(uint64_t(_numElements) + uint64_t(std::distance(first, last)));
        for (; first != last; ++first)
            insertEqualNoResize(*first);
    }

    // The mapped value of the entry with the key of `entry`, inserting `entry`
    // when there is none. Grows first, also when the key is present.
    template <class V = Value> typename V::second_type& findOrInsert(const Value& entry) {
        static_assert(!MultiKey, "the multi-key table has no single value per key");
        resize(uint64_t(_numElements) + 1);
        const Key& key = _getKey(entry);
        Node*& head = _buckets[bucketOf(key, _buckets.size())];
        for (Node* node = head; node; node = node->next)
            if (_equals(_getKey(node->value()), key)) return node->value().second;
        Node* node = newNode(entry);
        node->next = head;
        head = node;
        ++_numElements;
        return node->value().second;
    }

    // Nothing for end, nor for a node that is not in this table.
    void erase(const_iterator position) noexcept {
        Node* node = position._node;
        if (node == nullptr) return;
        Node*& head = _buckets[bucketOf(position)];
        if (head == node) {
            head = node->next;
        } else {
            Node* previous = head;
            while (previous && previous->next != node)
                previous = previous->next;
            if (previous == nullptr) return;
            previous->next = node->next;
        }
        deleteNode(node);
        --_numElements;
    }

    // Removes every node equal to `key`: those behind the head first, then
    // the head. Returns their number.
    size_type
    erase(const Key& keyToErase) noexcept(std::is_nothrow_copy_constructible<Key>::value) {
        // A copy, since `keyToErase` may lie in a node that goes.
        const Key key(keyToErase);
        Node*& head = _buckets[bucketOf(key, _buckets.size())];
        if (head == nullptr) return 0;
        size_type erased = 0;
        Node* first = head;
        Node* current = first;
        Node* next = current->next;
        while (next) {
            if (_equals(_getKey(next->value()), key)) {
                current->next = next->next;
                deleteNode(next);
                next = current->next;
                ++erased;
            } else {
                current = next;
                next = current->next;
            }
        }
        if (_equals(_getKey(first->value()), key)) {
            head = first->next;
            deleteNode(first);
            ++erased;
        }
        _numElements -= erased;
        return erased;
    }

    // Removes [first, last) in iteration order, bucket by bucket.
    void erase(const_iterator first, const_iterator last) noexcept {
        const std::size_t count = _buckets.size();
        const std::size_t f = first._node ? bucketOf(first) : count;
        const std::size_t l = last._node ? bucketOf(last) : count;
        if (first._node == last._node) return;
        if (f == l) {
            eraseBucket(f, first._node, last._node);
        } else {
            eraseBucket(f, first._node, nullptr);
            for (std::size_t n = f + 1; n < l; ++n)
                eraseBucket(n, nullptr);
            if (l != count) eraseBucket(l, last._node);
        }
    }

    // Every node goes; the bucket count stays.
    void clear() noexcept {
        for (Node*& head : _buckets) {
            Node* node = head;
            while (node) {
                Node* next = node->next;
                deleteNode(node);
                node = next;
            }
            head = nullptr;
        }
        _numElements = 0;
    }

private:
    template <class, class, class, class, class, class, bool> friend class PoolHashTable;

    void initializeBuckets(uint64_t hint) {
        const uint32_t count = nextPrime(hint);
        _buckets.reserve(count);
        _buckets.assign(count, nullptr);
        _numElements = 0;
    }

    void destroyTable() noexcept {
        clear();
        Buckets released(_buckets.get_allocator());
        _buckets.swap(released);
    }

    template <class ForwardIt> void insertRange(ForwardIt first, ForwardIt last) {
        if constexpr (MultiKey)
            insertEqual(first, last);
        else
            insertUnique(first, last);
    }

    std::size_t bucketOf(const Key& key, std::size_t count) const noexcept {
        return static_cast<uint32_t>(_hash(key)) % static_cast<uint32_t>(count);
    }
    std::size_t bucketOf(const Node* node, std::size_t count) const noexcept {
        return bucketOf(_getKey(node->value()), count);
    }
    // The bucket of an iterator's node in this table: the one it carries
    // unless the bucket count has changed since it was made.
    template <bool Const> std::size_t bucketOf(const Iterator<Const>& position) const noexcept {
        const std::size_t count = _buckets.size();
        return position._bucketCount == count ? position._bucket : bucketOf(position._node, count);
    }

    // The head of the first non-empty bucket from b on, else end. Heads lie
    // anywhere in memory: every bucket looked at starts the load of the head
    // kWalkAhead buckets further on, far enough ahead to cover a miss to
    // memory. The test of that head is left to the load (prefetching null is
    // harmless), since a branch on it would be as unpredictable as the
    // buckets are.
    template <bool Const> Iterator<Const> walkFrom(std::size_t b) const noexcept {
        constexpr std::size_t kWalkAhead = 32;
        Node* const* const buckets = _buckets.data();
        const std::size_t count = _buckets.size();
        for (; b < count; ++b) {
            if (b + kWalkAhead < count) VornPlatform::prefetch(buckets[b + kWalkAhead]);
            if (Node* head = buckets[b]) return Iterator<Const>(head, b, this);
        }
        return Iterator<Const>(nullptr, 0, this);
    }

    template <bool Const> Iterator<Const> findFrom(const Key& key) const noexcept {
        const std::size_t b = bucketOf(key, _buckets.size());
        for (Node* node = _buckets[b]; node; node = node->next)
            if (_equals(_getKey(node->value()), key)) return Iterator<Const>(node, b, this);
        return Iterator<Const>(nullptr, 0, this);
    }

    Node* newNode(const Value& value) {
        Node* node = NodeTraits::allocate(_nodeAllocator, 1);
        ::new (static_cast<void*>(node)) Node;
        node->next = nullptr;
        try {
            ::new (static_cast<void*>(&node->storage)) Value(value);
        } catch (...) {
            NodeTraits::deallocate(_nodeAllocator, node, 1);
            throw;
        }
        return node;
    }

    void deleteNode(Node* node) noexcept {
        node->value().~Value();
        NodeTraits::deallocate(_nodeAllocator, node, 1);
    }

    // From `first` (in bucket n) up to `last`, or to the end of the chain.
    void eraseBucket(std::size_t n, Node* first, Node* last) noexcept {
        if (n >= _buckets.size()) return;
        Node*& head = _buckets[n];
        if (head == first) {
            eraseBucket(n, last);
            return;
        }
        Node* previous = head;
        while (previous && previous->next != first)
            previous = previous->next;
        if (previous == nullptr) return;
        Node* node = previous->next;
        while (node && node != last) {
            previous->next = node->next;
            deleteNode(node);
            node = previous->next;
            --_numElements;
        }
    }

    // From the head of bucket n up to `last`, or the whole chain.
    void eraseBucket(std::size_t n, Node* last) noexcept {
        Node*& head = _buckets[n];
        while (head && head != last) {
            Node* next = head->next;
            deleteNode(head);
            head = next;
            --_numElements;
        }
    }

    PoolManagerHandle _pools;
    NodeAlloc _nodeAllocator;
    HashFcn _hash;
    ExtractKey _getKey;
    EqualKey _equals;
    Buckets _buckets;
    size_type _numElements;
};

template <class V, class K, class H, class X, class E, class A, bool M>
void swap(PoolHashTable<V, K, H, X, E, A, M>& a, PoolHashTable<V, K, H, X, E, A, M>& b) {
    a.swap(b);
}

} // namespace VornCore

#endif
