#pragma once
#include "engine/render/render_backend.h"

namespace platform {

// The headless renderer: takes every frame's draw list and draws nothing.
class NullRenderer : public engine::RenderBackend {
 public:
  bool init(engine::Log&) override { return true; }
  void draw(const engine::DrawList&, int, int) override { ++framesDrawn_; }
  void contextLost() override {}
  void shutdown() override {}
  int framesDrawn() const { return framesDrawn_; }

 private:
  int framesDrawn_ = 0;
};

}  // namespace platform
