// Registers the designer-data forms of snapshots, snapshot tween configs and the two-way tweener.
#include "engine/assets/FieldReaders.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "framework/motion/Snapshot.hpp"
#include "framework/motion/SnapshotTweenConfig.hpp"
#include "framework/motion/TwoWayTweener.hpp"

namespace Vorland::Tessel::Common::Snapshotting {

using namespace Engine;

namespace {
// Maps designer JSON onto snapshots, tween configs and the two-way tweener that holds them.
// ReadValue turns one JSON value into a typed value, which goes through a setter or replaces the
// snapshot with a copy that differs in one part, so key order does not matter there. The tweener's
// own snapshots are read in place, while its configs are built anew by ReadConfig.
template <class M>
M ReadValue(const nlohmann::json& j, LoadContext& ctx) {
    // The braces zero a bool or enum, so a reader that leaves the value alone does not return an
    // indeterminate one.
    M v{};
    FieldReader<M>::Read(v, j, ctx);
    return v;
}

// The setter is fixed at compile time, so one template serves bool, Space and Ease fields; M must
// match the setter's parameter type exactly. The config reference that the setter returns is
// dropped.
template <class M, SnapshotTweenConfig& (SnapshotTweenConfig::*Set)(M)>
void ConfigField(SnapshotTweenConfig& c, const nlohmann::json& j, LoadContext& ctx) {
    (c.*Set)(ReadValue<M>(j, ctx));
}

// A config object read into a fresh shared config.
void ReadConfig(std::shared_ptr<SnapshotTweenConfig>& out, const nlohmann::json& j, LoadContext& ctx) {
    // Filled as a local first: if reading throws, the tweener keeps the config it had. Other
    // holders of the earlier config are unaffected, because that object is replaced, not edited.
    auto c = SnapshotTweenConfig::Create();
    // The type travels as a typeid beside the pointer, so the two must name the same class.
    FieldReading::Record(typeid(SnapshotTweenConfig), c.get(), j, ctx);
    out = std::move(c);
}
}  // namespace

// {"position": [x, y, z], "rotation": euler degrees or {"x", "y", "z", "w"}, "scale": [x, y, z]}
VORLAND_REGISTER_TYPE(RegisterRecord<Snapshot>("Vorland.Tessel.Common.Snapshotting.Snapshot")
                          .Custom("position", [](Snapshot& s, const nlohmann::json& j, LoadContext& ctx) { s = s.WithPosition(ReadValue<Vector3>(j, ctx)); })
                          .Custom("rotation", [](Snapshot& s, const nlohmann::json& j, LoadContext& ctx) { s = s.WithRotation(ReadValue<Quaternion>(j, ctx)); })
                          .Custom("scale", [](Snapshot& s, const nlohmann::json& j, LoadContext& ctx) { s = s.WithScale(ReadValue<Vector3>(j, ctx)); }));

VORLAND_REGISTER_TYPE(RegisterRecord<SnapshotTweenConfig>("Vorland.Tessel.Common.Snapshotting.SnapshotTweenConfig")
                          .Custom("duration", [](SnapshotTweenConfig& c, const nlohmann::json& j, LoadContext& ctx) {
                              c.SetDuration(ReadInRange<float>(j, ctx, Between(0, 3600)));
                          })
                          .Custom("positionTweenEnabled", ConfigField<bool, &SnapshotTweenConfig::SetPositionTweenEnabled>)
                          .Custom("positionSpace", ConfigField<Space, &SnapshotTweenConfig::SetPositionSpace>)
                          .Custom("positionEase", ConfigField<Ease, &SnapshotTweenConfig::SetPositionEase>)
                          .Custom("positionSnapping", ConfigField<bool, &SnapshotTweenConfig::SetPositionSnapping>)
                          .Custom("rotationTweenEnabled", ConfigField<bool, &SnapshotTweenConfig::SetRotationTweenEnabled>)
                          .Custom("rotationSpace", ConfigField<Space, &SnapshotTweenConfig::SetRotationSpace>)
                          .Custom("rotationEase", ConfigField<Ease, &SnapshotTweenConfig::SetRotationEase>)
                          .Custom("localScaleTweenEnabled", ConfigField<bool, &SnapshotTweenConfig::SetLocalScaleTweenEnabled>)
                          .Custom("localScaleEase", ConfigField<Ease, &SnapshotTweenConfig::SetLocalScaleEase>));

using Utility::TwoWayTweener;
VORLAND_REGISTER_TYPE(RegisterType<TwoWayTweener>("Vorland.Tessel.Common.Utility.TwoWayTweener")
                          .Custom("firstSnapshot", [](TwoWayTweener& t, const nlohmann::json& j, LoadContext& ctx) {
                              FieldReader<Snapshot>::Read(TwoWayTweener::Fields::firstSnapshot(t), j, ctx);
                          })
                          .Custom("secondSnapshot", [](TwoWayTweener& t, const nlohmann::json& j, LoadContext& ctx) {
                              FieldReader<Snapshot>::Read(TwoWayTweener::Fields::secondSnapshot(t), j, ctx);
                          })
                          .Custom("toFirstTweenConfig", [](TwoWayTweener& t, const nlohmann::json& j, LoadContext& ctx) {
                              ReadConfig(TwoWayTweener::Fields::toFirstTweenConfig(t), j, ctx);
                          })
                          .Custom("toSecondTweenConfig", [](TwoWayTweener& t, const nlohmann::json& j, LoadContext& ctx) {
                              // Each direction gets its own config object, even from equal JSON,
                              // so a later change to one leaves the other alone.
                              ReadConfig(TwoWayTweener::Fields::toSecondTweenConfig(t), j, ctx);
                          }));

}  // namespace Vorland::Tessel::Common::Snapshotting
