// Keyframed curves: ordered keys and their cubic Hermite evaluation.
#include "engine/tween/AnimationCurve.hpp"
#include <algorithm>
#include <cmath>

namespace Vorland::Engine {

// Builds curves and evaluates them by finding the two keys around a time and blending between
// them. SetKeys and AddKey keep the keys sorted by time, which the binary searches in AddKey and
// Evaluate depend on.
AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero, so the slope becomes 0.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    // Stable, so keys at equal times stay in the order given, as with AddKey.
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    keys_ = std::move(keys);
}

int AnimationCurve::AddKey(Keyframe key) {
    auto it = std::upper_bound(keys_.begin(), keys_.end(), key.time, [](float t, const Keyframe& k) { return t < k.time; });
    it = keys_.insert(it, key);
    return static_cast<int>(it - keys_.begin());
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    if (!(t > keys_.front().time)) return keys_.front().value;  // also NaN
    if (t >= keys_.back().time) return keys_.back().value;
    // First key strictly after t; t lies in [k0.time, k1.time).
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
    const Keyframe& k1 = *it;
    const Keyframe& k0 = *(it - 1);
    float span = k1.time - k0.time;
    if (span <= 0.0f) return k1.value;
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
    float s = (t - k0.time) / span;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    // Tangents are per unit of time, so span converts them to units of s. With EaseInOut(0, 0, 2,
    // 10) at t = 0.5, s is 0.25, h01 is 0.15625 and the result is 1.5625.
    return h00 * k0.value + h10 * k0.outTangent * span + h01 * k1.value + h11 * k1.inTangent * span;
}

}  // namespace Vorland::Engine
