// Extensions and Vector3Utility: component replacement, isolation and clamping of vectors; component-wise division.
#pragma once
#include <limits>
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"

namespace Vorland::Tessel::Common::Utility::Extensions {

inline Engine::Vector3 WithX(Engine::Vector3 v, float value) { return {value, v.y, v.z}; }
inline Engine::Vector3 WithY(Engine::Vector3 v, float value) { return {v.x, value, v.z}; }
inline Engine::Vector3 WithZ(Engine::Vector3 v, float value) { return {v.x, v.y, value}; }
inline Engine::Vector3 OnlyX(Engine::Vector3 v) { return {v.x, 0, 0}; }
inline Engine::Vector3 OnlyY(Engine::Vector3 v) { return {0, v.y, 0}; }
inline Engine::Vector3 OnlyZ(Engine::Vector3 v) { return {0, 0, v.z}; }

// Each component c becomes min if c < min, else max if c > max, else c (NaN stays NaN).
inline Engine::Vector2 Clamp(Engine::Vector2 v, float min, float max) {
    auto one = [&](float c) { return c < min ? min : (c > max ? max : c); };
    return {one(v.x), one(v.y)};
}
inline Engine::Vector2 ClampNeg1Pos1(Engine::Vector2 v) { return Clamp(v, -1.0f, 1.0f); }

}  // namespace Vorland::Tessel::Common::Utility::Extensions

namespace Vorland::Tessel::Common::Utility::Vector3Utility {

// A zero component of b gives the float division's infinity or NaN.
inline Engine::Vector3 Divide(Engine::Vector3 a, Engine::Vector3 b) { return {a.x / b.x, a.y / b.y, a.z / b.z}; }

// Every component the lowest / highest finite float.
inline const Engine::Vector3 MinValue{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(),
                                      std::numeric_limits<float>::lowest()};
inline const Engine::Vector3 MaxValue{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                                      std::numeric_limits<float>::max()};

}  // namespace Vorland::Tessel::Common::Utility::Vector3Utility
