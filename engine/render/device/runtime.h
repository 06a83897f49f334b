#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/app_event.h"
#include "engine/render/device/audio_device.h"
#include "engine/render/device/renderer.h"
#include "engine/render/draw_list.h"
#include "engine/render/input_tracker.h"
#include "engine/render/scene_collector.h"
#include "engine/render/sound_sync.h"

namespace engine {

// The engine as a backend sees it: init, frame, event, shutdown. A desktop
// loop or the browser's frame callback drives it; it never runs a loop itself.
class Runtime {
 public:
  using Setup = std::function<void(World&)>;

  // Needs a current GL context. setup fills the world (scenes, services)
  // before the renderer starts, so its log lines show.
  void init(const Setup& setup);
  // Runs before each world frame, after the backend's input is sampled: a
  // scripted run steers the pointer through it.
  void setInputScript(std::function<void(World&)> script) { script_ = std::move(script); }
  void frame(double realDt);
  void event(const AppEvent& e);
  void shutdown();

  World& world() { return world_; }
  Renderer& renderer() { return renderer_; }
  AudioDevice& audio() { return audio_; }
  bool hidden() const { return hidden_; }

 private:
  World world_;
  Renderer renderer_;
  AudioDevice audio_;
  SceneCollector collector_;
  DrawList drawList_;
  SoundSync sounds_;
  InputTracker input_;
  std::function<void(World&)> script_;
  int width_ = 1, height_ = 1;
  bool hidden_ = false;
  bool resumed_ = false;
  bool audioStarted_ = false;
};

}  // namespace engine
