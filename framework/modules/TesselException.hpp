// TesselException: the root of the framework's exception family (message plus optional inner exception).
#pragma once
#include <exception>
#include <stdexcept>
#include <string>

namespace Vorland::Tessel::Common::Core {

// Abstract: only derived exception types are ever raised. The inner exception, when there is one,
// is the standard error that the framework's text explains (rethrow it to inspect it).
class TesselException : public std::runtime_error {
public:
    ~TesselException() override = 0;
    const std::exception_ptr& InnerException() const noexcept { return inner_; }

protected:
    explicit TesselException(const std::string& message) : std::runtime_error(message) {}
    TesselException(const std::string& message, std::exception_ptr inner)
        : std::runtime_error(message), inner_(std::move(inner)) {}

private:
    std::exception_ptr inner_;
};

inline TesselException::~TesselException() = default;

}  // namespace Vorland::Tessel::Common::Core
