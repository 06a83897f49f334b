/*
 * Builds interface trees in code: canvas makes a root that outlives scene loads, and panel, label
 * and button place rectangles under a given parent through one shared helper. A button runs its
 * operation on the OverlayControls of the topmost object, so it has to be built somewhere beneath
 * an object that canvas made.
 */
#include "engine/services/overlay.h"

#include "engine/core/world.h"
#include "engine/services/overlay_controls.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine::overlay {

namespace {

SceneObject* element(SceneObject& parent, const std::string& name, const Box& box) {
  SceneObject* o = parent.world().create(name, &parent);
  auto* rect = o->add<RectTransform>();
  rect->anchorMin = box.anchorMin;
  rect->anchorMax = box.anchorMax;
  rect->sizeDelta = box.size;
  rect->setAnchoredPosition(box.position);
  return o;
}

}  // namespace

SceneObject* canvas(World& world, const std::string& name, int sortingOrder) {
  SceneObject* root = world.create(name);
  Registry::instance().add<OverlayControls>();
  root->add<Canvas>()->sortingOrder = sortingOrder;
  root->add<OverlayControls>();
  world.dontDestroyOnLoad(root);
  return root;
}

SceneObject* panel(SceneObject& parent, const std::string& name, const Box& box, Color color, bool blocks) {
  SceneObject* o = element(parent, name, box);
  auto* image = o->add<Image>();
  image->color = color;
  image->raycastTarget = blocks;
  return o;
}

Text* label(SceneObject& parent, const std::string& name, const Box& box, const std::string& text, int fontSize) {
  auto* t = element(parent, name, box)->add<Text>();
  t->text = text;
  t->fontSize = fontSize;
  return t;
}

Button* button(SceneObject& parent, const std::string& name, const Box& box, const std::string& text, Color color,
               const std::string& operation) {
  SceneObject* o = panel(parent, name, box, color, true);
  // The label stretches over the whole button, and its font is 0.4 of the button's height: a
  // height of 130 gives size 52.
  label(*o, "Label", {{0, 0}, {1, 1}, {0, 0}, {0, 0}}, text, static_cast<int>(box.size.y * 0.4f));
  auto* b = o->add<Button>();
  // Climbs to the top because the controls sit on the canvas root, while the parent may be a panel
  // or card below it.
  SceneObject* root = o;
  while (root->parent()) root = root->parent();
  b->onClick.bindings.push_back({root->get<OverlayControls>(), operation, {}});
  return b;
}

}  // namespace engine::overlay
