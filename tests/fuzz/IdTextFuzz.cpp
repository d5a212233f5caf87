// Reads Ids and IdProcs from arbitrary text, as a host reading a file would.
// The first byte picks what is read and the stream's number base and
// whitespace handling; the rest is the text. Every value read must survive
// being written and read back, and a failed read must leave the marker
// value. Only the library's own exceptions and the standard length and
// allocation errors may leave the library; anything else, and every broken
// property, ends the run.
#include "core/Id.h"
#include "core/IdProc.h"

#include "FuzzTarget.h"

#include <cstddef>
#include <cstdint>
#include <ios>
#include <sstream>
#include <string>

using VornCore::Id;
using VornCore::IdProc;

namespace {

void check(bool condition, const char* what) { VornFuzz::check("IdTextFuzz", condition, what); }

std::string text(const Id& id) {
    std::ostringstream out;
    out << id;
    return out.str();
}

void readsBackAs(const Id& id) {
    std::istringstream in(text(id));
    Id again(17);
    in >> again;
    if (id.isValid())
        check(!in.fail() && again.identical(id), "a valid Id reads back as written");
    else
        check(in.fail() && again.identical(Id::max), "an invalid Id is written as no number");
}

void readsBackAs(const IdProc& p) {
    std::ostringstream out;
    out << p;
    std::istringstream in(out.str());
    IdProc again(17, 3);
    in >> again;
    if (p.getId().isValid())
        check(!in.fail() && again.getId().identical(p.getId()) && again.getProc() == p.getProc(),
              "an IdProc with a valid id reads back as written");
    else
        check(in.fail() && again.getId().identical(IdProc::max.getId()) &&
                  again.getProc() == IdProc::max.getProc(),
              "an IdProc with an invalid id does not read back");
}

void run(const uint8_t* data, std::size_t size) {
    if (size == 0) return;
    const uint8_t mode = data[0];
    std::istringstream in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    switch ((mode >> 2) & 3) {
    case 1:
        in >> std::hex;
        break;
    case 2:
        in >> std::oct;
        break;
    case 3:
        in.unsetf(std::ios::basefield); // the prefix decides
        break;
    default:
        break;
    }
    if (mode & 16) in >> std::noskipws;
    // Each successful read takes at least one character.
    for (std::size_t reads = 0; reads < size; ++reads) {
        const bool pair = (mode & 3) == 1 || ((mode & 3) == 2 && reads % 2 == 1);
        if (pair) {
            IdProc p(5, 6);
            in >> p;
            if (in.fail()) {
                check(p.getId().identical(IdProc::max.getId()) &&
                          p.getProc() == IdProc::max.getProc(),
                      "a failed IdProc read leaves IdProc::max");
                return;
            }
            readsBackAs(p);
        } else {
            Id id(5);
            in >> id;
            if (in.fail()) {
                check(id.identical(Id::max), "a failed Id read leaves Id::max");
                return;
            }
            readsBackAs(id);
        }
    }
    check(false, "a read that succeeded took no character");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    return VornFuzz::runInput(run, data, size);
}
