#pragma once
#include "engine/core/math.h"

namespace engine {

// Fits the interface's portrait reference canvas into a window, centred and
// uniformly scaled, so every window or screen shows all of it (letterbox).
struct CanvasFit {
  static constexpr float kWidth = 1080, kHeight = 1920;

  CanvasFit(float windowWidth, float windowHeight);
  // Window pixels (origin top left) to canvas units (origin top left).
  Vec2 toCanvas(Vec2 window) const { return (window - offset) * (1.0f / scale); }
  Vec2 toWindow(Vec2 canvas) const { return canvas * scale + offset; }

  float scale;  // window pixels per canvas unit
  Vec2 offset;  // where the canvas's top left lands in the window
};

}  // namespace engine
