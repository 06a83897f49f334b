#include "engine/render/input_tracker.h"

#include <algorithm>

namespace engine {

namespace {

bool over(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }

}  // namespace

InputTracker::TouchState* InputTracker::findLive(int id) {
  const auto it =
      std::find_if(touches_.begin(), touches_.end(), [&](const TouchState& t) { return t.id == id && !over(t.phase); });
  return it == touches_.end() ? nullptr : &*it;
}

void InputTracker::event(const AppEvent& e) {
  using K = AppEvent::Kind;
  switch (e.kind) {
    case K::PointerDown:
      mouseHeld_ = pressedSinceFrame_ = true;
      pointer_ = mouse_ = e.position;
      break;
    case K::PointerMove: pointer_ = mouse_ = e.position; break;
    case K::PointerUp:
      mouseHeld_ = false;
      pointer_ = mouse_ = e.position;
      break;
    case K::TouchBegan:
      if (!findLive(e.touchId)) touches_.push_back({e.touchId, e.position, TouchPhase::Began, true, false});
      break;
    case K::TouchMoved:
      if (TouchState* t = findLive(e.touchId)) {
        t->moved = t->moved || !(t->position == e.position);
        t->position = e.position;
      }
      break;
    case K::TouchEnded:
    case K::TouchCanceled:
      if (TouchState* t = findLive(e.touchId)) {
        t->position = e.position;
        t->phase = e.kind == K::TouchEnded ? TouchPhase::Ended : TouchPhase::Canceled;
      }
      break;
    default: break;
  }
}

void InputTracker::sample(Input& input, int height) {
  auto flip = [&](Vec2 p) { return Vec2{p.x, float(height) - p.y}; };
  std::vector<Touch> touches;
  const TouchState* primary = nullptr;
  const TouchState* lifted = nullptr;
  for (TouchState& t : touches_) {
    // A touch that began and ended between two frames shows as began now
    // and ended on the next frame.
    TouchPhase phase = t.phase;
    if (t.fresh) phase = TouchPhase::Began;
    else if (!over(phase)) phase = t.moved ? TouchPhase::Moved : TouchPhase::Stationary;
    touches.push_back({t.id, flip(t.position), phase});
    if (!primary && (t.fresh || !over(t.phase))) primary = &t;
    if (!lifted && !t.fresh && over(t.phase)) lifted = &t;
  }
  // The primary pointer is the oldest finger down, else the mouse; a press
  // shorter than a frame is held for one frame. A release happens where the
  // last finger lifted (a button checks that), and the pointer stays there.
  if (primary) pointer_ = primary->position;
  else if (lifted) pointer_ = lifted->position;
  PointerSample pointer;
  pointer.held = mouseHeld_ || pressedSinceFrame_ || primary;
  pointer.position = flip(pointer_);
  input.setPointer(pointer);
  input.setMouse({mouseHeld_ || pressedSinceFrame_, flip(mouse_)});
  input.setTouches(std::move(touches));
  pressedSinceFrame_ = false;
  std::erase_if(touches_, [](const TouchState& t) { return !t.fresh && over(t.phase); });
  for (TouchState& t : touches_) t.fresh = t.moved = false;
}

}  // namespace engine
