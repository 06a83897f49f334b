#pragma once
// The chest room on its panel. Each opening gives three keys and a freshly
// built prize machine; each key opens one chest. With the keys spent, the
// room offers three more keys or lets the player decline.
#include <cstdint>
#include <vector>

#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace game {

class Store;

class ChestRewardController : public engine::Component {
  FIZZ_COMPONENT(ChestRewardController)
  static void reflect(engine::Reflect<ChestRewardController>& r);

  static constexpr size_t kKeyHolderChild = 12;  // the prize machine's child that holds the key pictures
  static constexpr int32_t kKeysPerOpening = 3;

  engine::Template diamond;                        // cloned for every flying diamond
  engine::Ref<engine::RectTransform> cornerRight;  // where the room's diamonds fly to (the wallet's corner)
  engine::Ref<engine::SceneObject> moneyPanel;     // parent of the flying diamonds
  engine::Template prizeMachineTemplate;           // the chests, and the key holder as child 12
  engine::Ref<engine::SceneObject> getMoreKeysBtn;
  engine::Ref<engine::SceneObject> noThanksBtn;
  engine::Ref<engine::SceneObject> moneyBoard;         // the balance board, shown while the room is open
  engine::Ref<engine::RectTransform> center;           // where the prize machine goes
  engine::Ref<game::Store> store;                      // the wallet the chests pay into
  std::vector<engine::Ref<engine::Image>> keysImages;  // the current machine's key pictures
  int32_t keys = 0;
  engine::Ref<engine::SceneObject> grid;  // the current prize machine

  void useKey();
  void ActiveButtonsOfChestRewardPanel();
  void closePanel();   // the decline control
  void GetMoreKeys();  // the reward for three more keys: a new machine

  void onEnabled() override;
  void validate(std::vector<std::string>& errors) const override;

 private:
  void showKeys();
};

}  // namespace game
