#ifndef VORNCORE_CORE_IDPROC_H
#define VORNCORE_CORE_IDPROC_H

#include "platform/Config.h"
#include "core/Id.h"

#include <cstdint>
#include <iosfwd>

namespace VornCore {

// An entity of a distributed mesh: its Id within the process that holds it,
// and that process's rank. Equality ignores the orientation of the id, not
// the rank.
class VORNCORE_API IdProc {
public:
    static const IdProc min;        // {0, 0x80000000}
    static const IdProc firstValid; // {1, 0}
    static const IdProc max;        // {0x7fffffff, 0x7fffffff}

    // Only the id is meaningful (Id::max); the rank gets Id::max's value so
    // that it is never read uninitialised.
    constexpr IdProc() noexcept : _id(), _proc(0x7fffffff) {}
    constexpr IdProc(const int& id, const int& proc) noexcept : _id(id), _proc(proc) {}
    constexpr IdProc(const Id& id, const int& proc) noexcept : _id(id), _proc(proc) {}

    constexpr Id getId() const noexcept { return _id; }
    constexpr int getProc() const noexcept { return _proc; }
    void setId(Id id) noexcept { _id = id; }
    void setProc(int proc) noexcept { _proc = proc; }

    constexpr bool operator==(const IdProc& other) const noexcept {
        return _id.getValue() == other._id.getValue() && _proc == other._proc;
    }
    constexpr bool operator!=(const IdProc& other) const noexcept { return !(*this == other); }

    constexpr bool isValid() const noexcept {
        return _id.isValid() && _proc >= 0 && _proc < 0x7fffffff;
    }

    // Magnitude plus rank, wrapping in 32 bits.
    struct HashFcn {
        int operator()(const IdProc& p) const noexcept {
            return static_cast<int>(p._id.getValue() + static_cast<uint32_t>(p._proc));
        }
    };
    struct EqualKey {
        bool operator()(const IdProc& a, const IdProc& b) const noexcept { return a == b; }
    };

private:
    Id _id;
    int32_t _proc;
};

// The id in its text form, one blank, the rank.
VORNCORE_API std::ostream& operator<<(std::ostream& os, const IdProc& p);
// Two ints, id then rank; IdProc::max when the stream fails.
VORNCORE_API std::istream& operator>>(std::istream& is, IdProc& p);

} // namespace VornCore

#endif
