// SplashScreenConfigModule: the designer's timings, easings, stage templates and final scene of the splash sequence.
#pragma once
#include <string_view>
#include <vector>
#include "engine/assets/ObjectTemplate.hpp"
#include "engine/assets/SceneReference.hpp"
#include "engine/core/Ref.hpp"
#include "engine/tween/Ease.hpp"
#include "framework/modules/SingletonModule.hpp"
#include "framework/splash/SplashSceneLoadBehaviour.hpp"
#include "framework/splash/SplashScreenLifetimeStage.hpp"

namespace Vorland::Tessel::Common::SplashScreen {

class SplashScreenConfigModule final : public ModuleManagement::SingletonModule<SplashScreenConfigModule> {
public:
    static constexpr std::string_view TypeName = "SplashScreenConfigModule";
    static constexpr std::string_view MenuName = "Vorland/SplashScreenConfigModule";

    using Templates = std::vector<Engine::Ref<Engine::ObjectTemplate>>;

    // The designer's values, for a module built in code (tests, tools); the defaults are a new asset's.
    struct Settings {
        float fadeInDuration = 0.5f;
        float waitDuration = 2.0f;
        float fadeOutDuration = 0.5f;
        Engine::Ease fadeInEase = Engine::Ease::Linear;
        Engine::Ease fadeOutEase = Engine::Ease::Linear;
        Templates templatesToInstantiateBeforeFadeIn;
        Templates templatesToInstantiateAfterFadeIn;
        Templates templatesToInstantiateBeforeFadeOut;
        Templates templatesToInstantiateAfterFadeOut;
        SplashSceneLoadBehaviour sceneLoadBehaviour = SplashSceneLoadBehaviour::SceneWithBuildIndexOne;
        Engine::SceneReference sceneToLoad;
    };

    SplashScreenConfigModule() = default;
    explicit SplashScreenConfigModule(Settings s) : settings_(std::move(s)) {}

    // Seconds of the logo fade-in (scaled game time).
    float FadeInDuration() const { return settings_.fadeInDuration; }
    // Seconds of real time the logo stays after the fade-in.
    float WaitDuration() const { return settings_.waitDuration; }
    // Seconds of the logo fade-out (scaled game time).
    float FadeOutDuration() const { return settings_.fadeOutDuration; }
    Engine::Ease FadeInEase() const { return settings_.fadeInEase; }
    Engine::Ease FadeOutEase() const { return settings_.fadeOutEase; }
    const Templates& TemplatesToInstantiateBeforeFadeIn() const { return settings_.templatesToInstantiateBeforeFadeIn; }
    const Templates& TemplatesToInstantiateAfterFadeIn() const { return settings_.templatesToInstantiateAfterFadeIn; }
    const Templates& TemplatesToInstantiateBeforeFadeOut() const { return settings_.templatesToInstantiateBeforeFadeOut; }
    const Templates& TemplatesToInstantiateAfterFadeOut() const { return settings_.templatesToInstantiateAfterFadeOut; }
    SplashSceneLoadBehaviour SceneLoadBehaviour() const { return settings_.sceneLoadBehaviour; }
    const Engine::SceneReference& SceneToLoad() const { return settings_.sceneToLoad; }

    // The template array of the stage; any other value raises
    // TesselCommonException::FromArgumentOutOfRange("lifetimeStage", value, no details).
    const Templates& GetTemplatesToInstantiate(SplashScreenLifetimeStage lifetimeStage) const;

private:
    Settings settings_;
    static const bool registered_;
};

}  // namespace Vorland::Tessel::Common::SplashScreen
