// The argument-out-of-range error for a space other than World or Local.
#pragma once
#include <string>
#include "engine/core/Exceptions.hpp"
#include "engine/core/Space.hpp"

namespace Vorland::Tessel::Common::Snapshotting {

// With a parameter name and withValue, the error carries both; otherwise neither.
inline Engine::ArgumentOutOfRangeException BadSpace(const std::string& paramName, Engine::Space space, bool withValue = true) {
    return Engine::ArgumentOutOfRangeException(paramName, withValue ? std::to_string(static_cast<int32_t>(space)) : std::string(),
                                               "Specified argument was out of the range of valid values.");
}

}  // namespace Vorland::Tessel::Common::Snapshotting
