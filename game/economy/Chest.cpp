/*
 * Runs a reward chest: the amount is drawn and shown on the first frame, well before the chest is
 * opened. Open only checks for a key and plays the sound; the sequence it starts spends the key,
 * pays the amount drawn earlier and then releases a burst of diamonds.
 */
#include "game/economy/Chest.h"

#include "engine/core/world.h"
#include "engine/media/sound_clip.h"
#include "engine/media/sound_source.h"
#include "engine/ui/text.h"
#include "game/economy/ChestRewardController.h"
#include "game/economy/Store.h"
#include "game/economy/Vibration.h"
#include "game/level/GoToPointAutomatic.h"

namespace game {

void Chest::reflect(engine::Reflect<Chest>& r) {
  r.FIZZ_FIELD(Chest::text).FIZZ_FIELD(Chest::m_reward).FIZZ_FIELD(Chest::special).FIZZ_FIELD(Chest::chestController);
  r.op("selectRandomReward", &Chest::selectRandomReward).op("Open", &Chest::Open);
}

void Chest::onFirstFrame() {
  // Replaces whatever controller the scene data bound to this field.
  chestController = world().findFirst<ChestRewardController>();
  selectRandomReward();
}

// r from 1 to 80: 1-74 pay r, 75-80 the jackpot.
void Chest::selectRandomReward() {
  const int r = world().random().range(1, 81);
  // Six of the 80 equally likely draws, 7.5%, give the jackpot.
  m_reward = r < 75 ? r : kJackpot;
  if (m_reward == kJackpot)
    if (auto* sound = object().get<engine::SoundSource>()) sound->clip = special;
  if (text) text->text = std::to_string(m_reward);
}

void Chest::Open() {
  if (!chestController || chestController->keys == 0) return;
  if (auto* sound = object().get<engine::SoundSource>()) sound->play();
  startSequence("generateDiamond", generateDiamond());
}

engine::Sequence Chest::generateDiamond() {
  Vibration::Vibrate(world(), 50);
  chestController->useKey();
  // The reward goes to the store before the first diamond, so a room that closes midway cuts short
  // only the show.
  if (chestController->store) chestController->store->setMoney(m_reward);
  for (int i = 0; i < 10; ++i) {
    const ChestRewardController* room = chestController.get();  // the room may close between diamonds
    if (!room || !room->diamond) co_return;
    if (engine::SceneObject* opened = object().child(1)) opened->setActive(true);
    const engine::SceneObject& original = *room->diamond.get();
    engine::SceneObject* clone = world().clone(original, object().position(), original.rotation());
    if (room->moneyPanel) clone->setParent(room->moneyPanel.get());
    // Each axis is drawn on its own, so the diamonds scatter over a square around the chest, not a
    // circle.
    const float dx = world().random().range(-radius, radius);
    const float dy = world().random().range(-radius, radius);
    clone->translate({dx, dy, 0});
    clone->setActive(true);
    if (auto* flight = clone->get<GoToPointAutomatic>()) flight->move();
    co_await engine::wait(0.01);
  }
}

}  // namespace game
