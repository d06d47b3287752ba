// GpuMesh: buffer layout of the mesh shader and the instanced draw.
#include "engine/render/GpuMesh.hpp"
#include <algorithm>
#include <cstddef>
#include <cstring>

namespace Vorland::Engine {

// The 16 floats are copied in storage order, and the constructor of GpuMesh feeds them to the
// shader four at a time as columns, so the matrix has to store its columns one after another.
MeshInstance::MeshInstance(const Matrix4x4& m, Color c) {
    std::memcpy(model, m.data(), sizeof model);
    color[0] = c.r;
    color[1] = c.g;
    color[2] = c.b;
    color[3] = c.a;
}

GpuMesh::GpuMesh(const MeshData& data, bool dynamic) : boundsMin_(data.boundsMin), boundsMax_(data.boundsMax) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glGenBuffers(1, &instanceBuffer_);
    glBindVertexArray(vao_);

    vertexCount_ = data.vertices.size();
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
                 dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    // Attribute 2 reads four floats starting at the tint, so the shader gets the paint as the
    // fourth component; this holds only while paint directly follows tint.
    static_assert(offsetof(MeshVertex, paint) == offsetof(MeshVertex, tint) + 3 * sizeof(float));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, tint)));

    // The vertex array records the index buffer binding, so this has to happen while vao_ is
    // bound; Draw then binds only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)), data.indices.data(), GL_STATIC_DRAW);
    indexCount_ = static_cast<GLsizei>(data.indices.size());

    // The attribute pointers below capture this buffer although it has no storage yet; the first
    // Draw allocates it, as the capacity starts at 0.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const auto istride = static_cast<GLsizei>(sizeof(MeshInstance));
    // A matrix attribute takes four consecutive locations, one per column: column 2 is location 5
    // at byte 32 of the model. Divisor 1 advances it once per instance instead of once per vertex.
    for (GLuint c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(3 + c);
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, istride, reinterpret_cast<void*>(offsetof(MeshInstance, model) + c * 4 * sizeof(float)));
        glVertexAttribDivisor(3 + c, 1);
    }
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, istride, reinterpret_cast<void*>(offsetof(MeshInstance, color)));
    glVertexAttribDivisor(7, 1);
    glBindVertexArray(0);
#ifndef __EMSCRIPTEN__
    // In the browser reading the error flag waits for the GPU process to finish everything sent so
    // far; a failed creation is reported there by the renderer's next check of the flag instead.
    Gl::Check("Creating a mesh's buffers");
#endif
}

GpuMesh::~GpuMesh() {
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteVertexArrays(1, &vao_);
}

void GpuMesh::UpdateVertices(const std::vector<MeshVertex>& vertices) {
    // Clamped so the write stays inside the storage made at creation; with a shorter list the
    // remaining vertices keep their old values. The bounds stay those of the original data.
    const size_t n = std::min(vertices.size(), vertexCount_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(n * sizeof(MeshVertex)), vertices.data());
}

void GpuMesh::Draw(const std::vector<MeshInstance>& instances) {
    if (instances.empty() || indexCount_ == 0) return;
    glBindVertexArray(vao_);
    const size_t bytes = instances.size() * sizeof(MeshInstance);
    // Sizes are compared first, so memcmp never reads past the shorter list. The first draw always
    // uploads, because uploaded_ starts empty and instances is not.
    const bool same = uploaded_.size() == instances.size() && std::memcmp(uploaded_.data(), instances.data(), bytes) == 0;
    if (!same) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        if (instances.size() > instanceCapacity_) {
            // Doubling spares reallocation while the count creeps up: 10 instances reserve 20, so
            // a later 15 fit. The new storage starts undefined, which is fine as the whole list is
            // written next.
            instanceCapacity_ = instances.size() * 2;
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(MeshInstance)), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
        uploaded_ = instances;
    }
    glDrawElementsInstanced(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(instances.size()));
}

}  // namespace Vorland::Engine
