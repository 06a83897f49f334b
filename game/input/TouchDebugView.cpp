#include "game/input/TouchDebugView.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/media/camera.h"
#include "engine/ui/text.h"

namespace game {

void TouchDebugView::reflect(engine::Reflect<TouchDebugView>& r) {
  r.FIZZ_FIELD(TouchDebugView::marker)
      .FIZZ_FIELD(TouchDebugView::fingersDown)
      .FIZZ_FIELD(TouchDebugView::mostFingers)
      .FIZZ_FIELD(TouchDebugView::events);
}

void TouchDebugView::onTouchBegan(int id, engine::Vec2 p) {
  ++events;
  place(id, p);
}
void TouchDebugView::ontouchStationary(int id, engine::Vec2 p) {
  ++events;
  place(id, p);
}
void TouchDebugView::onTouchMoved(int id, engine::Vec2 p) {
  ++events;
  place(id, p);
}
void TouchDebugView::onTouchPressed(int id, engine::Vec2 p) { ++events; }

void TouchDebugView::onTouchEnded(int id, engine::Vec2 p) {
  ++events;
  const auto it = markers_.find(id);
  if (it == markers_.end()) return;
  if (it->second) world().destroy(it->second.get());
  markers_.erase(it);
  fingersDown = static_cast<int>(markers_.size());
}

// The marker of the finger goes to its place, made when the finger is new.
void TouchDebugView::place(int id, engine::Vec2 p) {
  engine::Ref<engine::SceneObject>& m = markers_[id];
  if (!m && marker) {
    m = world().clone(*marker.get());
    m->setParent(&object(), false);
    m->setActive(true);
    if (auto* label = m->getInChildren<engine::Text>()) label->text = std::to_string(id);
  }
  if (m) m->setPosition(screenPoint(p));
  fingersDown = static_cast<int>(markers_.size());
  mostFingers = std::max(mostFingers, fingersDown);
}

// Interface elements sit at screen pixels: an orthographic camera's world
// point goes back to the screen, a screen place is one already.
engine::Vec3 TouchDebugView::screenPoint(engine::Vec2 p) const {
  const engine::Camera* camera = engine::Camera::main(world());
  if (!camera || !camera->orthographic) return {p.x, p.y, 0};
  const engine::Vec3 s = camera->worldToScreenPoint({p.x, p.y, camera->object().position().z});
  return {s.x, s.y, 0};
}

}  // namespace game
