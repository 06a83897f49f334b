#pragma once
// The flight shared by the two flying-diamond components: grow, scatter,
// fly to a target, pulse and sound on arrival, then remove itself.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"

namespace game {

struct DiamondFlight {
  float growth = 1;                         // added to the x and y scale at the start
  engine::Vec3 scatterCentre;               // local position the scatter is drawn around
  bool shrinkOnFlight = false;              // back to scale (1, 1, 1) on the way to the target
  engine::Ref<engine::SceneObject> target;  // flown to, at its world position when the flight leg starts
  double finalWait = 0;                     // after the arrival, before the diamond removes itself
};

// The timed sequence of one diamond; self is the flight component on it.
engine::Sequence flyDiamond(engine::Component& self, DiamondFlight plan);

}  // namespace game
