/*
 * Drives the interface components through a World and reads back the rectangles, hit lists, draw
 * order and clicks that result. The fixture supplies a fresh world with one canvas per test;
 * layout tests run a frame and read screen rectangles, while pointer tests feed a held flag and a
 * position and run one frame for each change. Screen coordinates start at the bottom left with y
 * pointing up, and the default screen has its centre at (540, 960). Events are observed through a
 * recording component or a lambda, so the order of calls can be compared as well as their number.
 */
#include "engine/ui/interface.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/register_ui.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

using namespace engine;

namespace {

// Records the operations a scene event reaches.
struct Recorder : Component {
  FIZZ_COMPONENT(Recorder)
  static void reflect(Reflect<Recorder>& r) {
    // Bindings find an operation by these strings, so they must match the names used in the tests
    // exactly.
    r.op("Ping", &Recorder::ping).op("Add", &Recorder::add).op("Say", &Recorder::say);
  }
  // One entry per call in arrival order, with the argument in the text: add(3) leaves "add 3".
  std::vector<std::string> calls;
  void ping() { calls.push_back("ping"); }
  void add(int n) { calls.push_back("add " + std::to_string(n)); }
  void say(std::string s) { calls.push_back("say " + s); }
};

// SetUp runs before each test, so both registrations repeat within one process and have to
// tolerate that.
struct InterfaceTest : ::testing::Test {
  void SetUp() override {
    registerUiComponents();
    Registry::instance().add<Recorder>();
    canvas = world.create("Canvas");
    canvas->add<Canvas>();
  }

  // An element with an image, centred at (x, y) from the canvas centre.
  SceneObject* element(const std::string& name, SceneObject* parent, Vec2 at, Vec2 size) {
    // The position is local to the parent, so it counts from the canvas centre only for direct
    // children of the canvas; a nested element is offset from its parent.
    SceneObject* o = world.create(name, parent);
    o->add<RectTransform>()->sizeDelta = size;
    o->add<Image>();
    o->setLocalPosition({at.x, at.y, 0});
    return o;
  }
  // Keeps the order raycast() returns, front to back, so tests can compare stacking as well as
  // membership.
  std::vector<std::string> hitNames(Vec2 p) {
    std::vector<std::string> out;
    for (Graphic* g : world.system<Interface>().raycast(p)) out.push_back(g->object().name);
    return out;
  }
  // A press or release is a change between frames, so a click takes two calls: held true, then
  // held false.
  void pointer(bool held, Vec2 at) {
    world.input().setPointer({held, at});
    world.frame(0.02);
  }

