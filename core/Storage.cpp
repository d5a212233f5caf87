#include "core/Storage.h"

namespace VornCore {

Storage::~Storage() = default;

} // namespace VornCore
