#pragma once
// The colour of a soda pickup: on the frame after a gate changes the soda
// colour, the pickup takes that colour's label mesh, soda material (on its
// child 1) and splash colour (the emitter on its child 0).
#include <vector>

#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"

namespace engine {
class Mesh;
class Material;
class MeshHolder;
class MeshRenderer;
class ParticleEmitter;
}  // namespace engine

namespace game {

class ChangeColorSoda : public engine::Component {
  FIZZ_COMPONENT(ChangeColorSoda)
  static void reflect(engine::Reflect<ChangeColorSoda>& r);

  std::vector<engine::Mesh*> tagColors;                  // label mesh per colour
  std::vector<engine::Material*> sodaColors;             // soda material per colour
  std::vector<engine::Color> colors;                     // splash colour per colour
  engine::Ref<engine::MeshHolder> tag_MeshRender;        // the pickup's own, found at each restyle
  engine::Ref<engine::MeshRenderer> soda_MeshRender;     // child 1's, found at each restyle
  engine::Ref<engine::ParticleEmitter> splashParticles;  // child 0's, found at each restyle
  int currentColor = 0;                                  // the colour last applied; the template shows colour 0

  void ChangeColor();

  // Refuses colour lists shorter than the four soda colours.
  void validate(std::vector<std::string>& errors) const override;
  void onFrame() override;
};

}  // namespace game
