#pragma once
#include <functional>

#include "engine/render/app_event.h"
#include "platform/glfw/window_overlay.h"

struct GLFWwindow;

namespace platform {

struct WindowDesc {
  int width = 540;  // portrait, like a phone held upright
  int height = 960;
  const char* title = "Fizz Jet";
};

// A GLFW window with a current OpenGL 3.3 core context and vsync on.
class GlfwWindow {
 public:
  GlfwWindow() = default;
  ~GlfwWindow();
  GlfwWindow(const GlfwWindow&) = delete;
  GlfwWindow& operator=(const GlfwWindow&) = delete;

  bool open(const WindowDesc& desc);  // false after printing why
  bool shouldClose() const;
  // Delivers what happened since the last call; the first call reports the size.
  void poll(const std::function<void(const engine::AppEvent&)>& sink);
  void swap();
  double refreshInterval() const;  // seconds per display refresh
  GLFWwindow* handle() const { return window_; }
  // Drawn before each swap; not owned (null for none).
  void setOverlay(WindowOverlay* overlay) { overlay_ = overlay; }

 private:
  static void onResize(GLFWwindow* w, int width, int height);
  static void onButton(GLFWwindow* w, int button, int action, int mods);
  static void onCursor(GLFWwindow* w, double x, double y);
  static void onIconify(GLFWwindow* w, int iconified);
  engine::Vec2 toPixels(double x, double y) const;
  bool pointerToGame() const { return sink_ && !(overlay_ && overlay_->wantsPointer()); }

  GLFWwindow* window_ = nullptr;
  bool glfwUp_ = false;
  bool sizeReported_ = false;
  std::function<void(const engine::AppEvent&)> sink_;
  WindowOverlay* overlay_ = nullptr;
};

}  // namespace platform
