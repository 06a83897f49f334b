#pragma once
// The score road at the end of a course: a rising staircase of numbered plates
// that the end launch carries the runner over. Built once, on its first frame.
#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"

namespace engine {
class Material;
}

namespace game {

class GenerateScoreRoad : public engine::Component {
  FIZZ_COMPONENT(GenerateScoreRoad)
  static void reflect(engine::Reflect<GenerateScoreRoad>& r);

  engine::Ref<engine::SceneObject> levelEndPos;  // end of the course for the runner's progress bar
  engine::Template plateTemplate;                // carries a GetScorePlataform; its first child the renderer
  engine::Ref<engine::SceneObject> origin;       // base point of the staircase
  float horizontalDistance = 0;                  // step of each plate along z
  float verticalDistance = 0;                    // step of each plate upwards
  int amount = 0;                                // number of plates, 0 to kMaxPlates
  engine::Material* color1 = nullptr;            // a plate not yet passed
  engine::Vec3 lastPos;                          // the plate placed last

  void generate();  // plate k stands at origin + k * (0, verticalDistance, horizontalDistance)

  static constexpr int kMaxPlates = 1000;

  void validate(std::vector<std::string>& problems) const override;
  void onFirstFrame() override;
};

}  // namespace game
