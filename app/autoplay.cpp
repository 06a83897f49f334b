#include "app/autoplay.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "app/play_view.h"
#include "app/prefs_file.h"
#include "app/window_setup.h"
#include "app/world_setup.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/interface.h"
#include "engine/ui/rect_transform.h"
#include "game/common/tags.h"
#include "game/economy/Store.h"
#include "game/level/LevelGenerator.h"
#include "game/runner/Player.h"

namespace app {

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr double kRunTimeout = 240;  // game seconds before a run counts as stuck
constexpr float kClearance = 0.35f;  // how far above an obstacle the bot likes to pass
constexpr float kReaction = 0.3f;    // seconds it allows for the jet to get going
constexpr float kBand = 0.3f;        // keeps holding this far above what it needs, so it does not flutter

// Decides, from what lies ahead, whether the finger should be on the screen.
class Pilot {
 public:
  // solids: what solidsOnLine saw of the course when the run started.
  bool hold(engine::World& world, const game::Player& player, const std::vector<Box>& solids) {
    const engine::SceneObject& runner = player.object();
    const auto* capsule = runner.get<engine::CapsuleCollider>();
    const Vec3 scale = runner.lossyScale();
    const float half = capsule ? capsule->height() * 0.5f * scale.y : 0.5f;
    const float radius = runnerRadius(runner);
    const Vec3 p = runner.position();
    const float bottom = p.y - half, top = p.y + half;
    const float speed = game::Player::runSpeed;
    const float climb = std::max(player.jumpForce * world.time().fixedDeltaTime, 0.1f);

    float need = -std::numeric_limits<float>::max();
    float ceiling = std::numeric_limits<float>::max();
    bool supported = false;
    const Box* nextGround = nullptr;
    for (const Box& b : solids) {
      if (b.max.z < p.z - radius) continue;  // passed
      const bool under = b.min.z <= p.z + radius;
      if (b.ground) {
        if (under && b.max.y <= bottom + 0.3f) supported = true;
        if (!under && (!nextGround || b.min.z < nextGround->min.z)) nextGround = &b;
      }
      const float surface = b.ground ? b.max.y - 0.05f : b.max.y + kClearance;
      const float ahead = b.min.z - (p.z + radius);
      const float lead = speed * (std::max(surface - bottom, 0.0f) / climb + kReaction);
      if (ahead > lead) continue;
      // A bar high enough to pass under while running on the ground is a ceiling.
      if (!b.ground && onGroundSeen_ && b.min.y - groundLevel_ > (top - bottom) + 0.3f && bottom < b.min.y) {
        if (under) ceiling = std::min(ceiling, b.min.y - 0.15f);
        continue;
      }
      need = std::max(need, surface);
    }
    if (supported) {
      onGroundSeen_ = true;
      groundLevel_ = bottom;
    }
    // Over a gap, keep level with the ground that comes next.
    if (!supported && nextGround) need = std::max(need, nextGround->max.y + 0.1f);

    const float threshold = holding_ ? need + kBand : need;
    holding_ = bottom < threshold && top < ceiling;
    return holding_;
  }

 private:
  bool holding_ = false;
  bool onGroundSeen_ = false;
  float groundLevel_ = 0;  // the runner's bottom when it last stood on ground
};

// The bot's hands during one run: what it saw of the course when the run
// started, and the pilot that reads it. The headless bot and the window
// finger both steer with it.
class Steering {
 public:
  Steering(engine::World& world, const game::Player& player)
      : solids_(solidsOnLine(world, player.object().position().x, runnerRadius(player.object()))),
        movers_(solidMovers(world)) {}

  // Whether the finger should be on the screen this frame.
  bool hold(engine::World& world, const game::Player& player) {
    if (world.time().timeScale <= 0) return false;
    if (movers_.empty()) return pilot_.hold(world, player, solids_);
    std::vector<Box> seen = solids_;
    foresee(world, player, seen);
    return pilot_.hold(world, player, seen);
  }
  // After a continue the runner starts again from rest.
  void restart() { pilot_ = Pilot(); }

