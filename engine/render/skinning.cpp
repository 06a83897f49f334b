/*
 * Turns model geometry into MeshData, either as stored or bent by joint matrices. Both ways copy
 * the indices unchanged, so vertices must keep their order and number, and both finish by
 * computing bounds.
 */
#include "engine/render/skinning.h"

namespace engine {

MeshData meshDataOf(const ModelMesh& mesh) {
  MeshData out;
  out.vertices.reserve(mesh.positions.size());
  for (size_t i = 0; i < mesh.positions.size(); ++i) out.vertices.push_back({mesh.positions[i], mesh.normals[i]});
  out.indices = mesh.indices;
  out.computeBounds();
  return out;
}

MeshData bend(const ModelMesh& mesh, const std::vector<Mat4>& joints) {
  MeshData out;
  out.vertices.reserve(mesh.positions.size());
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    Vec3 p, n;
    float total = 0;
    for (size_t k = 0; k < 4; ++k) {
      const float w = i < mesh.weights.size() ? mesh.weights[i][k] : 0;
      const size_t j = i < mesh.joints.size() ? mesh.joints[i][k] : 0;
      if (w <= 0 || j >= joints.size()) continue;
      p += joints[j].transformPoint(mesh.positions[i]) * w;
      n += joints[j].transformDirection(mesh.normals[i]) * w;
      total += w;
    }
    // Dividing by the weight used makes up for skipped joints: with 0.5 and 0.25 left, the sum is
    // divided by 0.75. A vertex with no usable weight keeps its stored position.
    if (total > 0) out.vertices.push_back({p / total, n.normalized()});
    else out.vertices.push_back({mesh.positions[i], mesh.normals[i]});
  }
  out.indices = mesh.indices;
  out.computeBounds();
  return out;
}

}  // namespace engine
