#pragma once
// A world with the simulated ads network, a remote configuration whose
// answers a test scripts, and recorders for analytics; helpers to place
// service components and to count what scene events reach.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/game_setup.h"
#include "engine/core/world.h"
#include "engine/services/analytics.h"
#include "engine/services/remote_config.h"
#include "engine/services/simulated_ads.h"
#include "engine/ui/scene_event.h"
#include "game/runner/Player.h"
#include "game/services/AdmobManager.h"

namespace services_test {

// Answers every fetch from a worker thread, as a real service does, with the
// values and outcome the test set.
class ScriptedRemoteConfig : public engine::RemoteConfigService {
 public:
  ~ScriptedRemoteConfig() override {
    for (auto& t : workers_) t.join();
  }
  void fetch(double, std::function<void()> done) override {
    ++fetches;
    workers_.emplace_back([this, done] {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        lastOk_ = succeed;
      }
      done();
    });
  }
  bool lastFetchSucceeded() const override {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastOk_;
  }
  void activate() override {
    std::lock_guard<std::mutex> lock(mutex_);
    active_ = values;
  }
  std::string value(const std::string& key) const override {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = active_.find(key);
    return it == active_.end() ? "" : it->second;
  }
  void settle() {  // waits for the answers in flight
    for (auto& t : workers_) t.join();
    workers_.clear();
  }

  // Set before the fetch starts.
  std::map<std::string, std::string> values;
  bool succeed = true;
  int fetches = 0;

 private:
  mutable std::mutex mutex_;
  bool lastOk_ = false;
  std::map<std::string, std::string> active_;
  std::vector<std::thread> workers_;
};

// Counts the calls of its operations, for binding scene events to.
class EventProbe : public engine::Component {
  FIZZ_COMPONENT(EventProbe)
  static void reflect(engine::Reflect<EventProbe>& r) { r.op("A", &EventProbe::A).op("B", &EventProbe::B); }
  void A() { calls.push_back("A@" + std::to_string(world().time().frameCount)); }
  void B() { calls.push_back("B@" + std::to_string(world().time().frameCount)); }
  std::vector<std::string> calls;
};

struct ServicesTest : ::testing::Test {
  engine::World world;
  engine::SimulatedAds& ads = world.system<engine::SimulatedAds>();
  engine::RecordingAnalytics analytics{&world.time().frameCount};
  ScriptedRemoteConfig remote;
  static constexpr double kDt = 1.0 / 60;

  void SetUp() override {
    app::registerComponents();
    engine::Registry::instance().add<EventProbe>();
    game::AdmobManager::testads = false;
    game::Player::runSpeed = 4.5f;
    world.services().set<engine::AdsService>(&ads);
    world.services().set<engine::Analytics>(&analytics);
    world.services().set<engine::RemoteConfigService>(&remote);
  }
  void TearDown() override {
    remote.settle();
    game::AdmobManager::testads = false;
    game::Player::runSpeed = 4.5f;
  }

  // An object with one component of kind T, set up before it wakes.
  template <class T>
  T* place(const std::string& name, const std::function<void(T&)>& setUp = {}) {
    engine::SceneObject* o = world.create(name);
    o->setActive(false);
    T* c = o->add<T>();
    if (setUp) setUp(*c);
    o->setActive(true);
    return c;
  }
  static engine::SceneEvent bind(engine::Component& target, const std::string& op) {
    engine::SceneEvent e;
    e.bindings.push_back({&target, op, {}});
    return e;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(kDt);
  }
  void seconds(double s) { frames(static_cast<int>(s / kDt + 0.5)); }
  // Lets the worker threads answer, then hands their results over.
  void settleRemote() {
    remote.settle();
    frames(1);
  }
  std::vector<std::string> eventNames() const {
    std::vector<std::string> names;
    for (const auto& e : analytics.events()) names.push_back(e.name + "/" + e.parameter);
    return names;
  }
  bool logged(const std::string& line) {
    const auto& lines = world.log().lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

}  // namespace services_test
