/*
 * Plays the bridge-building mode with one pointer and checks the keys the mode saves. Each call of
 * the finger releases a pending tap, or looks for a finished game and then either steers the build
 * control or taps what the current screen needs. Steering predicts the landing from the ground
 * boxes and the newest platform. Keys read just before play is tapped are the baseline for the
 * checks when the game ends. The headless runner calls the finger before each frame and turns
 * wins, broken checks and errors into an exit code.
 */
#include "app/spawner_autoplay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

#include "app/game_setup.h"
#include "app/prefs_file.h"
#include "app/window_setup.h"
#include "app/world_setup.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_table.h"
#include "game/common/tags.h"
#include "game/spawner_mode/Menu.h"
#include "game/spawner_mode/Platform.h"
#include "game/spawner_mode/PlatformSpawner.h"
#include "game/spawner_mode/PlayerController.h"
#include "game/spawner_mode/StartUp.h"
#include "game/spawner_mode/keys.h"

namespace app {

namespace {

namespace keys = game::spawner::keys;
using engine::Vec3;

constexpr double kLevelTimeout = 300;  // game seconds without a finished game before the bot gives up
constexpr int kMaxGames = 10;          // games lost on one level before the bot gives up
constexpr float kSettle = 0.5f;        // seconds a person takes at each screen

bool shown(const engine::Ref<engine::SceneObject>& o) { return o && o->activeInHierarchy(); }

// Ground seen along the walking line, in walk coordinates: from a0 to a1, top high.
struct Span {
  float a0, a1, top;
};

// Along the walk: z when walking along +z, -x when along -x.
float along(Vec3 p, int direction) { return direction == 0 ? p.z : -p.x; }
float across(Vec3 p, int direction) { return direction == 0 ? p.x : p.z; }

// Keeps enabled, solid boxes tagged Ground whose width covers the line. The result is sorted by
// start, which hold relies on to find the nearest ground ahead.
std::vector<Span> groundOnLine(engine::World& world, int direction, float line) {
  std::vector<Span> spans;
  world.visitActiveUntil([&](engine::SceneObject& o) {  // what is inactive is passed over whole
    if (o.tag != game::tags::Ground) return false;
    const auto* box = o.get<engine::BoxCollider>();
    if (!box || !box->enabled() || box->isTrigger()) return false;
    const Vec3 half = engine::scale(box->size(), o.lossyScale()) * 0.5f;  // ground pieces stand square to the axes
    const Vec3 c = o.transformPoint(box->center());
    const float side = direction == 0 ? half.x : half.z;
    if (std::fabs(across(c, direction) - line) > side) return false;
    const float length = direction == 0 ? half.z : half.x;
    const float mid = along(c, direction);
    spans.push_back({mid - length, mid + length, c.y + half.y});
    return false;
  });
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.a0 < b.a0; });
  return spans;
}

// How far along the walk a fall from height y with vertical speed vy carries the runner before it is down at top.
float fallReach(float y, float vy, float top, float speed) {
  constexpr float g = 9.81f;
  const float drop = y - top;
  if (drop <= 0 && vy <= 0) return 0;
  // The later root of y + vy*t - g*t*t/2 = top. From 2 above the ground with vy 0 it is
  // sqrt(39.24) / 9.81, about 0.64 s, or 2.87 along at speed 4.5. For a top the jump cannot reach,
  // the value under the root is negative; the clamp to 0 then leaves vy / g, the time to the
  // highest point.
  const float t = (vy + std::sqrt(std::max(vy * vy + 2 * g * drop, 0.0f))) / g;
  return speed * t;
}

}  // namespace

SpawnerFinger::SpawnerFinger(int levels, bool leaveLastNext, unsigned long long seed)
    : levels_(levels), leaveLastNext_(leaveLastNext), random_(seed) {}

void SpawnerFinger::check(bool ok, const std::string& what) {
  // Each distinct message is printed and kept once, so a rule broken on many frames does not flood
  // the output.
  if (ok || std::find(broken_.begin(), broken_.end(), what) != broken_.end()) return;
  std::printf("  INVARIANT BROKEN: %s\n", what.c_str());
  broken_.push_back(what);
}

