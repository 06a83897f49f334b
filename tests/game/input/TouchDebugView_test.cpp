/*
 * Feeds made-up touches and a mouse to the debug view and checks that a labelled marker, cloned
 * under the view, appears for each pointer, follows it and goes when it is released. The view
 * hears of fingers through the shared dispatcher, which it joins in its first frame, so an empty
 * frame must run before the first touch.
 */
#include "game/input/TouchDebugView.h"

#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/input/TouchHandlerExtended.h"

namespace {

using engine::TouchPhase;

// Two fingers and the mouse on the desktop window: a numbered marker under each while it is down.
TEST(TouchDebugView, PutsANumberedMarkerUnderEveryFingerWhileItIsDown) {
  app::registerComponents();  // markers are cloned by kind
  engine::World world;
  world.input().setPlatform(engine::RuntimePlatform::Desktop);
  engine::SceneObject* marker = world.createTemplate("Marker");
  world.create("Finger", marker)->add<engine::Text>();
  engine::SceneObject* view = world.create("TouchDebug");
  auto* debug = view->add<game::TouchDebugView>();
  debug->marker = {marker};
  auto frame = [&](std::vector<engine::Touch> touches) {
    world.input().setTouches(std::move(touches));
    world.frame(1.0 / 60);
  };
  frame({});  // joins the shared dispatcher
  ASSERT_TRUE(game::TouchHandlerExtended::instance);

  frame({{0, {100, 200}, TouchPhase::Began}, {1, {300, 400}, TouchPhase::Began}});
  ASSERT_EQ(view->childCount(), 2u);
  EXPECT_EQ(debug->fingersDown, 2);
  // There is no camera in this world, so the marker stands at the screen place itself.
  EXPECT_EQ(view->child(0)->position(), engine::Vec3(100, 200, 0));
  EXPECT_EQ(view->child(1)->getInChildren<engine::Text>()->text, "1");

  // The desktop platform set above makes the mouse count as a finger, with the id 10.
  world.input().setMouse({true, {500, 600}});
  frame({{0, {110, 210}, TouchPhase::Moved}, {1, {300, 400}, TouchPhase::Stationary}});
  EXPECT_EQ(debug->fingersDown, 3);
  EXPECT_EQ(debug->mostFingers, 3);
  EXPECT_EQ(view->child(0)->position(), engine::Vec3(110, 210, 0));
  EXPECT_EQ(view->child(2)->getInChildren<engine::Text>()->text, "10") << "the mouse";

  world.input().setMouse({false, {500, 600}});
  frame({{0, {110, 210}, TouchPhase::Ended}, {1, {300, 400}, TouchPhase::Canceled}});
  // Three were down; finger 0 ended and the mouse was released, which leaves finger 1.
  EXPECT_EQ(debug->fingersDown, 1) << "a cancelled finger is not told to end";
  EXPECT_EQ(debug->mostFingers, 3);
  world.frame(1.0 / 60);
  // The marker that remains belongs to the cancelled finger.
  EXPECT_EQ(view->childCount(), 1u);
}

}  // namespace
