/*
 * Checks how StartUp prepares the saved game values when it wakes, and how LevelLoader then picks
 * a scene from them. Each test writes to the world's prefs first, wakes the component through the
 * fixture's make(), and reads the prefs back. The DataSetted key separates a first run, which
 * fills in every listed key, from a later start, which keeps progress and resets the values of a
 * single game. The tests share no state, since each gets a fixture with its own world.
 */
#include "game/spawner_mode/StartUp.h"

#include <map>

#include "game/spawner_mode/LevelLoader.h"
#include "tests/game/spawner_mode/mode_fixture.h"

namespace {

using game::spawner::StartUp;

struct StartUpTest : mode_test::ModeTest {
  // The fields are set inside make()'s build scope, before the object is woken, so StartUp already
  // sees them when it runs. Calling this twice in one test adds a second object to the same world
  // and acts as another start on the same prefs.
  StartUp* start(bool testing = false, int testLevel = 1) {
    return make<StartUp>("Setup", [&](StartUp& s) {
      s.TestingMode = testing;
      s.LevelIdForTest = testLevel;
      s.LastLevel = 8;
    });
  }
  void expectInts(const std::map<std::string, int>& expected) {
    // The key is printed on a failure, as the line number is the same for all of them.
    for (const auto& [key, value] : expected) EXPECT_EQ(prefs.getInt(key), value) << key;
  }
};

TEST_F(StartUpTest, FirstRunSetsTheSavedKeys) {
  start();
  expectInts({{"levelId", 1},
              {"Score", 0},
              {"gamesPlayed", 0},
              {"SpawnOn", 0},
              {"DataSetted", 1},
              {"IsStart", 0},
              {"Direction", 0},
              {"Deads", 0},
              {"Dead", 0},
              {"xScore", 0},
              {"LevelComplete", 0}});
  EXPECT_FLOAT_EQ(getFloat("AddPlatNum"), 1.5f);
  EXPECT_FLOAT_EQ(getFloat("PlayerX"), 0.0f);
  EXPECT_FLOAT_EQ(getFloat("PlayerZ"), -2.0f);
}

TEST_F(StartUpTest, ALaterStartKeepsProgressAndResetsOnlyTheGamesKeys) {
  for (const auto& [key, value] : std::map<std::string, int>{{"DataSetted", 1},
                                                             {"levelId", 4},
                                                             {"Score", 300},
                                                             {"gamesPlayed", 5},
                                                             {"SpawnOn", 1},
                                                             {"Dead", 1},
                                                             {"IsStart", 1},
                                                             {"Direction", 1},
                                                             {"Deads", 2},
                                                             {"xScore", 5},
                                                             {"LevelComplete", 1}})
    prefs.setInt(key, value);
  // AddPlatNum is kept like the progress keys, while the player's position goes back to 0 and -2.
  prefs.setFloat("AddPlatNum", 3.0f);
  prefs.setFloat("PlayerX", 7.0f);
  prefs.setFloat("PlayerZ", 9.0f);
  start();
  expectInts({{"levelId", 4},
              {"Score", 300},
              {"gamesPlayed", 5},
              {"SpawnOn", 1},
              {"Dead", 1},  // kept
              {"IsStart", 0},
              {"Direction", 0},
              {"Deads", 0},
              {"xScore", 0},
              {"LevelComplete", 0}});
  EXPECT_FLOAT_EQ(getFloat("AddPlatNum"), 3.0f);
  EXPECT_FLOAT_EQ(getFloat("PlayerX"), 0.0f);
  EXPECT_FLOAT_EQ(getFloat("PlayerZ"), -2.0f);
}

TEST_F(StartUpTest, TestModePinsTheLevelAndCountsThreeGamesAtEveryStart) {
  start(true, 5);
  expectInts({{"levelId", 5}, {"gamesPlayed", 3}});
  // Both values are moved away from the pinned ones, so the second start has to write them again
  // to pass.
  prefs.setInt("levelId", 6);
  prefs.setInt("gamesPlayed", 9);
  start(true, 5);
  expectInts({{"levelId", 5}, {"gamesPlayed", 3}});
}

TEST_F(StartUpTest, ASavedLevelOutsideTheLevelsReadsAsTheFirst) {
  // With LastLevel at 8, the values 0, -3, 9 and 1000 come back as 1, while the two ends, 8 and 1,
  // are kept.
  for (const int saved : {0, -3, 9, 1000, 8, 1}) {
    prefs.setInt("DataSetted", 1);
    prefs.setInt("levelId", saved);
    start();
    EXPECT_EQ(getInt("levelId"), saved >= 1 && saved <= 8 ? saved : 1) << saved;
  }
}

TEST_F(StartUpTest, ATestLevelOutsideTheLevelsIsRefusedAtLoad) {
  // Validation is called directly, so this StartUp needs no object or world.
  StartUp s;
  s.LastLevel = 8;
  s.TestingMode = true;
  for (const int level : {0, 9}) {
    s.LevelIdForTest = level;
    // A fresh list for each level, so the count of one belongs to that level alone.
    std::vector<std::string> errors;
    s.validate(errors);
    EXPECT_EQ(errors.size(), 1u) << level;
  }
}

TEST_F(StartUpTest, TheLoaderOpensTheSavedLevelByItsBuildIndexAtTheEndOfTheFrame) {
  std::vector<int> loaded;
  world.setScenes({"start", "a", "b", "c"}, [&](engine::World& w, int index) {
    loaded.push_back(index);
    w.create("Level" + std::to_string(index));
    return true;
  });
  prefs.setInt("levelId", 3);
  auto* loader = make<game::spawner::LevelLoader>("Loader");
  world.frame(0.02);
  EXPECT_EQ(loader->levelId, 3);
  // Comparing the whole list also shows that the scene was opened just once.
  EXPECT_EQ(loaded, std::vector<int>{3});
  EXPECT_EQ(world.activeScene(), 3);
  EXPECT_TRUE(world.find("Level3"));
  EXPECT_TRUE(world.find("Loader")) << "the loader survives the load";
}

}  // namespace
