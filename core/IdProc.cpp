#include "core/IdProc.h"

#include <istream>
#include <ostream>

namespace VornCore {

// Constant-initialised from the values of the Id constants, so they hold
// before any dynamic initialiser runs.
const IdProc IdProc::min(0, -2147483647 - 1);
const IdProc IdProc::firstValid(1, 0);
const IdProc IdProc::max(0x7fffffff, 0x7fffffff);

std::ostream& operator<<(std::ostream& os, const IdProc& p) {
    os << p.getId() << " " << p.getProc();
    return os;
}

std::istream& operator>>(std::istream& is, IdProc& p) {
    int id = 0;
    int proc = 0;
    is >> id;
    is >> proc;
    p = (is.fail() || is.bad()) ? IdProc::max : IdProc(id, proc);
    return is;
}

} // namespace VornCore
