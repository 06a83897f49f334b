#include "app/new_player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <limits>

#include "app/game_setup.h"
#include "app/play_view.h"
#include "app/world_setup.h"
#include "engine/core/world.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/analytics.h"
#include "engine/services/vibrator.h"
#include "game/level/LevelGenerator.h"
#include "game/runner/Player.h"

namespace app {

namespace {

constexpr double kDt = 1.0 / 60;
constexpr float kReaction = 0.25f;  // seconds from a decision to the finger moving
constexpr float kSight = 2.0f;      // units ahead of the bottle at which something is noticed
constexpr float kLeadStep = 1.2f;   // units earlier at a spot for every crash there
constexpr float kRiseStep = 0.4f;   // units higher over a spot for every crash there
constexpr float kTailStep = 0.5f;   // units longer over a spot for every crash there
constexpr float kClearance = 0.8f;  // how far above what it clears it means to pass
constexpr float kSameSpot = 1.5f;   // crashes this close (along the course) are the same lesson
constexpr float kSkillStep = 0.2f;  // units earlier everywhere for every crash: the feel for the jet grows
constexpr float kSkillMax = 1.2f;
constexpr int kMaxAttempts = 40;
constexpr double kRunTimeout = 240;  // game seconds

// Something on the course to be flown over: a wall or bar, ground higher than
// the bottle, or the edge of a gap with the next ground behind it.
struct Obstacle {
  float front, back;  // along the course
  float top;          // the height to be above
};

// Where the novice crashed and how often: each crash there starts the hold earlier.
struct Lesson {
  float z;
  int crashes;
};

class Novice {
 public:
  // A run starts: the course is looked at afresh (a retry redraws the gaps).
  void startRun(engine::World& world, const game::Player& player) {
    const engine::SceneObject& runner = player.object();
    const float x = runner.position().x;
    obstacles_.clear();
    std::vector<Box> grounds;
    for (const Box& b : solidsOnLine(world, x, runnerRadius(runner))) {
      if (b.ground) grounds.push_back(b);
      else if (b.max.y > b.min.y + 0.01f && b.max.y > -2)
        obstacles_.push_back({b.min.z, b.max.z, b.max.y + kClearance});
    }
    // A moving piece is taken to be everywhere it goes.
    for (const Mover& m : solidMovers(world)) {
      const Box b = sweptBounds(m);
      if (onLine(b, x, runnerRadius(runner))) obstacles_.push_back({b.min.z, b.max.z, b.max.y + kClearance});
    }
    std::sort(grounds.begin(), grounds.end(), [](const Box& a, const Box& b) { return a.min.z < b.min.z; });
    for (size_t i = 0; i < grounds.size(); ++i) {
      if (i > 0) obstacles_.push_back({grounds[i].min.z, grounds[i].max.z, grounds[i].max.y - 0.05f});
      if (i + 1 < grounds.size() && grounds[i + 1].min.z > grounds[i].max.z + 0.05f)
        obstacles_.push_back({grounds[i].max.z, grounds[i + 1].min.z + 0.5f, grounds[i + 1].max.y + kClearance});
    }
    intents_.clear();
  }

  // Whether the finger is on the screen this frame.
  bool hold(const engine::World& world, const game::Player& player) {
    const engine::SceneObject& runner = player.object();
    const auto* capsule = runner.get<engine::CapsuleCollider>();
    const float half = capsule ? capsule->height() * 0.5f * runner.lossyScale().y : 0.5f;
    const float radius = runnerRadius(runner);
    const engine::Vec3 p = runner.position();
    // A person sees the bottle move: it judges the height it will be at when the finger acts.
    const float vy = player.m_rigidbody ? player.m_rigidbody->velocity().y : 0;
    const float bottom = p.y - half + std::min(vy, 0.0f) * kReaction, nose = p.z + radius;
    bool want = false;
    for (const Obstacle& o : obstacles_) {
      const float crashes = static_cast<float>(crashesAt(o.front));
      if (o.back + kTailStep * crashes < p.z - radius || bottom >= o.top + kRiseStep * crashes) continue;
      if (o.front - nose <= kSight + skill_ + kLeadStep * crashes) want = true;
    }
    const double now = world.time().time;
    intents_.push_back({now, want});
    while (intents_.size() > 1 && intents_[1].first <= now - kReaction) intents_.pop_front();
    held_ = intents_.front().first <= now - kReaction ? intents_.front().second : held_;
    return held_;
  }

  // After a crash: the spot of the obstacle nearest in front of where it happened.
  void crashed(const game::Player& player) {
    const float z = player.object().position().z;
    if (player.sodaAmount <= 0) {  // out of soda: it held too long before
      for (Lesson& l : lessons_)
        if (l.z < z && l.crashes > 0) --l.crashes;
      skill_ = std::max(skill_ - kSkillStep, 0.0f);
      return;
    }
    skill_ = std::min(skill_ + kSkillStep, kSkillMax);
    float spot = z;
    float best = std::numeric_limits<float>::max();
    for (const Obstacle& o : obstacles_) {
      const float d = o.front > z ? o.front - z : z - o.front + 1.0f;  // what it ran into lies ahead
      if (d < best) {
        best = d;
        spot = o.front;
      }
    }
    for (Lesson& l : lessons_)
      if (std::fabs(l.z - spot) < kSameSpot) {
        ++l.crashes;
        return;
      }
    lessons_.push_back({spot, 1});
  }

