/*
 * Turns one frame's input into touch events. onFrame passes each finger that takes accepts through
 * pointOf, which picks the coordinates, and on to HandleTouch, which chooses the receivers by
 * phase. On platforms that read the mouse, readMouse then feeds the same path as one more finger.
 * The single listener's turn comes last, through tellListener.
 */
#include "game/input/TouchDispatcher.h"

#include "engine/core/world.h"
#include "engine/media/camera.h"

namespace game {

namespace {

// Calling an empty std::function throws, so a kind without a callback is skipped here.
void call(const TouchDispatcher::TouchEventCallback& c, int id, engine::Vec2 p) {
  if (c) c(id, p);
}

}  // namespace

bool TouchDispatcher::readsMouse(engine::RuntimePlatform p) {
  using P = engine::RuntimePlatform;
  return p == P::Desktop || p == P::WebDesktop || p == P::WebMobile;
}

void TouchDispatcher::onFrame() {
  if (!active) return;
  const engine::Input& in = world().input();
  for (const engine::Touch& t : in.touches()) {
    if (!takes(t.fingerId)) continue;
    const engine::Vec3 p = pointOf(t.position);
    HandleTouch(t.fingerId, {p.x, p.y}, t.phase);
  }
  if (readsMouse(in.platform())) readMouse(in);
}

engine::Vec3 TouchDispatcher::pointOf(engine::Vec2 screen) const {
  const engine::Camera* camera = engine::Camera::main(world());
  if (!camera || !camera->orthographic) return {screen.x, screen.y, 0};
  return camera->screenToWorldPoint({screen.x, screen.y, 0});
}

void TouchDispatcher::readMouse(const engine::Input& in) {
  const engine::Vec3 p = pointOf(in.mousePosition());
  if (in.mouseDown()) HandleTouch(kMouseFinger, {p.x, p.y}, engine::TouchPhase::Began);
  if (in.mouseHeld()) {
    const engine::Vec3 d = p - lastTouchPosition;
    // Squared lengths save a square root: 1e-10 stands for a distance of 0.00001. A step of 0.001
    // squares to 0.000001 and counts as a move. Because lastTouchPosition changes only on a move,
    // slow drift adds up until it crosses the limit.
    if (d.x * d.x + d.y * d.y + d.z * d.z >= 1e-10f) {
      lastTouchPosition = p;
      HandleTouch(kMouseFinger, {p.x, p.y}, engine::TouchPhase::Moved);
    } else {
      HandleTouch(kMouseFinger, {lastTouchPosition.x, lastTouchPosition.y}, engine::TouchPhase::Stationary);
    }
  }
  if (in.mouseUp()) HandleTouch(kMouseFinger, {p.x, p.y}, engine::TouchPhase::Ended);
}

void TouchDispatcher::HandleTouch(int id, engine::Vec2 p, engine::TouchPhase phase) {
  using P = engine::TouchPhase;
  // The order differs by kind: began runs its callback before the list, the others run their lists
  // first. For moved and stationary the pressed list comes before the kind's own list, yet the
  // pressed callback comes last.
  switch (phase) {
    case P::Began:
      call(touchBeganCallback, id, p);
      touchBegan.dispatch(id, p);
      break;
    case P::Moved:
      touchPressed.dispatch(id, p);
      touchMoved.dispatch(id, p);
      call(touchMovedCallback, id, p);
      call(touchPressedCallback, id, p);
      break;
    case P::Stationary:
      touchPressed.dispatch(id, p);
      touchStationary.dispatch(id, p);
      call(touchStationaryCallback, id, p);
      call(touchPressedCallback, id, p);
      return;  // the single listener is not told
    case P::Ended:
      touchEnded.dispatch(id, p);
      call(touchEndedCallback, id, p);
      break;
    case P::Canceled: return;
  }
  tellListener(phase, id, p);
}

}  // namespace game
