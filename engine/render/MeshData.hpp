// MeshData: a triangle mesh on the CPU (positions, normals, vertex tints) with optional blend shapes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "engine/math/Vector3.hpp"

namespace Vorland::Engine {

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    Vector3 tint{1, 1, 1};
    // How much the tint replaces the material colour: 0 keeps the material's (the body of any
    // colour), 1 paints the vertex in its own (the character's mouth and eyes).
    float paint = 0;
};

// Offsets added to the base positions, scaled by weight / 100 (100 is the full shape; higher
// values extrapolate, negative ones invert).
struct BlendShape {
    std::string name;
    std::vector<Vector3> positionDeltas;  // one per vertex
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // triangles; cross(b - a, c - a) points out of the surface
    std::vector<BlendShape> blendShapes;
    // Normals smoothed per vertex after a blend-shape deformation (false: keep the stored ones).
    bool smoothNormals = false;
    Vector3 boundsMin, boundsMax;

    void ComputeBounds();
    // Area-weighted vertex normals from the triangles.
    void RecomputeNormals();
    // Base positions plus the weighted shapes, written into `out` (resized to the vertex count).
    // Weights beyond the shape count are ignored; a missing weight counts as 0.
    void Deform(const std::vector<float>& weights, std::vector<MeshVertex>& out) const;
};

}  // namespace Vorland::Engine
