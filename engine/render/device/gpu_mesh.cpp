/*
 * Puts a mesh's vertices and triangles into GL buffers and draws many copies of it in one call.
 * The vertex array made by the first upload remembers the mesh's own attributes and index buffer,
 * while draw points the per-copy attributes at the caller's instance buffer each time. Both upload
 * paths refresh the bounds, which the renderer uses to skip meshes out of view. All calls need the
 * GL context current.
 */
#include "engine/render/device/gpu_mesh.h"

#include <algorithm>
#include <cstddef>

namespace engine {

namespace {

constexpr GLuint kFirstInstanceAttribute = 2;

// The MeshInstance fields as vertex attributes of at most four floats each:
// four model columns, three normal-matrix columns, the colour.
struct InstanceAttribute {
  GLint size;
  size_t offset;
};
// The order here sets the attribute numbers, counted from kFirstInstanceAttribute, so it has to
// match the order of the shader's inputs.
constexpr InstanceAttribute kInstanceAttributes[] = {{4, offsetof(MeshInstance, model)},
                                                     {4, offsetof(MeshInstance, model) + 4 * sizeof(float)},
                                                     {4, offsetof(MeshInstance, model) + 8 * sizeof(float)},
                                                     {4, offsetof(MeshInstance, model) + 12 * sizeof(float)},
                                                     {3, offsetof(MeshInstance, normal)},
                                                     {3, offsetof(MeshInstance, normal) + 3 * sizeof(float)},
                                                     {3, offsetof(MeshInstance, normal) + 6 * sizeof(float)},
                                                     {4, offsetof(MeshInstance, color)}};

}  // namespace

void GpuMesh::upload(const MeshData& data) {
  const bool fresh = vao_ == 0;
  if (fresh) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
  }
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(Vertex)), data.vertices.data(),
               GL_STATIC_DRAW);
  // The index buffer binding is part of the vertex array's state, so it has to be made while vao_
  // is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)), data.indices.data(),
               GL_STATIC_DRAW);
  // The attribute pointers refer to vbo_ by name, so they stay valid when a later upload replaces
  // its contents.
  if (fresh) {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    for (GLuint i = 0; i < std::size(kInstanceAttributes); ++i) {
      glEnableVertexAttribArray(kFirstInstanceAttribute + i);
      // A divisor of 1 advances the attribute once per copy instead of once per vertex.
      glVertexAttribDivisor(kFirstInstanceAttribute + i, 1);
    }
  }
  glBindVertexArray(0);
  count_ = GLsizei(data.indices.size());
  setBounds(data);
}

void GpuMesh::uploadVertices(const MeshData& data) {
  // The array buffer binding is not part of a vertex array, so none needs to be bound here.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(Vertex)), data.vertices.data(),
               GL_STATIC_DRAW);
  setBounds(data);
}

void GpuMesh::setBounds(const MeshData& data) {
  // Starting from the first vertex keeps the origin out of the box unless the mesh reaches it; an
  // empty mesh gets a box of zero size.
  boundsMin_ = boundsMax_ = data.vertices.empty() ? Vec3{} : data.vertices.front().position;
  for (const Vertex& v : data.vertices) {
    boundsMin_ = {std::min(boundsMin_.x, v.position.x), std::min(boundsMin_.y, v.position.y),
                  std::min(boundsMin_.z, v.position.z)};
    boundsMax_ = {std::max(boundsMax_.x, v.position.x), std::max(boundsMax_.y, v.position.y),
                  std::max(boundsMax_.z, v.position.z)};
  }
}

void GpuMesh::release() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
  forget();
}

void GpuMesh::draw(GLuint instances, size_t first, GLsizei count) const {
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, instances);
  // The start record is reached by shifting the pointers. A MeshInstance is 29 floats, 116 bytes,
  // so with first = 3 the normal matrix, at offset 64, is read from byte 348 + 64 = 412.
  for (GLuint i = 0; i < std::size(kInstanceAttributes); ++i)
    glVertexAttribPointer(kFirstInstanceAttribute + i, kInstanceAttributes[i].size, GL_FLOAT, GL_FALSE,
                          sizeof(MeshInstance),
                          reinterpret_cast<void*>(first * sizeof(MeshInstance) + kInstanceAttributes[i].offset));
  glDrawElementsInstanced(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr, count);
}

}  // namespace engine
