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
// Food, each inside the unit box about the origin and resting on its bottom, so a food's sphere
// trigger of radius 0.5 matches it. The body takes the renderer's colour; stems, leaves, buns and
// the like are painted.
inline constexpr const char* Apple = "apple";
inline constexpr const char* Burger = "burger";
inline constexpr const char* Donut = "donut";
inline constexpr const char* Cupcake = "cupcake";
inline constexpr const char* Candy = "candy";
inline constexpr const char* Lollipop = "lollipop";
inline constexpr const char* IceCream = "icecream";
inline constexpr const char* Carrot = "carrot";
inline constexpr const char* Cheese = "cheese";
inline constexpr const char* Pizza = "pizza";
inline constexpr const char* Sushi = "sushi";
// The player's body, with blend shape 0 (mouth open) and blend shape 1 (body fat).
inline constexpr const char* Character = "character";

inline bool IsKnown(const std::string& name) {
    for (const char* k : {Box, Sphere, Capsule, Cylinder, Plane, Cone, Ring, Character, Apple, Burger, Donut, Cupcake, Candy, Lollipop, IceCream,
                          Carrot, Cheese, Pizza, Sushi})
        if (name == k) return true;
    return false;
}
// "box, sphere, ..." for error texts.
inline std::string KnownList() {
    return "box, sphere, capsule, cylinder, plane, cone, ring, character, apple, burger, donut, cupcake, candy, lollipop, icecream, carrot, "
           "cheese, pizza, sushi";
}

}  // namespace Vorland::Engine::MeshKinds
