#pragma once
#include <functional>

#include "engine/core/world.h"
#include "engine/render/device/app_event.h"
#include "engine/render/device/renderer.h"

namespace engine {

// The engine as a backend sees it: init, frame, event, shutdown. A desktop
// loop or the browser's frame callback drives it; it never runs a loop itself.
class Runtime {
 public:
  using Setup = std::function<void(World&)>;

  // Needs a current GL context. setup fills the world (scenes, services).
  void init(const Setup& setup);
  void frame(double realDt);
  void event(const AppEvent& e);
  void shutdown();

  World& world() { return world_; }
  Renderer& renderer() { return renderer_; }
  DrawList& drawList() { return drawList_; }

 private:
  World world_;
  Renderer renderer_;
  DrawList drawList_;
  int width_ = 1, height_ = 1;
  bool held_ = false;
  Vec2 pointer_;
};

}  // namespace engine
