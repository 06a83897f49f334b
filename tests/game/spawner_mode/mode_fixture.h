#pragma once
// A world for the mode's components, built in code: each test adds the few
// objects it needs and steps it one physics step per frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/game_setup.h"
#include "engine/core/world.h"

namespace mode_test {

struct ModeTest : ::testing::Test {
  engine::World world;
  engine::Prefs& prefs = world.prefs();

  void SetUp() override { app::registerComponents(); }

  // An object with a component of kind T, its fields set by `set`, then woken.
  template <class T>
  T* make(const std::string& name, const std::function<void(T&)>& set = {}, engine::Vec3 at = {}) {
    T* c = nullptr;
    {
      engine::World::BuildScope scope(world);
      engine::SceneObject* o = world.create(name);
      o->setPosition(at);
      c = o->add<T>();
      if (set) set(*c);
    }
    world.activate(c->object());
    return c;
  }
  // One frame of one physics step (0.02 s).
  void steps(int n) {
    for (int i = 0; i < n; ++i) world.frame(0.02);
  }
  int getInt(const char* key) const { return prefs.getInt(key); }
  float getFloat(const char* key) const { return prefs.getFloat(key); }
};

}  // namespace mode_test
