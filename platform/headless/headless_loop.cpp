/*
 * Sends one Resize with the fixed screen size before the first frame, then steps the runtime
 * frames times.
 */
#include "platform/headless/headless_loop.h"

namespace platform {

void runHeadlessLoop(engine::Runtime& runtime, int frames, double dt) {
  engine::AppEvent resize;
  resize.kind = engine::AppEvent::Kind::Resize;
  resize.width = kHeadlessWidth;
  resize.height = kHeadlessHeight;
  runtime.event(resize);
  for (int i = 0; i < frames; ++i) runtime.frame(dt);
}

}  // namespace platform
