// SplashScreenConfigModule: the stage lookup and the designer-data type.
#include "framework/splash/SplashScreenConfigModule.hpp"
#include "engine/assets/FieldReaders.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "framework/modules/TesselCommonException.hpp"

namespace Vorland::Tessel::Common::SplashScreen {

using Core::TesselCommonException;

// Fills the splash settings from designer JSON and picks the template list that belongs to one
// stage. The registration at the end runs during static initialization and ties each JSON field
// name to a small reader that writes one member of settings_. The controller later reads those
// members through the getters and calls this lookup once per stage. The result is a reference into
// settings_, so it lives no longer than the module; a caller that runs other code while walking
// the list should copy it first, as the controller does.
const SplashScreenConfigModule::Templates& SplashScreenConfigModule::GetTemplatesToInstantiate(SplashScreenLifetimeStage lifetimeStage) const {
    // There is no default label: a value outside the four stages, such as 4 cast to the enum,
    // matches no case and reaches the throw below.
    switch (lifetimeStage) {
        case SplashScreenLifetimeStage::BeforeFadeIn: return settings_.templatesToInstantiateBeforeFadeIn;
        case SplashScreenLifetimeStage::AfterFadeIn: return settings_.templatesToInstantiateAfterFadeIn;
        case SplashScreenLifetimeStage::BeforeFadeOut: return settings_.templatesToInstantiateBeforeFadeOut;
        case SplashScreenLifetimeStage::AfterFadeOut: return settings_.templatesToInstantiateAfterFadeOut;
    }
    throw TesselCommonException::FromArgumentOutOfRange("lifetimeStage", lifetimeStage, "");
}

namespace {
// Eases by their display name ("OutQuad") or by number.
void ReadEase(Engine::Ease& out, const nlohmann::json& j, Engine::LoadContext& ctx) {
    if (Engine::FieldReading::IsString(j)) {
        const std::string name = Engine::FieldReading::GetString(j);
        // Tries the eases in number order and compares the whole name with case, so "outquad" does
        // not match "OutQuad".
        for (int32_t i = 0; i < Engine::EaseCount; ++i)
            if (name == Engine::EaseName(static_cast<Engine::Ease>(i))) {
                out = static_cast<Engine::Ease>(i);
                return;
            }
        ctx.Fail("unknown ease \"" + name + "\" (expected a name such as \"Linear\" or \"OutQuad\")");
    }
    // Read into a plain integer first, so the range is checked before the cast to Ease. Valid
    // numbers run from 0 to EaseCount - 1.
    int32_t v = 0;
    Engine::FieldReader<int32_t>::Read(v, j, ctx);
    if (v < 0 || v >= Engine::EaseCount) ctx.Fail("the ease number " + std::to_string(v) + " names no ease");
    out = static_cast<Engine::Ease>(v);
}
}  // namespace

// Being a static member, its initializer may use the private settings_, which the readers below
// need.
const bool SplashScreenConfigModule::registered_ =
    Engine::RegisterType<SplashScreenConfigModule>("Vorland.Tessel.Common.SplashScreen.SplashScreenConfigModule")
        .Custom("fadeInDuration", [](SplashScreenConfigModule& m, const nlohmann::json& j, Engine::LoadContext& c) {
            // Durations are in seconds, so the upper bound is one hour. The bounds apply to loaded
            // data only; the constructor taking Settings stores its values unchecked.
            m.settings_.fadeInDuration = Engine::ReadInRange<float>(j, c, Engine::Between(0, 3600));
        })
        .Custom("waitDuration", [](SplashScreenConfigModule& m, const nlohmann::json& j, Engine::LoadContext& c) {
            // This one is measured on real time by the controller, while both fades follow the
            // scaled game clock.
            m.settings_.waitDuration = Engine::ReadInRange<float>(j, c, Engine::Between(0, 3600));
        })
        .Custom("fadeOutDuration", [](SplashScreenConfigModule& m, const nlohmann::json& j, Engine::LoadContext& c) {
            m.settings_.fadeOutDuration = Engine::ReadInRange<float>(j, c, Engine::Between(0, 3600));
        })
        .Custom("fadeInEase", [](SplashScreenConfigModule& m, const nlohmann::json& j, Engine::LoadContext& c) { ReadEase(m.settings_.fadeInEase, j, c); })
        .Custom("fadeOutEase", [](SplashScreenConfigModule& m, const nlohmann::json& j, Engine::LoadContext& c) { ReadEase(m.settings_.fadeOutEase, j, c); })
        .Custom("templatesToInstantiateBeforeFadeIn", [](SplashScreenConfigModule& m, const nlohmann::json& j, Engine::LoadContext& c) {
            // Each of the four list readers must fill the member that GetTemplatesToInstantiate
            // returns for the same stage, or templates would appear at the wrong moment. Array
            // order is kept because it is the order of creation.
            Engine::FieldReader<Templates>::Read(m.settings_.templatesToInstantiateBeforeFadeIn, j, c);
        })
        .Custom("templatesToInstantiateAfterFadeIn", [](SplashScreenConfigModule& m, const nlohmann::json& j, Engine::LoadContext& c) {
            Engine::FieldReader<Templates>::Read(m.settings_.templatesToInstantiateAfterFadeIn, j, c);
        })
        .Custom("templatesToInstantiateBeforeFadeOut", [](SplashScreenConfigModule& m, const nlohmann::json& j, Engine::LoadContext& c) {
            Engine::FieldReader<Templates>::Read(m.settings_.templatesToInstantiateBeforeFadeOut, j, c);
        })
        .Custom("templatesToInstantiateAfterFadeOut", [](SplashScreenConfigModule& m, const nlohmann::json& j, Engine::LoadContext& c) {
            Engine::FieldReader<Templates>::Read(m.settings_.templatesToInstantiateAfterFadeOut, j, c);
        })
        .Custom("sceneLoadBehaviour", [](SplashScreenConfigModule& m, const nlohmann::json& j, Engine::LoadContext& c) {
            Engine::FieldReader<SplashSceneLoadBehaviour>::Read(m.settings_.sceneLoadBehaviour, j, c);
        })
        .Custom("sceneToLoad", [](SplashScreenConfigModule& m, const nlohmann::json& j, Engine::LoadContext& c) {
            // The controller uses this scene only when sceneLoadBehaviour is CustomScene; with the
            // other two choices it has no effect on what is loaded.
            Engine::FieldReader<Engine::SceneReference>::Read(m.settings_.sceneToLoad, j, c);
        })
        .Register();

}  // namespace Vorland::Tessel::Common::SplashScreen
