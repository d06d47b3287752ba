// GpuMesh: a mesh's vertex and index buffers on the GPU with an instance buffer, drawn instanced.
#pragma once
#include <vector>
#include "engine/math/Color.hpp"
#include "engine/math/Matrix4x4.hpp"
#include "engine/render/Gl.hpp"
#include "engine/render/MeshData.hpp"

namespace Vorland::Engine {

// Per-instance data of the mesh shader: the model matrix's columns and the colour.
struct MeshInstance {
    float model[16];
    float color[4];
    MeshInstance() = default;
    MeshInstance(const Matrix4x4& m, Color c);
};

class GpuMesh {
public:
    // Needs a current context; `dynamic` meshes get their vertices replaced often (blend shapes).
    explicit GpuMesh(const MeshData& data, bool dynamic = false);
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    // Replaces the vertices (same count as at creation).
    void UpdateVertices(const std::vector<MeshVertex>& vertices);
    // One instanced draw call for all the instances; does nothing for none. The instances reach
    // the GPU only when they differ from the last ones drawn (still things are most of a scene).
    // Leaves the mesh's vertex array bound: the caller unbinds it once it has drawn its meshes.
    void Draw(const std::vector<MeshInstance>& instances);
    const Vector3& boundsMin() const { return boundsMin_; }
    const Vector3& boundsMax() const { return boundsMax_; }

private:
    GLuint vao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0, instanceBuffer_ = 0;
    GLsizei indexCount_ = 0;
    size_t vertexCount_ = 0;
    size_t instanceCapacity_ = 0;
    std::vector<MeshInstance> uploaded_;  // what the instance buffer holds
    Vector3 boundsMin_, boundsMax_;
};

}  // namespace Vorland::Engine
