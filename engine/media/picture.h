#pragma once
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace engine {

// Pictures the renderer draws itself, in white and greys for the colour to tint.
enum class PictureShape { Flat, Diamond, Chest, Slot, Check, Hand, Lock };
inline const std::vector<std::string>& pictureShapeNames() {
  static const std::vector<std::string> names{"Flat", "Diamond", "Chest", "Slot", "Check", "Hand", "Lock"};
  return names;
}

// A sprite for interface images: a flat colour, or a texture or a drawn shape
// tinted by it, with an optional label (a level number, say) written across
// its middle at about half its height.
class Picture : public Asset {
 public:
  static constexpr const char* kAssetType = "Picture";
  const char* assetType() const override { return kAssetType; }

  Color color;          // white unless set
  std::string texture;  // name of a Texture asset; empty for a flat colour or a shape
  PictureShape shape = PictureShape::Flat;
  std::string label;  // written in white over the picture; empty for none
  static void reflect(Reflect<Picture>& r) {
    r.FIZZ_FIELD(Picture::color)
        .FIZZ_FIELD(Picture::texture)
        .FIZZ_FIELD(Picture::shape, pictureShapeNames())
        .FIZZ_FIELD(Picture::label);
  }
};

}  // namespace engine
