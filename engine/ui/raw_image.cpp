#include "engine/ui/raw_image.h"

#include "engine/media/texture.h"

namespace engine {

void RawImage::reflect(Reflect<RawImage>& r) {
  reflectGraphic(r);
  r.field("texture", &RawImage::texture);
}

}  // namespace engine
