#pragma once
// Keeps a 3D showcase (the store's preview bottle on its stage) in front of
// the camera the game sees through, wherever the level's camera is, and turns
// the showcased object slowly so it shows all round.
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"

namespace game {

class ShowcaseStand : public engine::Component {
  FIZZ_COMPONENT(ShowcaseStand)
  static void reflect(engine::Reflect<ShowcaseStand>& r);

  engine::Vec3 offset;                         // from the camera, in its own axes
  engine::Ref<engine::SceneObject> turntable;  // turned about its up axis
  float spinSpeed = 0;                         // degrees per second of real time

  void onEnabled() override;
  void onFrame() override;

 private:
  void follow();
};

}  // namespace game