  World world;
  SceneObject* canvas = nullptr;
};

// At scale 1 the centre offset (-440, 860) lands at (540 - 440, 960 + 860) = (100, 1820). Half of
// 200 by 100 on either side gives the corners (0, 1770) and (200, 1870).
TEST_F(InterfaceTest, CanvasMapsInterfaceUnitsToScreenPixels) {
  world.frame(0.02);
  EXPECT_EQ(canvas->get<Canvas>()->scaleFactor(), 1.0f);
  SceneObject* a = element("a", canvas, {-440, 860}, {200, 100});  // near the top left corner
  const Rect r = a->get<RectTransform>()->screenRect();
  EXPECT_EQ(r.min, Vec2(0, 1770));
  EXPECT_EQ(r.max, Vec2(200, 1870));
  EXPECT_EQ(a->position(), Vec3(100, 1820, 0));
}

// The scale is the smaller ratio: 1000/1920 is about 0.52 against 1000/1080, about 0.93. The
// canvas is then 1000 / s = 1920 units wide, more than the reference width, and the extra is split
// evenly so x = 0 stays at pixel 500.
TEST_F(InterfaceTest, ReferenceScreenFitsAnyWindowCentred) {
  world.input().setScreenSize({1000, 1000});                         // a square window: height decides
  SceneObject* a = element("a", canvas, {0, 960 - 50}, {100, 100});  // top centre of the reference screen
  world.frame(0.02);
  const float s = 1000.0f / 1920;
  EXPECT_FLOAT_EQ(canvas->get<Canvas>()->scaleFactor(), s);
  EXPECT_FLOAT_EQ(canvas->get<Canvas>()->size().x, 1000 / s);
  const Rect r = a->get<RectTransform>()->screenRect();
  EXPECT_FLOAT_EQ(r.max.y, 1000);
  EXPECT_FLOAT_EQ(r.size().x, 100 * s);
  EXPECT_FLOAT_EQ(r.center().x, 500);
}

TEST_F(InterfaceTest, AnchoredElementsKeepTheirPlaceOnATallerScreen) {
  SceneObject* top = element("top", canvas, {0, 900}, {1080, 120});
  auto* rt = top->get<RectTransform>();
  rt->anchorMin = {0, 1};
  rt->anchorMax = {1, 1};
  // With x anchors at 0 and 1, the width is the parent's plus sizeDelta.x, so 0 means the full
  // 1080. The element was placed at y 900 with height 120, putting its top at 960, the edge of a
  // canvas 1920 high; that distance to the edge has to survive the change to 2340.
  rt->sizeDelta = {0, 120};
  SceneObject* middle = element("middle", canvas, {0, 0}, {100, 100});
  world.input().setScreenSize({1080, 2340});  // a longer phone, same width
  world.frame(0.02);
  EXPECT_EQ(rt->screenRect().max.y, 2340);  // still flush with the top edge
  EXPECT_EQ(rt->screenRect().size(), Vec2(1080, 120));
  EXPECT_EQ(middle->position(), Vec3(540, 1170, 0));
}

// A higher sortingOrder comes first, then later siblings before earlier ones, and a child before
// its parent. At x + 150 the point is outside the elements 200 wide or less, which reach 100 from
// the centre, but inside "back", which reaches 200.
TEST_F(InterfaceTest, RaycastIsFrontToBackAndSkipsInactiveCollapsedAndPassThrough) {
  SceneObject* back = element("back", canvas, {0, 0}, {400, 400});
  element("child", back, {0, 0}, {100, 100});
  element("front", canvas, {0, 0}, {200, 200});
  element("hidden", canvas, {0, 0}, {200, 200})->setActive(false);
  element("collapsed", canvas, {0, 0}, {200, 200})->setLocalScale({0, 0, 1});
  element("glass", canvas, {0, 0}, {200, 200})->get<Image>()->raycastTarget = false;
  SceneObject* over = world.create("Overlay");
  over->add<Canvas>()->sortingOrder = 1;
  element("popup", over, {0, 0}, {50, 50});
  SceneObject* sub = element("sub", canvas, {0, 0}, {20, 20});  // a nested canvas drawn over everything
  sub->add<Canvas>()->sortingOrder = 2;
  world.frame(0.02);
  EXPECT_EQ(hitNames({540, 960}), (std::vector<std::string>{"sub", "popup", "front", "child", "back"}));
  EXPECT_EQ(hitNames({540 + 150, 960}), (std::vector<std::string>{"back"}));
  EXPECT_TRUE(hitNames({10, 10}).empty());
}

// Button a covers x 240 to 440 and b covers 640 to 840, so the two points lie at their centres.
// What counts is the button under the press and the one under the release; the path between them
// does not matter.
TEST_F(InterfaceTest, ClickIsAReleaseOverTheButtonThePressBeganOn) {
  SceneObject* a = element("a", canvas, {-200, 0}, {200, 200});
  SceneObject* b = element("b", canvas, {200, 0}, {200, 200});
  std::vector<std::string> clicks;
  a->add<Button>()->addListener([&] { clicks.push_back("a"); });
  b->add<Button>()->addListener([&] { clicks.push_back("b"); });
  const Vec2 onA{340, 960}, onB{740, 960};

  pointer(true, onA);
  EXPECT_TRUE(a->get<Button>()->isPressed());
  pointer(false, onA);
  EXPECT_EQ(clicks, (std::vector<std::string>{"a"}));

  pointer(true, onA);  // press on a, release on b: nobody
  pointer(false, onB);
  pointer(true, {10, 10});  // press on nothing, release on b: nobody
  pointer(false, onB);
  EXPECT_EQ(clicks, (std::vector<std::string>{"a"}));

  pointer(true, onB);  // moving away and back before the release still clicks
  pointer(true, onA);
  pointer(false, onB);
  EXPECT_EQ(clicks, (std::vector<std::string>{"a", "b"}));
}

TEST_F(InterfaceTest, PressReachesTheButtonAboveTheFrontGraphicOnly) {
  SceneObject* button = element("button", canvas, {0, 0}, {300, 300});
  int clicks = 0;
  button->add<Button>()->addListener([&] { ++clicks; });
  // The label is the front graphic but has no button of its own, so the search goes up its
  // parents. The cover added later is a sibling, not a child, so the same search from it never
  // meets the button.
  element("label", button, {0, 0}, {100, 100});  // a child graphic: the click goes to its button
  pointer(true, {540, 960});
  pointer(false, {540, 960});
  EXPECT_EQ(clicks, 1);
  element("cover", canvas, {0, 0}, {100, 100});  // a graphic in front, with no button, swallows it
  pointer(true, {540, 960});
  pointer(false, {540, 960});
  EXPECT_EQ(clicks, 1);
  button->get<Button>()->interactable = false;
  // x = 660 is inside the button (390 to 690) but beyond the cover (490 to 590), so only the
  // interactable flag can stop this click.
  pointer(true, {540 + 120, 960});
  pointer(false, {540 + 120, 960});
  EXPECT_EQ(clicks, 1);
}

TEST_F(InterfaceTest, ButtonRaisesItsSceneEventThenItsListenersInOrder) {
  SceneObject* o = element("button", canvas, {0, 0}, {100, 100});
  Recorder* rec = world.create("rec")->add<Recorder>();
  Button* b = o->add<Button>();
  // The bindings run in list order with their stored argument. The unknown name at the end is
  // logged and skipped, and must not keep the listener from running.
  b->onClick.bindings = {{rec, "Ping", {}}, {rec, "Add", 3}, {rec, "Say", std::string("hi")}, {rec, "Nope", {}}};
  b->addListener([&] { rec->calls.push_back("listener"); });
  b->click();
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"ping", "add 3", "say hi", "listener"}));
  EXPECT_EQ(world.log().lines().back(), "Scene event: Recorder on rec has no operation Nope");
}

