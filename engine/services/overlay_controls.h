#pragma once
// The controls of the simulated services' screens, as operations that their
// buttons bind to, so a pointer, the scenario runner and the bots press them
// like any control of the game.
#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"

namespace engine {

class OverlayControls : public Component {
  FIZZ_COMPONENT(OverlayControls)
  static void reflect(Reflect<OverlayControls>& r);

  void CloseAd();        // the full-screen ad's close control
  void DismissReview();  // either control of the review card
};

}  // namespace engine
