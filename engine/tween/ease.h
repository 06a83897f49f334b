#pragma once
#include <string>
#include <vector>

namespace engine {

// The standard easing curves. Each maps progress 0..1 to 0..1 (Back and
// Elastic overshoot in between).
enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

// The curve of every tween that names none.
constexpr Ease kDefaultEase = Ease::OutQuad;

float evaluate(Ease ease, float t);           // t is clamped to 0..1
const std::vector<std::string>& easeNames();  // "Linear", "InSine", ... in enum order, for reflected fields

}  // namespace engine
