#pragma once
// The diamond wallet: one process-wide balance, saved as "GAMEMONEY" after
// every change and shown on two labels.
#include <cstdint>

#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"

namespace engine {
class Text;
}

namespace game {

class Store : public engine::Component {
  FIZZ_COMPONENT(Store)
  static void reflect(engine::Reflect<Store>& r);

  static inline int32_t m_diamondsAmount = 0;  // the balance; reloaded from the saved value on every wake

  engine::Ref<engine::Text> text;                    // first balance label
  engine::Ref<engine::Text> text2;                   // the same balance on another screen
  engine::Ref<engine::SceneObject> colorModalPanel;  // active at load, hidden 0.1 s after the wallet wakes

  // Adds amount (negative for a purchase) and saves at once. Callers check
  // affordability; a balance that would leave the 32-bit range stays at its end.
  void setMoney(int amount);

  void onCreated() override;

 private:
  engine::Sequence delay();
  void showBalance();
};

}  // namespace game
