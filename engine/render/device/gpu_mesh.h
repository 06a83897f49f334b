#pragma once
#include "engine/render/device/gl.h"
#include "engine/render/mesh_data.h"

namespace engine {

// What each drawn copy of a mesh carries: where it stands (a column-major
// model matrix), how its normals turn (the inverse transpose of the model's
// upper 3x3, column-major) and its colour.
struct MeshInstance {
  float model[16];
  float normal[9];
  float color[4];
};

// A mesh uploaded once: positions at attribute 0, normals at 1, and at 2 to 9
// the MeshInstance fields of the copies a draw shows, one per instance.
class GpuMesh {
 public:
  // Uploads data, into the buffers already made when there are some.
  void upload(const MeshData& data);
  // Uploads only data's vertices, for the triangles upload gave last (a mesh
  // bent again).
  void uploadVertices(const MeshData& data);
  void release();
  void forget() { vao_ = vbo_ = ibo_ = 0; }
  // Draws count copies, whose MeshInstance records start at the first-th one
  // in the buffer instances.
  void draw(GLuint instances, size_t first, GLsizei count) const;
  // The box around the uploaded vertices, in the mesh's own space.
  Vec3 boundsMin() const { return boundsMin_; }
  Vec3 boundsMax() const { return boundsMax_; }

 private:
  void setBounds(const MeshData& data);

  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  GLsizei count_ = 0;
  Vec3 boundsMin_, boundsMax_;
};

}  // namespace engine