 private:
  // Each moving piece ahead is seen wherever it will be while the runner passes it.
  void foresee(const engine::World& world, const game::Player& player, std::vector<Box>& seen) const {
    constexpr double kMargin = 0.15;  // seconds before and after the passage
    constexpr int kSamples = 8;
    const Vec3 p = player.object().position();
    const float r = runnerRadius(player.object());
    const float speed = std::max(game::Player::runSpeed, 0.1f);
    const double now = world.time().time;
    for (const Mover& m : movers_) {
      const Box b = boundsAt(m, now);
      if (b.max.z < p.z - r) continue;  // passed, or gone
      const double arrive = now + std::max(b.min.z - (p.z + r), 0.0f) / speed - kMargin;
      const double leave = now + std::max(b.max.z - (p.z - r), 0.0f) / speed + kMargin;
      Box passage = boundsAt(m, arrive);
      for (int i = 1; i <= kSamples; ++i)
        passage = merged(passage, boundsAt(m, arrive + (leave - arrive) * i / kSamples));
      if (onLine(passage, p.x, r)) seen.push_back(passage);
    }
  }

  std::vector<Box> solids_;  // what stands still, so one look serves the whole run
  std::vector<Mover> movers_;
  Pilot pilot_;
};

// The reward diamonds of the last level have all flown to the balance.
bool diamondsLanded(const game::LevelGenerator& level) {
  return std::none_of(level.coins.begin(), level.coins.end(), [](const auto& c) { return bool(c); });
}

// How one level went, from its first menu to the continue control.
struct Level {
  int counter = 0;
  std::string outcome;  // "won", "lost" (every attempt failed), "stuck" (no level-complete panel)
  int attempts = 0;     // runs started: the first, then one per retry
  int continues = 0;
  int plate = 0;   // the farthest score plate passed
  int reward = 0;  // paid by the continue control
  int balance = 0;
  double seconds = 0;  // game time from the first menu to the next level
};

// What must come back to the same value at the start of every level: live
// objects outside the course, tweens and sequences. The course, colour
// switches included, is laid anew each time.
struct Census {
  size_t objects = 0, tweens = 0, sequences = 0;
  bool operator==(const Census&) const = default;
};

class Bot {
 public:
  Bot(engine::World& world, double dt) : world_(world), dt_(dt) {}

  // Plays the current level until it is won and continued, or every attempt failed.
  Level play(game::Player& player, game::LevelGenerator& level) {
    Level result;
    result.counter = level.CurrentLevel;
    const double start = world_.time().time;
    std::string outcome;
    while (result.attempts < kMaxAttempts) {
      waitForDiamonds(level);
      atLevelStart(level);
      if (!tap(buttonFor(world_, "Play", player.menuPanel.get()))) return finish(result, "no play control", start);
      ++result.attempts;
      outcome = run(player, result);
      if (outcome == "end") break;
      if (!tap(buttonFor(world_, "ResetLevel", player.gameOverPanel.get())))
        return finish(result, "no retry control", start);
    }
    if (outcome != "end") return finish(result, "lost", start);
    if (!waitFor([&] { return level.continueBtn && level.continueBtn->activeInHierarchy(); }, kEndTimeout))
      return finish(result, "stuck", start);
    pause(0.3);  // the control grows into view
    result.plate = level.lastAmount;
    checkSlots(level);
    closeChestRoom(level);
    const int before = game::Store::m_diamondsAmount;
    if (!tap(buttonFor(world_, "NextLevel", player.levelCompletedPanel.get())))
      return finish(result, "no continue control", start);
    result.reward = game::Store::m_diamondsAmount - before;
    ++won_;
    paid_ += result.reward;
    check(level.lastAmount == 0, "the reward is cleared once paid");
    check(world_.prefs().getInt("LEVEL") == startCounter_ + won_, "\"LEVEL\" counts the levels won");
    check(world_.prefs().getInt("GAMEMONEY") == startMoney_ + paid_, "\"GAMEMONEY\" is the sum of the rewards paid");
    return finish(result, "won", start);
  }

