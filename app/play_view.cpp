/*
 * Gives the automatic players a simple view of the scene: solid box colliders as axis-aligned
 * world boxes, and the button that performs an operation. Still solids come from solidsOnLine and
 * moving ones from solidMovers, so a caller needs both to know the whole course. A Mover is then
 * measured at one moment by boundsAt, over its whole motion by sweptBounds, or by the roomier
 * estimate of reachOf. Those boxes rest on boundsOf, which places the eight corners of a collider.
 */
#include "app/play_view.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/physics/capsule_collider.h"
#include "game/common/tags.h"

namespace app {

using engine::Vec3;

namespace {

constexpr float kBig = std::numeric_limits<float>::max();
// Inside out on purpose: the first point widened into it sets both ends. Left as it is, it lies on
// no line, so onLine turns it down.
constexpr Box kEmpty{{kBig, kBig, kBig}, {-kBig, -kBig, -kBig}, false};

// Widens b to hold everything from lo to hi.
void widen(Box& b, Vec3 lo, Vec3 hi) {
  b.min = {std::min(b.min.x, lo.x), std::min(b.min.y, lo.y), std::min(b.min.z, lo.z)};
  b.max = {std::max(b.max.x, hi.x), std::max(b.max.y, hi.y), std::max(b.max.z, hi.z)};
}

// The bounds of the collider with its object's local placement replaced.
Box boundsOf(const engine::BoxCollider& c, Vec3 localPosition, engine::Quat localRotation) {
  const engine::SceneObject& o = c.object();
  const Vec3 h = c.size() * 0.5f;
  const Vec3 s = o.localScale();
  Box b = kEmpty;
  b.ground = o.tag == game::tags::Ground;
  // The parent's world transform once for the eight corners (as its transformPoint would apply it).
  Vec3 at, stretch = Vec3::one();
  engine::Quat turn;
  if (o.parent()) o.parent()->worldTransform(at, turn, stretch);
  // The three low bits of i pick the sign on each axis: i = 5 is +x, -y, +z. All eight corners are
  // needed, since after a turn any of them can be the outermost.
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner = c.center() + Vec3{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z};
    const Vec3 local = localPosition + localRotation * Vec3{corner.x * s.x, corner.y * s.y, corner.z * s.z};
    // Stretch, then turn, then shift; another order would misplace corners under a parent that is
    // both scaled and turned.
    const Vec3 p = o.parent() ? at + turn * engine::scale(stretch, local) : local;
    widen(b, p, p);
  }
  return b;
}

Box boundsOf(const engine::BoxCollider& c) {
  return boundsOf(c, c.object().localPosition(), c.object().localRotation());
}

bool moves(const engine::SceneObject& o) { return o.get<game::Movement>() || o.get<game::RotateSceneObject>(); }

bool solid(const engine::SceneObject& o, const engine::BoxCollider* box) {
  return box && o.activeInHierarchy() && o.tag != game::tags::Player && box->enabled() && !box->isTrigger();
}

}  // namespace

std::vector<Box> solidsOnLine(engine::World& world, float x, float halfWidth) {
  std::vector<Box> out;
  world.forEachObject([&](engine::SceneObject& o) {
    const auto* box = o.get<engine::BoxCollider>();
    // Moving objects are left out because one box of the present moment would not hold for them
    // later; solidMovers returns those.
    if (!solid(o, box) || moves(o)) return;
    const Box b = boundsOf(*box);
    if (onLine(b, x, halfWidth)) out.push_back(b);
  });
  return out;
}

std::vector<Mover> solidMovers(engine::World& world) {
  std::vector<Mover> out;
  world.forEachObject([&](engine::SceneObject& o) {
    auto* box = o.get<engine::BoxCollider>();
    if (solid(o, box) && moves(o)) out.push_back({box, o.get<game::Movement>(), o.get<game::RotateSceneObject>()});
  });
  return out;
}

// Its bounds with its object moved to `coordinate` on the travel axis (when it
// travels) and turned on for `spinSeconds` (when it spins).
Box placedBounds(const Mover& m, std::optional<float> coordinate, float spinSeconds) {
  const engine::SceneObject& o = m.box->object();
  Vec3 local = o.localPosition();
  engine::Quat turn = o.localRotation();
  if (const auto* move = m.move.get(); move && coordinate) {
    // The axis is a world axis: shift the world position, then go back to the parent's frame.
    Vec3 world = o.position();
    // Only the travel axis is replaced, so the other two keep the object's present position.
    world[static_cast<int>(move->orientation)] = *coordinate;
    local = o.parent() ? o.parent()->inverseTransformPoint(world) : world;
  }
  // Added to the present rotation, so spinSeconds counts from now. A speed of 90 about y for 2
  // seconds turns it a further 180 degrees.
  if (const auto* spin = m.spin.get()) turn = turn * engine::Quat::euler(spin->speed * spinSeconds);
  return boundsOf(*m.box, local, turn);
}

Box boundsAt(const Mover& m, double time) {
  if (!m.box) return kEmpty;
  const auto* move = m.move.get();
  // The spin needs time relative to now, while coordinateAt takes the absolute time. A past time
  // gives a negative value and turns the box back.
  const float ahead = static_cast<float>(time - m.box->object().world().time().time);
  return placedBounds(m, move ? std::optional(move->coordinateAt(time)) : std::nullopt, ahead);
}

