#pragma once
// glTF files are right-handed; the world is left-handed (y up, +z forward,
// +x right). A model crosses between them by mirroring x, which also turns
// its triangles' winding round. The same functions take a model both ways.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace engine::gltfAxes {

inline Vec3 point(Vec3 p) { return {-p.x, p.y, p.z}; }
inline Quat rotation(Quat q) { return {q.x, -q.y, -q.z, q.w}; }
// A column-major matrix M becomes S M S with S = diag(-1, 1, 1, 1).
inline std::array<float, 16> matrix(std::array<float, 16> m) {
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row)
      if ((row == 0) != (col == 0)) m[size_t(col * 4 + row)] = -m[size_t(col * 4 + row)];
  return m;
}
inline void rewind(std::vector<uint32_t>& indices) {
  for (size_t t = 0; t + 2 < indices.size(); t += 3) std::swap(indices[t + 1], indices[t + 2]);
}

}  // namespace engine::gltfAxes
