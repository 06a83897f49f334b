#pragma once
#include "engine/core/math.h"
#include "engine/core/scene_object.h"

namespace engine {

// Something an interface element shows: a label or an image. Graphics are
// what the interface raycast hits.
class Graphic : public Component {
 public:
  Color color;                // tint, white unless set
  bool raycastTarget = true;  // false: pointers pass through it

 protected:
  template <class T>
  static void reflectGraphic(Reflect<T>& r) {
    r.template field<&T::color>("color").template field<&T::raycastTarget>("raycastTarget");
  }
};

}  // namespace engine
