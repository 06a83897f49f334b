#include "app/flight_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/game_setup.h"
#include "app/world_setup.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_table.h"
#include "game/runner/Player.h"

namespace app {

namespace {

constexpr double kHold = 0.6;        // a typical hop over a wall
constexpr double kSettle = 0.5;      // seconds on the ground before the press
constexpr double kTolerance = 0.05;  // largest allowed stray from the 60 fps flight

struct Sample {
  double t, y;  // physics time since the press, the runner's height
};

// The height at time t, read off the physics samples (straight lines between them).
double heightAt(const std::vector<Sample>& s, double t) {
  if (s.empty()) return 0;
  if (t <= s.front().t) return s.front().y;
  for (size_t i = 1; i < s.size(); ++i)
    if (s[i].t >= t) return s[i - 1].y + (s[i].y - s[i - 1].y) * (t - s[i - 1].t) / (s[i].t - s[i - 1].t);
  return s.back().y;
}

double stray(double value, double reference) {
  return reference == 0 ? 0 : std::fabs(value - reference) / std::fabs(reference);
}

}  // namespace

std::optional<Flight> flyOneHold(double dt, double hold, std::string& error) {
  WorldSetup setup;
  setup.recordServices = true;
  engine::World world;
  setup.apply(world);
  std::vector<std::string> errors;
  if (!engine::loadSceneFile(world, engine::sceneFile(sceneFolder(), "flight"), errors)) {
    error = errors.empty() ? "the flight scene did not load" : errors.front();
    return std::nullopt;
  }
  game::Player* player = world.findFirst<game::Player>();
  if (!player || !player->Back) {
    error = "the flight scene has no runner with a soda body";
    return std::nullopt;
  }
  const auto frames = [&](double seconds) { return static_cast<int>(std::lround(seconds / dt)); };
  for (int i = 0; i < 2; ++i) world.frame(dt);
  player->Play();
  player->Back->setLocalScale(player->originScale + engine::Vec3::one());  // soda to spare
  for (int i = frames(kSettle); i > 0; --i) world.frame(dt);

  // Physics moves the runner only at its steps, so the flight is read at step
  // times, which are the same at every frame rate.
  const float step = world.time().fixedDeltaTime;
  const auto physicsTime = [&] { return std::floor(world.time().time / step + 1e-6) * step; };
  const double ground = player->object().position().y;
  const double pressed = world.time().time;
  std::vector<Sample> samples;
  const auto frame = [&](bool held) {
    world.input().setPointer({held, {540, 960}});
    world.frame(dt);
    const double t = physicsTime() - pressed;
    if (samples.empty() || t > samples.back().t + 1e-9) samples.push_back({t, player->object().position().y - ground});
  };
  const int holdFrames = frames(hold);
  for (int i = 0; i < holdFrames; ++i) frame(true);
  const double released = holdFrames * dt;
  for (int i = frames(1.5); i > 0; --i) frame(false);

  // A screen shows the press a frame later at 30 fps than at 60, so the flights
  // are compared from their lift-off.
  Flight f;
  const auto lift = std::find_if(samples.begin(), samples.end(), [](const Sample& s) { return s.y > 1e-4; });
  f.liftoff = lift == samples.end() ? 0 : std::max(0.0, lift->t - step);
  for (Sample& s : samples) s.t -= f.liftoff;
  f.rise150 = heightAt(samples, 0.15);
  f.climb = heightAt(samples, released);
  double peakTime = released;
  for (const Sample& s : samples)
    if (s.t >= released && s.y > f.peak) {
      f.peak = s.y;
      peakTime = s.t;
    }
  f.turn = peakTime - released;
  return f;
}

int runFlightTable(const Options&) {
  std::string error;
  const auto reference = flyOneHold(1.0 / 60, kHold, error);
  if (!reference) {
    std::fprintf(stderr, "flight: %s\n", error.c_str());
    return 1;
  }
  std::printf("flight: one %.1f s hold on flat ground, heights in units, times in seconds\n", kHold);
  std::printf("  fps  lift-off  after 150 ms  at release  peak   rise after release  stray from 60 fps\n");
  bool within = true;
  for (const int fps : {30, 60, 90, 120, 144}) {
    const auto f = flyOneHold(1.0 / fps, kHold, error);
    if (!f) {
      std::fprintf(stderr, "flight: %s\n", error.c_str());
      return 1;
    }
    const double off = std::max(stray(f->climb, reference->climb), stray(f->peak, reference->peak));
    within = within && off <= kTolerance;
    std::printf("  %3d  %8.3f  %12.2f  %10.2f  %5.2f  %18.3f  %16.1f %%\n", fps, f->liftoff, f->rise150, f->climb,
                f->peak, f->turn, off * 100);
  }
  std::printf("flight: %s\n", within ? "every frame rate within 5 % of 60 fps" : "FAIL: a frame rate strays over 5 %");
  return within ? 0 : 1;
}

}  // namespace app
