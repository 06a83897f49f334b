#pragma once
#include "engine/core/scene_object.h"

namespace engine {

class Material;
class Mesh;

// Draws an animated character's body: its own mesh with a material.
// Switched on and off through the component's enabled flag.
class SkinnedMeshRenderer : public Component {
  FIZZ_COMPONENT(SkinnedMeshRenderer)
  static void reflect(Reflect<SkinnedMeshRenderer>& r);

  Material* material = nullptr;
  Mesh* mesh = nullptr;
};

}  // namespace engine
