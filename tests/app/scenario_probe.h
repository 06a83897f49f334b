/*
 * Gives scenario scripts a component whose operations reach the engine's log, sequences, tweens,
 * services, prefs, random draws and gravity, so that a test can see the effects in the report.
 * reflect() publishes the fields and operations under the names that scripts use. registerProbe()
 * has to run before a scene with this kind is loaded.
 */
#pragma once
// The component kind that the runner's test scene (assets/scenes/test/runner.json) is built around.
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/services/analytics.h"
#include "engine/services/vibrator.h"
#include "engine/tween/tweens.h"

namespace scenario_test {

class ScenarioProbe : public engine::Component {
  FIZZ_COMPONENT(ScenarioProbe)
  static void reflect(engine::Reflect<ScenarioProbe>& r) {
    r.FIZZ_FIELD(ScenarioProbe::clicks)
        .FIZZ_FIELD(ScenarioProbe::waitDoneFrame)
        .FIZZ_FIELD(ScenarioProbe::slideDoneFrame)
        .FIZZ_FIELD(ScenarioProbe::note)
        .FIZZ_FIELD(ScenarioProbe::goal)
        .FIZZ_FIELD(ScenarioProbe::friend_);
    r.op("Click", &ScenarioProbe::Click)
        .op("Wait", &ScenarioProbe::Wait)
        .op("Slide", &ScenarioProbe::Slide)
        .op("Buzz", &ScenarioProbe::Buzz)
        .op("Track", &ScenarioProbe::Track)
        .op("Save", &ScenarioProbe::Save)
        .op("Roll", &ScenarioProbe::Roll)
        .op("Gravity", &ScenarioProbe::Gravity);
  }
  int clicks = 0;
  // Stays -1 until the wait ends, so a script can tell "not yet" from a frame number.
  int waitDoneFrame = -1;
  int slideDoneFrame = -1;
  std::string note;
  engine::Vec3 goal;
  // The word friend is reserved in C++, hence the underscore; scripts and reports use
  // ScenarioProbe.friend.
  engine::Ref<engine::SceneObject> friend_;

  void Click() {
    ++clicks;
    world().log().write("clicked " + std::to_string(clicks));
  }
  // A timed sequence that records the frame in which its wait ends.
  void Wait(float seconds) { startSequence("wait", waitFor(seconds)); }
  // A tween of this object to goal that records the frame in which it completes.
  void Slide(float seconds) {
    // The callback holds this, so the probe must still exist when the tween completes.
    world().system<engine::Tweens>().move(object(), goal, seconds).onComplete([this] { slideDoneFrame = frame(); });
  }
  void Buzz(int ms) { world().services().get<engine::Vibrator>()->vibrate(ms); }
  void Track(std::string name) { world().services().get<engine::Analytics>()->logEvent(name, "level", 1); }
  void Save(int value) { world().prefs().setInt("probe", value); }
  void Gravity(float y) { world().system<engine::PhysicsWorld>().setGravity({0, y, 0}); }
  // Appends to the note, so the report shows the draws in their order and a different seed shows
  // up there.
  void Roll() { note += std::to_string(world().random().range(0, 1000)) + " "; }

 private:
  int frame() const { return static_cast<int>(world().time().frameCount); }
  // The coroutine is suspended at co_await, and the line after it runs in the frame that ends the
  // wait.
  engine::Sequence waitFor(float seconds) {
    co_await engine::wait(seconds);
    waitDoneFrame = frame();
  }
};

inline void registerProbe() { engine::Registry::instance().add<ScenarioProbe>(); }

}  // namespace scenario_test
