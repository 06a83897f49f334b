#pragma once
// Small scenes for the physics tests and benchmark.
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace physics_test {

using namespace engine;

enum class Shape { Box, Sphere, Capsule };
inline const char* name(Shape s) { return s == Shape::Box ? "box" : (s == Shape::Sphere ? "sphere" : "capsule"); }

// Adds a unit-sized collider of a kind: a 1x1x1 box, a sphere of radius 0.5, a
// capsule of radius 0.5 and height 2 along y.
inline Collider* addShape(SceneObject& o, Shape s) {
  switch (s) {
    case Shape::Box: return o.add<BoxCollider>();
    case Shape::Sphere: return o.add<SphereCollider>();
    case Shape::Capsule: return o.add<CapsuleCollider>();
  }
  return nullptr;
}

inline SceneObject* staticBox(World& w, Vec3 position, Vec3 size, const std::string& tag = "Ground") {
  SceneObject* o = w.create("static");
  o->tag = tag;
  o->setPosition(position);
  o->add<BoxCollider>()->setSize(size);
  return o;
}

// Records contact callbacks as words, e.g. "begin:Ground".
class ContactLog : public Component {
  FIZZ_COMPONENT(ContactLog)
  static void reflect(Reflect<ContactLog>&) {}
  std::vector<std::string> events;
  Collision last;
  void onCollisionBegin(const Collision& c) override { note("begin", c); }
  void onCollisionPersist(const Collision& c) override { note("persist", c); }
  void onCollisionEnd(const Collision& c) override { note("end", c); }
  void onTriggerEntered(const Collision& c) override { note("trigger", c); }
  void note(const char* what, const Collision& c) {
    events.push_back(std::string(what) + ":" + std::string(c.otherTag));
    last = c;
  }
  // The words with repeats folded: "begin:Ground persist:Ground*3 end:Ground",
  // or without the counts: "begin:Ground persist:Ground* end:Ground".
  std::string summary(bool counts = true) const {
    std::string out;
    for (size_t i = 0; i < events.size();) {
      size_t j = i;
      while (j < events.size() && events[j] == events[i]) ++j;
      if (!out.empty()) out += ' ';
      out += events[i];
      if (j - i > 1) out += counts ? "*" + std::to_string(j - i) : "*";
      i = j;
    }
    return out;
  }
};

inline void run(World& w, int steps) {
  for (int i = 0; i < steps; ++i) w.frame(0.02);
}

}  // namespace physics_test
