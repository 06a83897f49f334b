#pragma once
// What the headless players see of the game: the main scene, the solid boxes
// of the course on the runner's line, and the controls they press.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/button.h"
#include "game/level/Movement.h"
#include "game/level/RotateSceneObject.h"

namespace app {

// The world-space bounds of one solid box collider of the course.
struct Box {
  engine::Vec3 min, max;
  bool ground;  // "Ground": something to stand on; anything else solid is to be flown over
};

// Every solid box that stands still and whose bounds reach within halfWidth
// of the line x.
std::vector<Box> solidsOnLine(engine::World& world, float x, float halfWidth);

// A solid box that travels (a Movement) or spins (a RotateSceneObject) on its
// own object, wherever it is now.
struct Mover {
  engine::Ref<engine::BoxCollider> box;
  engine::Ref<game::Movement> move;           // null when it does not travel
  engine::Ref<game::RotateSceneObject> spin;  // null when it does not spin
};
std::vector<Mover> solidMovers(engine::World& world);
// Its bounds at game time `time`, from where its mover will have taken it;
// empty (min above max) once it is gone.
Box boundsAt(const Mover& m, double time);
// Every place it passes through in a trip or a turn (from its first frame on).
Box sweptBounds(const Mover& m);
// Bounds of every place it can take its box to at any time, from `now`, its
// bounds at this moment (with a margin for rounding): a trip moves it along
// its axis at most to the farthest of its end points, a spin turns the
// corners about its object's place. Rougher than sweptBounds, and right
// before its first frame too.
Box reachOf(const Mover& m, const Box& now);
// Whether the bounds reach within halfWidth of the line x.
bool onLine(const Box& b, float x, float halfWidth);
// The smallest box holding both (an empty one holds nothing).
Box merged(const Box& a, const Box& b);

// The radius of the runner's capsule in world units.
float runnerRadius(const engine::SceneObject& runner);

// The active button inside `within` (anywhere when null) whose click runs
// `operation`; an empty name means any operation but a retry.
engine::Button* buttonFor(engine::World& world, const std::string& operation, const engine::SceneObject* within);

}  // namespace app
