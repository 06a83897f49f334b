#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct Vertex {
  Vec3 position;
  Vec3 normal;
  bool operator==(const Vertex&) const = default;
};

// Triangles on the CPU, ready to upload. Front faces wind so that
// cross(b - a, c - a) points out of the solid.
struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  Vec3 boundsMin, boundsMax;  // filled by computeBounds()

  void computeBounds();
};

}  // namespace engine
