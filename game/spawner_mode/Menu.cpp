/*
 * Switches the mode's panels and turns the result flags in the preferences into saved progress.
 * The buttons write keys that the runner and spawner poll; in return onPhysicsStep polls
 * LevelComplete, Dead and Helper, acts on them and clears them, so one win or loss is handled
 * once. A win moves levelId on and saves it before the player presses anything, and the button
 * handlers then only load the scene levelId names.
 */
#include "game/spawner_mode/Menu.h"

#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/spawner_mode/StartUp.h"
#include "game/spawner_mode/keys.h"

namespace game::spawner {

namespace {
void show(const engine::Ref<engine::SceneObject>& o, bool on) {
  if (o) o->setActive(on);
}
bool shown(const engine::Ref<engine::SceneObject>& o) { return o && o->activeSelf(); }
}  // namespace

void Menu::reflect(engine::Reflect<Menu>& r) {
  r.FIZZ_FIELD(Menu::StartMenu)
      .FIZZ_FIELD(Menu::InGame)
      .FIZZ_FIELD(Menu::LevelComplete)
      .FIZZ_FIELD(Menu::GameOver)
      .FIZZ_FIELD(Menu::levelId)
      .FIZZ_FIELD(Menu::nextLevel)
      .FIZZ_FIELD(Menu::xScore)
      .FIZZ_FIELD(Menu::Score)
      .FIZZ_FIELD(Menu::gamesPlayed)
      .FIZZ_FIELD(Menu::xscore)
      .FIZZ_FIELD(Menu::score)
      .FIZZ_FIELD(Menu::ScoreText1)
      .FIZZ_FIELD(Menu::ScoreText2)
      .FIZZ_FIELD(Menu::levelNow1)
      .FIZZ_FIELD(Menu::levelNext1)
      .FIZZ_FIELD(Menu::levelNow2)
      .FIZZ_FIELD(Menu::levelNext2)
      .FIZZ_FIELD(Menu::levelIcons)
      .FIZZ_FIELD(Menu::helper)
      .FIZZ_FIELD(Menu::HelperText)
      .FIZZ_FIELD(Menu::StartUpScript);
  r.op("OnClick_Play", &Menu::OnClick_Play)
      .op("OnClick_Next", &Menu::OnClick_Next)
      .op("OnClick_NextOfOver", &Menu::OnClick_NextOfOver)
      .op("LevelCompleted", &Menu::LevelCompleted);
}

// Without StartUpScript there is no last level to size the badge list by, so that error ends the
// check.
void Menu::validate(std::vector<std::string>& errors) const {
  if (!StartUpScript) {
    errors.push_back("StartUpScript is not set; the menu reads the test switch and the last level from it");
    return;
  }
  // The next badge on the last level is LastLevel + 1, and entry 0 takes a slot too: with
  // LastLevel 8 the indices run 0 to 9, so 10 entries.
  const size_t needed = static_cast<size_t>(StartUpScript->LastLevel) + 2;
  if (levelIcons.size() < needed)
    errors.push_back("levelIcons holds " + std::to_string(levelIcons.size()) + " badges; levels 1 to " +
                     std::to_string(StartUpScript->LastLevel) + " and the one after need " + std::to_string(needed));
}

// Without a StartUp the only level is 1, so every win leads back to level 1.
int Menu::lastLevel() const { return StartUpScript ? StartUpScript->LastLevel : 1; }

// Returns null for a level outside the list; the caller assigns that to the image as it is. Each
// such call writes a log line, and showBadges calls it every physics step while its panel is up.
engine::Picture* Menu::icon(int level) {
  if (level >= 0 && static_cast<size_t>(level) < levelIcons.size()) return levelIcons[static_cast<size_t>(level)];
  world().log().write("Menu: no level badge for level " + std::to_string(level));
  return nullptr;
}

void Menu::onFirstFrame() {
  levelId = world().prefs().getInt(keys::levelId);
  nextLevel = levelId + 1;
}

// Starts play through keys alone: the runner reads IsStart and Speed in its own physics step.
// xScore and LevelComplete are cleared so that an earlier result is not scored again.
void Menu::OnClick_Play() {
  engine::Prefs& p = world().prefs();
  show(StartMenu, false);
  show(InGame, true);
  p.setInt(keys::IsStart, 1);
  p.setFloat(keys::Speed, 4.5f);
  p.setFloat(keys::AddPlatNum, 1.5f);
  p.setInt(keys::xScore, 0);
  p.setInt(keys::LevelComplete, 0);
  // Before any game has been finished SpawnOn is left as it was, and a first run sets it to 0, so
  // this button does not allow building in the very first game.
  if (p.getInt(keys::gamesPlayed) != 0) p.setInt(keys::SpawnOn, 1);
}

// levelId was already moved on when the win was handled, so this loads the next level, or the same
// one in testing mode.
void Menu::OnClick_Next() {
  show(LevelComplete, false);
  show(StartMenu, true);
  world().loadScene(levelId);
}

// A loss does not change levelId, so this loads the same level again.
void Menu::OnClick_NextOfOver() {
  show(GameOver, false);
  show(StartMenu, true);
  engine::World& w = world();  // outside a frame the load replaces this menu at once
  w.loadScene(levelId);
  w.prefs().setInt(keys::Dead, 0);
}

void Menu::showBadges(engine::Image* now, engine::Image* next, engine::Text* total) {
  if (now) now->picture = icon(levelId);
  if (next) next->picture = icon(nextLevel);
  if (total) total->text = std::to_string(world().prefs().getInt(keys::Score));
}

// The badges are filled in before the flags are handled, so a level-complete panel opened in this
// step gets its badges and total in the next one, from the levelId already moved on.
void Menu::onPhysicsStep() {
  engine::Prefs& p = world().prefs();
  if (shown(InGame)) showBadges(levelNow1.get(), levelNext1.get(), ScoreText1.get());
  if (shown(LevelComplete)) showBadges(levelNow2.get(), levelNext2.get(), ScoreText2.get());
  if (p.getInt(keys::LevelComplete) == 1) {
    show(InGame, false);
    show(LevelComplete, true);
    levelId = p.getInt(keys::levelId);
    // Testing mode replays the pinned level, so a win there does not advance it.
    if (!(StartUpScript && StartUpScript->TestingMode)) ++levelId;
    // After the last level the game goes round to the first again.
    if (levelId > lastLevel()) levelId = 1;
    p.setInt(keys::levelId, levelId);
    nextLevel = levelId + 1;
    // Must run before the flag is cleared for good measure of one call per win: each call adds the
    // bonus and counts a game.
    LevelCompleted();
    p.setInt(keys::LevelComplete, 0);
  }
  // Deads is cleared along with Dead; otherwise the runner would find its deaths still at the
  // limit, raise Dead again and have the same loss counted twice.
  if (p.getInt(keys::Dead) == 1) {
    show(InGame, false);
    show(GameOver, true);
    gamesPlayed = p.getInt(keys::gamesPlayed) + 1;
    p.setInt(keys::gamesPlayed, gamesPlayed);
    p.setInt(keys::Dead, 0);
    p.setInt(keys::Deads, 0);
  }
  if (p.getInt(keys::Helper) == 1) {
    show(helper, true);
    show(HelperText, true);
    // The hint ends once the stock is down to 20, which is ten platforms laid from the spawner's
    // default 30 if nothing is picked up. Only then is IsStart set, which sends the runner off.
    if (p.getInt(keys::PlatformsNumber) <= 20) {
      show(helper, false);
      show(HelperText, false);
      p.setInt(keys::IsStart, 1);
      p.setInt(keys::Helper, 0);
    }
  }
}

// Adds the win's bonus to the saved total, writes both texts and counts the game. It is also
// reachable as an op, and it has no guard of its own against scoring a win twice.
void Menu::LevelCompleted() {
  engine::Prefs& p = world().prefs();
  xScore = p.getInt(keys::xScore);
  // The total shown is the saved one even when the multiplier adds nothing,
  // not whatever this scene's menu last added up.
  Score = p.getInt(keys::Score);
  // Multipliers 1 to 10 are worth 50 points each: a saved total of 200 with multiplier 3 becomes
  // 350. Outside that range the saved total is not touched.
  if (xScore >= 1 && xScore <= 10) {
    Score += 50 * xScore;
    p.setInt(keys::Score, Score);
  }
  if (xscore) xscore->text = std::string("x").append(std::to_string(xScore));
  if (score) score->text = "Total score: " + std::to_string(Score);
  gamesPlayed = p.getInt(keys::gamesPlayed) + 1;
  p.setInt(keys::gamesPlayed, gamesPlayed);
}

}  // namespace game::spawner
