#pragma once
// One plate of the score road: the first time the runner is past its start
// line it lights up, sounds and makes its number the level's reward.
#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"

namespace engine {
class Text;
class Material;
class SoundSource;
}  // namespace engine

namespace game {

class Player;
class LevelGenerator;

// The kind is spelled "Plataform" in scene files; the name stays as it is.
class GetScorePlataform : public engine::Component {
  FIZZ_COMPONENT(GetScorePlataform)
  static void reflect(engine::Reflect<GetScorePlataform>& r);

  engine::Ref<engine::SceneObject> start;            // the trigger line: passed once the runner's z is beyond it
  engine::Ref<engine::Text> text;                    // "X" and the plate's number
  engine::Ref<game::Player> player;                  // found on the first frame
  engine::Material* color2 = nullptr;                // a passed plate
  int m_Score = 0;                                   // the plate's number, from 1
  engine::Ref<game::LevelGenerator> levelGenerator;  // found on the first frame
  engine::Ref<engine::SoundSource> Audio;            // on the plate's own object, found on the first frame
  bool changed = false;                              // already passed

  void setScore(int score);

  void onFirstFrame() override;
  void onFrame() override;

 private:
  void pass();  // the runner is past the line: light up, sound, set the reward
};

}  // namespace game
