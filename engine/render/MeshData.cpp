// MeshData: bounds, smooth normals and blend-shape deformation.
#include "engine/render/MeshData.hpp"
#include <algorithm>

namespace Vorland::Engine {

// Computes a mesh's bounds and smooth normals and applies its blend shapes on the CPU. Deform
// starts from the base vertices on each call, so earlier weights never accumulate, and it leaves
// the mesh itself unchanged. RecomputeNormals and Deform share one smoothing routine. An empty
// mesh gets zero bounds.
void MeshData::ComputeBounds() {
    if (vertices.empty()) { boundsMin = boundsMax = {}; return; }
    boundsMin = boundsMax = vertices.front().position;
    for (const MeshVertex& v : vertices) {
        boundsMin = Vector3::Min(boundsMin, v.position);
        boundsMax = Vector3::Max(boundsMax, v.position);
    }
}

namespace {
void SmoothNormals(std::vector<MeshVertex>& verts, const std::vector<uint32_t>& indices) {
    for (MeshVertex& v : verts) v.normal = {};
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        MeshVertex& a = verts[indices[i]];
        MeshVertex& b = verts[indices[i + 1]];
        MeshVertex& c = verts[indices[i + 2]];
        // The cross product stays unnormalised: its length is twice the triangle's area, so a
        // large triangle pulls the shared normals more than a sliver.
        Vector3 n = Vector3::Cross(b.position - a.position, c.position - a.position);
        a.normal += n;
        b.normal += n;
        c.normal += n;
    }
    for (MeshVertex& v : verts) {
        Vector3 n = v.normal.normalized();
        // A vertex no triangle uses, or whose face normals cancel out, has no direction and falls
        // back to up.
        v.normal = n.sqrMagnitude() > 0 ? n : Vector3::up();
    }
}
}  // namespace

void MeshData::RecomputeNormals() { SmoothNormals(vertices, indices); }

void MeshData::Deform(const std::vector<float>& weights, std::vector<MeshVertex>& out) const {
    out = vertices;
    const size_t shapes = std::min(weights.size(), blendShapes.size());
    bool changed = false;
    for (size_t s = 0; s < shapes; ++s) {
        const float w = weights[s] / 100.0f;
        if (w == 0.0f) continue;
        changed = true;
        const auto& deltas = blendShapes[s].positionDeltas;
        const size_t n = std::min(deltas.size(), out.size());
        for (size_t i = 0; i < n; ++i) out[i].position += deltas[i] * w;
    }
    if (changed && smoothNormals) SmoothNormals(out, indices);
}

}  // namespace Vorland::Engine
