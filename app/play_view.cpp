#include "app/play_view.h"

#include <algorithm>
#include <limits>

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "game/common/tags.h"

namespace app {

using engine::Vec3;

namespace {

Box boundsOf(const engine::BoxCollider& c) {
  const engine::SceneObject& o = c.object();
  const Vec3 h = c.size() * 0.5f;
  constexpr float big = std::numeric_limits<float>::max();
  Box b{{big, big, big}, {-big, -big, -big}, o.tag == game::tags::Ground};
  for (int i = 0; i < 8; ++i) {
    const Vec3 p = o.transformPoint(c.center() + Vec3{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
    for (int a = 0; a < 3; ++a) {
      b.min[a] = std::min(b.min[a], p[a]);
      b.max[a] = std::max(b.max[a], p[a]);
    }
  }
  return b;
}

}  // namespace

std::vector<Box> solidsOnLine(engine::World& world, float x, float halfWidth) {
  std::vector<Box> out;
  world.forEachObject([&](engine::SceneObject& o) {
    if (!o.activeInHierarchy() || o.tag == game::tags::Player) return;
    const auto* box = o.get<engine::BoxCollider>();
    if (!box || !box->enabled() || box->isTrigger()) return;
    const Box b = boundsOf(*box);
    if (b.max.x >= x - halfWidth && b.min.x <= x + halfWidth) out.push_back(b);
  });
  return out;
}

float runnerRadius(const engine::SceneObject& runner) {
  const auto* capsule = runner.get<engine::CapsuleCollider>();
  return capsule ? capsule->radius() * runner.lossyScale().x : 0.5f;
}

engine::Button* buttonFor(engine::World& world, const std::string& operation, const engine::SceneObject* within) {
  engine::Button* found = nullptr;
  world.forEachObject([&](engine::SceneObject& o) {
    if (found || !o.activeInHierarchy()) return;
    auto* b = o.get<engine::Button>();
    if (!b) return;
    bool inside = !within;
    for (const engine::SceneObject* a = &o; a && !inside; a = a->parent()) inside = a == within;
    if (!inside) return;
    for (const auto& binding : b->onClick.bindings)
      if (operation.empty() ? binding.operation != "ResetLevel" : binding.operation == operation) found = b;
  });
  return found;
}

}  // namespace app
