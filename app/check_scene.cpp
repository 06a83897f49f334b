#include "app/check_scene.h"

#include <cstdio>
#include <vector>

#include "app/game_setup.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "engine/services/analytics.h"
#include "engine/services/vibrator.h"

namespace app {

int checkScene(const std::string& file) {
  registerComponents();
  engine::World world;
  // A scene that loads is activated, and its components may use these.
  engine::RecordingAnalytics analytics;
  engine::RecordingVibrator vibrator;
  world.services().set<engine::Analytics>(&analytics);
  world.services().set<engine::Vibrator>(&vibrator);
  std::vector<std::string> errors;
  if (engine::loadSceneFile(world, {file, file}, errors)) {
    std::printf("ok\n");
    return 0;
  }
  for (const auto& e : errors) std::printf("%s\n", e.c_str());
  return 1;
}

}  // namespace app
