#include "container/IdController.h"

#include "container/Subset.h"
#include "container/SubsetIterator.h"
#include "core/CompressionData.h"
#include "core/Exception.h"
#include "core/StandardLimits.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace VornCore {

namespace {

constexpr uint32_t kMaxMagnitude = 0x7fffffffu; // the magnitude of Id::max

// An inclusive range of free ids, first <= last.
struct Range {
    uint32_t first;
    uint32_t last;
};

// Ascending: three passes of 11 bits, each skipped when every id has the
// same digit there. Linear, where a comparison sort of a large batch is not.
void radixSort(std::vector<uint32_t>& ids) {
    const std::size_t n = ids.size();
    std::vector<uint32_t> buffer(n);
    uint32_t* from = ids.data();
    uint32_t* to = buffer.data();
    for (uint32_t shift = 0; shift < 32; shift += 11) {
        std::size_t counts[2048] = {};
        for (std::size_t i = 0; i < n; ++i)
            ++counts[(from[i] >> shift) & 2047u];
        if (counts[(from[0] >> shift) & 2047u] == n) continue;
        std::size_t offset = 0;
        for (std::size_t& c : counts) {
            const std::size_t here = c;
            c = offset;
            offset += here;
        }
        for (std::size_t i = 0; i < n; ++i)
            to[counts[(from[i] >> shift) & 2047u]++] = from[i];
        std::swap(from, to);
    }
    if (from != ids.data()) ids.swap(buffer);
}

// Sorts a queue and drops repeated ids. Queues filled from a VECTOR subset
// arrive sorted.
void sortUnique(std::vector<uint32_t>& ids) {
    if (!std::is_sorted(ids.begin(), ids.end())) {
        if (ids.size() < 1024)
            std::sort(ids.begin(), ids.end());
        else
            radixSort(ids);
    }
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

} // namespace

// The free ranges are disjoint and kept sorted by descending first, so the
// lowest free id is the first of the last range: taking it costs constant
// time, and each batch is applied in one merge over the sorted ranges. (Any
// order that answers the lowest first gives the same ids; the sorted one
// also lets a release find the free ranges it would overlap.)
class IdController::Impl {
public:
    Impl() { clear(); }

    void clear() {
        std::vector<Range> ranges(1, Range{1u, kMaxMagnitude});
        std::vector<uint32_t>().swap(_pendingGets);
        std::vector<uint32_t>().swap(_pendingPuts);
        _freeRanges.swap(ranges);
        _getsPending = false;
        _putsPending = false;
        _protectedMax = 0;
    }

    void compress(const CompressionData& map) {
        clear();
        const uint32_t m = map.getMaxCompressedId().getValue();
        if (m == 0) return;
        // m + 1 would be Id::max or wrap: nothing is left to hand out.
        if (m >= kMaxMagnitude - 1)
            _freeRanges.clear();
        else
            _freeRanges.front().first = m + 1;
    }

    bool ignored(uint32_t u) const noexcept { return u <= _protectedMax || u >= kMaxMagnitude; }

    void get(uint32_t u) {
        if (ignored(u)) return;
        if (_putsPending) processPendingPuts();
        enqueue(_pendingGets, u);
        _getsPending = true;
    }

    void put(uint32_t u) {
        if (ignored(u)) return;
        if (_getsPending) processPendingGets();
        enqueue(_pendingPuts, u);
        _putsPending = true;
    }

    void get(const Subset& s) {
        if (_putsPending) processPendingPuts();
        const std::size_t needed = _pendingGets.size() + std::size_t(s.getNumElements());
        checkVectorLength<Id>(needed);
        if (needed > _pendingGets.capacity())
            _pendingGets.reserve(std::max(
                needed, std::min(2 * _pendingGets.capacity(), originalVectorMaxSize<Id>())));
        for (SubsetIterator it(&s); !it.done(); ++it) {
            const uint32_t u = it->getValue();
            if (u > _protectedMax) enqueue(_pendingGets, u);
        }
        _getsPending = true;
    }

    void put(const Subset& s) {
        if (_getsPending) processPendingGets();
        // The queue grows as the walk goes: when it cannot, the ids queued
        // so far go again, or the next batch would release them.
        const std::size_t before = _pendingPuts.size();
        try {
            for (SubsetIterator it(&s); !it.done(); ++it) {
                const uint32_t u = it->getValue();
                if (u > _protectedMax) enqueue(_pendingPuts, u);
            }
        } catch (...) {
            _pendingPuts.resize(before);
            throw;
        }
        _putsPending = true;
    }

    // The range holding the lowest free id, after the queues are applied.
    Range& lowest(const char* call) {
        if (_getsPending) processPendingGets();
        if (_putsPending) processPendingPuts();
        if (_freeRanges.empty() || _freeRanges.back().first >= kMaxMagnitude)
            throw Exception(std::string(call) + ":  no free id left");
        return _freeRanges.back();
    }

