/*
 * Fits the reference screen into the real one and keeps the canvas's direct children at their
 * anchors. layout scales and centres the canvas object, compares the new size with that of the
 * last layout, and passes both to RectTransform::reanchor for each child. What it saw and left is
 * stored, so that an unchanged root canvas returns early.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cstring>

#include "engine/core/world.h"
#include "engine/ui/interface.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Canvas::reflect(Reflect<Canvas>& r) { r.FIZZ_FIELD(Canvas::referenceResolution).FIZZ_FIELD(Canvas::sortingOrder); }

float Canvas::scaleFactor() const {
  const Vec2 screen = world().input().screenSize();
  if (screen.x <= 0 || screen.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
  // A 1080x2400 screen with a 1080x1920 reference gives min(1, 1.25) = 1, and size() is then
  // 1080x2400.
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

namespace {
template <class T>
bool sameBits(const T& a, const T& b) {
  // An exact comparison: the smallest change brings a new layout.
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void Canvas::layout() {
  SceneObject& o = object();
  const Vec2 screen = world().input().screenSize();
  // A root canvas on the same screen, still placed where the last layout put it: nothing would change.
  if (laidOut_ && !o.parent() && sameBits(screen, laidOutScreen_) && sameBits(referenceResolution, laidOutReference_) &&
      sameBits(o.localPosition(), placed_.position) && sameBits(o.localRotation(), placed_.rotation) &&
      sameBits(o.localScale(), placed_.scale))
    return;
  if (nested()) return;
  const float s = scaleFactor();
  o.setPosition({screen.x * 0.5f, screen.y * 0.5f, 0});
  o.setRotation(Quat::identity());
  o.setLocalScale({s, s, s});
  const Vec2 now = size();
  // On the first layout the children stand where the scene put them for the reference screen.
  const Vec2 before = laidOut_ ? laidOutSize_ : referenceResolution;
  laidOut_ = true;
  laidOutSize_ = now;
  laidOutScreen_ = screen;
  laidOutReference_ = referenceResolution;
  placed_ = {o.localPosition(), o.localRotation(), o.localScale()};
  if (before == now) return;
  for (const auto& child : o.children()) RectTransform::reanchor(*child, before, now, {0.5f, 0.5f});
}

void Canvas::onCreated() {
  world().system<Interface>().addCanvas(*this);
  layout();
}

}  // namespace engine
