/*
 * Declares the library's own exceptions under one base, itself a Vorn::Exception, so a handler can
 * catch one kind, all of these or the platform's as well.
 */
#ifndef VORNCORE_CORE_EXCEPTION_H
#define VORNCORE_CORE_EXCEPTION_H

#include "platform/Config.h"
#include "core/Id.h"
#include "platform/Exception.h"

#include <string>

namespace VornCore {

class VORNCORE_API Exception : public Vorn::Exception {
public:
    // Derived classes start from this one and set their text in the constructor body, once it is
    // composed.
    Exception() = default;
    explicit Exception(const std::string& message);
    Exception(const Exception&) = default;
    Exception& operator=(const Exception&) = default;
    ~Exception() override;
};

// "Invalid Index " and the id in its text form.
class VORNCORE_API InvalidIndex : public Exception {
public:
    // The text is composed here, so the id need not outlive the call.
    explicit InvalidIndex(const Id& id);
    InvalidIndex(const InvalidIndex&) = default;
    InvalidIndex& operator=(const InvalidIndex&) = default;
    ~InvalidIndex() override;
};

// "Invalid Tag: " and the tag.
class VORNCORE_API InvalidTag : public Exception {
public:
    explicit InvalidTag(const std::string& tag);
    InvalidTag(const InvalidTag&) = default;
    InvalidTag& operator=(const InvalidTag&) = default;
    ~InvalidTag() override;
};

} // namespace VornCore

#endif
