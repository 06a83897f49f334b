/*
 * Finds where each button can be pressed, by testing the centre of its rectangle against the
 * interface's own hit test.
 */
#include "app/window_setup.h"

#include "engine/ui/button.h"
#include "engine/ui/interface.h"
#include "engine/ui/rect_transform.h"

namespace app {

std::map<std::string, engine::Vec2> controlPoints(engine::World& world) {
  std::map<std::string, engine::Vec2> points;
  auto* ui = world.findSystem<engine::Interface>();
  if (!ui) return points;
  world.forEachObject([&](engine::SceneObject& o) {
    const auto* button = o.get<engine::Button>();
    const auto* rect = o.get<engine::RectTransform>();
    if (!button || !rect || button->onClick.empty() || !o.activeInHierarchy()) return;
    const engine::Vec2 c = rect->screenRect().center();
    // A button covered at its centre is left out; when two share a first operation, emplace keeps
    // the one visited first.
    if (ui->buttonAt(c) == button) points.emplace(button->onClick.bindings.front().operation, c);
  });
  return points;
}

}  // namespace app
