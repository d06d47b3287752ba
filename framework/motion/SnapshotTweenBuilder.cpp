// SnapshotTweenBuilder: fluent settings and the composition of the joined sequence.
#include "framework/motion/SnapshotTweenBuilder.hpp"
#include "engine/core/Exceptions.hpp"
#include "engine/tween/Tweens.hpp"
#include "framework/motion/SnapshotExtensions.hpp"

namespace Vorland::Tessel::Common::Snapshotting {

using namespace Engine;

// Collects a target, its own copy of a snapshot and a shared config, then turns them into one
// joined sequence. Setters change this builder and return a copy. Target, snapshot and the choice
// of config belong to each copy, while the settings inside a config are common to all copies that
// hold it. Build reads everything at the time of the call, so later changes do not alter a
// sequence already built.
SnapshotTweenBuilder::SnapshotTweenBuilder(Transform& target, const Snapshot& snapshot)
    : target_(&target), snapshot_(snapshot), config_(SnapshotTweenConfig::Create()) {}

// Delegating first guarantees that a fresh, unshared config exists before the duration is written
// to it.
SnapshotTweenBuilder::SnapshotTweenBuilder(Transform& target, const Snapshot& snapshot, float duration) : SnapshotTweenBuilder(target, snapshot) {
    config_->SetDuration(duration);
}

SnapshotTweenBuilder::SnapshotTweenBuilder(Transform& target, const Snapshot& snapshot, std::shared_ptr<SnapshotTweenConfig> config)
    : target_(&target), snapshot_(snapshot), config_(std::move(config)) {}

SnapshotTweenConfig& SnapshotTweenBuilder::Cfg() const {
    if (!config_) throw NullReferenceException("The snapshot tween builder has no config.");
    return *config_;
}

SnapshotTweenBuilder SnapshotTweenBuilder::SetConfig(std::shared_ptr<SnapshotTweenConfig> config) {
    config_ = std::move(config);
    return *this;
}
SnapshotTweenBuilder SnapshotTweenBuilder::SetTarget(Transform& target) {
    target_ = Ref<Transform>(&target);
    return *this;
}
SnapshotTweenBuilder SnapshotTweenBuilder::SetSnapshot(const Snapshot& snapshot) {
    snapshot_ = snapshot;
    return *this;
}

// Because each setter returns a copy, in b.SetDuration(2).SetTarget(x) the duration reaches b
// through the shared config, but the new target lands only in the returned copy.
#define VORLAND_WRITE_THROUGH(Name, Type)                             \
    SnapshotTweenBuilder SnapshotTweenBuilder::Name(Type value) {    \
        Cfg().Name(value);                                            \
        return *this;                                                 \
    }
VORLAND_WRITE_THROUGH(SetDuration, float)
VORLAND_WRITE_THROUGH(SetPositionTweenEnabled, bool)
VORLAND_WRITE_THROUGH(SetPositionSpace, Space)
VORLAND_WRITE_THROUGH(SetPositionEase, Ease)
VORLAND_WRITE_THROUGH(SetPositionSnapping, bool)
VORLAND_WRITE_THROUGH(SetRotationTweenEnabled, bool)
VORLAND_WRITE_THROUGH(SetRotationSpace, Space)
VORLAND_WRITE_THROUGH(SetRotationEase, Ease)
VORLAND_WRITE_THROUGH(SetLocalScaleTweenEnabled, bool)
VORLAND_WRITE_THROUGH(SetLocalScaleEase, Ease)
VORLAND_WRITE_THROUGH(SetAllEase, Ease)
VORLAND_WRITE_THROUGH(SetAllSpace, Space)
VORLAND_WRITE_THROUGH(SetAllTweensEnabled, bool)
#undef VORLAND_WRITE_THROUGH

Sequence SnapshotTweenBuilder::Build() const {
    // Config and target are both checked before the sequence is created, so neither failure leaves
    // one behind to be killed.
    const SnapshotTweenConfig& c = Cfg();
    if (!target_) throw NullReferenceException("The snapshot tween builder has no live target transform.");
    Transform& t = *target_;
    Sequence seq = Tweens::NewSequence();
    seq.SetTarget(&t);
    try {
        // Joined tweens start together and share one duration, so they also end together; only
        // their eases differ. With all three parts disabled, the sequence is returned without a
        // tween.
        if (c.PositionTweenEnabled())
            seq.Join(SnapshotExtensions::DOOrientPosition(t, snapshot_, c.PositionSpace(), c.Duration(), c.PositionSnapping()).SetEase(c.PositionEase()));
        if (c.RotationTweenEnabled())
            seq.Join(SnapshotExtensions::DOOrientRotation(t, snapshot_, c.RotationSpace(), c.Duration()).SetEase(c.RotationEase()));
        if (c.LocalScaleTweenEnabled()) seq.Join(Tweens::Scale(t, snapshot_.Scale(), c.Duration()).SetEase(c.LocalScaleEase()));
    } catch (...) {
        seq.Kill();
        throw;
    }
    return seq;
}

}  // namespace Vorland::Tessel::Common::Snapshotting
