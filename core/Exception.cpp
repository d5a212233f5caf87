/*
 * Builds the message texts: the derived classes start from an empty base and set their description
 * afterwards, so an invalid id reads "Invalid Index (invalid)".
 */
#include "core/Exception.h"

#include <sstream>

namespace VornCore {

Exception::Exception(const std::string& message) : Vorn::Exception(message) {}
Exception::~Exception() = default;

InvalidIndex::InvalidIndex(const Id& id) {
    std::ostringstream text;
    text << "Invalid Index " << id;
    setDescription(text.str());
}
InvalidIndex::~InvalidIndex() = default;

InvalidTag::InvalidTag(const std::string& tag) { setDescription("Invalid Tag: " + tag); }
InvalidTag::~InvalidTag() = default;

} // namespace VornCore
