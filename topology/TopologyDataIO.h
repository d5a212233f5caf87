#ifndef VORNCORE_TOPOLOGY_TOPOLOGYDATAIO_H
#define VORNCORE_TOPOLOGY_TOPOLOGYDATAIO_H

#include "platform/Config.h"
#include "core/Id.h"
#include "topology/ConstTopologyData.h"
#include "topology/TopologyDataPointer.h"

#include <iosfwd>

namespace VornCore {

class TopologyData;

// The text form of a row of Ids, for people to read: the Ids framed by a
// begin and an end character and separated by a third, all three shared by
// the whole process ('[', ']' and ',' until changed). A begin or end
// character 0 is left out; the separator is always written.
class VORNCORE_API TopologyDataIO {
public:
    static char beginChar() noexcept { return _beginChar; }
    static char endChar() noexcept { return _endChar; }
    static char separatorChar() noexcept { return _separatorChar; }
    static void setBeginEndChars(char begin, char end) noexcept {
        _beginChar = begin;
        _endChar = end;
    }
    static void setSeparatorChar(char separator) noexcept { _separatorChar = separator; }

    // Writes the n Ids at `ids` on one line, without a line end.
    static std::ostream& print(std::ostream& out, const Id* ids, unsigned int n);

    // The characters belong to the process, not to an object.
    TopologyDataIO& operator=(const TopologyDataIO&) noexcept { return *this; }

private:
    static char _beginChar;
    static char _endChar;
    static char _separatorChar;
};

// The row the view shows, written as TopologyDataIO::print does.
VORNCORE_API std::ostream& operator<<(std::ostream& out, const ConstTopologyData& row);
VORNCORE_API std::ostream& operator<<(std::ostream& out, const TopologyDataPointer& row);

// The dump of a whole topology: each relation under its label ("_CtoF:" ...
// "_VtoE:", each on its own line), followed by its rows 1 to the last, one
// line each ("r: a,b,c"; a fixed relation writes every slot). The three
// characters above play no part, and the cell types are not written.
VORNCORE_API std::ostream& operator<<(std::ostream& out, const TopologyData& topology);

} // namespace VornCore

#endif
