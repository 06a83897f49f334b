#pragma once
#include "engine/render/device/gl.h"
#include "engine/render/mesh_data.h"

namespace engine {

// A mesh uploaded once: positions at attribute 0, normals at 1.
class GpuMesh {
 public:
  void upload(const MeshData& data);
  void release();
  void forget() { vao_ = vbo_ = ibo_ = 0; }
  void draw() const;
  // The box around the uploaded vertices, in the mesh's own space.
  Vec3 boundsMin() const { return boundsMin_; }
  Vec3 boundsMax() const { return boundsMax_; }

 private:
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  GLsizei count_ = 0;
  Vec3 boundsMin_, boundsMax_;
};

}  // namespace engine
