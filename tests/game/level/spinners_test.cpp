// The three spinners of the course and the interface.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "game/level/Rotate.h"
#include "game/level/RotateSceneObject.h"
#include "game/level/RotationMovement.h"

namespace {

using engine::Quat;
using engine::Vec3;

// How far apart two turns are, in degrees.
float degreesApart(Quat a, Quat b) {
  const float d = std::fabs(engine::dot(a.normalized(), b.normalized()));
  return 2.0f * std::acos(std::min(1.0f, d)) * engine::kRad2Deg;
}

void runSeconds(engine::World& world, double seconds, double fps) {
  const int frames = static_cast<int>(std::lround(seconds * fps));
  for (int i = 0; i < frames; ++i) world.frame(1.0 / fps);
}

TEST(Spinners, TurnByDegreesPerSecondAboutTheirOwnAxesAtAnyFrameRate) {
  for (double fps : {30.0, 60.0, 144.0}) {
    SCOPED_TRACE(fps);
    engine::World world;
    engine::SceneObject* parent = world.create("Tilted");
    parent->setEulerAngles({0, 0, 30});
    engine::SceneObject* wheel = world.create("Wheel", parent);
    wheel->setLocalEulerAngles({0, 45, 0});
    wheel->add<game::RotationMovement>()->speed = 90;
    engine::SceneObject* gem = world.create("Gem");
    gem->add<game::RotateSceneObject>()->speed = {0, 120, 0};
    world.frame(1.0 / fps);  // first frame: the turning starts from the next one
    const Quat wheelFrom = wheel->localRotation(), gemFrom = gem->localRotation();
    runSeconds(world, 1.5, fps);
    // 135 degrees about the wheel's own z, which the 45 degrees about y has turned.
    EXPECT_LT(degreesApart(wheel->localRotation(), wheelFrom * Quat::axisAngle(Vec3::forward(), 135)), 0.05f);
    EXPECT_LT(degreesApart(gem->localRotation(), gemFrom * Quat::axisAngle(Vec3::up(), 180)), 0.05f);
  }
}

TEST(Spinners, RotateStepsPerFrameAboutZFromItsCurrentAngle) {
  engine::World world;
  engine::SceneObject* fan = world.create("Fan");
  fan->setEulerAngles({10, 20, 30});
  auto* r = fan->add<game::Rotate>();
  r->speed = 5;
  world.frame(1.0 / 60);
  EXPECT_NEAR(r->rotation, 35, 1e-3) << "from its angle about z; the other angles are dropped";
  for (int i = 0; i < 9; ++i) world.frame(1.0 / 30);  // a slower frame turns it no further per frame
  EXPECT_NEAR(r->rotation, 80, 1e-3);
  EXPECT_LT(degreesApart(fan->rotation(), Quat::euler({0, 0, 80})), 0.01f);
}

TEST(Spinners, RotateAboutXTurnsRightThroughTheUprightAngle) {
  engine::World world;
  engine::SceneObject* wheel = world.create("Wheel");
  auto* r = wheel->add<game::Rotate>();
  r->speed = 7;
  r->move_0 = true;
  for (int i = 0; i < 30; ++i) world.frame(1.0 / 60);
  EXPECT_LT(degreesApart(wheel->rotation(), Quat::axisAngle(Vec3::right(), 210)), 0.05f)
      << "past 90 and 180 degrees without sticking";
}

}  // namespace
