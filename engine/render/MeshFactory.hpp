// MeshFactory: the procedural meshes the renderer draws, by kind name.
//
// Sizes follow the usual primitive conventions so colliders of the same size fit: "box" is a unit
// cube, "sphere" has radius 0.5, "capsule" and "cylinder" are 2 tall with radius 0.5 along Y,
// "plane" is 10 x 10 in XZ facing +Y, "cone" is 1 tall with a base of radius 0.5 (apex up), "ring"
// is a 1 tall band between radii 0.42 and 0.5 (a floor marking once flattened by its scale), all
// centred on the origin. "character" is the player's body, standing on the origin (1.8 tall,
// radius 0.55, facing +Z), with blend shape 0 opening the mouth and blend shape 1 making the body
// fat.
#pragma once
#include <string>
#include <vector>
#include "engine/math/Vector2.hpp"
#include "engine/render/MeshData.hpp"
#include "engine/math/Mathf.hpp"

namespace Vorland::Engine {

class MeshFactory {
public:
    // Throws ArgumentException naming the known kinds for an unknown name. The coarse version
    // (fewer segments, same size) serves objects that cover few pixels; kinds without curves
    // have one version only.
    static MeshData Create(const std::string& kind, bool coarse = false);
    static MeshData Box();
    static MeshData Sphere(int segments = 24, int rings = 16);
    static MeshData Capsule(int segments = 24, int capRings = 8);
    static MeshData Cylinder(int segments = 24);
    static MeshData Plane();
    static MeshData Cone(int segments = 24);
    static MeshData Ring(int segments = 48);
    static MeshData Character();
    // A ring about Y: tube centre at `major` from the axis, tube radius `minor`, the tube's cross
    // section swept from angle a0 to a1 (radians, 0 outward, +pi/2 up; 0 to 2 pi is the whole ring).
    static MeshData Torus(float major, float minor, int segments = 24, int sides = 12, float a0 = 0.0f, float a1 = 2.0f * Mathf::PI);
    // A surface of revolution about Y through the (radius, height) points, bottom to top; normals
    // are smoothed between neighbouring bands, and a repeated point makes a hard edge.
    static MeshData Lathe(const std::vector<Vector2>& profile, int segments = 24);
    // The food kinds of MeshKinds, built from the primitives above with painted details.
    static MeshData Food(const std::string& kind, bool coarse);
    static bool IsFood(const std::string& kind);
};

}  // namespace Vorland::Engine
