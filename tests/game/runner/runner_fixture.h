#pragma once
// A world holding the real runner and camera rig templates of the game's
// scene data, on a strip of ground, with stand-ins for the panels the runner
// shows and hides. Tests add what they need in front of it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "engine/core/world.h"
#include "engine/media/animator.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_loader.h"
#include "engine/services/analytics.h"
#include "engine/services/vibrator.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/economy/Vibration.h"
#include "game/runner/Player.h"

namespace runner_test {

struct RunnerTest : ::testing::Test {
  engine::World world;
  engine::RecordingVibrator vibrator{&world.time().frameCount};
  engine::RecordingAnalytics analytics{&world.time().frameCount};
  game::Player* player = nullptr;
  std::filesystem::path dir;

  void SetUp() override {
    app::registerComponents();
    game::Player::runSpeed = 4.5f;  // process-wide: each test starts as the app does
    game::Player::sodaColor = 1;
    game::Vibration::doVibration = true;
    world.services().set<engine::Vibrator>(&vibrator);
    world.services().set<engine::Analytics>(&analytics);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() /
          ("fizz_runner_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    game::Player::runSpeed = 4.5f;
    game::Player::sodaColor = 1;
    std::filesystem::remove_all(dir);
  }

  // Loads the runner at (0, 0.7, 0) on ground from z -10 to 50, plus the
  // given objects (JSON text of more entries of "objects"), which may use the
  // templates of the named scene files too.
  void load(const std::string& extraObjects = "", const std::vector<std::string>& moreImports = {}) {
    std::string imports = "\"" + std::string(FIZZ_ASSETS) + "/scenes/runner.json\"";
    for (const std::string& name : moreImports) imports += ", \"" + std::string(FIZZ_ASSETS) + "/scenes/" + name + "\"";
    const std::string scene = R"({"imports": [)" + imports + R"(],
      "objects": [
        {"instance": "#Runner", "name": "Runner", "transform": {"position": [0, 0.7, 0]},
         "overrides": {":Player": {"gamePanel": "GamePanel", "menuPanel": "MenuPanel", "gameOverPanel": "GameOverPanel",
                                   "counterToContinueTxt": "Countdown:Text", "fillCoke": "Meter/Fill:Image",
                                   "fillCokeParent": "Meter:Image"}}},
        {"instance": "#CameraRig", "name": "Rig"},
        {"name": "Ground", "tag": "Ground", "transform": {"position": [0, -0.5, 20], "scale": [6, 1, 60]},
         "components": [{"kind": "BoxCollider"}]},
        {"name": "GamePanel"}, {"name": "MenuPanel"}, {"name": "GameOverPanel", "active": false},
        {"name": "Countdown", "active": false, "components": [{"kind": "Text"}]},
        {"name": "Meter", "components": [{"kind": "Image"}],
         "children": [{"name": "Fill", "components": [{"kind": "Image", "fields": {"type": "Filled"}}]}]})" +
                              (extraObjects.empty() ? "" : ",\n" + extraObjects) + "]}";
    std::ofstream(dir / "scene.json", std::ios::binary) << scene;
    std::vector<std::string> errors;
    ASSERT_TRUE(engine::loadSceneFile(world, {(dir / "scene.json").string(), "scene.json"}, errors))
        << (errors.empty() ? "" : errors.front());
    player = world.findFirst<game::Player>();
    ASSERT_TRUE(player);
  }

  void frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) world.frame(dt);
  }
  void seconds(double s, double dt = 1.0 / 60) { frames(static_cast<int>(s / dt + 0.5), dt); }
  void press(bool held) { world.input().setPointer({held, {540, 960}}); }

  engine::SceneObject& runner() const { return player->object(); }
  engine::Rigidbody& body() const { return *player->m_rigidbody; }
  engine::Vec3 gravity() { return world.system<engine::PhysicsWorld>().gravity(); }
  bool anim(const char* parameter) const { return player->m_animator->getBool(parameter); }
  std::string label() const { return player->sodaText->text; }
  float backX() const { return player->Back->localScale().x; }
  // Soda in the bottle: the soda body's scale above the empty bottle's.
  void fill(float extra) { player->Back->setLocalScale(player->originScale + engine::Vec3(extra, extra, extra)); }
  std::vector<int> pulses() const {
    std::vector<int> ms;
    for (const auto& p : vibrator.pulses()) ms.push_back(p.milliseconds);
    return ms;
  }
};

}  // namespace runner_test
