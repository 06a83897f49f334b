/*
 * Maps shape names to enum values and loads a mesh's model file, so that meshes naming the same
 * file can share one parsed model through ReadFiles.
 */
#include "engine/media/mesh.h"

#include <filesystem>

#include "engine/media/gltf_reader.h"

namespace engine {

const std::vector<std::string>& meshShapeNames() {
  // The order must match MeshShape, because meshShapeFromName casts the index: "sphere" at 3
  // becomes MeshShape::Sphere.
  static const std::vector<std::string> names{"box", "cylinder", "capsule", "sphere", "cone", "plane", "bottle"};
  return names;
}

std::optional<MeshShape> meshShapeFromName(const std::string& name) {
  const auto& names = meshShapeNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<MeshShape>(i);
  return std::nullopt;
}

void Mesh::loadFiles(const std::string& dir, const std::string& labelDir, ReadFiles& read,
                     std::vector<std::string>& problems) {
  model.reset();
  if (file.empty()) return;
  const std::string path = (std::filesystem::path(dir) / file).lexically_normal().string();
  // The normalized path is the key, so "a/../b.glb" and "b.glb" under one dir meet in the same
  // entry.
  if ((model = read.find<ModelData>(path))) return;
  const std::string label = (std::filesystem::path(labelDir) / file).lexically_normal().string();
  // Filled apart from model, which stays null if reading fails or no mesh is found.
  auto data = std::make_shared<ModelData>();
  std::string error;
  if (!readGlbFile(path, label, *data, error)) {
    problems.push_back(error);
    return;
  }
  if (data->meshes.empty()) {
    problems.push_back(label + ": holds no mesh");
    return;
  }
  model = std::move(data);
  read.keep(path, model);
}

}  // namespace engine
