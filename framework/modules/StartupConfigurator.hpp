// StartupConfigurator: the singleton module that applies the start-up preset of the running platform.
#pragma once
#include <map>
#include <string_view>
#include "engine/core/Application.hpp"
#include "engine/core/Ref.hpp"
#include "framework/modules/SingletonModule.hpp"
#include "framework/modules/StartupConfigurationPreset.hpp"

namespace Vorland::Tessel::Common::Configuration {

// In its first bootstrap pass it chooses a preset (the platform's entry, else inside the editor
// the editor preset, else the fallback) and sets the engine's target frame rate from it. Nothing
// re-applies it later. A chosen preset that is empty raises NullReferenceException and ends the
// bootstrap here.
class StartupConfigurator final : public ModuleManagement::SingletonModule<StartupConfigurator> {
public:
    static constexpr std::string_view TypeName = "StartupConfigurator";
    static constexpr std::string_view MenuName = "Vorland/StartupConfigurator";

    // Designer-set.
    Engine::Ref<StartupConfigurationPreset> editorPreset;
    Engine::Ref<StartupConfigurationPreset> fallbackPreset;
    std::map<Engine::RuntimePlatform, Engine::Ref<StartupConfigurationPreset>> platformPresets;

protected:
    void Init() override;

private:
    const Engine::Ref<StartupConfigurationPreset>& ChoosePreset() const;
    static void ApplyPreset(const Engine::Ref<StartupConfigurationPreset>& config);
};

}  // namespace Vorland::Tessel::Common::Configuration
