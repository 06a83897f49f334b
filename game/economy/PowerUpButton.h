#pragma once
// A power-up upgrade for sale: up to six levels, each 75 diamonds dearer than
// the last. A purchase pays, bursts, plays a sound and squeezes the button;
// after the sixth the button is gone for good. The count is saved under
// KeyWordSkill (PowerUpEffect reads it in play), the price under KeyWordPrice.
#include <cstdint>
#include <string>

#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"

namespace engine {
class Text;
class ParticleEmitter;
class SoundSource;
}  // namespace engine

namespace game {

class Store;

class PowerUpButton : public engine::Component {
  FIZZ_COMPONENT(PowerUpButton)
  static void reflect(engine::Reflect<PowerUpButton>& r);

  static constexpr int32_t kMaxPurchases = 6;
  static constexpr int32_t kPriceStep = 75;

  int32_t price = 0;  // the scene sets the first price; later ones are saved
  std::string KeyWordSkill;
  std::string KeyWordPrice;
  engine::Ref<engine::Text> PriceText;
  float scale = 0;      // taken off x and y scale in the squeeze
  float animSpeed = 0;  // seconds of each half of the squeeze
  engine::Ref<engine::ParticleEmitter> PowerUpParticles;
  engine::Ref<engine::SoundSource> clip;
  int32_t purchases = 0;
  bool reset = false;  // development switch: zero the saved state on waking; the price never rises

  void Buy();  // starts the purchase when the wallet can pay the price

  void onCreated() override;

 private:
  engine::Sequence nextPrice();
  engine::Ref<Store> store;
};

}  // namespace game
