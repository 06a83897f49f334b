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

 private:
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  GLsizei count_ = 0;
};

}  // namespace engine
