#include "engine/media/mesh.h"

namespace engine {

const std::vector<std::string>& meshShapeNames() {
  static const std::vector<std::string> names{"box", "cylinder", "capsule", "sphere", "cone", "plane", "bottle"};
  return names;
}

std::optional<MeshShape> meshShapeFromName(const std::string& name) {
  const auto& names = meshShapeNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<MeshShape>(i);
  return std::nullopt;
}

}  // namespace engine
