#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;  // screen pixels, origin bottom-left
  TouchPhase phase = TouchPhase::Began;
};

enum class RuntimePlatform { Headless, Desktop, WebDesktop, WebMobile, Android, IPhone };

// What the backend reports about the pointer before a frame; the world turns it
// into per-frame edges.
struct PointerSample {
  bool held = false;
  Vec2 position;
};

// Input as the game sees it during one frame.
class Input {
 public:
  bool pointerDown() const { return down_; }  // pressed this frame
  bool pointerHeld() const { return held_; }
  bool pointerUp() const { return up_; }  // released this frame
  Vec2 pointerPosition() const { return position_; }
  // The mouse's left button alone, without the fingers the pointer also follows.
  bool mouseDown() const { return mouseDown_; }
  bool mouseHeld() const { return mouseHeld_; }
  bool mouseUp() const { return mouseUp_; }
  Vec2 mousePosition() const { return mousePosition_; }
  const std::vector<Touch>& touches() const { return touches_; }
  RuntimePlatform platform() const { return platform_; }
  Vec2 screenSize() const { return screen_; }

  // Backend side.
  void setPointer(PointerSample s) { next_ = s; }
  void setMouse(PointerSample s) { nextMouse_ = s; }
  void setTouches(std::vector<Touch> t) { nextTouches_ = std::move(t); }
  void setPlatform(RuntimePlatform p) { platform_ = p; }
  void setScreenSize(Vec2 s) { screen_ = s; }
  // Called by the world at the start of a frame.
  void sample() {
    down_ = next_.held && !held_;
    up_ = !next_.held && held_;
    held_ = next_.held;
    position_ = next_.position;
    mouseDown_ = nextMouse_.held && !mouseHeld_;
    mouseUp_ = !nextMouse_.held && mouseHeld_;
    mouseHeld_ = nextMouse_.held;
    mousePosition_ = nextMouse_.position;
    touches_ = nextTouches_;
  }

 private:
  PointerSample next_, nextMouse_;
  std::vector<Touch> nextTouches_;
  bool down_ = false, held_ = false, up_ = false;
  bool mouseDown_ = false, mouseHeld_ = false, mouseUp_ = false;
  Vec2 position_, mousePosition_;
  std::vector<Touch> touches_;
  RuntimePlatform platform_ = RuntimePlatform::Headless;
  Vec2 screen_{1080, 1920};
};

}  // namespace engine
