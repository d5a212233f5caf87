#include "interface_maps/InterfaceMaps.h"

namespace VornCore {

InterfaceMaps::DupOrigVisitor::~DupOrigVisitor() = default;

} // namespace VornCore
