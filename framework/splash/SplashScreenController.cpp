// SplashScreenController: the splash sequence.
#include "framework/splash/SplashScreenController.hpp"
#include <fmt/format.h>
#include "engine/app/Log.hpp"
#include "engine/core/LifecycleHost.hpp"
#include "engine/core/ServiceTable.hpp"
#include "engine/assets/FieldReaders.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "engine/routines/Routine.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/time/Time.hpp"
#include "engine/tween/Tweens.hpp"
#include "framework/event_bus/EventBus.hpp"
#include "framework/modules/TesselCommonException.hpp"
#include "framework/splash/SplashScreenConfigModule.hpp"
#include "framework/splash/SplashScreenLifetimeEvent.hpp"

namespace Vorland::Tessel::Common::SplashScreen {

using Engine::CanvasGroup;
using Engine::Ref;
using Events::SplashScreenLifetimeEvent;

namespace {
SplashScreenConfigModule& Config() { return SplashScreenConfigModule::Instance(); }

// Fades the group's alpha from its current value; the tween belongs to the group, so it stops by
// itself (and the wait ends) when the group is destroyed.
Engine::Tween FadeTo(CanvasGroup& group, float endValue, float duration, Engine::Ease ease) {
    Ref<CanvasGroup> g(&group);
    return Engine::Tweens::To([g] { return g->alpha; }, [g](float a) { if (CanvasGroup* x = g.get()) x->alpha = a; }, endValue, duration)
        .SetEase(ease)
        .SetTarget(&group);
}
}  // namespace

void SplashScreenController::OnFirstFrame() { StartRoutine(Sequence()); }

Engine::Routine SplashScreenController::Sequence() {
    HandleLifetimeStage(SplashScreenLifetimeStage::BeforeFadeIn);

    logo->alpha = 0;
    Engine::Tween fadeIn = FadeTo(*logo, 1, Config().FadeInDuration(), Config().FadeInEase());
    co_await fadeIn.WaitForCompletion();

    // Taken before the AfterFadeIn actions, so their time counts toward the hold.
    const double deadline = Engine::Time::realtimeSinceStartup() + static_cast<double>(Config().WaitDuration());
    HandleLifetimeStage(SplashScreenLifetimeStage::AfterFadeIn);
    // A std::function, not the closure itself: the routine's frame keeps it, and a frame may only
    // hold types with linkage (a closure has none once sources are compiled together).
    const std::function<bool()> holdOver = [deadline] { return Engine::Time::realtimeSinceStartup() > deadline; };
    co_await Engine::WaitUntil{holdOver};

    HandleLifetimeStage(SplashScreenLifetimeStage::BeforeFadeOut);
    Engine::Tween fadeOut = FadeTo(*logo, 0, Config().FadeOutDuration(), Config().FadeOutEase());
    co_await fadeOut.WaitForCompletion();

    HandleLifetimeStage(SplashScreenLifetimeStage::AfterFadeOut);
    LoadNextScene();
}

void SplashScreenController::HandleLifetimeStage(SplashScreenLifetimeStage lifetimeStage) {
    EventBus::EventBus<SplashScreenLifetimeEvent>::Emit(this, SplashScreenLifetimeEvent(lifetimeStage));
    // A copy: creating a template may run code that touches the module's lists.
    const SplashScreenConfigModule::Templates templates = Config().GetTemplatesToInstantiate(lifetimeStage);
    auto& scenes = Engine::Services().Get<Engine::SceneManager>();
    for (const auto& t : templates) scenes.Instantiate(*t);
}

void SplashScreenController::LoadNextScene() {
    const std::string& self = Utility::TypeName<SplashScreenController>::Get();
    const SplashSceneLoadBehaviour behaviour = Config().SceneLoadBehaviour();
    auto& scenes = Engine::Services().Get<Engine::SceneManager>();
    switch (behaviour) {
        case SplashSceneLoadBehaviour::CustomScene: {
            const std::string path = Config().SceneToLoad().scenePath;
            Engine::Log::Info(fmt::format("{0}: {1} is {2}. Will load scene at {3}.", self, "SceneLoadBehaviour", "CustomScene", path));
            scenes.LoadSceneAsync(path, Engine::LoadSceneMode::Single);
            return;
        }
        case SplashSceneLoadBehaviour::SceneWithBuildIndexOne: {
            const std::string path = scenes.GetScenePathByBuildIndex(1);
            Engine::Log::Info(fmt::format("{0}: {1} is {2}. Will load scene at {3}.", self, "SceneLoadBehaviour", "SceneWithBuildIndexOne", path));
            scenes.LoadSceneAsync(path, Engine::LoadSceneMode::Single);
            return;
        }
        case SplashSceneLoadBehaviour::Disabled:
            Engine::Log::Info(fmt::format("{0}: {1} is {2}. Will not perform any scene load operations.", self, "SceneLoadBehaviour", "Disabled"));
            return;
    }
    throw Core::TesselCommonException::FromArgumentOutOfRange("SceneLoadBehaviour", behaviour, "");
}

VORLAND_REGISTER_TYPE(Engine::RegisterType<SplashScreenController>("Vorland.Tessel.Common.SplashScreen.SplashScreenController")
                          .Field("logo", &SplashScreenController::logo));

}  // namespace Vorland::Tessel::Common::SplashScreen
