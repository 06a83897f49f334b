#pragma once
// The soda that shows inside the bottle. The soda body's scale is the soda
// amount and grows on every axis with each pickup; drawn as it is, a few
// pickups make it wider than the glass. This sits on the visible soda under
// the body and undoes the body's scale: the soda keeps the glass's width and
// rises from the bottle's base with the amount, up to a full glass.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace game {

class SodaGlass : public engine::Component {
  FIZZ_COMPONENT(SodaGlass)
  static void reflect(engine::Reflect<SodaGlass>& r);

  // In the units of the soda body's parent (the glass's inside).
  float width = 1;         // across the glass
  float emptyHeight = 0;   // a last film of soda when the bottle is empty
  float fullHeight = 1;    // the height of a full glass
  float fullAmount = 100;  // the soda amount that fills the glass

  void onCreated() override;
  void onFrame() override;

 private:
  engine::Vec3 emptyScale_;  // the body's scale at creation: the empty bottle
};

}  // namespace game
