#pragma once
#include "engine/core/math.h"
#include "engine/ui/image.h"

namespace engine {

// How a filled image reveals itself, reduced to one rule the shader applies to
// every point p of the image (local units, centre at 0, y up):
//   linear: shown when dot(p - pivot, axis) / span <= amount
//   radial: shown when the angle from axis to (p - pivot), turning clockwise
//           when sign is -1 and counter-clockwise when +1, over span <= amount
struct FillGeometry {
  bool radial = false;
  Vec2 pivot;
  Vec2 axis{1, 0};  // unit
  float span = 1;   // length (linear) or angle in radians (radial)
  float sign = -1;

  // Origins as scenes number them: horizontal left/right; vertical
  // bottom/top; radial 90 the corners bottom-left, top-left, top-right,
  // bottom-right; radial 180 and 360 the edges bottom, left, top, right.
  static FillGeometry of(FillMethod method, int origin, bool clockwise, Vec2 halfSize);
  // The shader's rule on the CPU.
  bool shows(Vec2 p, float amount) const;
};

}  // namespace engine