    uint32_t getNext() {
        Range& r = lowest("IdController::getNext");
        const uint32_t answer = r.first;
        if (r.first == r.last)
            _freeRanges.pop_back();
        else
            ++r.first;
        return answer;
    }

    uint32_t peekNext() { return lowest("IdController::peekNext").first; }

    void protectCurrentIds() {
        if (_getsPending) processPendingGets();
        if (_putsPending) processPendingPuts();
        if (_freeRanges.empty())
            throw Exception("IdController::protectCurrentIds:  no free id left");
        // The range with the largest first comes first.
        _freeRanges.resize(1);
        _protectedMax = _freeRanges.front().first - 1;
    }

private:
    static void enqueue(std::vector<uint32_t>& queue, uint32_t u) {
        checkVectorLength<Id>(queue.size() + 1);
        queue.push_back(u);
    }

    // Turns the queued releases into ranges: maximal runs of consecutive
    // ids, never merged with the ranges already there. Ids that are free
    // already are dropped, so ranges never overlap.
    void processPendingPuts() {
        std::vector<uint32_t>& ids = _pendingPuts;
        sortUnique(ids);
        // Ascending ids against ascending ranges (the array from its end).
        std::size_t kept = 0;
        std::size_t r = _freeRanges.size();
        for (const uint32_t u : ids) {
            while (r > 0 && _freeRanges[r - 1].last < u)
                --r;
            if (r > 0 && _freeRanges[r - 1].first <= u) continue;
            ids[kept++] = u;
        }
        ids.resize(kept);

        std::size_t runs = 0;
        for (std::size_t i = 0; i < kept; ++i)
            if (i == 0 || ids[i] != ids[i - 1] + 1) ++runs;

        // Merges the ascending runs into the descending ranges in place,
        // filling from the end, lowest first; it stops once every run is in.
        const std::size_t old = _freeRanges.size();
        _freeRanges.resize(old + runs);
        std::size_t read = old;         // ranges not yet moved: [0, read)
        std::size_t write = old + runs; // the slots below `write` are open
        std::size_t next = 0;           // the next run begins at ids[next]
        while (next < kept) {
            std::size_t end = next + 1;
            while (end < kept && ids[end] == ids[end - 1] + 1)
                ++end;
            const Range run{ids[next], ids[end - 1]};
            while (read > 0 && _freeRanges[read - 1].first < run.first)
                _freeRanges[--write] = _freeRanges[--read];
            _freeRanges[--write] = run;
            next = end;
        }
        ids.clear();
        _putsPending = false;
    }

    // Carves the queued ids out of the free ranges; ids not free are
    // ignored. A range that holds only Id::max goes as well.
    void processPendingGets() {
        std::vector<uint32_t>& ids = _pendingGets;
        sortUnique(ids);
        std::vector<Range> out;
        out.reserve(_freeRanges.size() + ids.size());
        // Descending ranges against descending ids. A piece holding only
        // Id::max is dropped, old or new.
        auto emit = [&out](uint32_t first, uint32_t last) {
            if (first != kMaxMagnitude) out.push_back(Range{first, last});
        };
        std::size_t j = ids.size();
        for (const Range& range : _freeRanges) {
            while (j > 0 && ids[j - 1] > range.last)
                --j;
            uint32_t high = range.last; // [range.first, high] is still free
            bool open = true;
            while (j > 0 && ids[j - 1] >= range.first) {
                const uint32_t u = ids[--j];
                if (u < high) emit(u + 1, high);
                if (u == range.first) {
                    open = false;
                    break;
                }
                high = u - 1;
            }
            if (open) emit(range.first, high);
        }
        _freeRanges.swap(out);
        ids.clear();
        _getsPending = false;
    }

    std::vector<Range> _freeRanges;
    std::vector<uint32_t> _pendingGets;
    bool _getsPending = false;
    std::vector<uint32_t> _pendingPuts;
    bool _putsPending = false;
    uint32_t _protectedMax = 0;
};

IdController::IdController() : _impl(new Impl) {}

IdController::~IdController() { delete _impl; }

void IdController::clear() { _impl->clear(); }

void IdController::compress(const CompressionData& map) { _impl->compress(map); }

void IdController::get(Id id) { _impl->get(id.getValue()); }

void IdController::put(Id id) { _impl->put(id.getValue()); }

void IdController::get(const Subset& s) { _impl->get(s); }

void IdController::put(const Subset& s) { _impl->put(s); }

Id IdController::getNext() { return Id(static_cast<int32_t>(_impl->getNext())); }

Id IdController::peekNext() const { return Id(static_cast<int32_t>(_impl->peekNext())); }

void IdController::protectCurrentIds() { _impl->protectCurrentIds(); }

} // namespace VornCore
