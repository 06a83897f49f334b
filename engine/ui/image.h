#pragma once
#include <string>
#include <vector>

#include "engine/ui/graphic.h"

namespace engine {

class Picture;

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
const std::vector<std::string>& imageTypeNames();
const std::vector<std::string>& fillMethodNames();

// A picture in an interface rectangle. A Filled image shows only the
// fraction fillAmount of it, which always reads within 0..1.
class Image : public Graphic {
  FIZZ_COMPONENT(Image)
  static void reflect(Reflect<Image>& r);

  Picture* picture = nullptr;  // none: a plain rectangle in `color`
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;  // where the fill starts: left/bottom = 0, right/top = 1 (radial: the corner or edge index)
  bool fillClockwise = true;

  float fillAmount() const { return clamp01(fillAmount_); }
  void setFillAmount(float f) { fillAmount_ = clamp01(f); }

 private:
  float fillAmount_ = 1.0f;  // the scene may store anything; reads are clamped
};

}  // namespace engine
