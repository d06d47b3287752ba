// BaseTweenSettings: applying the settings to a tween, and their designer fields.
#include "framework/motion/BaseTweenSettings.hpp"
#include "engine/assets/FieldReaders.hpp"
#include "engine/assets/TypeRegistry.hpp"

namespace Vorland::Tessel::Common::Snapshotting {

using namespace Engine;

// Puts designer-set timing and easing on a tween, and registers the JSON fields that fill those
// settings. The registered readers write through the BaseTweenSettingsFields accessors into
// private members, and ApplySettings later reads them without changing them. One settings object
// can therefore serve several tweens.
Tween BaseTweenSettings::ApplySettings(Tween tween) const {
    tween.SetDelay(delay_);
    if (customCurve_) tween.SetEase(curve_);
    else tween.SetEase(ease_);
    if (speedBased_) tween.SetSpeedBased(true);
    return tween;
}

namespace {
using F = BaseTweenSettingsFields;
// The accessor is a template argument, so an instantiation is a plain function that needs no
// capture.
template <class M, M& (*Get)(BaseTweenSettings&)>
void ReadInto(BaseTweenSettings& s, const nlohmann::json& j, LoadContext& ctx) {
    FieldReader<M>::Read(Get(s), j, ctx);
}
}  // namespace

VORLAND_REGISTER_TYPE(RegisterRecord<BaseTweenSettings>("Vorland.Tessel.Common.Snapshotting.BaseTweenSettings")
                          .Field("Duration", &BaseTweenSettings::Duration, Between(0, 3600))
                          .Custom("delay", [](BaseTweenSettings& s, const nlohmann::json& j, LoadContext& ctx) {
                              // Delay gets the same 0 to 3600 bounds as Duration.
                              F::delay(s) = ReadInRange<float>(j, ctx, Between(0, 3600));
                          })
                          .Custom("speedBased", ReadInto<bool, &F::speedBased>)
                          .Custom("customCurve", ReadInto<bool, &F::customCurve>)
                          .Custom("ease", ReadInto<Ease, &F::ease>)
                          .Custom("curve", ReadInto<AnimationCurve, &F::curve>));

}  // namespace Vorland::Tessel::Common::Snapshotting