// Whether the finger should be on the build control this frame.
bool SpawnerFinger::hold(engine::World& world) {
  const auto* runner = world.findFirst<game::spawner::PlayerController>();
  const auto* spawner = world.findFirst<game::spawner::PlatformSpawner>();
  if (!runner || !spawner) return false;
  const engine::Prefs& p = world.prefs();
  if (p.getInt(keys::Helper) == 1) return true;  // the hint waits for a ramp
  const int direction = runner->direction;
  const Vec3 at = runner->object().position();
  const auto* capsule = runner->object().get<engine::CapsuleCollider>();
  const float feet = at.y - (capsule ? capsule->height() * 0.5f * runner->object().lossyScale().y : 0.6f);
  const float s = along(at, direction);
  const float speed = std::max(p.getFloat(keys::Speed), 4.5f);
  const auto spans = groundOnLine(world, direction, across(at, direction));
  // The last match wins, which in sorted order is the stretch that starts furthest along. The 0.3
  // of slack at each end keeps a runner at a seam or rim on the ground.
  const Span* under = nullptr;
  for (const Span& g : spans)
    if (g.a0 <= s + 0.3f && g.a1 >= s - 0.3f && g.top <= feet + 0.3f) under = &g;
  // Ground pieces laid end to end are one stretch.
  float edge = under ? under->a1 : s;
  // Passes repeat until none extends the edge. With stretches 0 to 10 and 10.02 to 20 at one
  // height, the edge moves from 10 to 20, so the seam is not taken for a gap. Each repeat needs
  // the edge to have moved forward, so the loop ends.
  for (bool grew = under != nullptr; grew;) {
    grew = false;
    for (const Span& g : spans)
      if (g.a0 <= edge + 0.05f && g.a1 > edge && std::fabs(g.top - under->top) < 0.3f) {
        edge = g.a1;
        grew = true;
      }
  }
  const Span* next = nullptr;
  for (const Span& g : spans)
    if (g.a0 > edge + 0.05f) {
      next = &g;
      break;
    }
  if (!next) return false;
  // Where the runner leaves what holds it up: the top of the ramp it is on, the edge it walks to, or here in the air.
  float from = under ? edge : s, height = feet;
  float vy = under || !runner->rb ? 0.0f : runner->rb->velocity().y;
  if (!spawner->spawnedPlatforms.empty() && spawner->spawnedPlatforms.back()) {
    const engine::SceneObject& last = spawner->spawnedPlatforms.back()->object();
    const auto* body = last.get<engine::Rigidbody>();
    const Vec3 top = last.transformPoint({0, 0.06f, 0.35f});
    // The newest platform counts only if its end is ahead of both the runner and the take-off
    // point so far, and no more than 0.3 below the feet. A ramp already walked past is ignored.
    if (body && body->isKinematic && along(top, direction) > s && top.y >= feet - 0.3f &&
        along(top, direction) > from) {
      from = along(top, direction);
      height = top.y;
      vy = 0;
    }
  }
  const float land = from + fallReach(height, vy, next->top, speed);
  // Letting go needs a landing margin_ past the next ground's start. For a start of 14, a margin
  // of 1 and a ramp end at 12.2 that is 2 above that ground, the landing at speed 4.5 is 12.2 +
  // 2.87 = 15.07, past 15, so the control is released.
  if (land >= next->a0 + margin_) return false;
  // On the ground a ramp begins within lead_ of the edge; in the air it begins at once. holding_
  // is still last frame's answer here, so a press once begun goes on until a return above ends it.
  return !under || edge - s < lead_ || holding_;
}

void SpawnerFinger::noteScreens(engine::World& world) {
  const auto* menu = world.findFirst<game::spawner::Menu>();
  if (!menu) return;
  engine::Prefs& p = world.prefs();
  const int stock = p.getInt(keys::PlatformsNumber);
  if (stock < 0 || stock > 50)  // checked every frame: the message is only put together for a break
    check(false, "\"PlatformsNumber\" stays within 0 to 50 (read " + std::to_string(stock) + ")");
  const bool end = shown(menu->LevelComplete), over = shown(menu->GameOver);
  // inGame_ is cleared on the first frame an end panel is seen, so a game counts once however long
  // the panel stays up. A loss leaves games_ growing for the next try; a win records it and starts
  // again from 0.
  if (inGame_ && (end || over)) {
    inGame_ = false;
    ++games_;
    progressAt_ = world.time().time;
    check(p.getInt(keys::gamesPlayed) == gamesAtPlay_ + 1, "\"gamesPlayed\" counts every finished game");
    if (end) {
      const int last = menu->StartUpScript ? menu->StartUpScript->LastLevel : 0;
      const int expected = levelAtPlay_ >= last ? 1 : levelAtPlay_ + 1;
      check(p.getInt(keys::levelId) == expected, "\"levelId\" goes to the next level, and from the last to 1 (" +
                                                     std::to_string(levelAtPlay_) + " to " +
                                                     std::to_string(p.getInt(keys::levelId)) + ")");
      const int x = menu->xScore;
      // A multiplier of 3 must add 150; one outside 1 to 10 must leave the score as it was.
      check(p.getInt(keys::Score) == scoreAtPlay_ + (x >= 1 && x <= 10 ? 50 * x : 0),
            "\"Score\" adds 50 times a multiplier from 1 to 10");
      won_.push_back({levelAtPlay_, games_, x, p.getInt(keys::Score), stock, world.time().time - playedAt_});
      games_ = 0;
    }
  }
  shownEnd_ = end;
  shownOver_ = over;
}

