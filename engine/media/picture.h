#pragma once
#include <string>

#include "engine/core/asset.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace engine {

// A sprite for interface images: a flat colour, or a texture tinted by it.
class Picture : public Asset {
 public:
  static constexpr const char* kAssetType = "Picture";
  const char* assetType() const override { return kAssetType; }

  Color color;          // white unless set
  std::string texture;  // name of a Texture asset; empty for a flat colour
  static void reflect(Reflect<Picture>& r) { r.FIZZ_FIELD(Picture::color).FIZZ_FIELD(Picture::texture); }
};

}  // namespace engine
