// The camera on a whole level, from the menu through the end launch to the win
// shot: it never stands inside a piece of the course.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "app/game_setup.h"
#include "app/world_setup.h"
#include "engine/core/world.h"
#include "engine/media/camera.h"
#include "engine/media/mesh.h"
#include "engine/media/mesh_holder.h"
#include "engine/media/mesh_renderer.h"
#include "game/runner/Player.h"

namespace {

// A unit cube: the generated box, or the box model.
bool isBox(const engine::Mesh& mesh) {
  return mesh.file.empty() ? mesh.shape == engine::MeshShape::Box
                           : std::filesystem::path(mesh.file).filename() == "box.glb";
}

// The drawn box (a unit cube scaled and turned with its object) that holds the
// point, with a margin of the camera's near plane; empty when there is none.
std::string boxHolding(engine::World& world, engine::Vec3 point, float margin) {
  std::string found;
  world.forEachObject([&](engine::SceneObject& o) {
    const auto* holder = o.get<engine::MeshHolder>();
    const auto* renderer = o.get<engine::MeshRenderer>();
    if (!found.empty() || !holder || !holder->mesh || !isBox(*holder->mesh) || !renderer || !renderer->enabled() ||
        !o.activeInHierarchy())
      return;
    const engine::Vec3 size = o.lossyScale();
    const engine::Vec3 local = o.rotation().conjugate() * (point - o.position());
    if (std::abs(local.x) < size.x / 2 + margin && std::abs(local.y) < size.y / 2 + margin &&
        std::abs(local.z) < size.z / 2 + margin)
      found = o.path();
  });
  return found;
}

TEST(CameraCourse, TheCameraNeverStandsInsideTheCourse) {
  for (int seed : {1, 2, 3}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    app::WorldSetup setup;
    setup.seed = seed;
    setup.recordServices = true;
    engine::World world;
    ASSERT_TRUE(setup.apply(world));
    ASSERT_TRUE(app::loadNamedScene(world, "main"));
    const double dt = 1.0 / 60;
    for (int i = 0; i < 3; ++i) world.frame(dt);
    auto* player = world.findFirst<game::Player>();
    ASSERT_NE(player, nullptr);
    player->Play();
    player->decressValue = 0;  // an endless jet clears every obstacle
    world.input().setPointer({true, {540, 600}});
    int frames = 0, afterWin = 0;
    for (; frames < 180 * 60 && afterWin < 4 * 60; ++frames) {
      world.frame(dt);
      if (player->doAnim) ++afterWin;
      const engine::Camera* camera = engine::Camera::main(world);
      ASSERT_NE(camera, nullptr);
      const std::string inside = boxHolding(world, camera->object().position(), camera->nearClipPlane);
      ASSERT_EQ(inside, "") << "the camera stands inside " << inside << " at frame " << frames;
    }
    EXPECT_EQ(afterWin, 4 * 60) << "the level was not won";
  }
}

}  // namespace
