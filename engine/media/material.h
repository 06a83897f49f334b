#pragma once
#include <string>

#include "engine/core/asset.h"
#include "engine/core/reflect.h"
#include "engine/core/math.h"

namespace engine {

// How a surface looks: a colour, optionally modulating a texture.
class Material : public Asset {
 public:
  static constexpr const char* kAssetType = "Material";
  const char* assetType() const override { return kAssetType; }

  Color color;          // white unless set
  std::string texture;  // name of a Texture asset; empty for plain colour
  static void reflect(Reflect<Material>& r) { r.field("color", &Material::color).field("texture", &Material::texture); }
};

}  // namespace engine
