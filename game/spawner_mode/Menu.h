#pragma once
// The mode's screens: start, in game, level complete and game over. It plays
// the level, shows the score and level badges, scores a won level and counts
// every finished game, all through the blackboard.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"
#include "engine/media/picture.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game::spawner {

class StartUp;

class Menu : public engine::Component {
  FIZZ_COMPONENT(Menu)
  static void reflect(engine::Reflect<Menu>& r);

  engine::Ref<engine::SceneObject> StartMenu, InGame, LevelComplete, GameOver;  // the four panels
  int levelId = 0;                                      // current level number as the menu knows it
  int nextLevel = 0;                                    // levelId + 1
  int xScore = 0;                                       // multiplier of the last won level
  int Score = 0;                                        // total score after the last won level
  int gamesPlayed = 0;                                  // last saved number of finished games
  engine::Ref<engine::Text> xscore, score;              // level-complete multiplier and total
  engine::Ref<engine::Text> ScoreText1, ScoreText2;     // total on the in-game and level-complete screens
  engine::Ref<engine::Image> levelNow1, levelNext1;     // level badges, in game
  engine::Ref<engine::Image> levelNow2, levelNext2;     // the same on the level-complete screen
  std::vector<engine::Picture*> levelIcons;             // by level number; entry 0 unused, one past the last level
  engine::Ref<engine::SceneObject> helper, HelperText;  // the build hint
  engine::Ref<StartUp> StartUpScript;                   // read for its test switch and last level

  void OnClick_Play();
  void OnClick_Next();
  void OnClick_NextOfOver();
  void LevelCompleted();

  void onFirstFrame() override;
  void onPhysicsStep() override;
  void validate(std::vector<std::string>& errors) const override;

 private:
  void showBadges(engine::Image* now, engine::Image* next, engine::Text* total);
  engine::Picture* icon(int level);
  int lastLevel() const;
};

}  // namespace game::spawner
