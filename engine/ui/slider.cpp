#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform.h"

namespace engine {

const std::vector<std::string>& sliderDirectionNames() {
  static const std::vector<std::string> names{"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
  return names;
}

void Slider::reflect(Reflect<Slider>& r) {
  r.FIZZ_FIELD(Slider::minValue)
      .FIZZ_FIELD(Slider::maxValue)
      .FIZZ_FIELD(Slider::wholeNumbers)
      .FIZZ_FIELD(Slider::direction, sliderDirectionNames())
      .FIZZ_FIELD(Slider::fillRect)
      .FIZZ_FIELD(Slider::value_);
}

float Slider::clamp(float v) const {
  // A range given backwards still holds the value between its ends.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  if (std::isnan(v)) v = lo;
  v = std::min(std::max(v, lo), hi);
  return wholeNumbers ? std::round(v) : v;
}

float Slider::value() const { return clamp(value_); }

void Slider::setValue(float v) {
  value_ = clamp(v);
  showValue();
}

float Slider::normalizedValue() const {
  const float span = maxValue - minValue;
  return std::fabs(span) < 1e-12f ? 0.0f : clamp01((value() - minValue) / span);
}

void Slider::onEnabled() {
  value_ = clamp(value_);
  showValue();
}

void Slider::showValue() {
  RectTransform* fill = fillRect.get();
  if (!fill) return;
  const float n = normalizedValue();
  switch (direction) {
    case SliderDirection::LeftToRight: fill->anchorMin = {0, 0}, fill->anchorMax = {n, 1}; break;
    case SliderDirection::RightToLeft: fill->anchorMin = {1 - n, 0}, fill->anchorMax = {1, 1}; break;
    case SliderDirection::BottomToTop: fill->anchorMin = {0, 0}, fill->anchorMax = {1, n}; break;
    case SliderDirection::TopToBottom: fill->anchorMin = {0, 1 - n}, fill->anchorMax = {1, 1}; break;
  }
  // The fill covers exactly its part of the slider: an offset left from the
  // layout would make it grow from the middle and run past the frame. (So the
  // anchored position setAnchors would keep is not worked out at all.)
  fill->setAnchoredPosition({0, 0});
}

}  // namespace engine
