// Registers the designer-data form of keyframed curves: {"keys": [{"time", "value", "inTangent", "outTangent"}]}.
#include "engine/assets/FieldReaders.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "engine/tween/AnimationCurve.hpp"

namespace Vorland::Engine {

// Describes two types to the asset loader: a keyframe as four numbers, each bounded to -1e6 to
// 1e6, and a curve as one list of such keyframes.
VORLAND_REGISTER_TYPE(RegisterRecord<Keyframe>("Vorland.Engine.Keyframe")
                          .Field("time", &Keyframe::time, Between(-1e6, 1e6))
                          .Field("value", &Keyframe::value, Between(-1e6, 1e6))
                          .Field("inTangent", &Keyframe::inTangent, Between(-1e6, 1e6))
                          .Field("outTangent", &Keyframe::outTangent, Between(-1e6, 1e6)));

VORLAND_REGISTER_TYPE(RegisterRecord<AnimationCurve>("Vorland.Engine.AnimationCurve")
                          .Custom("keys", [](AnimationCurve& c, const nlohmann::json& j, LoadContext& ctx) {
                              // The list is read in full before the curve is touched, then handed
                              // over in one SetKeys call instead of key by key.
                              std::vector<Keyframe> keys;
                              FieldReader<std::vector<Keyframe>>::Read(keys, j, ctx);
                              c.SetKeys(std::move(keys));
                          }));

}  // namespace Vorland::Engine
