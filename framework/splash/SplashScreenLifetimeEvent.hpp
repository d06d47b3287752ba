// SplashScreenLifetimeEvent: announced on the event bus at each of the splash sequence's four stages.
#pragma once
#include "framework/modules/ObjectSummary.hpp"
#include "framework/modules/TypeName.hpp"
#include "framework/splash/SplashScreenLifetimeStage.hpp"

namespace Vorland::Tessel::Common::SplashScreen::Events {

class SplashScreenLifetimeEvent {
public:
    explicit SplashScreenLifetimeEvent(SplashScreenLifetimeStage lifetimeStage) : lifetimeStage_(lifetimeStage) {}
    SplashScreenLifetimeStage LifetimeStage() const { return lifetimeStage_; }

private:
    SplashScreenLifetimeStage lifetimeStage_;
};
VORLAND_TYPE_NAME(SplashScreenLifetimeEvent)
VORLAND_MEMBERS(SplashScreenLifetimeEvent, LifetimeStage)

}  // namespace Vorland::Tessel::Common::SplashScreen::Events
