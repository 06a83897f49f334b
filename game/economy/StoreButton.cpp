/*
 * Ties one store item's saved ownership to its lock overlay, the wallet and the runner's look.
 * onCreated finds the wallet, the preview and the item's own children, then getPurchaseState loads
 * ownership into purchased and sets the lock to match. A tap runs PurchaseProduct, which may buy,
 * and then wears the item if it is owned. The preview is refreshed after both a state reload and a
 * change of look.
 */
#include "game/economy/StoreButton.h"

#include "engine/core/world.h"
#include "engine/media/sound_source.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/common/events.h"
#include "game/economy/Store.h"
#include "game/economy/ViewCharacter.h"
#include "game/runner/Player.h"

namespace game {

namespace {

constexpr int32_t kItemPrice = 500;

// The price label's object, two levels below the lock overlay, or null.
engine::SceneObject* priceLabelOf(const engine::SceneObject* lock) {
  // Follows the first child at each of the two levels and gives null as soon as a level has no
  // children, so callers test only the result.
  if (!lock || lock->childCount() == 0) return nullptr;
  const engine::SceneObject* card = lock->children()[0].get();
  return card->childCount() == 0 ? nullptr : card->children()[0].get();
}

}  // namespace

void StoreButton::reflect(engine::Reflect<StoreButton>& r) {
  r.FIZZ_FIELD(StoreButton::Type, {"Hat", "Color"})
      .FIZZ_FIELD(StoreButton::keyWord)
      .FIZZ_FIELD(StoreButton::itemNumber)
      .choice("Player.HATS|Player.COLORS", "Type")
      .FIZZ_FIELD(StoreButton::purchased);
  r.op("getPurchaseState", &StoreButton::getPurchaseState)
      .op("PurchaseProduct", &StoreButton::PurchaseProduct)
      .op("RemoveLockPanel", &StoreButton::RemoveLockPanel)
      .op("ActiveLockPanel", &StoreButton::ActiveLockPanel);
}

void StoreButton::validate(std::vector<std::string>& errors) const {
  const engine::SceneObject& o = object();
  // The count is tested first, so children()[1] is read only when it exists. The else branch
  // likewise relies on at least three children when it reads child 2.
  if (o.childCount() < 3 || !o.children()[1]->get<engine::Button>())
    errors.push_back("a store item needs a Button on its child 1 and its lock overlay as child 2");
  else if (const engine::SceneObject* label = priceLabelOf(o.children()[2].get());
           !label || !label->get<engine::Text>())
    errors.push_back("the lock overlay (child 2) needs a Text on the first child of its first child, for the price");
  if (o.isTemplate()) return;  // its instances set what an item is
  if (keyWord.empty()) errors.push_back("keyWord is empty; the item cannot be saved as owned");
}

void StoreButton::onCreated() {
  viewCharacter = world().findFirst<ViewCharacter>();
  store = world().findFirst<Store>();
  lockPanel = object().child(2);
  if (engine::SceneObject* label = priceLabelOf(lockPanel.get())) priceText = label->get<engine::Text>();
  price = kItemPrice;
  if (priceText) priceText->text = std::to_string(price);
  if (auto* button = object().getInChild<engine::Button>(1)) button->addListener([this] { PurchaseProduct(); });
  // Comes last because it uses the lock overlay and the preview found above.
  getPurchaseState();
}

void StoreButton::getPurchaseState() {
  engine::Prefs& prefs = world().prefs();
  // Item 0 is the free one: it is marked as owned at each check, so it never shows a lock or costs
  // anything.
  if (itemNumber == 0) prefs.setInt(keyWord, 1);
  purchased = prefs.getInt(keyWord);
  if (purchased == 1) {
    RemoveLockPanel();
    world().log().write("Panel Removed " + std::to_string(itemNumber));
  } else {
    ActiveLockPanel();
  }
  if (viewCharacter) viewCharacter->Change();
}

void StoreButton::PurchaseProduct() {
  // The purchased test keeps an owned item from being paid for again. With 620 diamonds, a locked
  // item at 500 is bought and 120 remain; with 499 the tap changes nothing.
  if (store && Store::m_diamondsAmount >= price && purchased == 0) {
    store->setMoney(-price);
    world().prefs().setInt(keyWord, 1);
    world().log().write("Comprado");
    if (auto* sound = object().get<engine::SoundSource>()) sound->play();
    // Reads the 1 just saved back into purchased, which lifts the lock and lets the same tap go on
    // to wear the item below.
    getPurchaseState();
    logEvent(world(), "InGameItemPurchased", "Purchases");
  }
  if (purchased != 1) return;
  if (Type == TypeOfItem::Color) Player::SetColorNumber(world().prefs(), itemNumber);
  else Player::SetHatNumber(world().prefs(), itemNumber);
  // The preview reads the runner's current numbers, so it is refreshed after the setter.
  if (viewCharacter) viewCharacter->Change();
}

void StoreButton::RemoveLockPanel() {
  if (lockPanel) lockPanel->setActive(false);
}

void StoreButton::ActiveLockPanel() {
  if (lockPanel) lockPanel->setActive(true);
}

}  // namespace game