// The binding holds a pointer to the template's own Recorder. Cloning has to redirect it to the
// matching component in the copy; otherwise clicking the copy would ping the template.
TEST_F(InterfaceTest, ClonedButtonEventTargetsTheClonesOwnComponent) {
  SceneObject* tmpl = world.createTemplate("Chest");
  Recorder* inner = tmpl->add<Recorder>();
  tmpl->add<Button>()->onClick.bindings = {{inner, "Ping", {}}};
  SceneObject* copy = world.clone(*tmpl, {}, {});
  copy->get<Button>()->click();
  EXPECT_EQ(copy->get<Recorder>()->calls, (std::vector<std::string>{"ping"}));
  EXPECT_TRUE(inner->calls.empty());
}

TEST_F(InterfaceTest, FillAndSliderValuesStayInRange) {
  Image* image = canvas->add<Image>();
  // Each pair is an input and the value expected back: one below the range, one inside it and one
  // above.
  for (auto [in, out] : {std::pair{-0.5f, 0.0f}, {0.25f, 0.25f}, {1.5f, 1.0f}}) {
    image->setFillAmount(in);
    EXPECT_EQ(image->fillAmount(), out);
  }
  SceneObject* o = world.create("slider", canvas);
  Slider* slider = o->add<Slider>();
  slider->minValue = 2;
  slider->maxValue = 4;
  for (auto [in, out] : {std::pair{0.0f, 2.0f}, {3.5f, 3.5f}, {9.0f, 4.0f}}) {
    slider->setValue(in);
    EXPECT_EQ(slider->value(), out);
  }
  EXPECT_EQ(slider->normalizedValue(), 1.0f);
  // No setValue() follows, so the stored 4 must be held to the new maximum of 3 without another
  // call.
  slider->maxValue = 3;  // the range shrinks under the value
  EXPECT_EQ(slider->value(), 3.0f);
}

TEST_F(InterfaceTest, SliderFillsFromItsStartAndStaysInItsFrame) {
  // A fill laid out at the centre, and one anchored at the left edge with its
  // position left at the bar's centre, as a scene may write it.
  for (const bool leftAnchored : {false, true}) {
    SCOPED_TRACE(leftAnchored);
    SceneObject* bar = element("bar", canvas, {0, 0}, {400, 40});
    SceneObject* fill = element("fill", bar, {0, 0}, {0, 0});
    // Only the anchors move; the local position from element() stays at the bar's centre, so the
    // slider has to place the fill itself.
    if (leftAnchored) fill->get<RectTransform>()->anchorMin = fill->get<RectTransform>()->anchorMax = {0, 0.5f};
    Slider* slider = bar->add<Slider>();
    slider->fillRect = fill->get<RectTransform>();
    // The bar spans x 340 to 740, so the right edge is 340 + 400 * value: 0.25 gives 440. At 0 the
    // fill has no width, yet its left edge must still be 340.
    for (const auto& [value, right] : {std::pair{0.25f, 440.0f}, {1.0f, 740.0f}, {0.0f, 340.0f}}) {
      slider->setValue(value);
      world.frame(0.02);
      const Rect r = fill->get<RectTransform>()->screenRect();
      EXPECT_EQ(r.min, Vec2(340, 940)) << value;
      EXPECT_EQ(r.max, Vec2(right, 980)) << value;
    }
    // Removes this round's bar and its fill before the second layout builds its own.
    world.destroy(bar);
  }
}

}  // namespace

namespace {

// Back comes first with -1. The other three share order 0 and follow their place in the scene,
// even though Second got its canvas before First. The destroyed and the inactive canvas must not
// be listed.
TEST_F(InterfaceTest, CanvasesDrawBySortingOrderThenSceneOrderWhateverTheirCreationOrder) {
  SceneObject* first = world.create("First");
  SceneObject* second = world.create("Second");
  second->add<Canvas>();
  first->add<Canvas>();  // created after Second, but stands before it
  world.create("Back")->add<Canvas>()->sortingOrder = -1;
  SceneObject* gone = world.create("Gone");
  gone->add<Canvas>();
  world.destroy(gone);
  SceneObject* off = world.create("Off");
  off->add<Canvas>();
  off->setActive(false);
  world.frame(0.02);
  std::vector<std::string> order;
  for (Canvas* c : world.system<Interface>().canvasesInDrawOrder()) order.push_back(c->object().name);
  EXPECT_EQ(order, (std::vector<std::string>{"Back", "Canvas", "First", "Second"}));
}

}  // namespace
