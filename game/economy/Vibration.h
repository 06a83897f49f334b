#pragma once
#include <cstdint>

namespace engine {
class World;
}

namespace game {

// Haptic pulses. Static only: the switch is process-wide and every pulse goes
// through the world's vibrator service (none on desktop).
class Vibration {
 public:
  Vibration() = delete;

  static bool doVibration;  // on at every start of the app; never saved

  // One pulse of that many milliseconds, passed on unchanged, when the switch is on.
  static void Vibrate(engine::World& world, int64_t milliseconds);
  static void InstantVibrate(engine::World& world, int32_t Time);
};

}  // namespace game
