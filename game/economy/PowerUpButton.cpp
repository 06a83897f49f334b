#include "game/economy/PowerUpButton.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/media/particle_emitter.h"
#include "engine/media/sound_source.h"
#include "engine/tween/tweens.h"
#include "engine/ui/text.h"
#include "game/economy/Store.h"

namespace game {

void PowerUpButton::reflect(engine::Reflect<PowerUpButton>& r) {
  r.FIZZ_FIELD(PowerUpButton::price)
      .FIZZ_FIELD(PowerUpButton::KeyWordSkill)
      .FIZZ_FIELD(PowerUpButton::KeyWordPrice)
      .FIZZ_FIELD(PowerUpButton::PriceText)
      .FIZZ_FIELD(PowerUpButton::scale)
      .FIZZ_FIELD(PowerUpButton::animSpeed)
      .FIZZ_FIELD(PowerUpButton::PowerUpParticles)
      .FIZZ_FIELD(PowerUpButton::clip)
      .FIZZ_FIELD(PowerUpButton::purchases)
      .FIZZ_FIELD(PowerUpButton::reset);
  r.op("Buy", &PowerUpButton::Buy);
}

void PowerUpButton::onCreated() {
  store = world().findFirst<Store>();
  if (!store)
    world().log().write("PowerUpButton: no active wallet in the scene; " + KeyWordSkill + " cannot be bought");
  engine::Prefs& prefs = world().prefs();
  if (reset) {
    price = 0;
    prefs.setInt(KeyWordSkill, 0);
    prefs.setInt(KeyWordPrice, 0);
    return;
  }
  const int32_t startPrice = price;
  purchases = prefs.getInt(KeyWordSkill);
  if (purchases < 0 || purchases > kMaxPurchases) {  // a damaged save: hold the count to what can be bought
    world().log().write("PowerUpButton: saved " + KeyWordSkill + " " + std::to_string(purchases) + " is outside 0-6");
    purchases = std::clamp(purchases, 0, kMaxPurchases);
  }
  if (purchases != 0) price = prefs.getInt(KeyWordPrice);
  if (price < 0) {  // a negative price would pay the buyer; follow the price rule instead
    world().log().write("PowerUpButton: saved " + KeyWordPrice + " " + std::to_string(price) + " is negative");
    price = startPrice + kPriceStep * purchases;
  }
  if (PriceText) PriceText->text = std::to_string(price);
  if (purchases >= kMaxPurchases) object().setActive(false);
}

void PowerUpButton::Buy() {
  if (store && Store::m_diamondsAmount >= price) startSequence("nextPrice", nextPrice());
}

engine::Sequence PowerUpButton::nextPrice() {
  co_await engine::wait(0);
  if (purchases >= kMaxPurchases) co_return;
  if (PowerUpParticles) PowerUpParticles->play();
  if (store) store->setMoney(-price);
  if (clip) clip->play();
  ++purchases;
  engine::Prefs& prefs = world().prefs();
  prefs.setInt(KeyWordSkill, purchases);
  if (!reset) {
    price += kPriceStep;
    prefs.setInt(KeyWordPrice, price);
    if (PriceText) PriceText->text = std::to_string(price);
  }
  auto& tweens = world().system<engine::Tweens>();
  const engine::Vec3 s = object().localScale();
  tweens.scale(object(), {s.x - scale, s.y - scale, 0}, animSpeed);
  co_await engine::wait(animSpeed);
  // Back to the size before the squeeze, not the size now plus `scale`: after a long frame the
  // first half may not have begun when its wait ends, and the button would grow for good.
  tweens.scale(object(), {s.x, s.y, 0}, animSpeed);
  if (purchases >= kMaxPurchases) object().setActive(false);
}

}  // namespace game