  void begin(const game::LevelGenerator& level) {
    startCounter_ = level.CurrentLevel;
    startMoney_ = world_.prefs().getInt("GAMEMONEY");
    startSlots_ = world_.prefs().getInt("SLOTS");
  }
  bool invariantsHeld() const { return broken_.empty(); }
  const std::vector<std::string>& broken() const { return broken_; }
  int won() const { return won_; }
  long long paid() const { return paid_; }
  int chestRooms() const { return chestRooms_; }

 private:
  static constexpr int kMaxAttempts = 5;
  static constexpr double kEndTimeout = 30;  // game seconds from the end detector to the continue control

  // One run from the play control: "end" once the end detector is passed,
  // else "failed" or "timeout". Takes the continue once per run.
  std::string run(game::Player& player, Level& result) {
    const double start = world_.time().time;
    Steering steering(world_, player);
    bool continued = false;
    while (world_.time().time - start < kRunTimeout) {
      if (player.endDetected) {
        world_.input().setPointer({false, screenCentre()});
        return "end";
      }
      if (!player.isPlaying) {
        if (continued || !continueRun(player)) {
          waitFor([&] { return player.gameOverPanel && player.gameOverPanel->activeInHierarchy(); }, 5);
          return "failed";
        }
        continued = true;
        ++result.continues;
        steering.restart();
        continue;
      }
      world_.input().setPointer({steering.hold(world_, player), screenCentre()});
      world_.frame(dt_);
    }
    return "timeout";
  }

  Level& finish(Level& result, const char* outcome, double start) {
    result.outcome = outcome;
    result.seconds = world_.time().time - start;
    result.balance = game::Store::m_diamondsAmount;
    return result;
  }

  // A person watches the reward diamonds land, and takes a moment at the menu.
  void waitForDiamonds(const game::LevelGenerator& level) {
    waitFor([&] { return diamondsLanded(level); }, 5);
    pause(0.5);
  }

  // The census at this level's start must match the first one.
  bool atLevelStart(const game::LevelGenerator& level) {
    Census now;
    const engine::SceneObject* course = level.levelsParent.get();
    for (const auto& root : world_.roots())
      if (root.get() != course) now.objects += 1 + descendants(*root);
    // The course's moving pieces run tweens and sequences of their own, which go with it.
    now.tweens = world_.system<engine::Tweens>().activeCount();
    now.sequences = world_.sequenceCount();
    if (course) {
      now.tweens -= world_.system<engine::Tweens>().activeCountUnder(*course);
      now.sequences -= sequencesUnder(*course);
    }
    if (!baseline_) baseline_ = now;
    return check(now == *baseline_,
                 "objects " + std::to_string(now.objects) + ", tweens " + std::to_string(now.tweens) + ", sequences " +
                     std::to_string(now.sequences) + " at a level start, " + std::to_string(baseline_->objects) + ", " +
                     std::to_string(baseline_->tweens) + ", " + std::to_string(baseline_->sequences) + " at the first");
  }

  size_t sequencesUnder(const engine::SceneObject& o) const {
    size_t n = 0;
    for (const auto& c : o.components()) n += static_cast<size_t>(world_.runningSequences(*c, nullptr));
    for (const auto& child : o.children()) n += sequencesUnder(*child);
    return n;
  }

  static size_t descendants(const engine::SceneObject& o) {
    size_t n = 0;
    for (const auto& c : o.children()) n += 1 + descendants(*c);
    return n;
  }

  // The slot bar fills one slot per win and the fourth win opens the chest room.
  void checkSlots(const game::LevelGenerator& level) {
    const int wins = won_ + 1;
    const int expected = (startSlots_ + wins) % 4;
    check(world_.prefs().getInt("SLOTS") == expected && level.unlockedSlotsValue == expected,
          "\"SLOTS\" follows 0-1-2-3-0 (" + std::to_string(world_.prefs().getInt("SLOTS")) + " after win " +
              std::to_string(wins) + ")");
    const bool open = level.chestRewardPanel && level.chestRewardPanel->activeSelf();
    check(open == (expected == 0), "the chest room opens on every fourth win, and only then");
    chestRooms_ += open;
  }

