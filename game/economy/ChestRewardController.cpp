/*
 * Each time the room is enabled, onEnabled refills the keys, clones the prize machine and gathers
 * its key pictures; useKey then spends keys and redraws those pictures until the last key brings
 * up the two buttons. The clone is held in grid until closePanel destroys it. GetMoreKeys reopens
 * the room by switching its object off and on again, so onEnabled has to work repeatedly on one
 * instance and leave nothing over from the round before.
 */
#include "game/economy/ChestRewardController.h"

#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/common/events.h"
#include "game/economy/Store.h"

namespace game {

namespace {
constexpr float kMachineScale = 0.475086f;

void setActive(const engine::Ref<engine::SceneObject>& o, bool on) {
  if (o) o->setActive(on);
}
}  // namespace

void ChestRewardController::reflect(engine::Reflect<ChestRewardController>& r) {
  r.oneOfAKind();
  r.FIZZ_FIELD(ChestRewardController::diamond)
      .FIZZ_FIELD(ChestRewardController::cornerRight)
      .FIZZ_FIELD(ChestRewardController::moneyPanel)
      .FIZZ_FIELD(ChestRewardController::prizeMachineTemplate)
      .FIZZ_FIELD(ChestRewardController::getMoreKeysBtn)
      .FIZZ_FIELD(ChestRewardController::noThanksBtn)
      .FIZZ_FIELD(ChestRewardController::moneyBoard)
      .FIZZ_FIELD(ChestRewardController::center)
      .FIZZ_FIELD(ChestRewardController::store)
      .FIZZ_FIELD(ChestRewardController::keysImages)
      .FIZZ_FIELD(ChestRewardController::keys)
      .FIZZ_FIELD(ChestRewardController::grid);
  r.op("useKey", &ChestRewardController::useKey)
      .op("ActiveButtonsOfChestRewardPanel", &ChestRewardController::ActiveButtonsOfChestRewardPanel)
      .op("closePanel", &ChestRewardController::closePanel)
      .op("GetMoreKeys", &ChestRewardController::GetMoreKeys);
}

void ChestRewardController::validate(std::vector<std::string>& errors) const {
  if (!prizeMachineTemplate) {
    errors.push_back("prizeMachineTemplate is not set");
    return;
  }
  const engine::SceneObject& machine = *prizeMachineTemplate.get();
  // Index 12 needs at least 13 children, so a machine with exactly 12 fails here. Returning keeps
  // the children()[kKeyHolderChild] access below in range.
  if (machine.childCount() <= kKeyHolderChild) {
    errors.push_back("the prize machine #" + machine.path() + " has " + std::to_string(machine.childCount()) +
                     " children; its key holder must be child 12");
    return;
  }
  const engine::SceneObject& holder = *machine.children()[kKeyHolderChild];
  size_t pictures = 0;
  for (const auto& key : holder.children()) pictures += key->get<engine::Image>() ? 1 : 0;
  // Two separate rules: four children with three Images fail the first test, because one child has
  // no picture, while two children that both have Images fail the second.
  if (pictures < holder.childCount() || pictures < static_cast<size_t>(kKeysPerOpening))
    errors.push_back("the key holder #" + holder.path() + " needs at least 3 children, each with an Image; it has " +
                     std::to_string(holder.childCount()) + " children, " + std::to_string(pictures) + " with an Image");
}

void ChestRewardController::onEnabled() {
  keys = kKeysPerOpening;
  setActive(moneyBoard, true);
  setActive(getMoreKeysBtn, false);
  setActive(noThanksBtn, false);
  // References from the previous machine would otherwise sit in front of the new ones, and
  // showKeys, which goes by index, would switch the wrong pictures.
  keysImages.clear();
  if (!prizeMachineTemplate || !center) {
    world().log().write("ChestRewardController: no prize machine: needs prizeMachineTemplate and center");
    return;
  }
  engine::SceneObject* machine =
      world().clone(*prizeMachineTemplate.get(), center->object().position(), engine::Quat::identity());
  grid = machine;
  // Pictures are kept in child order, and a child without an Image still takes a slot, which is
  // why showKeys tests each entry.
  if (engine::SceneObject* holder = machine->child(kKeyHolderChild))
    for (const auto& key : holder->children()) keysImages.emplace_back(key->get<engine::Image>());
  // Has to follow both the refill of keys and the gathering of the pictures, since it reads the
  // two together.
  showKeys();
  machine->setParent(&object());
  // A local scale is measured against the parent, so it is set once the panel has become the
  // parent.
  machine->setLocalScale({kMachineScale, kMachineScale, kMachineScale});
  machine->setActive(true);
}

void ChestRewardController::useKey() {
  // Expects at least one key left. Starting from 3, the first two calls leave 2 and 1 and only
  // redraw; the third reaches 0 and shows the buttons.
  --keys;
  showKeys();
  if (keys == 0) ActiveButtonsOfChestRewardPanel();
}

// The first `keys` pictures on, the rest off.
void ChestRewardController::showKeys() {
  // With keys at 2, pictures 0 and 1 are on and picture 2 is off. The signed cast keeps a negative
  // count from being compared as a huge unsigned number.
  for (size_t i = 0; i < keysImages.size(); ++i)
    if (keysImages[i]) keysImages[i]->setEnabled(static_cast<int64_t>(i) < keys);
}

void ChestRewardController::ActiveButtonsOfChestRewardPanel() {
  setActive(getMoreKeysBtn, true);
  setActive(noThanksBtn, true);
}

void ChestRewardController::closePanel() {
  if (grid) world().destroy(grid.get());
  grid = nullptr;
  setActive(moneyBoard, false);
  object().setActive(false);
}

void ChestRewardController::GetMoreKeys() {
  closePanel();
  // closePanel has left the object inactive, so this is a real change of state and runs onEnabled,
  // which hands out three keys and builds the next machine.
  object().setActive(true);
  logEvent(world(), "AdRewardedMoreKeys", "Watched");
}

}  // namespace game
