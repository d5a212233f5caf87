#ifndef VORNCORE_PLATFORM_EXCEPTION_H
#define VORNCORE_PLATFORM_EXCEPTION_H

#include "platform/Config.h"

#include <exception>
#include <string>

namespace Vorn {

// Base of every exception the library raises on its own account.
class VORNCORE_API Exception : public std::exception {
public:
    Exception() = default;
    explicit Exception(const std::string& description);
    Exception(const Exception&) = default;
    Exception& operator=(const Exception&) = default;
    ~Exception() override;

    const char* what() const noexcept override;

protected:
    void setDescription(const std::string& description);

private:
    std::string _description;
};

} // namespace Vorn

#endif
