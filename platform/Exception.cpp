#include "platform/Exception.h"

namespace Vorn {

Exception::Exception(const std::string& description) : _description(description) {}

Exception::~Exception() = default;

const char* Exception::what() const noexcept { return _description.c_str(); }

void Exception::setDescription(const std::string& description) { _description = description; }

} // namespace Vorn
