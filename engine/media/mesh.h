#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/reflect.h"
#include "engine/media/model.h"

namespace engine {

// The shapes a renderer knows how to generate, for a mesh without a file.
enum class MeshShape { Box, Cylinder, Capsule, Sphere, Cone, Plane, Bottle };

const std::vector<std::string>& meshShapeNames();  // "box", "cylinder", ... in enum order
std::optional<MeshShape> meshShapeFromName(const std::string& name);

// A model from a binary glTF file (.glb) named by the scene: its meshes, node
// tree, skins and clips. Without a file, a unit-sized generated shape (fits in
// a 1 x 1 x 1 box around the origin).
class Mesh : public Asset {
 public:
  static constexpr const char* kAssetType = "Mesh";
  const char* assetType() const override { return kAssetType; }

  MeshShape shape = MeshShape::Box;
  std::string file;                        // relative to the scene file that declares the mesh
  std::shared_ptr<const ModelData> model;  // what file holds, once loaded; null without a file
  static void reflect(Reflect<Mesh>& r) { r.FIZZ_FIELD(Mesh::shape, meshShapeNames()).FIZZ_FIELD(Mesh::file); }
  void loadFiles(const std::string& dir, const std::string& labelDir, ReadFiles& read,
                 std::vector<std::string>& problems) override;
};

}  // namespace engine
