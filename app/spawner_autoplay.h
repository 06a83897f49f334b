#pragma once
// The bridge-building mode's bot: fizzjet --headless --autoplay --mode
// spawner [--levels N] [--seed S] [--prefs FILE]. It plays the mode as a
// person would, through the pointer only: it taps play, holds the build
// control to lay a ramp before each gap and lets go once the jump off the
// ramp reaches the ground beyond, retries a lost game and taps next on the
// level-complete screen. After every game it checks the mode's saved keys
// against what it saw. One line per level, then a summary.
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/window_tap.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

namespace app {

// 0 when every level was won and every check held, 1 otherwise, 2 when the
// mode's scenes cannot be loaded.
int runSpawnerAutoplay(const Options& options);

// How one level went, from its start screen to the level-complete screen.
struct SpawnerLevel {
  int level = 0;       // the level number played
  int games = 0;       // games started on it: the win and every loss
  int multiplier = 0;  // of the finish zone reached
  int score = 0;       // total after it
  int platformsLeft = 0;
  double seconds = 0;  // game time from the first play to the win
};

// The bot's finger, one frame at a time, for the headless bot and the
// windows alike: between games it presses what a person would press (a press
// on one frame, the release at the same place on the next), in a game it
// holds and releases the build control. Call it before each frame.
class SpawnerFinger {
 public:
  // It rests after that many levels won; with leaveLastNext the last next
  // control is left to a person. The seed varies its timing as a person's varies.
  SpawnerFinger(int levels, bool leaveLastNext, unsigned long long seed);
  void operator()(engine::World& world);

  const std::vector<SpawnerLevel>& won() const { return won_; }
  const std::vector<std::string>& broken() const { return broken_; }
  int gamesOnLevel() const { return games_; }  // games finished on the level being played
  double sinceProgress(const engine::World& world) const { return world.time().time - progressAt_; }

 private:
  bool hold(engine::World& world);
  void noteScreens(engine::World& world);
  void check(bool ok, const std::string& what);

  int levels_;
  bool leaveLastNext_;
  std::mt19937_64 random_;
  float lead_ = 0.8f;    // how close to an edge it starts a ramp
  float margin_ = 1.0f;  // how far past a gap it wants to land
  bool holding_ = false;
  WindowTap tap_;
  bool inGame_ = false, shownEnd_ = false, shownOver_ = false;
  // The saved keys when the game started, to check what the game wrote at its end.
  int levelAtPlay_ = 0, scoreAtPlay_ = 0, gamesAtPlay_ = 0;
  int games_ = 0;
  double playedAt_ = 0, progressAt_ = 0;
  std::vector<SpawnerLevel> won_;
  std::vector<std::string> broken_;
};

// The finger for a window: it also prints "autoplay: level N won xM, score S,
// next level L" for every level won.
std::function<void(engine::World&)> spawnerWindowFinger(std::shared_ptr<SpawnerFinger> finger);

}  // namespace app
