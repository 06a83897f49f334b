#pragma once
// A bounce pad: how hard it throws the runner up.
#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace game {

class BounceSet : public engine::Component {
  FIZZ_COMPONENT(BounceSet)
  static void reflect(engine::Reflect<BounceSet>& r) { r.FIZZ_FIELD(BounceSet::Jump); }

  float Jump = 0;  // strength of the throw
};

}  // namespace game
