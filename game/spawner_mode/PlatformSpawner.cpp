/*
 * Lays platforms at a steady cadence while the control is held and keeps the stock markers in step
 * with the count. ButtonDown and ButtonUp only set flags; onPhysicsStep does the timing and calls
 * SpawnPlatform, which places each clone relative to the last one or, for a new row, to the
 * spawner. The stock lives in the PlatformsNumber key, with platformsNumber as its mirror, so a
 * change must reach the key before CheckPlatforms reads it back.
 */
#include "game/spawner_mode/PlatformSpawner.h"

#include "engine/core/world.h"
#include "engine/media/sound_source.h"
#include "game/spawner_mode/Platform.h"
#include "game/spawner_mode/keys.h"

namespace game::spawner {

namespace {
constexpr float kRise = 0.328f;    // each platform of a row is this much higher
constexpr float kStride = 0.396f;  // and this much further along the walking direction
}  // namespace

void PlatformSpawner::reflect(engine::Reflect<PlatformSpawner>& r) {
  r.FIZZ_FIELD(PlatformSpawner::platformsNumber)
      .FIZZ_FIELD(PlatformSpawner::platforms)
      .FIZZ_FIELD(PlatformSpawner::platform_0)
      .FIZZ_FIELD(PlatformSpawner::platform_1)
      .FIZZ_FIELD(PlatformSpawner::down)
      .FIZZ_FIELD(PlatformSpawner::spawned)
      .FIZZ_FIELD(PlatformSpawner::first)
      .FIZZ_FIELD(PlatformSpawner::spawnedPlatforms)
      .FIZZ_FIELD(PlatformSpawner::time)
      .FIZZ_FIELD(PlatformSpawner::timeMax)
      .FIZZ_FIELD(PlatformSpawner::x)
      .FIZZ_FIELD(PlatformSpawner::y)
      .FIZZ_FIELD(PlatformSpawner::z)
      .FIZZ_FIELD(PlatformSpawner::direction)
      .FIZZ_FIELD(PlatformSpawner::sound);
  r.op("ButtonDown", &PlatformSpawner::ButtonDown)
      .op("ButtonUp", &PlatformSpawner::ButtonUp)
      .op("SpawnPlatform", &PlatformSpawner::SpawnPlatform)
      .op("CheckPlatforms", &PlatformSpawner::CheckPlatforms);
}

void PlatformSpawner::validate(std::vector<std::string>& errors) const {
  if (platforms.size() < kMarkers + 1)
    errors.push_back("platforms holds " + std::to_string(platforms.size()) +
                     " entries; the stock indicator needs 51 (entry 0 unused, markers 1 to 50)");
  // SpawnPlatform keeps the clone's Platform component to measure the next position from. Without
  // one there would be nothing to climb from, and each platform would start at the spawner again.
  for (const auto* t : {&platform_0, &platform_1}) {
    const char* name = t == &platform_0 ? "platform_0" : "platform_1";
    if (!*t) errors.push_back(std::string(name) + " is not set");
    else if (!t->get()->get<Platform>()) errors.push_back(std::string(name) + " has no Platform component");
  }
}

void PlatformSpawner::onFirstFrame() {
  engine::Prefs& p = world().prefs();
  // The key has to be written first, because CheckPlatforms overwrites platformsNumber with what
  // the key holds.
  p.setInt(keys::PlatformsNumber, platformsNumber);
  p.setInt(keys::spawnerTime, 5);
  CheckPlatforms();
  first = true;
  down = false;
  spawned = false;
}

// Takes in the keys even while the control is up, so the markers follow pickups at any time; the
// cadence below runs only while it is held.
void PlatformSpawner::onPhysicsStep() {
  const engine::Prefs& p = world().prefs();
  timeMax = p.getInt(keys::spawnerTime);
  direction = p.getInt(keys::Direction);
  if (platformsNumber != p.getInt(keys::PlatformsNumber)) {  // a pickup changed it
    platformsNumber = p.getInt(keys::PlatformsNumber);
    CheckPlatforms();
  }
  if (!down) return;
  // With spawnerTime 5 a platform is laid on step 1, time counts 1 to 6 on steps 2 to 7, and step
  // 8 lays the next. A refused attempt also sets spawned, so it is tried again only in the next
  // cycle.
  if (!spawned) {
    SpawnPlatform();
    spawned = true;
  } else {
    ++time;
  }
  if (time > timeMax) {
    spawned = false;
    time = 0;
  }
}

void PlatformSpawner::ButtonDown() { down = true; }

// Resets the cadence as well as the row, so the next press lays a platform on its first physics
// step instead of waiting out the old cycle.
void PlatformSpawner::ButtonUp() {
  first = true;
  down = false;
  spawned = false;
  time = 0;
}

// Does nothing unless building is allowed and stock is left. A refusal leaves first as it was, so
// a pending new row still starts at the spawner later.
void PlatformSpawner::SpawnPlatform() {
  engine::Prefs& p = world().prefs();
  if (p.getInt(keys::SpawnOn) != 1 || p.getInt(keys::PlatformsNumber) < 1) return;
  if (sound) sound->play();
  const bool alongZ = direction == 0;
  const engine::Template& made = alongZ ? platform_0 : platform_1;
  if (!made) return;
  const Platform* last = spawnedPlatforms.empty() ? nullptr : spawnedPlatforms.back().get();
  // For a spawner at height 1 and z 0 facing +z, the row's first platform goes to height 1, z 0.6
  // and the second to height 1.328, z 0.996.
  if (first || !last) {
    const engine::Vec3 at = object().position();
    x = alongZ ? at.x : at.x - 0.4f;
    y = at.y;
    z = alongZ ? at.z + 0.6f : at.z;
  } else {
    // Measured from where the last platform is now, not from stored coordinates, so the row
    // follows it if it has moved.
    const engine::Vec3 at = last->object().position();
    x = alongZ ? at.x : at.x - kStride;
    y = at.y + kRise;
    z = alongZ ? at.z + kStride : at.z;
  }
  engine::SceneObject* clone = world().clone(*made.get(), {x, y, z}, made->rotation());
  clone->setActive(true);
  spawnedPlatforms.emplace_back(clone->get<Platform>());
  // The key is brought level with the mirror here, so onPhysicsStep does not take the spawner's
  // own laying for a pickup.
  --platformsNumber;
  p.setInt(keys::PlatformsNumber, platformsNumber);
  CheckPlatforms();
  first = false;
}

// Switches all markers off, then on again up to the count: a stock of 3 lights markers 1 to 3.
void PlatformSpawner::CheckPlatforms() {
  platformsNumber = world().prefs().getInt(keys::PlatformsNumber);
  // Bounds both loops by the list's real size, so a short list shows fewer markers instead of
  // being read past its end.
  const size_t markers = std::min(platforms.size(), static_cast<size_t>(kMarkers) + 1);
  for (size_t i = 1; i < markers; ++i)
    if (platforms[i]) platforms[i]->setActive(false);
  // An empty stock shows no marker, and neither does one above 50.
  if (platformsNumber < 1 || platformsNumber > kMarkers) return;
  for (size_t i = 1; i < markers && i <= static_cast<size_t>(platformsNumber); ++i)
    if (platforms[i]) platforms[i]->setActive(true);
}

}  // namespace game::spawner
