// SnapshotTweenConfig: which parts of a pose a snapshot tween animates, in which space, with which
// easing and for how long. A shared settings object: every holder sees changes made through any.
#pragma once
#include <memory>
#include "engine/core/Space.hpp"
#include "engine/tween/Ease.hpp"

namespace Vorland::Tessel::Common::Snapshotting {

class SnapshotTweenConfig : public std::enable_shared_from_this<SnapshotTweenConfig> {
public:
    static std::shared_ptr<SnapshotTweenConfig> Create() { return std::make_shared<SnapshotTweenConfig>(); }

    // The designer view's group labels of the settings.
    static constexpr const char* PositionGroupLabel = "Position";
    static constexpr const char* RotationGroupLabel = "Rotation";
    static constexpr const char* LocalScaleGroupLabel = "Local Scale";

    // Seconds.
    float Duration() const { return duration_; }
    bool PositionTweenEnabled() const { return positionTweenEnabled_; }
    Engine::Space PositionSpace() const { return positionSpace_; }
    Engine::Ease PositionEase() const { return positionEase_; }
    // The position tween writes whole numbers only.
    bool PositionSnapping() const { return positionSnapping_; }
    bool RotationTweenEnabled() const { return rotationTweenEnabled_; }
    Engine::Space RotationSpace() const { return rotationSpace_; }
    Engine::Ease RotationEase() const { return rotationEase_; }
    bool LocalScaleTweenEnabled() const { return localScaleTweenEnabled_; }
    Engine::Ease LocalScaleEase() const { return localScaleEase_; }

    // Fluent setters: each writes its properties and returns this same config.
    SnapshotTweenConfig& SetDuration(float duration) { duration_ = duration; return *this; }
    SnapshotTweenConfig& SetPositionTweenEnabled(bool enabled) { positionTweenEnabled_ = enabled; return *this; }
    SnapshotTweenConfig& SetPositionSpace(Engine::Space space) { positionSpace_ = space; return *this; }
    SnapshotTweenConfig& SetPositionEase(Engine::Ease ease) { positionEase_ = ease; return *this; }
    SnapshotTweenConfig& SetPositionSnapping(bool snapping) { positionSnapping_ = snapping; return *this; }
    SnapshotTweenConfig& SetRotationTweenEnabled(bool enabled) { rotationTweenEnabled_ = enabled; return *this; }
    SnapshotTweenConfig& SetRotationSpace(Engine::Space space) { rotationSpace_ = space; return *this; }
    SnapshotTweenConfig& SetRotationEase(Engine::Ease ease) { rotationEase_ = ease; return *this; }
    SnapshotTweenConfig& SetLocalScaleTweenEnabled(bool enabled) { localScaleTweenEnabled_ = enabled; return *this; }
    SnapshotTweenConfig& SetLocalScaleEase(Engine::Ease ease) { localScaleEase_ = ease; return *this; }
    // All three eases.
    SnapshotTweenConfig& SetAllEase(Engine::Ease ease) { positionEase_ = rotationEase_ = localScaleEase_ = ease; return *this; }
    // Position and rotation (scale is always local).
    SnapshotTweenConfig& SetAllSpace(Engine::Space space) { positionSpace_ = rotationSpace_ = space; return *this; }
    SnapshotTweenConfig& SetAllTweensEnabled(bool enabled) {
        positionTweenEnabled_ = rotationTweenEnabled_ = localScaleTweenEnabled_ = enabled;
        return *this;
    }

private:
    float duration_ = 1.0f;
    bool positionTweenEnabled_ = true;
    Engine::Space positionSpace_ = Engine::Space::Local;
    Engine::Ease positionEase_ = Engine::Ease::Linear;
    bool positionSnapping_ = false;
    bool rotationTweenEnabled_ = true;
    Engine::Space rotationSpace_ = Engine::Space::Local;
    Engine::Ease rotationEase_ = Engine::Ease::Linear;
    bool localScaleTweenEnabled_ = true;
    Engine::Ease localScaleEase_ = Engine::Ease::Linear;
};

}  // namespace Vorland::Tessel::Common::Snapshotting
