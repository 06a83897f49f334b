#include "game/register.h"

#include "engine/core/reflect.h"
#include "game/economy/SwitchVibration.h"

namespace game {

void registerGameComponents() {
  auto& registry = engine::Registry::instance();
  registry.add<SwitchVibration>();
}

}  // namespace game
