/*
 * Copies the main camera's pose to this object, shifted by offset, on enabling and again each
 * frame, then advances the turntable's own spin.
 */
#include "game/economy/ShowcaseStand.h"

#include "engine/core/world.h"
#include "engine/media/camera.h"

namespace game {

void ShowcaseStand::reflect(engine::Reflect<ShowcaseStand>& r) {
  r.FIZZ_FIELD(ShowcaseStand::offset).FIZZ_FIELD(ShowcaseStand::turntable).FIZZ_FIELD(ShowcaseStand::spinSpeed);
}

void ShowcaseStand::onEnabled() { follow(); }

void ShowcaseStand::onFrame() {
  follow();
  if (turntable) {
    // Unscaled time keeps the spin even when game time is slowed: 30 degrees per second over 0.02
    // s gives 0.6 degrees.
    const float turn = spinSpeed * static_cast<float>(world().time().unscaledDeltaTime);
    turntable->setLocalRotation(turntable->localRotation() * engine::Quat::axisAngle(engine::Vec3::up(), turn));
  }
}

void ShowcaseStand::follow() {
  const engine::Camera* camera = engine::Camera::main(world());
  if (!camera) return;
  const engine::SceneObject& eye = camera->object();
  // Rotating offset by the eye's rotation turns it from camera axes into world axes.
  object().setPosition(eye.position() + eye.rotation() * offset);
  object().setRotation(eye.rotation());
}

}  // namespace game
