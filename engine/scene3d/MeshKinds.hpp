// MeshKinds: the names of the procedural meshes that designer data may give a mesh renderer.
#pragma once
#include <string>

namespace Vorland::Engine::MeshKinds {

inline constexpr const char* Box = "box";
inline constexpr const char* Sphere = "sphere";
inline constexpr const char* Capsule = "capsule";
inline constexpr const char* Cylinder = "cylinder";
inline constexpr const char* Plane = "plane";
inline constexpr const char* Cone = "cone";
// A flat band: outer radius 0.5, inner 0.42, 1 tall (scale Y for its thickness).
inline constexpr const char* Ring = "ring";
// The player's body, with blend shape 0 (mouth open) and blend shape 1 (body fat).
inline constexpr const char* Character = "character";

inline bool IsKnown(const std::string& name) {
    for (const char* k : {Box, Sphere, Capsule, Cylinder, Plane, Cone, Ring, Character})
        if (name == k) return true;
    return false;
}
// "box, sphere, ..." for error texts.
inline std::string KnownList() { return "box, sphere, capsule, cylinder, plane, cone, ring, character"; }

}  // namespace Vorland::Engine::MeshKinds
