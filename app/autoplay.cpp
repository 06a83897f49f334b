#include "app/autoplay.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/scene/scene_table.h"
#include "engine/services/analytics.h"
#include "engine/services/vibrator.h"
#include "engine/ui/button.h"
#include "engine/ui/interface.h"
#include "engine/ui/rect_transform.h"
#include "game/common/tags.h"
#include "game/runner/Player.h"

namespace app {

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr double kRunTimeout = 240;  // game seconds before a run counts as stuck
constexpr float kClearance = 0.35f;  // how far above an obstacle the bot likes to pass
constexpr float kReaction = 0.3f;    // seconds it allows for the jet to get going
constexpr float kBand = 0.3f;        // keeps holding this far above what it needs, so it does not flutter

struct Box {
  Vec3 min, max;
  bool ground;  // "Ground": something to stand on; anything else solid is to be flown over
};

// The world-space bounds of a box collider.
Box boundsOf(const engine::BoxCollider& c) {
  const engine::SceneObject& o = c.object();
  const Vec3 h = c.size() * 0.5f;
  constexpr float big = std::numeric_limits<float>::max();
  Box b{{big, big, big}, {-big, -big, -big}, o.tag == game::tags::Ground};
  for (int i = 0; i < 8; ++i) {
    const Vec3 p = o.transformPoint(c.center() + Vec3{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
    for (int a = 0; a < 3; ++a) {
      b.min[a] = std::min(b.min[a], p[a]);
      b.max[a] = std::max(b.max[a], p[a]);
    }
  }
  return b;
}

// What the bot sees of the course: every solid box on the runner's line.
std::vector<Box> solidsOnLine(engine::World& world, float x, float halfWidth) {
  std::vector<Box> out;
  world.forEachObject([&](engine::SceneObject& o) {
    if (!o.activeInHierarchy() || o.tag == game::tags::Player) return;
    const auto* box = o.get<engine::BoxCollider>();
    if (!box || !box->enabled() || box->isTrigger()) return;
    const Box b = boundsOf(*box);
    if (b.max.x >= x - halfWidth && b.min.x <= x + halfWidth) out.push_back(b);
  });
  return out;
}

// Decides, from what lies ahead, whether the finger should be on the screen.
class Pilot {
 public:
  bool hold(engine::World& world, const game::Player& player) {
    const engine::SceneObject& runner = player.object();
    const auto* capsule = runner.get<engine::CapsuleCollider>();
    const Vec3 scale = runner.lossyScale();
    const float half = capsule ? capsule->height() * 0.5f * scale.y : 0.5f;
    const float radius = capsule ? capsule->radius() * scale.x : 0.5f;
    const Vec3 p = runner.position();
    const float bottom = p.y - half, top = p.y + half;
    const float speed = game::Player::runSpeed;
    const float climb = std::max(player.jumpForce * world.time().deltaTime, 0.1f);

    float need = -std::numeric_limits<float>::max();
    float ceiling = std::numeric_limits<float>::max();
    bool supported = false;
    const Box* nextGround = nullptr;
    const std::vector<Box> solids = solidsOnLine(world, p.x, radius);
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

// The button whose click runs an operation of that name.
engine::Button* buttonFor(engine::World& world, const std::string& operation, const engine::SceneObject* within) {
  engine::Button* found = nullptr;
  world.forEachObject([&](engine::SceneObject& o) {
    if (found || !o.activeInHierarchy()) return;
    auto* b = o.get<engine::Button>();
    if (!b) return;
    bool inside = !within;
    for (const engine::SceneObject* a = &o; a && !inside; a = a->parent()) inside = a == within;
    if (!inside) return;
    for (const auto& binding : b->onClick.bindings)
      if (operation.empty() ? binding.operation != "ResetLevel" : binding.operation == operation) found = b;
  });
  return found;
}

struct Run {
  int level = 0;
  unsigned long long seed = 0;
  std::string outcome;
  double seconds = 0;
  int continues = 0;
  float soda = 0;  // left in the bottle at the end
};

class Bot {
 public:
  Bot(engine::World& world, double dt) : world_(world), dt_(dt) {}

  Run play(int level, unsigned long long seed) {
    Run run{level, seed, "", 0, 0};
    frames(2);
    game::Player* player = world_.findFirst<game::Player>();
    if (!player) return finish(run, "no runner");
    if (!tap(buttonFor(world_, "Play", nullptr))) return finish(run, "no play control");
    const double start = world_.time().time;
    Pilot pilot;
    while (world_.time().time - start < kRunTimeout) {
      if (player->endDetected) return finish(run, "end", start);
      if (!player->isPlaying) {
        if (run.continues == 1) return finish(run, "failed", start);
        if (!continueRun(*player)) return finish(run, "failed", start);
        ++run.continues;
        pilot = Pilot();
        continue;
      }
      const bool hold = world_.time().timeScale > 0 && pilot.hold(world_, *player);
      world_.input().setPointer({hold, screenCentre()});
      world_.frame(dt_);
    }
    return finish(run, "timeout", start);
  }

 private:
  Run& finish(Run& run, const char* outcome, double start = -1) {
    run.outcome = outcome;
    if (start >= 0) run.seconds = world_.time().time - start;
    if (const game::Player* player = world_.findFirst<game::Player>()) run.soda = player->sodaAmount;
    return run;
  }

  // Waits for the game-over panel and taps its continue control.
  bool continueRun(game::Player& player) {
    world_.input().setPointer({false, screenCentre()});
    for (double waited = 0; waited < 5; waited += dt_) {
      if (player.gameOverPanel && player.gameOverPanel->activeInHierarchy())
        return tap(buttonFor(world_, "", player.gameOverPanel.get()));
      world_.frame(dt_);
    }
    return false;
  }

  bool tap(engine::Button* button) {
    if (!button) return false;
    const auto* rect = button->object().get<engine::RectTransform>();
    if (!rect) return false;
    auto& ui = world_.system<engine::Interface>();
    ui.layout();
    const Vec2 point = rect->screenRect().center();
    if (ui.buttonAt(point) != button) return false;
    world_.input().setPointer({true, point});
    world_.frame(dt_);
    world_.input().setPointer({false, point});
    world_.frame(dt_);
    return true;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) world_.frame(dt_);
  }

  Vec2 screenCentre() const { return world_.input().screenSize() * 0.5f; }

  engine::World& world_;
  double dt_;
};

// A fresh game at a level counter: the main scene with that counter saved.
bool loadMain(engine::World& world, int level) {
  world.prefs().setInt("LEVEL", level);
  const engine::SceneFolder folder = sceneFolder();
  std::vector<std::string> names, errors;
  if (!engine::readSceneTable(folder, names, errors)) {
    for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    return false;
  }
  world.setScenes(names, engine::folderSource(folder, [&](engine::World&, const std::string& e) { errors.push_back(e); }));
  const auto it = std::find(names.begin(), names.end(), "main");
  if (it != names.end()) world.loadScene(static_cast<int>(it - names.begin()));
  else engine::loadSceneFile(world, engine::sceneFile(folder, "main"), errors);
  for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
  return errors.empty();
}

}  // namespace

int runAutoplay(const Options& o) {
  registerComponents();
  const unsigned long long seed = o.seed ? *o.seed : 1;
  const int first = o.startLevel < 0 ? 0 : o.startLevel;
  int reached = 0;
  double seconds = 0;
  for (int i = 0; i < o.levels; ++i) {
    engine::World world;
    engine::RecordingAnalytics analytics;
    engine::RecordingVibrator vibrator;
    world.services().set<engine::Analytics>(&analytics);
    world.services().set<engine::Vibrator>(&vibrator);
    world.random().reseed(seed);
    game::Player::runSpeed = 4.5f;  // process-wide; each run starts as the app does
    if (!loadMain(world, first + i)) return 2;
    Bot bot(world, o.dt);
    const Run run = bot.play(first + i, seed);
    std::printf("level %d seed %llu: %s after %.2f s, soda %.0f%s\n", run.level, run.seed, run.outcome.c_str(),
                run.seconds, run.soda, run.continues ? ", 1 continue" : "");
    reached += run.outcome == "end";
    seconds += run.seconds;
  }
  std::printf("autoplay: %d of %d runs reached the end, %.1f s of play\n", reached, o.levels, seconds);
  return reached == o.levels ? 0 : 1;
}

}  // namespace app
