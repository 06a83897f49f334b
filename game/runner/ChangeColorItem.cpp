/*
 * Waits for the runner's trigger contact, then runs one sequence that draws the colour, stores it
 * in Player::sodaColor for the pickups to notice, and removes the gate.
 */
#include "game/runner/ChangeColorItem.h"

#include "engine/core/world.h"
#include "engine/media/particle_emitter.h"
#include "engine/media/sound_source.h"
#include "engine/physics/collider.h"
#include "game/common/tags.h"
#include "game/runner/Player.h"

namespace game {

void ChangeColorItem::reflect(engine::Reflect<ChangeColorItem>& r) {
  r.FIZZ_FIELD(ChangeColorItem::colorNumber)
      .FIZZ_FIELD(ChangeColorItem::particles)
      .FIZZ_FIELD(ChangeColorItem::touched)
      .FIZZ_FIELD(ChangeColorItem::audio);
}

void ChangeColorItem::onFirstFrame() { audio = object().get<engine::SoundSource>(); }

void ChangeColorItem::onTriggerEntered(const engine::Collision& c) {
  if (c.other && c.other->tag == tags::Player && !touched) startSequence("action", action());
}

engine::Sequence ChangeColorItem::action() {
  // Draws again until the colour differs from the current one, so taking a gate makes a visible
  // change.
  do { colorNumber = world().random().range(0, kColors); } while (colorNumber == Player::sodaColor);
  Player::sodaColor = colorNumber;
  // Set before the first wait, so another contact during the lingering time does not draw a second
  // colour.
  touched = true;
  if (auto* glow = object().get<engine::ParticleEmitter>()) {
    glow->stop();
    glow->clear();
  }
  if (particles) particles->play();
  if (auto* trigger = object().get<engine::Collider>()) trigger->setEnabled(false);
  if (audio) audio->play();
  // The object stays for this long so that its burst and sound can be seen and heard before it is
  // destroyed.
  co_await engine::wait(kLingerSeconds);
  world().destroy(&object());
}

}  // namespace game
