// BaseTweenSettings: designer-set delay, easing and speed-based mode that a component puts on the
// tweens it creates.
#pragma once
#include "engine/tween/AnimationCurve.hpp"
#include "engine/tween/Ease.hpp"
#include "engine/tween/Tween.hpp"

namespace Vorland::Tessel::Common::Snapshotting {

class BaseTweenSettings {
public:
    // Seconds; the caller passes it when it creates the tween (ApplySettings does not use it).
    float Duration = 0;

    // Puts the settings on the tween and returns the same handle: the start delay (always, also 0),
    // then exactly one easing (the curve when customCurve, else the named ease), then speed-based
    // mode only when speedBased (false never clears a mode set earlier). It neither starts, restarts
    // nor kills the tween. A curve without keys eases linearly (the tween library's rule).
    Engine::Tween ApplySettings(Engine::Tween tween) const;

    float delay() const { return delay_; }
    bool speedBased() const { return speedBased_; }
    bool customCurve() const { return customCurve_; }
    Engine::Ease ease() const { return ease_; }
    const Engine::AnimationCurve& curve() const { return curve_; }

private:
    friend struct BaseTweenSettingsFields;
    // Designer-set (type registry names: "delay", "speedBased", "customCurve", "ease", "curve").
    float delay_ = 0;
    bool speedBased_ = false;
    bool customCurve_ = false;
    Engine::Ease ease_ = Engine::Ease::Linear;
    Engine::AnimationCurve curve_;
};

// Designer data access to the private settings (registration and tests).
struct BaseTweenSettingsFields {
    static float& delay(BaseTweenSettings& s) { return s.delay_; }
    static bool& speedBased(BaseTweenSettings& s) { return s.speedBased_; }
    static bool& customCurve(BaseTweenSettings& s) { return s.customCurve_; }
    static Engine::Ease& ease(BaseTweenSettings& s) { return s.ease_; }
    static Engine::AnimationCurve& curve(BaseTweenSettings& s) { return s.curve_; }
};

}  // namespace Vorland::Tessel::Common::Snapshotting
