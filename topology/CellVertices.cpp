/*
 * Gives the overriding destructor its single out-of-line definition.
 */
#include "topology/CellVertices.h"

namespace VornCore {

CellVertices::~CellVertices() = default;

} // namespace VornCore
