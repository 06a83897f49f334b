/*
 * Prepares the preference keys when the component is created, so that the other components find a
 * standing runner and a valid level. DataSetted separates a first run, which also sets progress
 * keys such as level, score and games played, from later starts, which keep them. The testing
 * override comes after both, and the range check on the level comes last so that it covers every
 * source of the number.
 */
#include "game/spawner_mode/StartUp.h"

#include "engine/core/world.h"
#include "game/spawner_mode/keys.h"

namespace game::spawner {

void StartUp::reflect(engine::Reflect<StartUp>& r) {
  r.FIZZ_FIELD(StartUp::TestingMode).FIZZ_FIELD(StartUp::LevelIdForTest).FIZZ_FIELD(StartUp::LastLevel);
}

void StartUp::validate(std::vector<std::string>& errors) const {
  if (LastLevel < 1)
    errors.push_back("LastLevel is " + std::to_string(LastLevel) + "; the mode needs at least level 1");
  if (TestingMode && (LevelIdForTest < 1 || LevelIdForTest > LastLevel))
    errors.push_back("LevelIdForTest " + std::to_string(LevelIdForTest) + " is not a level (1 to " +
                     std::to_string(LastLevel) + ")");
}

void StartUp::onCreated() {
  engine::Prefs& p = world().prefs();
  // Read once up front, because DataSetted is set halfway through and the later first-run block
  // must still see the old answer.
  const bool setUp = p.getInt(keys::DataSetted) == 1;
  p.setInt(keys::IsStart, 0);
  if (!setUp) {
    p.setInt(keys::levelId, 1);
    p.setInt(keys::Score, 0);
  }
  p.setInt(keys::Direction, 0);
  p.setInt(keys::Deads, 0);
  if (!setUp) {
    p.setInt(keys::Dead, 0);
    p.setInt(keys::gamesPlayed, 0);
    p.setInt(keys::DataSetted, 1);
    p.setInt(keys::SpawnOn, 0);
  }
  p.setFloat(keys::PlayerX, 0.0f);
  p.setFloat(keys::PlayerZ, -2.0f);
  p.setInt(keys::xScore, 0);
  p.setInt(keys::LevelComplete, 0);
  if (!setUp) p.setFloat(keys::AddPlatNum, 1.5f);
  if (TestingMode) {
    p.setInt(keys::levelId, LevelIdForTest);
    // Any count but 0 makes it a later game: deaths then end it, and the menu's play button allows
    // building.
    p.setInt(keys::gamesPlayed, 3);
  }
  // A level number from a damaged or older save would name some other scene,
  // and index past the level badges.
  const int level = p.getInt(keys::levelId);
  // This also catches the test level: LevelIdForTest 9 with LastLevel 8 starts level 1.
  if (level < 1 || level > LastLevel) p.setInt(keys::levelId, 1);
}

}  // namespace game::spawner
