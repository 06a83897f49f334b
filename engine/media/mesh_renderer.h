#pragma once
#include "engine/core/scene_object.h"

namespace engine {

class Material;

// Draws the mesh of the MeshHolder on the same object with a material.
// Switched on and off through the component's enabled flag.
class MeshRenderer : public Component {
  FIZZ_COMPONENT(MeshRenderer)
  static void reflect(Reflect<MeshRenderer>& r);

  Material* material = nullptr;
};

}  // namespace engine
