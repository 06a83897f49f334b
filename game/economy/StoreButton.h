#pragma once
// One item of the character store: a hat or a bottle colour for 500 diamonds.
// A tap buys it when it is locked and affordable, then wears it; a tap on an
// owned item just wears it. The item's children are laid out as the code
// reads them: the tapped button on child 1, the lock overlay on child 2 with
// the price label on the first child of its first child.
#include <cstdint>
#include <string>

#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"

namespace engine {
class Text;
}

namespace game {

class Store;
class ViewCharacter;

class StoreButton : public engine::Component {
  FIZZ_COMPONENT(StoreButton)
  static void reflect(engine::Reflect<StoreButton>& r);

  enum class TypeOfItem { Hat = 0, Color = 1 };

  TypeOfItem Type = TypeOfItem::Hat;
  std::string keyWord;     // the item's own saved key; 1 means owned
  int32_t itemNumber = 0;  // a hat or a colour of the runner's lists, as Type says
  int32_t purchased = 0;   // the saved ownership value

  void getPurchaseState();  // reads ownership and shows or hides the lock
  void PurchaseProduct();   // buys if needed and affordable, then wears
  void RemoveLockPanel();
  void ActiveLockPanel();

  void onCreated() override;
  void validate(std::vector<std::string>& errors) const override;

 private:
  engine::Ref<engine::SceneObject> lockPanel;
  int32_t price = 0;
  engine::Ref<ViewCharacter> viewCharacter;
  engine::Ref<Store> store;
  engine::Ref<engine::Text> priceText;
};

}  // namespace game
