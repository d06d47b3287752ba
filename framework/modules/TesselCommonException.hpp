// TesselCommonException: the concrete exception the framework raises on misuse, and its two factories.
#pragma once
#include <string>
#include "engine/core/Exceptions.hpp"
#include "framework/modules/TesselException.hpp"
#include "framework/modules/ValueText.hpp"

namespace Vorland::Tessel::Common::Core {

class TesselCommonException final : public TesselException {
public:
    explicit TesselCommonException(const std::string& message) : TesselException(message) {}
    TesselCommonException(const std::string& message, std::exception_ptr inner) : TesselException(message, std::move(inner)) {}

    // "{paramName} is out of range with a value of {value}", then "\nDetails: {details}" unless the
    // details are empty or white space only. The inner exception is the engine's
    // ArgumentOutOfRangeException with the parameter name, the value's text and that message.
    // Returned, not raised: the caller throws it.
    template <class TValue>
    static TesselCommonException FromArgumentOutOfRange(const std::string& paramName, const TValue& paramValue,
                                                        const std::string& details) {
        const std::string valueText = Utility::ValueText(paramValue);
        std::string message = paramName + " is out of range with a value of " + valueText;
        if (details.find_first_not_of(" \t\n\v\f\r") != std::string::npos) message += "\nDetails: " + details;
        auto inner = std::make_exception_ptr(Engine::ArgumentOutOfRangeException(paramName, valueText, message));
        return TesselCommonException(message, inner);
    }

    // Same message as the inner NotSupportedException.
    static TesselCommonException FromNotSupported(const std::string& message) {
        return TesselCommonException(message, std::make_exception_ptr(Engine::NotSupportedException(message)));
    }
};

}  // namespace Vorland::Tessel::Common::Core
