#pragma once
// What the two touch dispatchers share: each frame they read the engine's
// touches (and, in the desktop window and the web build, the left mouse
// button as finger 10) and hand began, stationary, moved, ended and pressed
// events to one callback per kind and to lists of subscribers, in a fixed
// order. Pressed comes with every moved and every stationary event.
//
// Positions: with an orthographic main camera a touch is given as the world
// point of its screen place in the camera's plane (x and y). A perspective
// camera's plane at depth 0 is its own position for every touch, so with one
// (as the runner scene has) the screen place itself is given, in pixels from
// the bottom left.
#include <functional>

#include "engine/core/input.h"
#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"
#include "game/input/TouchSubscribers.h"

namespace game {

class TouchHandlerInterface;

class TouchDispatcher : public engine::Component {
 public:
  using TouchEventCallback = std::function<void(int touchFingerId, engine::Vec2 touchPosition)>;
  static constexpr int kMouseFinger = 10;

  TouchEventCallback touchBeganCallback, touchStationaryCallback, touchMovedCallback, touchEndedCallback,
      touchPressedCallback;
  engine::Ref<TouchHandlerInterface> touchHandlerInterface;  // the single listener (TouchHandler only)
  TouchSubscribers touchBegan, touchStationary, touchMoved, touchEnded, touchPressed;
  engine::Vec3 lastTouchPosition;  // the mouse's point at its last move
  bool active = true;              // off: no touch and no mouse is read

  void SetActive(bool on) { active = on; }
  // Replace the callback of one kind (an empty one clears it).
  void onTouchBegan(TouchEventCallback c) { touchBeganCallback = std::move(c); }
  void onTouchStationary(TouchEventCallback c) { touchStationaryCallback = std::move(c); }
  void onTouchMoved(TouchEventCallback c) { touchMovedCallback = std::move(c); }
  void onTouchEnded(TouchEventCallback c) { touchEndedCallback = std::move(c); }
  void onTouchPressed(TouchEventCallback c) { touchPressedCallback = std::move(c); }

  // Whether this platform's dispatchers read the mouse: the desktop window
  // (where the game is made and tried) and web builds, never a phone's own build.
  static bool readsMouse(engine::RuntimePlatform p);

  void onFrame() override;

 protected:
  template <class T>
  static void reflectCommon(engine::Reflect<T>& r) {
    r.template field<&T::lastTouchPosition>("lastTouchPosition").template field<&T::active>("active");
  }
  virtual bool takes(int touchFingerId) const { return true; }
  // After the receivers of a began, moved or ended event: the single listener's turn.
  virtual void tellListener(engine::TouchPhase phase, int touchFingerId, engine::Vec2 touchPosition) {}

 private:
  engine::Vec3 pointOf(engine::Vec2 screen) const;
  void readMouse(const engine::Input& in);
  void HandleTouch(int touchFingerId, engine::Vec2 touchPosition, engine::TouchPhase touchPhase);
};

}  // namespace game
