/*
 * Lists the picture's texture after the fields shared by graphics.
 */
#include "engine/ui/raw_image.h"

#include "engine/media/texture.h"

namespace engine {

void RawImage::reflect(Reflect<RawImage>& r) {
  reflectGraphic(r);
  r.FIZZ_FIELD(RawImage::texture);
}

}  // namespace engine
