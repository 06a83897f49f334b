#pragma once
#include <string>
#include <vector>

#include "engine/ui/graphic.h"

namespace engine {

enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
const std::vector<std::string>& textAlignmentNames();

// A text label. Under a canvas it is a screen label laid out in its
// rectangle; anywhere else it is a 3D label at its object's transform, facing
// along the object's forward axis, with a line height of fontSize / 100 world
// units (times the object's scale). Labels let pointers through unless the
// scene says otherwise, so a caption never blocks the control beneath it.
class Text : public Graphic {
  FIZZ_COMPONENT(Text)
  static void reflect(Reflect<Text>& r);
  Text() { raycastTarget = false; }

  std::string text;
  int fontSize = 40;  // line height in interface units on a canvas
  TextAlignment alignment = TextAlignment::MiddleCenter;
};

}  // namespace engine
