#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/media/model.h"

namespace engine {

// The largest model file read, and the most vertices, indices, keys, nodes
// and joints one file may hold: a file beyond them is refused, not read.
struct GltfLimits {
  static constexpr size_t kMaxFileBytes = 32u << 20;
  static constexpr size_t kMaxVertices = 1u << 20;
  static constexpr size_t kMaxIndices = 3u << 20;
  static constexpr size_t kMaxKeys = 1u << 20;
  static constexpr size_t kMaxNodes = 4096;
  static constexpr size_t kMaxJoints = 256;
};

// Reads a binary glTF 2.0 model (.glb) into the world's axes. Only what the
// game draws is read: triangle meshes with positions, normals, joints and
// weights, base colours, the node tree, skins and clips (step or linear keys);
// images and files outside the model are not. A file that breaks the format
// or a limit is refused: false, with error starting with label.
bool readGlb(const std::string& label, const uint8_t* bytes, size_t size, ModelData& out, std::string& error);
bool readGlbFile(const std::string& path, const std::string& label, ModelData& out, std::string& error);

}  // namespace engine
