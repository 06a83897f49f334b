#include "platform/web/web_loop.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>

namespace platform {

namespace {

constexpr const char* kCanvas = "#canvas";

struct Loop {
  engine::Runtime* runtime = nullptr;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
  double lastMs = 0;
  int width = 0, height = 0;
  bool firstFrameDone = false;
  std::function<std::string()> probe;
  std::string lastState;
};

Loop& loop() {
  static Loop l;
  return l;
}

void send(engine::AppEvent e) { loop().runtime->event(e); }

// Browsers let sound start only inside a user gesture (a touch's end, a
// click); the sound library's own resume listens for touchstart, which does
// not count on phones.
// clang-format off
EM_JS(void, resumeAudio, (), {
  if (typeof AL !== 'undefined' && AL.currentCtx && AL.currentCtx.audioCtx.state === 'suspended')
    AL.currentCtx.audioCtx.resume();
});
// clang-format on

// The canvas fills the viewport, or a portrait column of a wide one (page
// CSS); its drawing buffer follows that size times the device pixel ratio so
// a phone's screen is drawn sharp.
void fitCanvas() {
  Loop& l = loop();
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
  const double ratio = emscripten_get_device_pixel_ratio();
  const int w = int(cssW * ratio + 0.5), h = int(cssH * ratio + 0.5);
  if (w == l.width && h == l.height) return;
  l.width = w;
  l.height = h;
  // Setting the size, even to the one it has, makes the drawing buffer anew.
  int bufferW = 0, bufferH = 0;
  emscripten_get_canvas_element_size(kCanvas, &bufferW, &bufferH);
  if (bufferW != w || bufferH != h) emscripten_set_canvas_element_size(kCanvas, w, h);
  engine::AppEvent e;
  e.kind = engine::AppEvent::Kind::Resize;
  e.width = w;
  e.height = h;
  send(e);
}

// Where the canvas starts in the window: a wide window centres it in a column.
EM_JS(double, canvasLeft, (), { return document.getElementById('canvas').getBoundingClientRect().left; });
EM_JS(double, canvasTop, (), { return document.getElementById('canvas').getBoundingClientRect().top; });

// Window coordinates to drawing-buffer pixels of the canvas.
engine::Vec2 toPixels(long cssX, long cssY) {
  const double ratio = emscripten_get_device_pixel_ratio();
  return {float((double(cssX) - canvasLeft()) * ratio), float((double(cssY) - canvasTop()) * ratio)};
}

// Returning true cancels the browser's default, which for touches also stops
// the mouse events it would otherwise fake from them.
EM_BOOL onTouch(int type, const EmscriptenTouchEvent* ev, void*) {
  using K = engine::AppEvent::Kind;
  const K kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? K::TouchBegan
                 : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? K::TouchMoved
                 : type == EMSCRIPTEN_EVENT_TOUCHEND  ? K::TouchEnded
                                                      : K::TouchCanceled;
  for (int i = 0; i < ev->numTouches; ++i) {
    const EmscriptenTouchPoint& t = ev->touches[i];
    if (!t.isChanged) continue;
    engine::AppEvent e;
    e.kind = kind;
    e.touchId = int(t.identifier);
    e.position = toPixels(t.clientX, t.clientY);
    send(e);
  }
  if (type == EMSCRIPTEN_EVENT_TOUCHEND) resumeAudio();
  return EM_TRUE;
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* ev, void*) {
  using K = engine::AppEvent::Kind;
  if (type != EMSCRIPTEN_EVENT_MOUSEMOVE && ev->button != 0) return EM_FALSE;
  engine::AppEvent e;
  e.kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? K::PointerDown
           : type == EMSCRIPTEN_EVENT_MOUSEUP ? K::PointerUp
                                              : K::PointerMove;
  e.position = toPixels(ev->clientX, ev->clientY);
  send(e);
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) resumeAudio();
  return EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* ev, void*) {
  engine::AppEvent e;
  e.kind = ev->hidden ? engine::AppEvent::Kind::Hidden : engine::AppEvent::Kind::Shown;
  send(e);
  return EM_FALSE;
}

// Cancelling the loss is what lets the browser restore the context later.
EM_BOOL onContextLost(int, const void*, void*) {
  engine::AppEvent e;
  e.kind = engine::AppEvent::Kind::ContextLost;
  send(e);
  EM_ASM(if (Module['onContextLost']) Module['onContextLost'](););
  return EM_TRUE;
}

EM_BOOL onContextRestored(int, const void*, void*) {
  emscripten_webgl_make_context_current(loop().context);
  engine::AppEvent e;
  e.kind = engine::AppEvent::Kind::ContextRestored;
  send(e);
  EM_ASM(if (Module['onContextRestored']) Module['onContextRestored'](););
  return EM_FALSE;
}

void frame(void*) {
  Loop& l = loop();
  const double now = emscripten_get_now();
  const double dt = l.lastMs == 0 ? 1.0 / 60.0 : (now - l.lastMs) / 1000.0;
  l.lastMs = now;
  fitCanvas();
  // A tab that comes back after a pause resumes with one short step, not a leap.
  l.runtime->frame(dt < 0.25 ? dt : 0.25);
  if (!l.firstFrameDone) {
    l.firstFrameDone = true;
    EM_ASM(if (Module['onFirstFrame']) Module['onFirstFrame'](););
  }
}

}  // namespace

// The page asks for the context with these attributes while the code
// downloads (index.html); this request then gets that context.
bool openWebCanvas() {
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.alpha = false;
  attrs.antialias = true;
  attrs.enableExtensionsByDefault = EM_FALSE;  // the renderer uses none, and turning each on takes time
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attrs);
  if (context <= 0) {
    std::printf("fizzjet: this browser has no WebGL2\n");
    return false;
  }
  emscripten_webgl_make_context_current(context);
  loop().context = context;
  return true;
}

void runWebLoop(engine::Runtime& runtime) {
  Loop& l = loop();
  l.runtime = &runtime;
  fitCanvas();
  emscripten_set_touchstart_callback(kCanvas, nullptr, EM_FALSE, onTouch);
  emscripten_set_touchmove_callback(kCanvas, nullptr, EM_FALSE, onTouch);
  emscripten_set_touchend_callback(kCanvas, nullptr, EM_FALSE, onTouch);
  emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_FALSE, onTouch);
  emscripten_set_mousedown_callback(kCanvas, nullptr, EM_FALSE, onMouse);
  // Moves and the release are followed on the whole page, so a drag that
  // leaves the canvas still ends.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, onMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, onMouse);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
  emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_FALSE, onContextLost);
  emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_FALSE, onContextRestored);
  emscripten_set_main_loop_arg(frame, nullptr, 0, false);
  // The first frame is drawn now rather than at the browser's next frame
  // callback; the page shows it with its next paint.
  frame(nullptr);
}

bool hasTouchScreen() { return EM_ASM_INT(return navigator.maxTouchPoints > 0 || 'ontouchstart' in window;); }

void setStateProbe(std::function<std::string()> probe) { loop().probe = std::move(probe); }

}  // namespace platform

// Read by the page's window.fizzjet.state(); the text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* fizzjet_state() {
  platform::Loop& l = platform::loop();
  l.lastState = l.probe ? l.probe() : "{}";
  return l.lastState.c_str();
}