Box sweptBounds(const Mover& m) {
  if (!m.box) return kEmpty;
  float turn = 0;  // seconds of one full turn
  if (const auto* spin = m.spin.get()) {
    // The time for the fastest axis to turn once. With speed (0, 90, 0) that is 4 seconds, so the
    // 32 steps below lie 0.125 seconds, or 11.25 degrees, apart.
    const float fastest = std::max({std::fabs(spin->speed.x), std::fabs(spin->speed.y), std::fabs(spin->speed.z)});
    if (fastest > 0) turn = 360 / fastest;
  }
  // The single empty stop keeps a box that only spins where it is, and still lets the loop below
  // run once.
  std::vector<std::optional<float>> stops{std::nullopt};
  if (const auto* move = m.move.get()) stops = {move->origin, move->pointB};  // a straight trip between the two
  constexpr int kTurnSamples = 32;
  Box b = kEmpty;
  for (const auto& stop : stops)
    for (int i = 0; i <= kTurnSamples; ++i) b = merged(b, placedBounds(m, stop, turn * i / kTurnSamples));
  return b;
}

// A roomy box grown from `now`, without sampling the motion: a spin replaces it with a cube about
// the pivot, then travel stretches it along its axis. That order matters, because the cube
// overwrites whatever was there before.
Box reachOf(const Mover& m, const Box& now) {
  constexpr float kMargin = 0.05f;
  Box out = now;
  if (!m.box) return out;
  const auto* move = m.move.get();
  const int axis = move ? static_cast<int>(move->orientation) : 0;
  // Where it turns about: its object's place, on its trip where boundsAt put it.
  Vec3 pivot = m.box->object().position();
  if (move) pivot[axis] = move->coordinateAt(m.box->object().world().time().time);
  if (const auto* spin = m.spin.get(); spin && !(spin->speed == Vec3{})) {
    // However it is turned, no corner is farther from there than the farthest
    // corner's length stretched by the parent's largest scale.
    const engine::SceneObject& o = m.box->object();
    const Vec3 stretch = o.parent() ? o.parent()->lossyScale() : Vec3::one();
    const float most = std::max({std::fabs(stretch.x), std::fabs(stretch.y), std::fabs(stretch.z)});
    const Vec3 c = m.box->center(), h = m.box->size() * 0.5f, sc = o.localScale();
    // Center and half size add up per axis to the farthest corner. Center (0, 1, 0) and size (2,
    // 2, 2) at scale 1 give (1, 2, 1), a length of about 2.45.
    const Vec3 corner{(std::fabs(c.x) + std::fabs(h.x)) * std::fabs(sc.x),
                      (std::fabs(c.y) + std::fabs(h.y)) * std::fabs(sc.y),
                      (std::fabs(c.z) + std::fabs(h.z)) * std::fabs(sc.z)};
    const float radius = most * corner.length();
    out.min = pivot - Vec3{radius, radius, radius};
    out.max = pivot + Vec3{radius, radius, radius};
  }
  if (move) {
    float travel = 0;
    // The farthest end counts, measured from the present place. With origin 2, range 4, pointB 6
    // and the pivot at 3, the ends are 2, 6, 6 and 2, so travel is 3 and the box grows by 3 both
    // ways.
    for (const float end : {move->origin, move->origin + move->range, move->pointB, move->pointB - move->range})
      travel = std::max(travel, std::fabs(end - pivot[axis]));
    out.min[axis] -= travel;
    out.max[axis] += travel;
  }
  out.min -= Vec3{kMargin, kMargin, kMargin};
  out.max += Vec3{kMargin, kMargin, kMargin};
  return out;
}

// Touching counts as being on the line: with x = 0 and halfWidth 0.5, a box that starts at 0.5 is
// included.
bool onLine(const Box& b, float x, float halfWidth) { return b.max.x >= x - halfWidth && b.min.x <= x + halfWidth; }

// Merging with kEmpty returns the other box unchanged, which lets sweptBounds start from it. The
// result is ground if either part is.
Box merged(const Box& a, const Box& b) {
  Box out = a;
  widen(out, b.min, b.max);
  out.ground = a.ground || b.ground;
  return out;
}

float runnerRadius(const engine::SceneObject& runner) {
  const auto* capsule = runner.get<engine::CapsuleCollider>();
  return capsule ? capsule->radius() * runner.lossyScale().x : 0.5f;
}

engine::Button* buttonFor(engine::World& world, const std::string& operation, const engine::SceneObject* within) {
  engine::Button* found = nullptr;
  world.visitActiveUntil([&](engine::SceneObject& o) {
    auto* b = o.get<engine::Button>();
    if (!b) return false;
    bool inside = !within;
    // Walks up from the button's own object, so `within` may be that object or any ancestor. A
    // null `within` accepts every button.
    for (const engine::SceneObject* a = &o; a && !inside; a = a->parent()) inside = a == within;
    if (!inside) return false;
    // An empty operation takes a button with any binding other than ResetLevel, so a button bound
    // only to that is passed over.
    for (const auto& binding : b->onClick.bindings)
      if (operation.empty() ? binding.operation != "ResetLevel" : binding.operation == operation) found = b;
    return found != nullptr;
  });
  return found;
}

}  // namespace app
