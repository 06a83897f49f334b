#include "engine/ui/image.h"

#include "engine/media/picture.h"

namespace engine {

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
  r.field("picture", &Image::picture)
      .field("type", &Image::type, imageTypeNames())
      .field("fillMethod", &Image::fillMethod, fillMethodNames())
      .field("fillOrigin", &Image::fillOrigin)
      .field("fillClockwise", &Image::fillClockwise)
      .field("fillAmount", &Image::fillAmount_);
}

}  // namespace engine
