#include "game/spawner_mode/PlayerController.h"

#include "engine/core/world.h"
#include "engine/media/animator.h"
#include "engine/physics/rigidbody.h"
#include "game/spawner_mode/keys.h"

namespace game::spawner {

void PlayerController::reflect(engine::Reflect<PlayerController>& r) {
  r.FIZZ_FIELD(PlayerController::isStarted)
      .FIZZ_FIELD(PlayerController::speed)
      .FIZZ_FIELD(PlayerController::anim)
      .FIZZ_FIELD(PlayerController::direction)
      .FIZZ_FIELD(PlayerController::play)
      .FIZZ_FIELD(PlayerController::deads)
      .FIZZ_FIELD(PlayerController::rb)
      .FIZZ_FIELD(PlayerController::maxLives);
  r.op("Anim_Idle", &PlayerController::Anim_Idle)
      .op("Anim_Run", &PlayerController::Anim_Run)
      .op("Anim_Dizzy", &PlayerController::Anim_Dizzy)
      .op("Anim_Fall", &PlayerController::Anim_Fall);
}

void PlayerController::onFirstFrame() {
  world().prefs().setInt(keys::Direction, 0);
  world().prefs().setInt(keys::Deads, 0);
  direction = 0;
  applyDirection();
}

void PlayerController::onPhysicsStep() {
  engine::Prefs& p = world().prefs();
  deads = p.getInt(keys::Deads);
  // The very first game forgives every fall.
  if (deads >= maxLives && p.getInt(keys::gamesPlayed) != 0) {
    p.setInt(keys::Dead, 1);
    p.setInt(keys::IsStart, 0);
    lost_ = true;
    Anim_Dizzy();
  }
  const engine::Vec3 at = object().position();
  // Published every step for the platforms; the start-up sets it afresh, so it needs no write of its own.
  p.setFloatInMemory(keys::PlayerX, at.x);
  p.setFloatInMemory(keys::PlayerZ, at.z);
  speed = p.getFloat(keys::Speed);
  if (p.getInt(keys::IsStart) == 1) {
    isStarted = true;
    if (play) play->setActive(true);
  } else {
    isStarted = false;
    if (p.getInt(keys::Helper) == 0 && play) play->setActive(false);
  }
  if (direction != p.getInt(keys::Direction)) {
    direction = p.getInt(keys::Direction);
    applyDirection();
  }
  if (isStarted) {
    object().setPosition(at + object().forward() * (speed * world().time().fixedDeltaTime));
    Anim_Run();
  } else if (deads <= 0 && !lost_) {
    // The menu clears the deaths as soon as it shows the game-over screen; a
    // lost game still leaves the runner reeling until the level loads again.
    Anim_Idle();
  }
}

void PlayerController::applyDirection() {
  const bool alongZ = direction == 0;
  object().setEulerAngles({0, alongZ ? 0.0f : -90.0f, 0});
  if (!rb) return;
  rb->freezeRotationX = rb->freezeRotationY = rb->freezeRotationZ = true;
  rb->freezePositionX = alongZ;
  rb->freezePositionZ = !alongZ;
}

// A clip already playing goes on rather than starting over every step.
void PlayerController::playClip(const char* clip) {
  if (anim && anim->currentClip() != clip) anim->play(clip);
}

}  // namespace game::spawner
