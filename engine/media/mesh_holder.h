#pragma once
#include "engine/core/scene_object.h"

namespace engine {

class Mesh;

// The mesh of an object, drawn by the MeshRenderer beside it.
class MeshHolder : public Component {
  FIZZ_COMPONENT(MeshHolder)
  static void reflect(Reflect<MeshHolder>& r);

  Mesh* mesh = nullptr;
};

}  // namespace engine
