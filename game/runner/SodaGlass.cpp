/*
 * Each frame turns the parent body's growth in x since creation into a fill fraction, then divides
 * the wanted size by the body's scale so that the two cancel out.
 */
#include "game/runner/SodaGlass.h"

#include <algorithm>

#include "engine/core/scene_object.h"

namespace game {

void SodaGlass::reflect(engine::Reflect<SodaGlass>& r) {
  r.FIZZ_FIELD(SodaGlass::width)
      .FIZZ_FIELD(SodaGlass::emptyHeight)
      .FIZZ_FIELD(SodaGlass::fullHeight)
      .FIZZ_FIELD(SodaGlass::fullAmount);
}

void SodaGlass::onCreated() {
  if (const engine::SceneObject* body = object().parent()) emptyScale_ = body->localScale();
  onFrame();
}

void SodaGlass::onFrame() {
  const engine::SceneObject* body = object().parent();
  if (!body) return;
  const engine::Vec3 s = body->localScale();
  if (s.x <= 0 || s.y <= 0 || s.z <= 0) return;  // a body shrunk to nothing shows nothing to correct
  // With an empty x scale of 1 and a current one of 1.5, amount is 50, half of the default
  // fullAmount.
  const float amount = (s.x - emptyScale_.x) * 100.0f;
  const float fill = fullAmount > 0 ? std::clamp(amount / fullAmount, 0.0f, 1.0f) : 1.0f;
  const float height = emptyHeight + (fullHeight - emptyHeight) * fill;
  object().setLocalScale({width / s.x, height / s.y, width / s.z});
  object().setLocalPosition({0, height * 0.5f / s.y, 0});
}

}  // namespace game
