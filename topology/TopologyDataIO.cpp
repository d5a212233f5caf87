/*
 * Writes topology rows as text. Both row views go through print, which uses the process-wide frame
 * and separator characters, while the dump of a whole topology follows the order of Relations.def
 * and leaves the rows to the relation's own output operator.
 */
#include "topology/TopologyDataIO.h"

#include "topology/Array2dContainer.h"
#include "topology/TopologyData.h"
#include "topology/TopologyDataAccess.h"

#include <ostream>

namespace VornCore {

// Static data: set when the library is loaded, before any code runs.
char TopologyDataIO::_beginChar = '[';
char TopologyDataIO::_endChar = ']';
char TopologyDataIO::_separatorChar = ',';

std::ostream& TopologyDataIO::print(std::ostream& out, const Id* ids, unsigned int n) {
    if (_beginChar != 0) out << _beginChar;
    if (n > 0) {
        // The first id goes out ahead of the loop, so separators stand only between ids; with n of
        // 0 nothing is read from ids.
        out << ids[0];
        for (unsigned int i = 1; i < n; ++i)
            out << _separatorChar << ids[i];
    }
    if (_endChar != 0) out << _endChar;
    return out;
}

std::ostream& operator<<(std::ostream& out, const ConstTopologyData& row) {
    return TopologyDataIO::print(out, row.ptr(), row.size());
}

std::ostream& operator<<(std::ostream& out, const TopologyDataPointer& row) {
    return TopologyDataIO::print(out, row.ptr(), row.size());
}

std::ostream& operator<<(std::ostream& out, const TopologyData& topology) {
    // The table holds references, so no relation is copied.
    const struct {
        const char* label;
        const Array2dContainer<Id>& relation;
    } relations[] = {
#define VORNCORE_RELATION(XtoY, From, To, Tos, flags)                                              \
    {"_" #XtoY ":", TopologyDataAccess::XtoY(topology)},
#include "topology/Relations.def"
    };
    for (const auto& r : relations)
        out << r.label << std::endl << r.relation;
    return out;
}

} // namespace VornCore
