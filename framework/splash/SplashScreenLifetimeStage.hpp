// SplashScreenLifetimeStage: the four moments of the splash sequence, in their order.
#pragma once
#include <cstdint>
#include "engine/assets/EnumNames.hpp"
#include "framework/modules/TypeName.hpp"

namespace Vorland::Tessel::Common::SplashScreen {

// Names the points before and after each of the two fades, at which the controller emits an event
// and creates templates.
enum class SplashScreenLifetimeStage : int32_t {
    BeforeFadeIn = 0,
    AfterFadeIn = 1,
    BeforeFadeOut = 2,
    AfterFadeOut = 3,
};
// A new stage needs a name here and a case in GetTemplatesToInstantiate, which throws for values
// it does not list.
VORLAND_ENUM_NAMES(SplashScreenLifetimeStage, {"BeforeFadeIn", SplashScreenLifetimeStage::BeforeFadeIn},
                   {"AfterFadeIn", SplashScreenLifetimeStage::AfterFadeIn}, {"BeforeFadeOut", SplashScreenLifetimeStage::BeforeFadeOut},
                   {"AfterFadeOut", SplashScreenLifetimeStage::AfterFadeOut})
VORLAND_TYPE_NAME(SplashScreenLifetimeStage)

}  // namespace Vorland::Tessel::Common::SplashScreen