  // A new course: the spots are new, the feel for the jet stays.
  void newLevel() { lessons_.clear(); }

 private:
  int crashesAt(float front) const {
    for (const Lesson& l : lessons_)
      if (std::fabs(l.z - front) < kSameSpot) return l.crashes;
    return 0;
  }

  std::vector<Obstacle> obstacles_;
  std::vector<Lesson> lessons_;
  std::deque<std::pair<double, bool>> intents_;  // (when decided, hold or not)
  bool held_ = false;
  float skill_ = 0;  // units earlier than a first look at every obstacle
};

class Session {
 public:
  Session(engine::World& world, game::Player& player, game::LevelGenerator& level)
      : world_(world), player_(player), level_(level) {}

  // Attempts until the level is won and continued; kMaxAttempts + 1 when it never is.
  int playLevel() {
    novice_.newLevel();
    for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
      settle(0.5);
      if (!click("Play", player_.menuPanel.get())) return kMaxAttempts + 1;
      novice_.startRun(world_, player_);
      if (flyRun()) return finishLevel() ? attempt : kMaxAttempts + 1;
      novice_.crashed(player_);
      world_.input().setPointer({false, centre()});
      if (!waitFor([&] { return shown(player_.gameOverPanel); }, 5)) return kMaxAttempts + 1;
      if (!click("ResetLevel", player_.gameOverPanel.get())) return kMaxAttempts + 1;
    }
    return kMaxAttempts + 1;
  }

 private:
  // True once the end detector is passed, false after a crash or a stuck run.
  bool flyRun() {
    const double start = world_.time().time;
    while (world_.time().time - start < kRunTimeout) {
      if (player_.endDetected) return true;
      if (!player_.isPlaying) return false;
      world_.input().setPointer({novice_.hold(world_, player_), centre()});
      world_.frame(kDt);
    }
    return false;
  }

  bool finishLevel() {
    world_.input().setPointer({false, centre()});
    if (!waitFor([&] { return shown(level_.continueBtn); }, 40)) return false;
    if (shown(level_.chestRewardPanel)) click("closePanel", level_.chestRewardPanel.get());
    return click("NextLevel", player_.levelCompletedPanel.get());
  }

  static bool shown(const engine::Ref<engine::SceneObject>& o) { return o && o->activeInHierarchy(); }

  bool click(const char* operation, const engine::SceneObject* within) {
    engine::Button* button = buttonFor(world_, operation, within);
    if (!button) return false;
    button->click();
    world_.frame(kDt);
    return true;
  }

  template <class F>
  bool waitFor(F&& done, double seconds) {
    const double until = world_.time().realtime + seconds;
    while (!done()) {
      if (world_.time().realtime >= until) return false;
      world_.frame(kDt);
    }
    return true;
  }
  void settle(double seconds) {
    waitFor([] { return false; }, seconds);
  }
  engine::Vec2 centre() const { return world_.input().screenSize() * 0.5f; }

  engine::World& world_;
  game::Player& player_;
  game::LevelGenerator& level_;
  Novice novice_;
};

}  // namespace

std::vector<int> newPlayerAttempts(unsigned long long seed, int levels) {
  WorldSetup setup;
  setup.seed = seed;
  setup.recordServices = true;
  engine::World world;
  std::vector<int> attempts;
  if (!setup.apply(world) || !loadNamedScene(world, "main")) return attempts;
  world.frame(kDt);
  auto* player = world.findFirst<game::Player>();
  auto* level = world.findFirst<game::LevelGenerator>();
  if (!player || !level) return attempts;
  Session session(world, *player, *level);
  while (static_cast<int>(attempts.size()) < levels) {
    attempts.push_back(session.playLevel());
    if (attempts.back() > kMaxAttempts) break;
  }
  return attempts;
}

int runNewPlayer(const Options& o) {
  constexpr int kLevels = 10;
  std::vector<unsigned long long> seeds = {1, 2, 3, 4, 5};
  if (o.seed) seeds = {*o.seed};
  std::vector<double> sum(kLevels, 0);
  std::printf("new player: attempts per level, a level not won in %d attempts shows as %d\n", kMaxAttempts,
              kMaxAttempts + 1);
  std::printf("  seed ");
  for (int l = 1; l <= kLevels; ++l) std::printf("%5d", l);
  std::printf("\n");
  for (const unsigned long long seed : seeds) {
    const std::vector<int> a = newPlayerAttempts(seed, kLevels);
    if (a.empty()) {
      std::fprintf(stderr, "new player: the main scene did not load\n");
      return 2;
    }
    std::printf("  %4llu ", seed);
    for (int l = 0; l < kLevels; ++l) {
      const int n = l < static_cast<int>(a.size()) ? a[l] : kMaxAttempts + 1;
      sum[l] += n;
      std::printf("%5d", n);
    }
    std::printf("\n");
  }
  std::printf("  mean ");
  for (const double s : sum) std::printf("%5.1f", s / static_cast<double>(seeds.size()));
  std::printf("\n");
  return 0;
}

}  // namespace app
