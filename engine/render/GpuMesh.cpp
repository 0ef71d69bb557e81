/*
 * Keeps a mesh and the layout of its per-instance data in one vertex array, so a draw needs only
 * that array bound. The constructor uploads the geometry once, pointing locations 0 to 2 at it and
 * those from 3 up at the instance buffer, which SetInstances fills before Draw reads it.
 */
#include "engine/render/GpuMesh.h"

#include <cstdint>

namespace Engine::Render {
namespace {

// Reads from whichever array buffer is bound at the call, so instances_ must be bound first. The
// divisor of 1 moves the attribute on once per instance, not per vertex.
void InstanceVec4(GLuint location, std::size_t stride, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          BufferOffset(offset));
    glVertexAttribDivisor(location, 1);
}

}  // namespace

GpuMesh::GpuMesh(const MeshData& mesh, InstanceLayout layout)
    : vertexArray_(MakeVertexArray()),
      vertices_(MakeBuffer()),
      indices_(MakeBuffer()),
      instances_(MakeBuffer()),
      indexCount_(static_cast<int>(mesh.Indices.size())) {
    glBindVertexArray(vertexArray_.Get());
    glBindBuffer(GL_ARRAY_BUFFER, vertices_.Get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Vertices.size() * sizeof(Vertex)),
                 mesh.Vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          BufferOffset(offsetof(Vertex, Position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          BufferOffset(offsetof(Vertex, Normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          BufferOffset(offsetof(Vertex, Extra)));
    // The vertex array remembers this binding, so it is made while that array is bound and Draw
    // need not repeat it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_.Get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.Indices.size() * sizeof(std::uint32_t)),
                 mesh.Indices.data(), GL_STATIC_DRAW);

    glBindBuffer(GL_ARRAY_BUFFER, instances_.Get());
    if (layout == InstanceLayout::Object) {
        constexpr std::size_t stride = sizeof(ObjectInstance);
        // A matrix fills one location per column: column 2 of Model is location 5, 32 bytes in.
        for (GLuint column = 0; column < 4; ++column) {
            InstanceVec4(3 + column, stride, offsetof(ObjectInstance, Model) + column * 16);
        }
        for (GLuint column = 0; column < 3; ++column) {
            InstanceVec4(7 + column, stride, offsetof(ObjectInstance, NormalColumns) + column * 16);
        }
        InstanceVec4(10, stride, offsetof(ObjectInstance, Color));
        InstanceVec4(11, stride, offsetof(ObjectInstance, Emission));
        InstanceVec4(12, stride, offsetof(ObjectInstance, Pose));
    } else {
        constexpr std::size_t stride = sizeof(SpriteInstance);
        InstanceVec4(3, stride, offsetof(SpriteInstance, Centre));
        InstanceVec4(4, stride, offsetof(SpriteInstance, Color));
    }
    glBindVertexArray(0);
}

// Growing the buffer keeps its name, so the attribute pointers set in the constructor still hold.
void GpuMesh::SetInstances(const void* data, std::size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, instances_.Get());
    StreamArrayBuffer(instanceCapacity_, data, bytes);
}

// instances must not exceed the number SetInstances last uploaded.
void GpuMesh::Draw(int instances) const {
    if (instances <= 0) {
        return;
    }
    glBindVertexArray(vertexArray_.Get());
    glDrawElementsInstanced(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr, instances);
}

}  // namespace Engine::Render
