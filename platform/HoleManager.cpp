#include "platform/HoleManager.h"

#include <new>

namespace VornStorage {

namespace {
constexpr std::uint32_t blockOf(std::uint32_t offset) noexcept {
    return offset / HoleManager::BLOCKSIZE;
}
} // namespace

HoleManager::HoleManager() = default;
HoleManager::~HoleManager() = default;

void HoleManager::clear() noexcept {
    _byOffset.clear();
    _bySize.clear();
}

void HoleManager::insert(std::uint32_t offset, std::uint32_t length) {
    const auto it = _byOffset.emplace(offset, static_cast<std::uint16_t>(length)).first;
    try {
        _bySize.emplace(static_cast<std::uint16_t>(length), offset);
    } catch (...) {
        _byOffset.erase(it);
        throw;
    }
}

void HoleManager::erase(ByOffset::iterator it) noexcept {
    _bySize.erase({it->second, it->first});
    _byOffset.erase(it);
}

HoleManager::ByOffset::iterator HoleManager::following(std::uint32_t offset, std::uint32_t end) {
    if (blockOf(end) != blockOf(offset)) return _byOffset.end();
    return _byOffset.find(end);
}

HoleManager::ByOffset::iterator HoleManager::preceding(std::uint32_t offset) {
    auto it = _byOffset.lower_bound(offset);
    if (it == _byOffset.begin()) return _byOffset.end();
    --it;
    if (it->first + std::uint32_t(it->second) != offset || blockOf(it->first) != blockOf(offset))
        return _byOffset.end();
    return it;
}

void HoleManager::addHole(std::uint32_t offset, std::uint16_t capacity) {
    if (capacity == 0) return;
    std::uint32_t begin = offset, end = offset + capacity;
    const auto before = preceding(begin);
    const auto after = following(begin, end);
    if (before != _byOffset.end()) begin = before->first;
    if (after != _byOffset.end()) end += after->second;
    // Insert the joined run before removing its parts, so that a failed
    // allocation leaves the runs as they were.
    if (before != _byOffset.end()) {
        _bySize.emplace(static_cast<std::uint16_t>(end - begin), begin);
        _bySize.erase({before->second, before->first});
        before->second = static_cast<std::uint16_t>(end - begin);
    } else {
        insert(begin, end - begin);
    }
    if (after != _byOffset.end()) erase(after);
}

bool HoleManager::getHole(std::uint32_t offset, std::uint16_t capacity, std::uint16_t wanted,
                          std::uint32_t& outOffset, std::uint16_t& outCapacity) {
    if (wanted > BLOCKSIZE) return false;
    if (wanted <= capacity) { // the run already holds the row
        outOffset = offset;
        outCapacity = capacity;
        return true;
    }
    if (capacity > 0) {
        const std::uint32_t end = offset + capacity;
        const auto after = following(offset, end);
        const std::uint32_t afterLength = after != _byOffset.end() ? after->second : 0;
        // Lengthen the run in place: nothing to copy.
        if (std::uint32_t(capacity) + afterLength >= wanted) {
            const std::uint32_t taken = wanted - capacity;
            if (afterLength > taken) insert(end + taken, afterLength - taken);
            erase(after);
            outOffset = offset;
            outCapacity = wanted;
            return true;
        }
        // Join the free run just below: the new run begins below the old one,
        // which the caller's ascending copy allows.
        const auto before = preceding(offset);
        if (before != _byOffset.end() &&
            std::uint32_t(before->second) + capacity + afterLength >= wanted) {
            const std::uint32_t begin = before->first;
            const std::uint32_t total = std::uint32_t(before->second) + capacity + afterLength;
            if (total > wanted) insert(begin + wanted, total - wanted);
            if (after != _byOffset.end()) erase(after);
            erase(before);
            outOffset = begin;
            outCapacity = wanted;
            return true;
        }
    }
    // The smallest free run that holds the row; the old run becomes free.
    const auto best = _bySize.lower_bound({wanted, 0});
    if (best == _bySize.end()) return false;
    const std::uint32_t begin = best->second;
    const std::uint32_t length = best->first;
    if (length > wanted) insert(begin + wanted, length - wanted);
    erase(_byOffset.find(begin));
    // The chosen run is not adjacent to the old one (the branches above would
    // have taken it). Without memory to record it the old run just lies idle.
    try {
        if (capacity > 0) addHole(offset, capacity);
    } catch (const std::bad_alloc&) {
    }
    outOffset = begin;
    outCapacity = wanted;
    return true;
}

} // namespace VornStorage
