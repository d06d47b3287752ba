// StartupConfigurator: choosing and applying the preset; the designer-data types of the configurator and its presets.
#include "framework/modules/StartupConfigurator.hpp"
#include "engine/app/Log.hpp"
#include "engine/assets/FieldReaders.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "engine/core/Exceptions.hpp"
#include "framework/modules/ValueText.hpp"

namespace Vorland::Tessel::Common::Configuration {

// Called by SingletonModule::Bootstrap after registration, so Instance() already works here, and
// the module stays registered if applying the preset throws.
void StartupConfigurator::Init() { ApplyPreset(ChoosePreset()); }

// Returns a reference to one of this module's own fields, so it must not outlive the module or the
// map entry.
const Engine::Ref<StartupConfigurationPreset>& StartupConfigurator::ChoosePreset() const {
    const Engine::RuntimePlatform platform = Engine::Application::platform();
    // The key alone decides: a platform entry with an empty preset is still chosen and makes
    // ApplyPreset raise, without trying the fallback.
    if (auto entry = platformPresets.find(platform); entry != platformPresets.end()) {
        Engine::Log::Info("StartupConfigurator: using platform preset for " + Utility::ValueText(platform));
        return entry->second;
    }
    // Unlike a platform entry, an empty editorPreset is passed over in favour of the fallback.
    if (Engine::Application::isEditor() && editorPreset) {
        Engine::Log::Info("StartupConfigurator: using editorPreset");
        return editorPreset;
    }
    Engine::Log::Warning("StartupConfigurator: using fallbackPreset");
    return fallbackPreset;
}

void StartupConfigurator::ApplyPreset(const Engine::Ref<StartupConfigurationPreset>& config) {
    const StartupConfigurationPreset* preset = config.get();
    // ChoosePreset has already logged its choice, so the last log line tells which source was
    // empty.
    if (!preset) throw Engine::NullReferenceException("StartupConfigurator: the chosen preset refers to no StartupConfigurationPreset asset.");
    Engine::Application::setTargetFrameRate(preset->TargetFrameRate());
}

// Being a static member, this initialiser may name the private targetFrameRate. The range applies
// to designer data; the constructor taking a rate doesn't check it.
const bool StartupConfigurationPreset::registered_ =
    Engine::RegisterType<StartupConfigurationPreset>("Vorland.Tessel.Common.Configuration.StartupConfigurationPreset")
        .Field("targetFrameRate", &StartupConfigurationPreset::targetFrameRate, Engine::Between(-1, 1000))
        .Register();

VORLAND_REGISTER_TYPE(Engine::RegisterType<StartupConfigurator>("Vorland.Tessel.Common.Configuration.StartupConfigurator")
                          .Field("editorPreset", &StartupConfigurator::editorPreset)
                          .Field("fallbackPreset", &StartupConfigurator::fallbackPreset)
                          .Field("platformPresets", &StartupConfigurator::platformPresets));

}  // namespace Vorland::Tessel::Common::Configuration
