#include "interface_maps/TransformTable.h"

#include "platform/Exception.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>

namespace VornCore {

namespace {

// a + b == 0 as the 32-bit arithmetic of the indices has it, so that the
// magnitude of INT32_MIN stays defined.
bool cancels(int32_t a, int32_t b) noexcept {
    return static_cast<uint32_t>(a) + static_cast<uint32_t>(b) == 0u;
}

int32_t negated(int32_t index) noexcept {
    return static_cast<int32_t>(0u - static_cast<uint32_t>(index));
}

uint32_t magnitude(int32_t index) noexcept {
    const uint32_t bits = static_cast<uint32_t>(index);
    return index < 0 ? 0u - bits : bits;
}

} // namespace

TransformTable::TransformTable() { ensureIdentity(); }

void TransformTable::ensureIdentity() {
    if (_records.empty()) _records.emplace_back(TransformationMatrix::identity());
}

int32_t TransformTable::add(const Record& r) {
    ensureIdentity();
    const std::size_t n = _records.size();
    if (n > kMaxRecords - 1) throw Vorn::Exception("InterfaceMaps: Too many transforms");
    _records.push_back(r);
    return static_cast<int32_t>(n);
}

bool TransformTable::find(const Record& r, int32_t* index) const {
    for (std::size_t i = 0; i < _records.size(); ++i) {
        if (r.matrix.isEqual(_records[i].matrix, kTolerance)) {
            *index = static_cast<int32_t>(i);
            return true;
        }
        if (r.inverse.isEqual(_records[i].matrix, kTolerance)) {
            *index = -static_cast<int32_t>(i);
            return true;
        }
    }
    return false;
}

const TransformationMatrix& TransformTable::at(int32_t index) const {
    const uint32_t a = magnitude(index);
    if (a == 0) throw Vorn::Exception("Request made for the identity transformation");
    if (a >= _records.size())
        throw Vorn::Exception("InterfaceMaps: Transformation with the index is not found");
    return index > 0 ? _records[a].matrix : _records[a].inverse;
}

TransformationMatrix TransformTable::matrixOf(int32_t index) const {
    return index == 0 ? TransformationMatrix::identity() : at(index);
}

bool TransformTable::findComposite(int32_t a, int32_t b, int32_t* index) const {
    if (cancels(a, b)) {
        *index = 0;
        return true;
    }
    const auto noted = _compositeIndex.find(IndexPair(a, b));
    if (noted == _compositeIndex.end()) return false;
    *index = noted->second;
    return true;
}

bool TransformTable::flatten(int32_t a, int32_t b, std::vector<int32_t>& factors) const {
    // Count first, so that a deep table (record k the composite of k - 1 with
    // itself holds 2^(k-1) factors) costs nothing to refuse. The operands of a
    // composite are older records, so the depth is bounded by the record
    // count; anything deeper is refused as too large.
    std::map<int32_t, uint64_t> counts;
    const uint64_t tooMany = kMaxFactors + 1;
    auto count = [&](auto& self, int32_t index, uint32_t depth) -> uint64_t {
        const auto pair = _compositePairs.find(index);
        if (pair == _compositePairs.end()) return 1;
        if (depth > 2 * kMaxRecords) return tooMany;
        const auto known = counts.find(index);
        if (known != counts.end()) return known->second;
        const uint64_t sum =
            self(self, pair->second.first, depth + 1) + self(self, pair->second.second, depth + 1);
        const uint64_t result = std::min(sum, tooMany);
        counts.emplace(index, result);
        return result;
    };
    if (count(count, a, 0) + count(count, b, 0) > kMaxFactors) return false;

    factors.clear();
    std::vector<int32_t> work;
    for (const int32_t operand : {a, b}) {
        work.assign(1, operand);
        for (std::size_t i = 0; i < work.size(); ++i) {
            const auto pair = _compositePairs.find(work[i]);
            if (pair == _compositePairs.end()) {
                if (factors.size() == kMaxFactors) return false;
                factors.push_back(work[i]);
            } else {
                work.push_back(pair->second.first);
                work.push_back(pair->second.second);
            }
        }
    }
    return true;
}

int32_t TransformTable::composite(int32_t a, int32_t b) {
    int32_t index = 0;
    if (findComposite(a, b, &index)) return index;

    // Reduce to one factor or a pair when the factors allow it. The cancel
    // treats the factors as commuting and the flattening is not in product
    // order, so a reduced answer is taken only when its matrix is the
    // product asked for.
    int32_t first = a, second = b;
    bool haveProduct = false;
    TransformationMatrix product;
    std::vector<int32_t> factors;
    if (flatten(a, b, factors)) {
        TransformDetail::cancelInverses(factors);
        factors.erase(std::remove(factors.begin(), factors.end(), 0), factors.end());
        if (factors.size() == 1 || factors.size() == 2) {
            product = matrixOf(a) * matrixOf(b);
            haveProduct = true;
        }
        if (factors.size() == 1) {
            if (matrixOf(factors[0]).isEqual(product, kTolerance)) return factors[0];
        } else if (factors.size() == 2) {
            const int32_t p = factors[0], q = factors[1];
            int32_t noted = 0;
            if (findComposite(p, q, &noted)) {
                if (matrixOf(noted).isEqual(product, kTolerance)) return noted;
            } else {
                const TransformationMatrix reduced = matrixOf(p) * matrixOf(q);
                if (reduced.isEqual(product, kTolerance)) {
                    first = p;
                    second = q;
                    product = reduced;
                }
            }
        }
    }
    // The caller's pair goes through at, which refuses a zero operand.
    if (first == a && second == b && (!haveProduct || a == 0 || b == 0)) product = at(a) * at(b);

    // The notes are made aside, then moved in without allocating, so that a
    // failure leaves the table as it was.
    const Record record(product);
    const int32_t n = add(record);
    std::map<IndexPair, int32_t> freshIndex;
    std::map<int32_t, IndexPair> freshPairs;
    try {
        freshIndex.emplace(IndexPair(first, second), n);
        freshIndex.emplace(IndexPair(negated(second), negated(first)), -n);
        freshPairs.emplace(n, IndexPair(first, second));
        freshPairs.emplace(-n, IndexPair(negated(second), negated(first)));
    } catch (...) {
        _records.pop_back();
        throw;
    }
    while (!freshIndex.empty()) {
        auto node = freshIndex.extract(freshIndex.begin());
        const int32_t value = node.mapped();
        const auto placed = _compositeIndex.insert(std::move(node));
        if (!placed.inserted) placed.position->second = value;
    }
    while (!freshPairs.empty()) {
        auto node = freshPairs.extract(freshPairs.begin());
        const IndexPair value = node.mapped();
        const auto placed = _compositePairs.insert(std::move(node));
        if (!placed.inserted) placed.position->second = value;
    }
    return n;
}

void TransformTable::clear() noexcept {
    _records.clear();
    _compositeIndex.clear();
    _compositePairs.clear();
}

namespace TransformDetail {

void cancelInverses(std::vector<int32_t>& factors) {
    // Per class {v, -v}: the positions not yet matched, all holding one value,
    // oldest first. A factor meeting the opposite value takes the oldest one,
    // which is the position the pairwise walk gives it.
    struct Open {
        std::size_t head = 0, tail = 0;
        uint32_t value = 0;
        bool empty = true;
    };
    const std::size_t none = factors.size();
    std::vector<std::size_t> next(factors.size(), none);
    std::unordered_map<uint32_t, Open> open;
    for (std::size_t j = 0; j < factors.size(); ++j) {
        const uint32_t u = static_cast<uint32_t>(factors[j]);
        if (u == 0) continue;
        Open& o = open[std::min(u, 0u - u)];
        if (!o.empty && o.value + u == 0u) {
            const std::size_t i = o.head;
            factors[i] = 0;
            factors[j] = 0;
            o.head = next[i];
            o.empty = o.head == none;
        } else if (o.empty) {
            o.head = o.tail = j;
            o.value = u;
            o.empty = false;
        } else {
            next[o.tail] = j;
            o.tail = j;
        }
    }
}

} // namespace TransformDetail

} // namespace VornCore
