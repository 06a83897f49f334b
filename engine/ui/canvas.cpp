#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/interface.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Canvas::reflect(Reflect<Canvas>& r) { r.FIZZ_FIELD(Canvas::referenceResolution).FIZZ_FIELD(Canvas::sortingOrder); }

float Canvas::scaleFactor() const {
  const Vec2 screen = world().input().screenSize();
  if (screen.x <= 0 || screen.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
  return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
}

Vec2 Canvas::size() const {
  const float s = scaleFactor();
  const Vec2 screen = world().input().screenSize();
  return {screen.x / s, screen.y / s};
}

bool Canvas::nested() const {
  for (const SceneObject* o = object().parent(); o; o = o->parent())
    if (o->get<Canvas>()) return true;
  return false;
}

void Canvas::layout() {
  if (nested()) return;
  const Vec2 screen = world().input().screenSize();
  const float s = scaleFactor();
  SceneObject& o = object();
  o.setPosition({screen.x * 0.5f, screen.y * 0.5f, 0});
  o.setRotation(Quat::identity());
  o.setLocalScale({s, s, s});
  const Vec2 now = size();
  const Vec2 before = laidOut_ ? laidOutSize_ : referenceResolution;
  laidOut_ = true;
  laidOutSize_ = now;
  if (before == now) return;
  for (const auto& child : o.children()) RectTransform::reanchor(*child, before, now, {0.5f, 0.5f});
}

void Canvas::onCreated() {
  world().system<Interface>().addCanvas(*this);
  layout();
}

}  // namespace engine
