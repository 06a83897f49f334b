#include "engine/ui/interface.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/press_events.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// Where an object stands in a depth-first walk of the scene: its index among
// the roots, then among its parent's children at each level below.
std::vector<size_t> scenePlace(const SceneObject& o) {
  std::vector<size_t> place;
  for (const SceneObject* a = &o; a; a = a->parent()) place.push_back(a->siblingIndex());
  std::reverse(place.begin(), place.end());
  return place;
}

}  // namespace

void Interface::addCanvas(Canvas& canvas) { canvases_.emplace_back(&canvas); }

std::vector<Canvas*> Interface::canvasesInDrawOrder() const {
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
  std::vector<std::pair<std::vector<size_t>, Canvas*>> live;
  for (const Ref<Canvas>& ref : canvases_) {
    Canvas* c = ref.get();
    const SceneObject& o = c->object();
    if (o.markedForDestruction() || !o.activeInHierarchy() || !c->enabled()) continue;
    live.emplace_back(scenePlace(o), c);
  }
  std::sort(live.begin(), live.end(), [](const auto& a, const auto& b) {
    if (a.second->sortingOrder != b.second->sortingOrder) return a.second->sortingOrder < b.second->sortingOrder;
    return a.first < b.first;
  });
  std::vector<Canvas*> canvases;
  for (const auto& entry : live) canvases.push_back(entry.second);
  return canvases;
}

void Interface::layout() {
  // Each canvas lays out its own subtree, so their order does not matter here.
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
  for (const Ref<Canvas>& ref : canvases_) {
    Canvas* c = ref.get();
    const SceneObject& o = c->object();
    if (!o.markedForDestruction() && o.activeInHierarchy() && c->enabled()) c->layout();
  }
}

namespace {

// The graphics under the point in o's subtree that take rays, in drawing order.
// parentSize: the layoutSize of o's parent, worked out on the way down (a root works it out itself).
void collectHits(SceneObject& o, bool isRoot, Vec2 parentSize, Vec2 point, std::vector<Graphic*>& hits) {
  if (!o.activeSelf() || o.markedForDestruction()) return;
  if (!isRoot && o.get<Canvas>()) return;  // a nested canvas is visited on its own
  const RectTransform* rect = o.get<RectTransform>();
  const Vec2 size = isRoot ? layoutSize(&o) : rect ? rect->sizeWithin(parentSize) : parentSize;
  if (rect && rect->containsScreenPoint(point, size)) {
    for (const auto& c : o.components()) {
      auto* g = SceneObject::as<Graphic>(c.get());
      if (g && g->raycastTarget && g->isActiveAndEnabled()) {
        hits.push_back(g);
        break;
      }
    }
  }
  for (const auto& child : o.children()) collectHits(*child, false, size, point, hits);
}

}  // namespace

std::vector<Graphic*> Interface::raycast(Vec2 point) const {
  std::vector<Graphic*> hits;  // in drawing order, reversed at the end
  for (Canvas* c : canvasesInDrawOrder()) collectHits(c->object(), true, {}, point, hits);
  std::reverse(hits.begin(), hits.end());
  return hits;
}

Button* Interface::pressedButton() const { return pressed_.get(); }

bool Interface::isPointerOverInterface() const { return !raycast(world_.input().pointerPosition()).empty(); }

namespace {

// The first active and enabled T on the front hit's object or above it, within its canvas.
template <class T>
T* reached(const std::vector<Graphic*>& hits) {
  if (hits.empty()) return nullptr;
  for (SceneObject* o = &hits.front()->object(); o; o = o->parent()) {
    if (T* t = o->get<T>(); t && t->isActiveAndEnabled()) return t;
    if (o->get<Canvas>()) break;
  }
  return nullptr;
}

}  // namespace

Button* Interface::buttonAt(Vec2 point) const { return reached<Button>(raycast(point)); }

PressEvents* Interface::pressEventsAt(Vec2 point) const { return reached<PressEvents>(raycast(point)); }

void Interface::frameStart() {
  layout();
  const Input& in = world_.input();
  std::vector<Graphic*> hits;  // under a press, until a callback may have changed what is there
  if (in.pointerDown()) {
    hits = raycast(in.pointerPosition());
    held_ = reached<PressEvents>(hits);
    if (held_) {
      held_->press();
      hits = raycast(in.pointerPosition());
    }
  }
  if (in.pointerUp() && held_) {
    PressEvents* p = held_.get();
    held_ = nullptr;
    p->release();
    if (in.pointerDown()) hits = raycast(in.pointerPosition());
  }
  if (in.pointerDown()) {
    Button* b = reached<Button>(hits);
    if (b && !b->interactable) b = nullptr;
    pressed_ = b;
    if (b) b->pressed_ = true;
  }
  if (in.pointerUp()) {
    Button* b = pressed_.get();
    pressed_ = nullptr;
    if (!b) return;
    b->pressed_ = false;
    if (buttonAt(in.pointerPosition()) == b) b->click();
  }
}

}  // namespace engine
