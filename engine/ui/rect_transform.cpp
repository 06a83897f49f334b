/*
 * Works out where interface elements sit and how large they are from their anchors, pivot and
 * sizeDelta. Sizes are not stored: a query climbs through the parents to a root canvas, which
 * supplies its own size, and the stretching is applied on the way back down. What is stored is the
 * object's local position, so anchored positions are converted to and from it through
 * anchorReference, and reanchor has to shift it when a parent changes size.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"

namespace engine {

namespace {
Vec2 lerp2(Vec2 a, Vec2 b, Vec2 t) { return {lerp(a.x, b.x, t.x), lerp(a.y, b.y, t.y)}; }
Vec2 mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
const Canvas* rootCanvas(const SceneObject& o) {
  const Canvas* c = o.get<Canvas>();
  return c && !c->nested() ? c : nullptr;
}
// The size of an element that is not a root canvas inside a parent of parentSize.
Vec2 stretched(const RectTransform& r, Vec2 parentSize) {
  // A parent 200 wide, anchors at 0.25 and 0.75 and a sizeDelta of 100 give 200 * 0.5 + 100 = 200;
  // equal anchors leave just sizeDelta.
  return mul(parentSize, r.anchorMax - r.anchorMin) + r.sizeDelta;
}
}  // namespace

Vec2 layoutSize(const SceneObject* o) {
  for (; o; o = o->parent()) {
    if (const Canvas* c = rootCanvas(*o)) return c->size();
    if (const RectTransform* r = o->get<RectTransform>()) return stretched(*r, layoutSize(o->parent()));
  }
  return {};
}

Vec2 layoutPivot(const SceneObject* o) {
  for (; o; o = o->parent()) {
    if (rootCanvas(*o)) return {0.5f, 0.5f};
    if (const RectTransform* r = o->get<RectTransform>()) return r->pivot;
  }
  return {0.5f, 0.5f};
}

void RectTransform::reflect(Reflect<RectTransform>& r) {
  r.FIZZ_FIELD(RectTransform::anchorMin)
      .FIZZ_FIELD(RectTransform::anchorMax)
      .FIZZ_FIELD(RectTransform::pivot)
      .FIZZ_FIELD(RectTransform::sizeDelta);
}

Vec2 RectTransform::size() const {
  if (const Canvas* c = rootCanvas(object())) return c->size();
  return stretched(*this, layoutSize(object().parent()));
}

Vec2 RectTransform::sizeWithin(Vec2 parentSize) const {
  if (const Canvas* c = rootCanvas(object())) return c->size();
  return stretched(*this, parentSize);
}

Rect RectTransform::rect() const { return rectOfSize(size()); }

Rect RectTransform::rectOfSize(Vec2 s) const {
  const Vec2 min{-s.x * pivot.x, -s.y * pivot.y};
  return {min, min + s};
}

Vec2 RectTransform::anchorReference(Vec2 parentSize, Vec2 parentPivot) const {
  // With a parent 200 wide, its pivot at 0.5, anchors 0 to 1 and this pivot at 0, x is 200 * (0 -
  // 0.5) = -100, the parent's left edge.
  return mul(parentSize, lerp2(anchorMin, anchorMax, pivot) - parentPivot);
}

Vec2 RectTransform::anchoredPosition() const {
  const Vec3 p = object().localPosition();
  const SceneObject* parent = object().parent();
  return Vec2{p.x, p.y} - anchorReference(layoutSize(parent), layoutPivot(parent));
}

void RectTransform::setAnchoredPosition(Vec2 a) {
  const SceneObject* parent = object().parent();
  const Vec2 at = a + anchorReference(layoutSize(parent), layoutPivot(parent));
  const Vec3 p = object().localPosition();
  object().setLocalPosition({at.x, at.y, p.z});
}

void RectTransform::setAnchors(Vec2 min, Vec2 max) {
  // Read before the anchors change, because it is derived from them and the local position alone
  // could not give it back afterwards.
  const Vec2 kept = anchoredPosition();
  anchorMin = min;
  anchorMax = max;
  setAnchoredPosition(kept);
}

Rect RectTransform::screenRect() const {
  const Rect r = rect();
  const Vec2 corners[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
  // Starts inside out so that the first corner sets both ends; rotation can make any of the four
  // corners the extreme one.
  Rect out{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
  for (const Vec2& c : corners) {
    const Vec3 w = object().transformPoint({c.x, c.y, 0});
    out.min = {std::min(out.min.x, w.x), std::min(out.min.y, w.y)};
    out.max = {std::max(out.max.x, w.x), std::max(out.max.y, w.y)};
  }
  return out;
}

bool RectTransform::containsScreenPoint(Vec2 p) const { return containsScreenPoint(p, size()); }

bool RectTransform::containsScreenPoint(Vec2 p, Vec2 ownSize) const {
  const Vec3 s = object().lossyScale();
  if (std::fabs(s.x) < 1e-6f || std::fabs(s.y) < 1e-6f) return false;  // a collapsed element covers nothing
  const Vec3 local = object().inverseTransformPoint({p.x, p.y, object().position().z});
  return rectOfSize(ownSize).contains({local.x, local.y});
}

Canvas* RectTransform::canvas() const {
  for (const SceneObject* o = &object(); o; o = o->parent())
    if (Canvas* c = o->get<Canvas>()) return c;
  return nullptr;
}

void RectTransform::reanchor(SceneObject& o, Vec2 oldParentSize, Vec2 newParentSize, Vec2 parentPivot) {
  const RectTransform* r = o.get<RectTransform>();
  if (!r) {
    // A plain object passes its parent's rectangle on to its children.
    for (const auto& c : o.children()) reanchor(*c, oldParentSize, newParentSize, parentPivot);
    return;
  }
  // When a parent with its pivot at 0.5 grows from 200 to 300, an element anchored at 1 has its
  // reference move from 100 to 150, so it shifts by 50.
  const Vec2 shift = r->anchorReference(newParentSize, parentPivot) - r->anchorReference(oldParentSize, parentPivot);
  const Vec3 p = o.localPosition();
  o.setLocalPosition({p.x + shift.x, p.y + shift.y, p.z});
  const Vec2 span = r->anchorMax - r->anchorMin;
  // Children need this element's size before and after the change, and size() could give only the
  // present one.
  const Vec2 oldSize = mul(oldParentSize, span) + r->sizeDelta;
  const Vec2 newSize = mul(newParentSize, span) + r->sizeDelta;
  for (const auto& c : o.children()) reanchor(*c, oldSize, newSize, r->pivot);
}

}  // namespace engine
