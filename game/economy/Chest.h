#pragma once
// One chest of the chest room's prize machine. It draws its prize on its
// first frame; opened with a key left, it pays the prize into the wallet and
// sends ten diamonds flying to the wallet's corner.
#include <cstdint>

#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"

namespace engine {
class Text;
class SoundClip;
}  // namespace engine

namespace game {

class ChestRewardController;

class Chest : public engine::Component {
  FIZZ_COMPONENT(Chest)
  static void reflect(engine::Reflect<Chest>& r);

  static constexpr int32_t kJackpot = 200;

  engine::Ref<engine::Text> text;  // shows the prize
  int32_t m_reward = 0;
  engine::SoundClip* special = nullptr;                      // played instead of the chest's own clip on the jackpot
  engine::Ref<game::ChestRewardController> chestController;  // found on the first frame

  void selectRandomReward();
  void Open();  // the chest's control: spends a key and pays, while keys are left

  void onFirstFrame() override;

 private:
  engine::Sequence generateDiamond();
  float radius = 50;  // half-width of the scatter of flying diamonds, interface units
};

}  // namespace game
