#pragma once
#include "engine/core/math.h"

namespace engine {

class World;

// Draws a world into the current GL context.
class Renderer {
 public:
  bool init();  // false (after logging) when the context lacks what we need
  void draw(const World& world, int width, int height);
  void shutdown();

  Color clearColor{0.53f, 0.81f, 0.98f, 1};  // the sky

 private:
  bool ready_ = false;
};

}  // namespace engine
