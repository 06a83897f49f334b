#include "platform/web/web_loop.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>

namespace platform {

namespace {

struct Loop {
  engine::Runtime* runtime = nullptr;
  double lastMs = 0;
  int width = 0, height = 0;
};

// The canvas is laid out by the page's CSS; its drawing buffer follows that
// size times the device pixel ratio so a phone's screen is drawn sharp.
void fitCanvas(Loop& loop) {
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size("#canvas", &cssW, &cssH);
  const double ratio = emscripten_get_device_pixel_ratio();
  const int w = int(cssW * ratio + 0.5), h = int(cssH * ratio + 0.5);
  if (w == loop.width && h == loop.height) return;
  loop.width = w;
  loop.height = h;
  emscripten_set_canvas_element_size("#canvas", w, h);
  engine::AppEvent e;
  e.kind = engine::AppEvent::Kind::Resize;
  e.width = w;
  e.height = h;
  loop.runtime->event(e);
}

void frame(void* arg) {
  Loop& loop = *static_cast<Loop*>(arg);
  const double now = emscripten_get_now();
  const bool first = loop.lastMs == 0;
  const double dt = first ? 1.0 / 60.0 : (now - loop.lastMs) / 1000.0;
  loop.lastMs = now;
  fitCanvas(loop);
  // A tab left in the background comes back with one long gap, not a leap.
  loop.runtime->frame(dt < 0.25 ? dt : 0.25);
  if (first) EM_ASM(if (Module.onFirstFrame) Module.onFirstFrame(););
}

}  // namespace

bool openWebCanvas() {
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.alpha = false;
  attrs.antialias = true;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attrs);
  if (context <= 0) {
    std::printf("fizzjet: this browser has no WebGL2\n");
    return false;
  }
  emscripten_webgl_make_context_current(context);
  return true;
}

void runWebLoop(engine::Runtime& runtime) {
  static Loop loop;
  loop.runtime = &runtime;
  emscripten_set_main_loop_arg(frame, &loop, 0, false);
}

}  // namespace platform
