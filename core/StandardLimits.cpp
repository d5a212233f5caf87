#include "core/StandardLimits.h"

#include <stdexcept>

namespace VornCore {

void throwVectorTooLong() { throw std::length_error("vector<T> too long"); }

void throwInvalidSubscript() { throw std::out_of_range("invalid vector<T> subscript"); }

const char* BadAllocation::what() const noexcept { return "bad allocation"; }

void throwBadAllocation() { throw BadAllocation(); }

} // namespace VornCore
