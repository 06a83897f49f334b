#include "engine/render/runtime.h"

#include <algorithm>

namespace engine {

void Runtime::init(const Setup& setup) {
  renderer_.prepare();
  if (setup) setup(world_);
  renderer_.init(world_.log());
}

void Runtime::frame(double realDt) {
  // Sound starts with the second frame: opening the device takes longer than
  // drawing a frame, nothing plays before then, and the first picture is
  // shown only once the frame that drew it has returned.
  if (framesDrawn_ == 1) audio_.open(world_.log());
  if (!hidden_) {
    input_.sample(world_.input(), height_);
    if (script_) script_(world_);
    // The first frame after the page or window comes back must not catch up
    // on the time it was away.
    world_.frame(resumed_ ? std::min(realDt, 1.0 / 60.0) : realDt);
    resumed_ = false;
    collector_.collect(world_, world_.time().deltaTime, drawList_);
    sounds_.update(collector_.sounds(), world_.audioPaused(), audio_);
  }
  renderer_.draw(drawList_, width_, height_);
  if (framesDrawn_ < 2) ++framesDrawn_;
}

void Runtime::event(const AppEvent& e) {
  switch (e.kind) {
    case AppEvent::Kind::Resize:
      width_ = std::max(1, e.width);
      height_ = std::max(1, e.height);
      world_.input().setScreenSize({float(width_), float(height_)});
      break;
    case AppEvent::Kind::Hidden:
      hidden_ = true;
      audio_.setPaused(true);
      break;
    case AppEvent::Kind::Shown:
      if (hidden_) resumed_ = true;
      hidden_ = false;
      audio_.setPaused(false);
      break;
    case AppEvent::Kind::ContextLost: renderer_.contextLost(); break;
    case AppEvent::Kind::ContextRestored: renderer_.init(world_.log()); break;
    default: input_.event(e); break;
  }
}

void Runtime::shutdown() {
  audio_.close();
  renderer_.shutdown();
}

}  // namespace engine
