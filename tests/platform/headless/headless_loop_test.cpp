#include "platform/headless/headless_loop.h"

#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "app/world_setup.h"
#include "platform/headless/null_audio.h"
#include "platform/headless/null_renderer.h"

namespace {

// The headless backend drives the runtime as a window does: the game's first
// scene, a picture a frame, sound opened after the first, the phone's screen.
TEST(HeadlessLoop, RunsTheGameThroughTheRuntime) {
  app::WorldSetup setup;
  setup.seed = 3;
  platform::NullRenderer renderer;
  platform::NullAudio audio;
  engine::Runtime runtime(renderer, audio);
  ASSERT_TRUE(setup.apply(runtime.world()));
  runtime.init(app::startGame);
  EXPECT_FALSE(audio.isOpen());
  // The first picture does not wait for the sound device.
  platform::runHeadlessLoop(runtime, 1, 1.0 / 60.0);
  EXPECT_EQ(renderer.framesDrawn(), 1);
  EXPECT_FALSE(audio.isOpen());
  platform::runHeadlessLoop(runtime, 29, 1.0 / 60.0);
  EXPECT_EQ(renderer.framesDrawn(), 30);
  EXPECT_TRUE(audio.isOpen());
  const engine::World& world = runtime.world();
  EXPECT_EQ(world.time().frameCount, 30u);
  EXPECT_NE(world.find("UI/MenuPanel/PlayButton"), nullptr);
  EXPECT_EQ(world.input().screenSize(), engine::Vec2(platform::kHeadlessWidth, platform::kHeadlessHeight));
  runtime.shutdown();
  EXPECT_FALSE(audio.isOpen());
}

}  // namespace
