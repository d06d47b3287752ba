// StartupConfigurationPreset: the start-up settings chosen for one platform (its target frame rate).
#pragma once
#include <cstdint>
#include <string_view>
#include "engine/assets/Asset.hpp"

namespace Vorland::Tessel::Common::Configuration {

class StartupConfigurationPreset final : public Engine::Asset {
public:
    static constexpr std::string_view TypeName = "StartupConfigurationPreset";
    static constexpr std::string_view MenuName = "Vorland/StartupConfigurationPreset";

    StartupConfigurationPreset() = default;
    // A preset built in code (tests, tools); designer data sets "targetFrameRate".
    explicit StartupConfigurationPreset(int32_t targetFrameRate) : targetFrameRate(targetFrameRate) {}

    // Frames per second; what 0 or a negative value means is the host's (the platform default).
    int32_t TargetFrameRate() const { return targetFrameRate; }

private:
    int32_t targetFrameRate = 0;
    static const bool registered_;
};

}  // namespace Vorland::Tessel::Common::Configuration
