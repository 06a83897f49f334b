#pragma once
#include "engine/core/math.h"
#include "engine/core/scene_object.h"

namespace engine {

class Canvas;

// An axis-aligned rectangle.
struct Rect {
  Vec2 min, max;
  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// The rectangle of an interface element, in interface units. Its object's
// transform is the truth for where it is: the local position is the pivot's
// offset from the parent's pivot (x, y), so tweens and clones move elements
// like any object. Anchors say which part of the parent the element follows
// and, when min and max differ, how it stretches with it.
class RectTransform : public Component {
  FIZZ_COMPONENT(RectTransform)
  static void reflect(Reflect<RectTransform>& r);

  Vec2 anchorMin{0.5f, 0.5f};  // fractions of the parent's rectangle
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};    // fraction of this rectangle that sits at the object's position
  Vec2 sizeDelta{100, 100};  // size, beyond the anchors' span of the parent

  Vec2 size() const;  // width and height, before the object's scale
  // The same for a parent whose layoutSize is known: a walk down the
  // interface passes it on instead of each element looking up the parents.
  Vec2 sizeWithin(Vec2 parentSize) const;
  Rect rect() const;  // in the object's own units, relative to its pivot
  // The pivot's offset from the anchors' reference point in the parent.
  Vec2 anchoredPosition() const;
  void setAnchoredPosition(Vec2 p);
  void setAnchors(Vec2 min, Vec2 max);  // keeps the anchored position
  Rect screenRect() const;              // bounding box on the screen, pixels
  bool containsScreenPoint(Vec2 p) const;
  bool containsScreenPoint(Vec2 p, Vec2 ownSize) const;  // ownSize: what size() gives
  Canvas* canvas() const;                                // the canvas it is drawn on, or null

  // Keeps o (and its subtree) in place relative to its anchors after its
  // parent changed size. Used by Canvas::layout.
  static void reanchor(SceneObject& o, Vec2 oldParentSize, Vec2 newParentSize, Vec2 parentPivot);

 private:
  Vec2 anchorReference(Vec2 parentSize, Vec2 parentPivot) const;
  Rect rectOfSize(Vec2 s) const;
};

// Size and pivot of the rectangle that an object's children lay out in: its
// own rectangle, its canvas's, or (for a plain object) its parent's.
Vec2 layoutSize(const SceneObject* o);
Vec2 layoutPivot(const SceneObject* o);

}  // namespace engine
