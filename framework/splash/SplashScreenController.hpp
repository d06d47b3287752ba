// SplashScreenController: runs the splash sequence once from its first frame, then loads the next scene.
//
// The sequence (a routine hosted by this component, so it stops when the component is deactivated
// or destroyed): BeforeFadeIn; the logo's alpha set to 0 and faded to 1; AfterFadeIn; a hold on
// real time; BeforeFadeOut; the fade to 0; AfterFadeOut; the scene load chosen by the settings.
// At each stage it first emits SplashScreenLifetimeEvent (sender: this controller), then creates
// that stage's templates, so a template never sees its own stage's event. The fades run on the
// scaled game clock; the hold runs on real time since start, unaffected by time scaling. The
// settings are read from SplashScreenConfigModule::Instance() anew at every use.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/routines/Routine.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "framework/modules/TypeName.hpp"
#include "framework/splash/SplashScreenLifetimeStage.hpp"

namespace Vorland::Tessel::Common::SplashScreen {

class SplashScreenController final : public Engine::Behaviour {
public:
    // Designer-set: the group whose alpha is faded.
    Engine::Ref<Engine::CanvasGroup> logo;

protected:
    void OnFirstFrame() override;

private:
    Engine::Routine Sequence();
    // One stage's actions: the event, then the stage's templates in array order.
    void HandleLifetimeStage(SplashScreenLifetimeStage lifetimeStage);
    void LoadNextScene();
};
VORLAND_TYPE_NAME(SplashScreenController)

}  // namespace Vorland::Tessel::Common::SplashScreen