  void closeChestRoom(const game::LevelGenerator& level) {
    if (level.chestRewardPanel && level.chestRewardPanel->activeSelf())
      check(tap(buttonFor(world_, "closePanel", level.chestRewardPanel.get())), "the chest room can be closed");
  }

  bool check(bool ok, const std::string& what) {
    if (!ok && std::find(broken_.begin(), broken_.end(), what) == broken_.end()) {
      std::printf("  INVARIANT BROKEN: %s\n", what.c_str());
      broken_.push_back(what);
    }
    return ok;
  }

  // Waits for the game-over panel and taps its continue control.
  bool continueRun(game::Player& player) {
    world_.input().setPointer({false, screenCentre()});
    if (!waitFor([&] { return player.gameOverPanel && player.gameOverPanel->activeInHierarchy(); }, 5)) return false;
    return tap(buttonFor(world_, "ContinueWithVideo", player.gameOverPanel.get()));
  }

  template <class F>
  bool waitFor(F&& done, double seconds) {
    const double until = world_.time().realtime + seconds;
    while (!done()) {
      if (world_.time().realtime >= until) return false;
      world_.frame(dt_);
    }
    return true;
  }

  Vec2 screenCentre() const { return world_.input().screenSize() * 0.5f; }

  void pause(double seconds) {
    waitFor([] { return false; }, seconds);
  }

  bool tap(engine::Button* button) {
    if (!button) return false;
    const auto* rect = button->object().get<engine::RectTransform>();
    if (!rect) return false;
    auto& ui = world_.system<engine::Interface>();
    ui.layout();
    const Vec2 point = rect->screenRect().center();
    if (ui.buttonAt(point) != button) return false;
    if (world_.input().pointerHeld()) {  // the finger comes off the screen before it taps
      world_.input().setPointer({false, point});
      world_.frame(dt_);
    }
    world_.input().setPointer({true, point});
    world_.frame(dt_);
    world_.input().setPointer({false, point});
    world_.frame(dt_);
    return true;
  }

  engine::World& world_;
  double dt_;
  std::optional<Census> baseline_;
  std::vector<std::string> broken_;
  int startCounter_ = 0, startMoney_ = 0, startSlots_ = 0;
  int won_ = 0;
  long long paid_ = 0;
  int chestRooms_ = 0;
};

// The bot in a window, one frame at a time: the pilot steers the runs, and
// between them the finger presses what a person would press, each a press
// on one frame and a release at the same place on the next.
class WindowFinger {
 public:
  WindowFinger(int levels, bool leaveLastContinue) : levels_(levels), leaveLastContinue_(leaveLastContinue) {}

  void operator()(engine::World& world) {
    auto* player = world.findFirst<game::Player>();
    auto* level = world.findFirst<game::LevelGenerator>();
    if (!player || !level) return;
    noteLevel(*player, *level);
    engine::Input& in = world.input();
    if (pressing_) {
      in.setPointer({false, at_});
      pressing_ = false;
      waited_ = 0;
      return;
    }
    if (player->isPlaying && !player->endDetected) {
      if (!steering_) steering_.emplace(world, *player);  // a new run, or one taken up again after a continue
      in.setPointer({steering_->hold(world, *player), in.screenSize() * 0.5f});
      return;
    }
    // Between runs the finger is off the screen and a real one may press too.
    steering_.reset();
    // A person takes a moment at each panel, and watches the diamonds land.
    if ((waited_ += world.time().unscaledDeltaTime) < kSettle || !diamondsLanded(*level) || won_ >= levels_) return;
    const char* op = nextControl(*player, *level);
    if (!op) return;
    const auto points = controlPoints(world);
    const auto it = points.find(op);
    if (it == points.end()) return;
    if (std::string(op) == "ContinueWithVideo") continued_ = true;
    if (std::string(op) == "Play" || std::string(op) == "ResetLevel") continued_ = false;
    at_ = it->second;
    in.setPointer({true, at_});
    pressing_ = true;
  }

 private:
  static constexpr float kSettle = 0.5f;  // seconds

  static bool shown(const engine::Ref<engine::SceneObject>& panel) { return panel && panel->activeInHierarchy(); }

