/*
 * Lists an image's reflected fields and the names of its enum values.
 */
#include "engine/ui/image.h"

#include "engine/media/picture.h"

namespace engine {

// Same order as ImageType: Simple is 0, Filled is 1.
const std::vector<std::string>& imageTypeNames() {
  static const std::vector<std::string> names{"Simple", "Filled"};
  return names;
}

const std::vector<std::string>& fillMethodNames() {
  static const std::vector<std::string> names{"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"};
  return names;
}

void Image::reflect(Reflect<Image>& r) {
  reflectGraphic(r);
  // fillAmount_ is reflected directly, past the clamp in setFillAmount, so fillAmount() clamps
  // again.
  r.FIZZ_FIELD(Image::picture)
      .FIZZ_FIELD(Image::type, imageTypeNames())
      .FIZZ_FIELD(Image::fillMethod, fillMethodNames())
      .FIZZ_FIELD(Image::fillOrigin)
      .FIZZ_FIELD(Image::fillClockwise)
      .FIZZ_FIELD(Image::fillAmount_);
}

}  // namespace engine
