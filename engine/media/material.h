#pragma once
#include <string>

#include "engine/core/asset.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace engine {

// How a surface looks: a colour, optionally modulating a texture.
class Material : public Asset {
 public:
  static constexpr const char* kAssetType = "Material";
  const char* assetType() const override { return kAssetType; }

  Color color;          // white unless set
  std::string texture;  // name of a Texture asset; empty for plain colour
  static void reflect(Reflect<Material>& r) { r.FIZZ_FIELD(Material::color).FIZZ_FIELD(Material::texture); }
};

}  // namespace engine
