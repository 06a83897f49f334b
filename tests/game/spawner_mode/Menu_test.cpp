/*
 * Drives the spawner mode's menu through the keys of the saved settings and checks what comes
 * back: which panels are shown, what the labels and badges hold, and which keys have changed. A
 * test writes keys, then either calls a menu method directly or lets the world step so that the
 * menu takes up the keys itself. The fixture builds a menu and a start-up object for each test,
 * with 8 as the last level, and takes one step before the test body runs.
 */
#include "game/spawner_mode/Menu.h"

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/spawner_mode/StartUp.h"
#include "tests/game/spawner_mode/mode_fixture.h"

namespace {

using game::spawner::Menu;
using game::spawner::StartUp;

// A menu with its four panels, labels and badges, on a world whose keys a
// later start left (level 2, score 100, 4 games).
struct MenuTest : mode_test::ModeTest {
  Menu* menu = nullptr;
  StartUp* startUp = nullptr;
  // Owns the pictures, while the menu is handed plain pointers from get(). Held by unique_ptr, a
  // picture keeps its address as the vector grows.
  std::vector<std::unique_ptr<engine::Picture>> icons;

  void SetUp() override {
    ModeTest::SetUp();
    prefs.setInt("DataSetted", 1);
    prefs.setInt("levelId", 2);
    prefs.setInt("Score", 100);
    prefs.setInt("gamesPlayed", 4);
    startUp = make<StartUp>("Setup", [](StartUp& s) { s.LastLevel = 8; });
    // Ten pictures give indices 0 to 9: levels 1 to 8, and 9 for the badge that follows the last
    // level.
    for (int i = 0; i < 10; ++i) icons.push_back(std::make_unique<engine::Picture>());
    menu = make<Menu>("Menu", [&](Menu& m) {
      auto panel = [&](const char* name, bool on) {
        engine::SceneObject* o = world.create(name, &m.object());
        o->setActive(on);
        return o;
      };
      auto text = [&](const char* name) { return world.create(name, &m.object())->add<engine::Text>(); };
      auto image = [&](const char* name) { return world.create(name, &m.object())->add<engine::Image>(); };
      m.StartMenu = panel("StartMenu", true);
      m.InGame = panel("InGame", false);
      m.LevelComplete = panel("LevelComplete", false);
      m.GameOver = panel("GameOver", false);
      m.helper = panel("Hand", false);
      m.HelperText = panel("HelperText", false);
      m.xscore = text("X");
      m.score = text("Total");
      m.ScoreText1 = text("Score1");
      m.ScoreText2 = text("Score2");
      m.levelNow1 = image("Now1");
      m.levelNext1 = image("Next1");
      m.levelNow2 = image("Now2");
      m.levelNext2 = image("Next2");
      for (auto& p : icons) m.levelIcons.push_back(p.get());
      m.StartUpScript = startUp;
    });
    steps(1);
  }
  engine::Picture* icon(int i) { return icons[static_cast<size_t>(i)].get(); }
};

TEST_F(MenuTest, PlayStartsTheWalkAndAllowsBuildingFromTheSecondGameOn) {
  for (const int games : {0, 4}) {
    prefs.setInt("gamesPlayed", games);
    // Put back to 0 before each press, so a 1 afterwards can only come from the press itself.
    prefs.setInt("SpawnOn", 0);
    menu->OnClick_Play();
    EXPECT_FALSE(menu->StartMenu->activeSelf());
    EXPECT_TRUE(menu->InGame->activeSelf());
    EXPECT_EQ(getInt("IsStart"), 1);
    EXPECT_FLOAT_EQ(getFloat("Speed"), 4.5f);
    EXPECT_FLOAT_EQ(getFloat("AddPlatNum"), 1.5f);
    EXPECT_EQ(getInt("SpawnOn"), games == 0 ? 0 : 1) << games;
  }
}

TEST_F(MenuTest, AWonLevelAddsFiftyTimesAMultiplierFromOneToTenAndCountsTheGame) {
  // A multiplier from 1 to 10 pays: x3 gives 100 + 50 * 3 = 250. 0, 11 and -2 lie outside and
  // leave 100, yet the label still shows the raw number and the game is still counted.
  struct Case {
    int x, score;
    const char* label;
  } cases[] = {{3, 250, "x3"}, {1, 150, "x1"}, {10, 600, "x10"}, {0, 100, "x0"}, {11, 100, "x11"}, {-2, 100, "x-2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The cases share one menu and one store; without this the second case would start from 250
    // points and 5 games.
    prefs.setInt("Score", 100);
    prefs.setInt("gamesPlayed", 4);
    prefs.setInt("xScore", c.x);
    menu->LevelCompleted();
    EXPECT_EQ(getInt("Score"), c.score);
    EXPECT_EQ(getInt("gamesPlayed"), 5);
    EXPECT_EQ(menu->xscore->text, c.label);
    EXPECT_EQ(menu->score->text, "Total score: " + std::to_string(c.score))
        << "the saved total, also when nothing is added";
  }
}

TEST_F(MenuTest, TheLevelCompleteKeyShowsTheScreenAndMovesToTheNextLevel) {
  menu->OnClick_Play();
  prefs.setInt("xScore", 2);
  prefs.setInt("LevelComplete", 1);
  // This step takes up the win: levelId goes from 2 to 3, the score becomes 100 + 50 * 2 = 200,
  // and the key goes back to 0 so that the win is not counted twice.
  steps(1);
  EXPECT_TRUE(menu->LevelComplete->activeSelf());
  EXPECT_FALSE(menu->InGame->activeSelf());
  EXPECT_EQ(getInt("levelId"), 3);
  EXPECT_EQ(getInt("LevelComplete"), 0);
  EXPECT_EQ(getInt("Score"), 200);
  steps(1);
  EXPECT_EQ(menu->levelNow2->picture, icon(3));
  EXPECT_EQ(menu->levelNext2->picture, icon(4));
  EXPECT_EQ(menu->ScoreText2->text, "200");
}

TEST_F(MenuTest, AfterTheLastLevelTheGameGoesRoundToTheFirst) {
  prefs.setInt("levelId", 8);
  // The fixture's first step came before levelId became 8, so the start-up method is run again by
  // hand.
  menu->onFirstFrame();  // as in the last level's scene
  menu->OnClick_Play();
  steps(1);
  EXPECT_EQ(menu->levelNext1->picture, icon(9)) << "the badge one past the last level";
  prefs.setInt("LevelComplete", 1);
  steps(2);
  // The level after 8 is 1, not 9, and the saved key and the menu's own field must agree on it.
  EXPECT_EQ(getInt("levelId"), 1);
  EXPECT_EQ(menu->levelId, 1);
  EXPECT_EQ(menu->levelNow2->picture, icon(1));
  EXPECT_EQ(menu->levelNext2->picture, icon(2));
}

TEST_F(MenuTest, InTestModeTheLevelStays) {
  startUp->TestingMode = true;
  prefs.setInt("LevelComplete", 1);
  steps(1);
  EXPECT_EQ(getInt("levelId"), 2);
}

TEST_F(MenuTest, ALostGameShowsGameOverCountsItAndClearsTheDeaths) {
  menu->OnClick_Play();
  prefs.setInt("Dead", 1);
  prefs.setInt("Deads", 1);
  steps(1);
  EXPECT_TRUE(menu->GameOver->activeSelf());
  EXPECT_FALSE(menu->InGame->activeSelf());
  EXPECT_EQ(getInt("gamesPlayed"), 5);
  EXPECT_EQ(getInt("Dead"), 0);
  EXPECT_EQ(getInt("Deads"), 0);
}

TEST_F(MenuTest, TheHintEndsInTheFirstStepWithTwentyPlatformsOrFewer) {
  // At 21 platforms three steps change nothing; at 20 a single step hides the hint and sets the
  // game going.
  prefs.setInt("Helper", 1);
  prefs.setInt("IsStart", 0);
  prefs.setInt("PlatformsNumber", 21);
  steps(3);
  EXPECT_TRUE(menu->helper->activeSelf());
  EXPECT_TRUE(menu->HelperText->activeSelf());
  EXPECT_EQ(getInt("IsStart"), 0);
  prefs.setInt("PlatformsNumber", 20);
  steps(1);
  EXPECT_FALSE(menu->helper->activeSelf());
  EXPECT_FALSE(menu->HelperText->activeSelf());
  EXPECT_EQ(getInt("IsStart"), 1);
  EXPECT_EQ(getInt("Helper"), 0);
}

TEST_F(MenuTest, TooFewBadgesAreRefusedAtLoad) {
  Menu m;
  m.StartUpScript = startUp;
  m.levelIcons.assign(9, nullptr);  // levels 1 to 8 and the one after need 10 entries
  std::vector<std::string> errors;
  // Exactly one error is expected, so neither the null entries nor the unset panels may add
  // another to the one about the count.
  m.validate(errors);
  EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
