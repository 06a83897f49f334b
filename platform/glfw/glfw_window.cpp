/*
 * Owns the GLFW library state and one window, and turns GLFW's callbacks into engine events.
 * open() must succeed before the other calls; after that each round is a poll() for input and a
 * swap() to show the frame. The sink given to poll() is kept only while poll() runs, and the
 * callbacks reach it through the window's user pointer.
 */
#include "platform/glfw/glfw_window.h"

#include <GLFW/glfw3.h>

#include <cstdio>

namespace platform {

namespace {

void printGlfwError(int code, const char* text) { std::fprintf(stderr, "glfw: %s (%d)\n", text, code); }

// Relies on open() having set the user pointer before it registers the callbacks.
GlfwWindow& self(GLFWwindow* w) { return *static_cast<GlfwWindow*>(glfwGetWindowUserPointer(w)); }

}  // namespace

// The window goes before the library. A failed window creation leaves glfwUp_ set, so the library
// is still shut down.
GlfwWindow::~GlfwWindow() {
  if (window_) glfwDestroyWindow(window_);
  if (glfwUp_) glfwTerminate();
}

bool GlfwWindow::open(const WindowDesc& desc) {
  // Set before glfwInit so that errors during initialisation are printed too.
  glfwSetErrorCallback(printGlfwError);
  if (!glfwInit()) {
    std::fprintf(stderr, "fizzjet: no display to open a window on\n");
    return false;
  }
  glfwUp_ = true;
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
  glfwWindowHint(GLFW_SAMPLES, 4);
  window_ = glfwCreateWindow(desc.width, desc.height, desc.title, nullptr, nullptr);
  if (!window_) {
    std::fprintf(stderr, "fizzjet: could not create an OpenGL 3.3 core window\n");
    return false;
  }
  glfwSetWindowUserPointer(window_, this);
  glfwSetFramebufferSizeCallback(window_, onResize);
  glfwSetMouseButtonCallback(window_, onButton);
  glfwSetCursorPosCallback(window_, onCursor);
  glfwSetWindowIconifyCallback(window_, onIconify);
  // The swap interval applies to the current context, so the context is made current first.
  glfwMakeContextCurrent(window_);
  glfwSwapInterval(1);
  return true;
}

bool GlfwWindow::shouldClose() const { return glfwWindowShouldClose(window_); }

void GlfwWindow::poll(const std::function<void(const engine::AppEvent&)>& sink) {
  // Callbacks that fire outside poll() find no sink and send nothing.
  sink_ = sink;
  if (!sizeReported_) {
    sizeReported_ = true;
    int w = 0, h = 0;
    glfwGetFramebufferSize(window_, &w, &h);
    onResize(window_, w, h);
  }
  glfwPollEvents();
  sink_ = nullptr;
}

void GlfwWindow::swap() {
  if (overlay_) overlay_->draw();
  glfwSwapBuffers(window_);
}

double GlfwWindow::refreshInterval() const {
  const GLFWvidmode* mode = glfwGetVideoMode(glfwGetPrimaryMonitor());
  return mode && mode->refreshRate > 0 ? 1.0 / mode->refreshRate : 1.0 / 60.0;
}

// The mouse is the pointer; positions go out in framebuffer pixels so they match
// what the renderer draws on a high-density screen.
engine::Vec2 GlfwWindow::toPixels(double x, double y) const {
  int ww = 1, wh = 1, fw = 1, fh = 1;
  glfwGetWindowSize(window_, &ww, &wh);
  glfwGetFramebufferSize(window_, &fw, &fh);
  // Scales window units to framebuffer pixels: with a 540-wide window on a 1080-wide framebuffer,
  // x = 270 becomes 270 * 1080 / 540 = 540. A window size of 0 counts as 1 to avoid dividing by
  // zero.
  return {float(x * fw / (ww > 0 ? ww : 1)), float(y * fh / (wh > 0 ? wh : 1))};
}

void GlfwWindow::onResize(GLFWwindow* w, int width, int height) {
  auto& s = self(w);
  if (!s.sink_) return;
  engine::AppEvent e;
  e.kind = engine::AppEvent::Kind::Resize;
  e.width = width;
  e.height = height;
  s.sink_(e);
}

void GlfwWindow::onButton(GLFWwindow* w, int button, int action, int) {
  auto& s = self(w);
  // A release always reaches the game, so a press it got never stays held.
  if (!s.sink_ || button != GLFW_MOUSE_BUTTON_LEFT || (action == GLFW_PRESS && !s.pointerToGame())) return;
  // GLFW's button callback carries no position, so the cursor is asked for it.
  double x = 0, y = 0;
  glfwGetCursorPos(w, &x, &y);
  engine::AppEvent e;
  e.kind = action == GLFW_PRESS ? engine::AppEvent::Kind::PointerDown : engine::AppEvent::Kind::PointerUp;
  e.position = s.toPixels(x, y);
  s.sink_(e);
}

void GlfwWindow::onCursor(GLFWwindow* w, double x, double y) {
  auto& s = self(w);
  // Also false when there is no sink, so this one check covers both cases.
  if (!s.pointerToGame()) return;
  engine::AppEvent e;
  e.kind = engine::AppEvent::Kind::PointerMove;
  e.position = s.toPixels(x, y);
  s.sink_(e);
}

void GlfwWindow::onIconify(GLFWwindow* w, int iconified) {
  auto& s = self(w);
  if (!s.sink_) return;
  engine::AppEvent e;
  e.kind = iconified ? engine::AppEvent::Kind::Hidden : engine::AppEvent::Kind::Shown;
  s.sink_(e);
}

}  // namespace platform
