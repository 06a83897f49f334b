#pragma once
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace engine {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
const std::vector<std::string>& sliderDirectionNames();

// A value within a range set in the scene, shown by stretching its fill
// rectangle across its parent. The value always reads within the range.
class Slider : public Component {
  FIZZ_COMPONENT(Slider)
  static void reflect(Reflect<Slider>& r);

  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;  // values are rounded to whole numbers
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectTransform> fillRect;  // stretched to show the value; optional

  float value() const;
  void setValue(float v);
  float normalizedValue() const;  // 0 at minValue, 1 at maxValue

  void onEnabled() override;

 private:
  float clamp(float v) const;
  void showValue();
  float value_ = 0;  // the scene may store anything; reads are clamped
};

}  // namespace engine
