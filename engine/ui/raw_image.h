#pragma once
#include "engine/ui/graphic.h"

namespace engine {

class Texture;

// A texture shown as it is in an interface rectangle (a downloaded picture,
// for instance).
class RawImage : public Graphic {
  FIZZ_COMPONENT(RawImage)
  static void reflect(Reflect<RawImage>& r);

  Texture* texture = nullptr;  // none: a plain rectangle in `color`
};

}  // namespace engine
