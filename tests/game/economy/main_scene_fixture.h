#pragma once
// The game's main scene in a headless world, with recording services and a
// finger that taps interface objects by path, as a player would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_setup.h"
#include "engine/core/world.h"
#include "engine/media/sound_source.h"
#include "engine/scene/scene_loader.h"
#include "engine/services/analytics.h"
#include "engine/services/vibrator.h"
#include "engine/ui/button.h"
#include "engine/ui/interface.h"
#include "engine/ui/rect_transform.h"
#include "game/economy/Store.h"
#include "game/economy/Vibration.h"
#include "game/runner/Player.h"

namespace economy_test {

struct MainSceneWorld : ::testing::Test {
  engine::Log prefsLog;                  // what the saved store reports
  engine::MemoryPrefs prefs{&prefsLog};  // outlives each world, as the device's store does across starts
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::RecordingVibrator> vibrator;
  std::unique_ptr<engine::RecordingAnalytics> analytics;

  void SetUp() override {
    app::registerComponents();
    game::Vibration::doVibration = true;
    engine::SoundSource::masterVolume = 1;
  }
  void TearDown() override { engine::SoundSource::masterVolume = 1; }
  // More services for the world of each start, set before its scene loads.
  virtual void addServices(engine::World&) {}

  // A start of the app: a fresh world on the same saved preferences, seeded.
  void start(uint64_t seed = 7) {
    world = std::make_unique<engine::World>();
    vibrator = std::make_unique<engine::RecordingVibrator>(&world->time().frameCount);
    analytics = std::make_unique<engine::RecordingAnalytics>(&world->time().frameCount);
    world->services().set<engine::Vibrator>(vibrator.get());
    world->services().set<engine::Analytics>(analytics.get());
    world->setPrefs(&prefs);
    world->random().reseed(seed);
    addServices(*world);
    std::vector<std::string> errors;
    ASSERT_TRUE(engine::loadSceneFile(*world, {std::string(FIZZ_ASSETS) + "/scenes/main.json", "main.json"}, errors));
    frames(2);
  }
  void frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) world->frame(dt);
  }
  engine::SceneObject* find(const std::string& path) const {
    engine::SceneObject* o = world->find(path);
    EXPECT_TRUE(o) << path;
    return o;
  }
  template <class T>
  T* at(const std::string& path) const {
    engine::SceneObject* o = find(path);
    return o ? o->get<T>() : nullptr;
  }
  // A press and a release at the centre of the object, which must be the
  // button the pointer reaches there.
  void tap(const std::string& path) {
    engine::SceneObject* o = find(path);
    ASSERT_TRUE(o && o->activeInHierarchy()) << path << " is not shown";
    auto& ui = world->system<engine::Interface>();
    ui.layout();
    const engine::Vec2 point = o->get<engine::RectTransform>()->screenRect().center();
    ASSERT_EQ(ui.buttonAt(point), o->get<engine::Button>()) << "the pointer at " << path << " reaches another control";
    world->input().setPointer({true, point});
    frames(1);
    world->input().setPointer({false, point});
    frames(1);
  }
  bool shown(const std::string& path) const {
    engine::SceneObject* o = find(path);
    return o && o->activeInHierarchy();
  }
  std::vector<std::string> events() const {
    std::vector<std::string> names;
    for (const auto& e : analytics->events()) names.push_back(e.name + "/" + e.parameter);
    return names;
  }
  int count(const std::string& line) const {
    int n = 0;
    for (const auto& l : world->log().lines()) n += l == line;
    for (const auto& l : prefsLog.lines()) n += l == line;
    return n;
  }
};

}  // namespace economy_test
