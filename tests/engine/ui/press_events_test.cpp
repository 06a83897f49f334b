/*
 * Checks that a press control raises one press event when the pointer goes down on it and one
 * release event when the hold ends, wherever or however that happens. The fixture binds both
 * events to a counting component, then each test moves the pointer one frame at a time and
 * compares the recorded string. A button elsewhere on the canvas provides a place to press or
 * slide to that is not the control.
 */
#include "engine/ui/press_events.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/interface.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/register_ui.h"

using namespace engine;

namespace {

struct Counter : Component {
  FIZZ_COMPONENT(Counter)
  static void reflect(Reflect<Counter>& r) { r.op("Down", &Counter::down).op("Up", &Counter::up); }
  // One character per event, "v" for down and "^" for up, so a single comparison checks both count
  // and order.
  std::string seen;
  void down() { seen += "v"; }
  void up() { seen += "^"; }
};

// A hold control over the lower half of the screen, and a button above it.
struct PressEventsTest : ::testing::Test {
  World world;
  Counter* counter = nullptr;
  SceneObject* control = nullptr;

  void SetUp() override {
    registerUiComponents();
    Registry::instance().add<Counter>();
    SceneObject* canvas = world.create("Canvas");
    canvas->add<Canvas>();
    // Created before the control because the bindings below store this pointer.
    counter = world.create("Counter")->add<Counter>();
    control = world.create("Hold", canvas);
    control->add<RectTransform>()->sizeDelta = {1080, 960};
    // Centre (540, 480) and size 1080 by 960 cover y 0 to 960. The button covers x 340 to 740 and
    // y 1340 to 1540.
    control->setLocalPosition({0, -480, 0});
    control->add<Image>();
    auto* press = control->add<PressEvents>();
    press->onPress.bindings.push_back({counter, "Down", {}});
    press->onRelease.bindings.push_back({counter, "Up", {}});
    SceneObject* button = world.create("Button", canvas);
    button->add<RectTransform>()->sizeDelta = {400, 200};
    button->setLocalPosition({0, 480, 0});
    button->add<Image>();
    button->add<Button>();
  }
  void pointer(bool held, Vec2 at) {
    world.input().setPointer({held, at});
    world.frame(0.02);
  }
};

TEST_F(PressEventsTest, APressOverItHoldsUntilThePointerComesUpAnywhere) {
  pointer(true, {540, 400});
  EXPECT_EQ(counter->seen, "v");
  // This point is over the button, so the hold must neither end nor pass to another element.
  pointer(true, {540, 1500});  // the finger slides off the control
  EXPECT_EQ(counter->seen, "v");
  pointer(false, {540, 1500});
  EXPECT_EQ(counter->seen, "v^");
  pointer(false, {540, 400});
  EXPECT_EQ(counter->seen, "v^");
}

TEST_F(PressEventsTest, APressElsewhereDoesNotReachIt) {
  pointer(true, {540, 1440});  // on the button
  // The release is over the control, but its press began on the button, so no "^" is due.
  pointer(false, {540, 400});
  EXPECT_EQ(counter->seen, "");
}

TEST_F(PressEventsTest, HidingTheControlUnderTheFingerEndsTheHold) {
  pointer(true, {540, 400});
  control->setActive(false);
  // No frame has run since setActive(false), so the release must be raised during that call.
  EXPECT_EQ(counter->seen, "v^");
  pointer(false, {540, 400});
  EXPECT_EQ(counter->seen, "v^") << "one release per press";
}

}  // namespace