  // The control to press at the panel that shows: the continue once per run
  // after a failure, else a retry.
  const char* nextControl(const game::Player& player, const game::LevelGenerator& level) const {
    if (level.chestRewardPanel && level.chestRewardPanel->activeSelf()) return "closePanel";
    if (shown(player.levelCompletedPanel)) return leaveLastContinue_ && won_ + 1 >= levels_ ? nullptr : "NextLevel";
    if (shown(player.gameOverPanel)) return continued_ ? "ResetLevel" : "ContinueWithVideo";
    if (shown(player.menuPanel)) return "Play";
    return nullptr;
  }

  // One line for every level won and continued, whoever pressed the continue.
  void noteLevel(const game::Player& player, const game::LevelGenerator& level) {
    if (shown(player.levelCompletedPanel)) balanceAtEnd_ = game::Store::m_diamondsAmount;
    if (counter_ && level.CurrentLevel == *counter_ + 1) {
      ++won_;
      std::printf("autoplay: level %d won and continued, reward %d, balance %d, next level %d\n", *counter_,
                  game::Store::m_diamondsAmount - balanceAtEnd_, game::Store::m_diamondsAmount, level.CurrentLevel);
      std::fflush(stdout);
    }
    counter_ = level.CurrentLevel;
  }

  int levels_;
  bool leaveLastContinue_;
  std::optional<Steering> steering_;
  std::optional<int> counter_;
  int won_ = 0;
  int balanceAtEnd_ = 0;
  bool continued_ = false;
  bool pressing_ = false;
  float waited_ = 0;
  Vec2 at_;
};

}  // namespace

int runAutoplay(const Options& o) {
  WorldSetup setup;
  setup.prefs = WorldSetup::fileAt(o.prefsPath);
  setup.seed = o.seed ? *o.seed : 1;
  setup.recordServices = true;
  engine::World world;
  if (!setup.apply(world)) return 2;
  const unsigned long long seed = *setup.seed;
  if (o.startLevel >= 0) world.prefs().setInt("LEVEL", o.startLevel);
  // The main scene, with the game's saved progress as it stands.
  if (!loadNamedScene(world, "main")) return 2;
  world.frame(o.dt);
  auto* player = world.findFirst<game::Player>();
  auto* level = world.findFirst<game::LevelGenerator>();
  if (!player || !level) {
    std::fprintf(stderr, "autoplay: the main scene has no runner or no level controller\n");
    return 2;
  }
  Bot bot(world, o.dt);
  bot.begin(*level);
  const auto wallStart = std::chrono::steady_clock::now();
  const double gameStart = world.time().time;
  int played = 0;
  for (; played < o.levels; ++played) {
    const Level l = bot.play(*player, *level);
    std::printf("level %d seed %llu: %s, %d run%s, %d continue%s, plate %d, reward %d, balance %d, %.1f s\n", l.counter,
                seed, l.outcome.c_str(), l.attempts, l.attempts == 1 ? "" : "s", l.continues,
                l.continues == 1 ? "" : "s", l.plate, l.reward, l.balance, l.seconds);
    if (l.outcome != "won") {
      ++played;
      break;
    }
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  const double game = world.time().time - gameStart;
  std::printf("autoplay: won %d of %d levels; LEVEL %d, GAMEMONEY %d (rewards paid %lld), SLOTS %d, %d chest rooms\n",
              bot.won(), played, world.prefs().getInt("LEVEL"), world.prefs().getInt("GAMEMONEY"), bot.paid(),
              world.prefs().getInt("SLOTS"), bot.chestRooms());
  std::printf("autoplay: invariants %s\n", bot.invariantsHeld() ? "held" : "BROKEN");
  std::printf("autoplay: %.1f game seconds in %.2f wall seconds, %.0f game seconds per second\n", game, wall,
              wall > 0 ? game / wall : 0.0);
  const bool saved = prefsSaved(world);
  return bot.won() == o.levels && bot.invariantsHeld() && saved ? 0 : 1;
}

std::function<void(engine::World&)> windowFinger(int levels, bool leaveLastContinue) {
  return WindowFinger(levels, leaveLastContinue);
}

}  // namespace app
