#pragma once
// Lays platforms in front of the runner while the build control is held:
// each row starts at the spawner and climbs 0.328 and 0.396 further along
// the walking direction per platform, from a limited stock shown by markers.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"

namespace engine {
class SoundSource;
}

namespace game::spawner {

class Platform;

class PlatformSpawner : public engine::Component {
  FIZZ_COMPONENT(PlatformSpawner)
  static void reflect(engine::Reflect<PlatformSpawner>& r);

  static constexpr int kMarkers = 50;  // markers 1 to 50 of the stock indicator

  int platformsNumber = 30;  // the level's starting stock; then a mirror of "PlatformsNumber"
  std::vector<engine::Ref<engine::SceneObject>> platforms;  // stock markers by count; entry 0 unused
  engine::Template platform_0;                              // laid while walking along +z
  engine::Template platform_1;                              // laid while walking along -x
  bool down = false;                                        // the build control is held
  bool spawned = false;                                     // a platform was laid in this cadence cycle
  bool first = true;                                        // the next platform starts a new row
  std::vector<engine::Ref<Platform>> spawnedPlatforms;      // in laying order
  int time = 0;                                             // steps counted in this cadence cycle
  int timeMax = 0;                                          // cadence, from "spawnerTime"
  float x = 0, y = 0, z = 0;                                // where the platform being laid goes
  int direction = 0;                                        // from "Direction"
  engine::Ref<engine::SoundSource> sound;

  void ButtonDown();
  void ButtonUp();
  void SpawnPlatform();
  void CheckPlatforms();

  void onFirstFrame() override;
  void onPhysicsStep() override;
  void validate(std::vector<std::string>& errors) const override;
};

}  // namespace game::spawner
