// SnapshotTweenBuilder: a small fluent value (target, snapshot, shared config) whose Build composes
// one sequence moving the target's position, rotation and local scale to the snapshot together.
#pragma once
#include <memory>
#include "engine/core/Ref.hpp"
#include "engine/tween/Tween.hpp"
#include "framework/motion/Snapshot.hpp"
#include "framework/motion/SnapshotTweenConfig.hpp"

namespace Vorland::Tessel::Common::Snapshotting {

class SnapshotTweenBuilder {
public:
    // No target and no config: Build throws NullReferenceException.
    SnapshotTweenBuilder() = default;
    // A new default config.
    SnapshotTweenBuilder(Engine::Transform& target, const Snapshot& snapshot);
    // A new default config of that duration.
    SnapshotTweenBuilder(Engine::Transform& target, const Snapshot& snapshot, float duration);
    // The given config itself, shared.
    SnapshotTweenBuilder(Engine::Transform& target, const Snapshot& snapshot, std::shared_ptr<SnapshotTweenConfig> config);

    const Engine::Ref<Engine::Transform>& Target() const { return target_; }
    const Snapshot& GetSnapshot() const { return snapshot_; }
    const std::shared_ptr<SnapshotTweenConfig>& Config() const { return config_; }

    // Each changes this builder and returns a copy of it. The config setters write through to the
    // shared config (every holder sees the change); a builder without a config throws
    // NullReferenceException from them.
    SnapshotTweenBuilder SetConfig(std::shared_ptr<SnapshotTweenConfig> config);
    SnapshotTweenBuilder SetTarget(Engine::Transform& target);
    SnapshotTweenBuilder SetSnapshot(const Snapshot& snapshot);
    SnapshotTweenBuilder SetDuration(float duration);
    SnapshotTweenBuilder SetPositionTweenEnabled(bool enabled);
    SnapshotTweenBuilder SetPositionSpace(Engine::Space space);
    SnapshotTweenBuilder SetPositionEase(Engine::Ease ease);
    SnapshotTweenBuilder SetPositionSnapping(bool snapping);
    SnapshotTweenBuilder SetRotationTweenEnabled(bool enabled);
    SnapshotTweenBuilder SetRotationSpace(Engine::Space space);
    SnapshotTweenBuilder SetRotationEase(Engine::Ease ease);
    SnapshotTweenBuilder SetLocalScaleTweenEnabled(bool enabled);
    SnapshotTweenBuilder SetLocalScaleEase(Engine::Ease ease);
    SnapshotTweenBuilder SetAllEase(Engine::Ease ease);
    SnapshotTweenBuilder SetAllSpace(Engine::Space space);
    SnapshotTweenBuilder SetAllTweensEnabled(bool enabled);

    // A new sequence targeting the transform, with the enabled parts joined at its start (position,
    // rotation, local scale), each with the config's duration and its ease; the config is read now.
    // It plays from the next tween step (playing it again is harmless). A config with a bad space
    // throws ArgumentOutOfRangeException ("space"); the partly built sequence is then killed, so
    // nothing of a failed build moves.
    Engine::Sequence Build() const;

private:
    SnapshotTweenConfig& Cfg() const;
    Engine::Ref<Engine::Transform> target_;
    Snapshot snapshot_;
    std::shared_ptr<SnapshotTweenConfig> config_;
};

}  // namespace Vorland::Tessel::Common::Snapshotting
