#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/app_event.h"
#include "engine/render/audio_out.h"
#include "engine/render/draw_list.h"
#include "engine/render/input_tracker.h"
#include "engine/render/render_backend.h"
#include "engine/render/scene_collector.h"
#include "engine/render/sound_sync.h"

namespace engine {

// The engine as a backend sees it: init, frame, event, shutdown. A desktop
// loop, the browser's frame callback or the headless loop drives it; it never
// runs a loop itself. The backend lends it where pictures and sound go.
class Runtime {
 public:
  using Setup = std::function<void(World&)>;

  Runtime(RenderBackend& renderer, AudioBackend& audio) : renderer_(renderer), audio_(audio) {}

  // Needs the renderer's context current. setup fills the world (scenes,
  // services) before the renderer starts, so its log lines show; the GPU
  // compiles the renderer's programs meanwhile.
  void init(const Setup& setup);
  // Runs before each world frame, after the backend's input is sampled: a
  // scripted run steers the pointer through it.
  void setInputScript(std::function<void(World&)> script) { script_ = std::move(script); }
  void frame(double realDt);
  void event(const AppEvent& e);
  void shutdown();

  World& world() { return world_; }
  bool hidden() const { return hidden_; }

 private:
  World world_;
  RenderBackend& renderer_;
  AudioBackend& audio_;
  SceneCollector collector_;
  DrawList drawList_;
  SoundSync sounds_;
  InputTracker input_;
  std::function<void(World&)> script_;
  int width_ = 1, height_ = 1;
  bool hidden_ = false;
  bool resumed_ = false;
  int framesDrawn_ = 0;  // counted up to 2: sound opens at the second
};

}  // namespace engine
