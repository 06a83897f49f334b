#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/reflect.h"

namespace engine {

// The shapes a renderer knows how to generate. Geometry is never stored: a
// mesh is a shape name, built by whichever backend draws it.
enum class MeshShape { Box, Cylinder, Capsule, Sphere, Cone, Plane, Bottle };

const std::vector<std::string>& meshShapeNames();  // "box", "cylinder", ... in enum order
std::optional<MeshShape> meshShapeFromName(const std::string& name);

// A unit-sized generated shape (fits in a 1 x 1 x 1 box around the origin).
class Mesh : public Asset {
 public:
  static constexpr const char* kAssetType = "Mesh";
  const char* assetType() const override { return kAssetType; }

  MeshShape shape = MeshShape::Box;
  static void reflect(Reflect<Mesh>& r) { r.FIZZ_FIELD(Mesh::shape, meshShapeNames()); }
};

}  // namespace engine