void SpawnerFinger::operator()(engine::World& world) {
  engine::Input& in = world.input();
  // The frame that lifts a tap does nothing else, so no new press can overwrite the release.
  if (tap_.release(in)) return;
  noteScreens(world);
  const auto* menu = world.findFirst<game::spawner::Menu>();
  if (!menu) return;
  if (inGame_ && shown(menu->InGame)) {
    holding_ = hold(world);
    in.setPointer({holding_, in.screenSize() * 0.5f});
    return;
  }
  holding_ = false;
  // A game can end while the build control is held; lifting it here keeps the hold from running on
  // into the next screen's tap.
  if (in.pointerHeld()) in.setPointer({false, in.screenSize() * 0.5f});
  if (!tap_.settled(float(world.time().unscaledDeltaTime), kSettle) || int(won_.size()) >= levels_) return;
  const char* op = nullptr;
  if (shown(menu->LevelComplete)) op = leaveLastNext_ && int(won_.size()) + 1 >= levels_ ? nullptr : "OnClick_Next";
  else if (shown(menu->GameOver)) op = "OnClick_NextOfOver";
  else if (shown(menu->StartMenu)) op = "OnClick_Play";
  if (!op) return;
  const auto points = controlPoints(world);
  const auto it = points.find(op);
  if (it == points.end()) return;
  if (std::string(op) == "OnClick_Play") {
    // Read before the press goes in, while the keys still hold the values from before this game.
    const engine::Prefs& p = world.prefs();
    inGame_ = true;
    levelAtPlay_ = p.getInt(keys::levelId);
    scoreAtPlay_ = p.getInt(keys::Score);
    gamesAtPlay_ = p.getInt(keys::gamesPlayed);
    if (games_ == 0) playedAt_ = world.time().time;
    // A person's timing differs from game to game.
    lead_ = std::uniform_real_distribution<float>(0.4f, 1.2f)(random_);
    margin_ = std::uniform_real_distribution<float>(0.7f, 1.5f)(random_);
  }
  tap_.press(in, it->second);
}

std::function<void(engine::World&)> spawnerWindowFinger(std::shared_ptr<SpawnerFinger> finger) {
  return [finger, reported = size_t(0)](engine::World& world) mutable {
    (*finger)(world);
    for (; reported < finger->won().size(); ++reported) {
      const SpawnerLevel& l = finger->won()[reported];
      std::printf("autoplay: level %d won x%d, score %d, next level %d\n", l.level, l.multiplier, l.score,
                  world.prefs().getInt(keys::levelId));
      std::fflush(stdout);
    }
  };
}

int runSpawnerAutoplay(const Options& o) {
  WorldSetup setup;
  setup.prefs = WorldSetup::fileAt(o.prefsPath);
  setup.seed = o.seed ? *o.seed : 1;
  engine::World world;
  if (!setup.apply(world)) return 2;
  const unsigned long long seed = *setup.seed;
  std::vector<std::string> errors;
  // The callback writes to the same list that the loop tests after each frame, so an error
  // reported later also stops the run.
  if (!engine::useSceneFolder(world, sceneFolder(), errors,
                              [&](engine::World&, const std::string& e) { errors.push_back(e); }) ||
      std::find(world.sceneNames().begin(), world.sceneNames().end(), kSpawnerModeScene) == world.sceneNames().end()) {
    for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    std::fprintf(stderr, "autoplay: the mode's start-up scene is not in the scene table\n");
    return 2;
  }
  world.loadScene(static_cast<int>(std::find(world.sceneNames().begin(), world.sceneNames().end(), kSpawnerModeScene) -
                                   world.sceneNames().begin()));
  SpawnerFinger finger(o.levels, false, seed);
  const auto wallStart = std::chrono::steady_clock::now();
  size_t reported = 0;
  while (int(finger.won().size()) < o.levels) {
    finger(world);
    world.frame(o.dt);
    if (!errors.empty()) break;
    for (; reported < finger.won().size(); ++reported) {
      const SpawnerLevel& l = finger.won()[reported];
      std::printf("level %d seed %llu: won x%d, %d game%s, score %d, %d platforms left, %.1f s\n", l.level, seed,
                  l.multiplier, l.games, l.games == 1 ? "" : "s", l.score, l.platformsLeft, l.seconds);
    }
    // The count returns to 0 on a win, so reaching 10 means ten losses in a row on this level.
    if (finger.gamesOnLevel() >= kMaxGames) {
      std::printf("level %d seed %llu: lost %d games\n", world.prefs().getInt(keys::levelId), seed, kMaxGames);
      break;
    }
    if (finger.sinceProgress(world) > kLevelTimeout) {
      std::printf("level %d seed %llu: stuck, no game finished in %.0f s\n", world.prefs().getInt(keys::levelId), seed,
                  kLevelTimeout);
      break;
    }
  }
  for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  const engine::Prefs& p = world.prefs();
  std::printf("autoplay: won %zu of %d levels; levelId %d, Score %d, gamesPlayed %d\n", finger.won().size(), o.levels,
              p.getInt(keys::levelId), p.getInt(keys::Score), p.getInt(keys::gamesPlayed));
  std::printf("autoplay: invariants %s\n", finger.broken().empty() ? "held" : "BROKEN");
  std::printf("autoplay: %.1f game seconds in %.2f wall seconds, %.0f game seconds per second\n", world.time().time,
              wall, wall > 0 ? world.time().time / wall : 0.0);
  // A false result here makes the exit code 1 even when every level was won and every check held.
  const bool saved = prefsSaved(world);
  return int(finger.won().size()) == o.levels && finger.broken().empty() && errors.empty() && saved ? 0 : 1;
}

}  // namespace app
