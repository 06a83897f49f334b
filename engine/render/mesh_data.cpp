/*
 * Grows the bounds from the first vertex's position over all the others, and resets both corners
 * to a default value when there are no vertices.
 */
#include "engine/render/mesh_data.h"

namespace engine {

void MeshData::computeBounds() {
  if (vertices.empty()) {
    boundsMin = boundsMax = {};
    return;
  }
  boundsMin = boundsMax = vertices[0].position;
  for (const Vertex& v : vertices)
    for (int i = 0; i < 3; ++i) {
      boundsMin[i] = std::min(boundsMin[i], v.position[i]);
      boundsMax[i] = std::max(boundsMax[i], v.position[i]);
    }
}

}  // namespace engine
