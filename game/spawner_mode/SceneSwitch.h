#pragma once
// A control's way to another scene by its name in the build-index table:
// from the main game's menu into this mode's start-up scene, and back.
#include <string>

#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace game::spawner {

class SceneSwitch : public engine::Component {
  FIZZ_COMPONENT(SceneSwitch)
  static void reflect(engine::Reflect<SceneSwitch>& r);

  std::string sceneName;  // as listed in the scene table

  void Open();  // loads it at the end of the frame; a name the table lacks is logged and ignored
};

}  // namespace game::spawner
