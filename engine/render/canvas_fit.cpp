/*
 * Takes the smaller axis ratio: a 1080 by 2400 window gives scale 1 and offset (0, 240).
 */
#include "engine/render/canvas_fit.h"

#include <algorithm>

namespace engine {

CanvasFit::CanvasFit(float windowWidth, float windowHeight)
    : scale(std::max(1e-6f, std::min(windowWidth / kWidth, windowHeight / kHeight))),
      offset{(windowWidth - kWidth * scale) / 2, (windowHeight - kHeight * scale) / 2} {}

}  // namespace engine
