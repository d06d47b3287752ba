// AnimationCurve: a keyframed curve with tangents, used as a custom easing curve and as a designer field.
#pragma once
#include <vector>

namespace Vorland::Engine {

// One key of a curve: at `time` the curve passes through `value`, leaving the key on the left with
// slope `inTangent` and on the right with slope `outTangent` (value per unit of time). An infinite
// tangent makes the segment on that side a step.
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys in any order; they are kept sorted by time.
    explicit AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat tangents at both ends: a smooth start and stop.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    // Cubic Hermite interpolation between the two keys around t; before the first key the first
    // value, after the last key the last value; a curve without keys evaluates to 0.
    float Evaluate(float t) const;

    // Inserts a key, keeping time order (a key at an existing time goes after it); returns its index.
    int AddKey(Keyframe key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
    void SetKeys(std::vector<Keyframe> keys);
    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }
    bool empty() const { return keys_.empty(); }
    bool operator==(const AnimationCurve&) const = default;

private:
    std::vector<Keyframe> keys_;
};

}  // namespace Vorland::Engine
