// The touch dispatchers: what reaches which receiver, in which order.
#include "game/input/TouchHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/media/camera.h"
#include "game/input/TouchHandlerExtended.h"
#include "game/input/TouchHandlerInterface.h"

namespace {

using engine::TouchPhase;
using engine::Vec2;
using game::TouchHandler;
using game::TouchHandlerExtended;
using Log = std::vector<std::string>;

// A listener that writes down what it is told.
struct Recorder : game::TouchHandlerInterface {
  FIZZ_COMPONENT(Recorder)
  static void reflect(engine::Reflect<Recorder>&) {}
  // Must be set before the first touch is dispatched, because note() uses it unchecked; listen()
  // does so right after adding the component.
  Log* log = nullptr;
  void note(const char* what, int id) { log->push_back(std::string("listener ") + what + " " + std::to_string(id)); }
  void onTouchBegan(int id, Vec2) override { note("began", id); }
  void ontouchStationary(int id, Vec2) override { note("stationary", id); }
  void onTouchMoved(int id, Vec2) override { note("moved", id); }
  void onTouchEnded(int id, Vec2) override { note("ended", id); }
  void onTouchPressed(int id, Vec2) override { note("pressed", id); }
};

struct TouchTest : ::testing::Test {
  // The list is static, so finger ids left by one test would otherwise show up in the next.
  void SetUp() override { game::TouchHandlerInterface::fingerIds.clear(); }

  // The recorder hears nothing from the shared dispatcher until a frame has run, since it joins
  // there during a frame. Tests therefore run one before they send touches.
  Recorder* listen(const char* name) {
    auto* r = world.create(name)->add<Recorder>();
    r->log = &log;
    return r;
  }
  // The text is captured by value because the callback runs long after this call has returned.
  game::TouchDispatcher::TouchEventCallback note(std::string what) {
    return [this, what](int id, Vec2) { log.push_back(what + " " + std::to_string(id)); };
  }
  // One callback and one subscriber of each kind, named after it.
  void receivers(game::TouchDispatcher& d) {
    // Calls such as onTouchBegan() set the single callback of a phase, while touchBegan and its
    // siblings are lists that take several subscribers. Both kinds are filled so that their
    // relative order shows in the log.
    d.onTouchBegan(note("began callback"));
    d.onTouchStationary(note("stationary callback"));
    d.onTouchMoved(note("moved callback"));
    d.onTouchEnded(note("ended callback"));
    d.onTouchPressed(note("pressed callback"));
    d.touchBegan.subscribe({this, 0, note("began list")});
    d.touchStationary.subscribe({this, 1, note("stationary list")});
    d.touchMoved.subscribe({this, 2, note("moved list")});
    d.touchEnded.subscribe({this, 3, note("ended list")});
    d.touchPressed.subscribe({this, 4, note("pressed list")});
  }
  // Clears the log first and returns a copy, so a result holds the notes of this one frame and
  // later frames leave it alone.
  Log frameWith(std::vector<engine::Touch> touches) {
    log.clear();
    world.input().setTouches(std::move(touches));
    world.frame(1.0 / 60);
    return log;
  }

  engine::World world;
  Log log;
};

// One touch phase with the notes expected from each dispatcher, in exact order.
struct Phase {
  TouchPhase phase;
  Log single;    // TouchHandler with callbacks, lists and a single listener
  Log extended;  // TouchHandlerExtended with callbacks and a subscribed listener
};
// Began runs the callback before the list, the other phases run their list first. A finger that
// moves or rests is also reported as pressed, and that pair wraps the phase: pressed list, phase
// list, phase callback, pressed callback. The single listener of TouchHandler comes last and hears
// began, moved and ended, but neither stationary nor pressed. A cancelled touch reaches nobody.
const Phase kPhases[] = {
    {TouchPhase::Began,
     {"began callback 0", "began list 0", "listener began 0"},
     {"began callback 0", "listener began 0"}},
    {TouchPhase::Moved,
     {"pressed list 0", "moved list 0", "moved callback 0", "pressed callback 0", "listener moved 0"},
     {"listener pressed 0", "listener moved 0", "moved callback 0", "pressed callback 0"}},
    {TouchPhase::Stationary,
     {"pressed list 0", "stationary list 0", "stationary callback 0", "pressed callback 0"},
     {"listener pressed 0", "listener stationary 0", "stationary callback 0", "pressed callback 0"}},
    {TouchPhase::Ended,
     {"ended list 0", "ended callback 0", "listener ended 0"},
     {"listener ended 0", "ended callback 0"}},
    {TouchPhase::Canceled, {}, {}},
};

TEST_F(TouchTest, EachPhaseReachesTheReceiversInOrder) {
  auto* single = world.create("Single")->add<TouchHandler>();
  Recorder* listener = listen("Listener");
  world.frame(1.0 / 60);  // the listener joins the shared dispatcher, which it brings along
  ASSERT_TRUE(TouchHandlerExtended::instance);
  auto& shared = *TouchHandlerExtended::instance;
  EXPECT_EQ(shared.object().name, "[TouchHandler]");

  // The single-listener dispatcher, the shared one switched off.
  shared.SetActive(false);
  receivers(*single);
  // The same recorder is already subscribed to the shared dispatcher. With that one switched on,
  // each of these touches would be noted by both.
  single->setTouchHandlerInterface(listener);
  for (const Phase& p : kPhases) EXPECT_EQ(frameWith({{0, {5, 6}, p.phase}}), p.single) << int(p.phase);

  // The shared dispatcher, which reaches its listener through the lists only.
  single->SetActive(false);
  // Switching off and on again keeps the subscription: the listener joined before the switch and
  // is still expected in each list below.
  shared.SetActive(true);
  shared.onTouchBegan(note("began callback"));
  shared.onTouchStationary(note("stationary callback"));
  shared.onTouchMoved(note("moved callback"));
  shared.onTouchEnded(note("ended callback"));
  shared.onTouchPressed(note("pressed callback"));
  for (const Phase& p : kPhases) EXPECT_EQ(frameWith({{0, {5, 6}, p.phase}}), p.extended) << int(p.phase);

  // Null empties only the callback slot; the listener in the list still hears the touch.
  shared.onTouchBegan(nullptr);  // cleared
  EXPECT_EQ(frameWith({{0, {5, 6}, TouchPhase::Began}}), Log{"listener began 0"});
}

TEST_F(TouchTest, OnlyTheFirstFingerWithoutMultitouchAndEveryFingerInOrderWithIt) {
  auto* single = world.create("Single")->add<TouchHandler>();
  single->onTouchBegan(note("single"));
  auto* shared = world.create("Shared")->add<TouchHandlerExtended>();
  shared->onTouchBegan(note("shared"));
  const std::vector<engine::Touch> two{{3, {10, 10}, TouchPhase::Began}, {0, {20, 20}, TouchPhase::Began}};
  // The frame lists finger 3 before finger 0. Without multitouch the single dispatcher reports one
  // touch, with id 0; the shared one needs no such setting and reports both in the order of the
  // frame, not sorted by id.
  EXPECT_EQ(frameWith(two), (Log{"single 0", "shared 3", "shared 0"}));
  single->multitouch = true;
  EXPECT_EQ(frameWith(two), (Log{"single 3", "single 0", "shared 3", "shared 0"}));
}

TEST_F(TouchTest, TheMouseIsFingerTenOnlyInTheWindowAndOnTheWeb) {
  using P = engine::RuntimePlatform;
  // Both web platforms read the mouse, the mobile one included; the phone platforms and the
  // headless one do not.
  const struct {
    P platform;
    bool mouse;
  } platforms[] = {{P::Headless, false}, {P::Desktop, true},  {P::WebDesktop, true},
                   {P::WebMobile, true}, {P::Android, false}, {P::IPhone, false}};
  for (const auto& c : platforms) {
    SCOPED_TRACE(int(c.platform));
    // A new world for each platform, so no dispatcher or mouse state carries over from the one
    // before.
    engine::World w;
    w.input().setPlatform(c.platform);
    auto* d = w.create("Shared")->add<TouchHandler>();
    Log seen;
    auto note = [&](const char* what) {
      return [&seen, what](int id, Vec2 p) {
        seen.push_back(std::string(what) + " " + std::to_string(id) + " at " + std::to_string(int(p.x)));
      };
    };
    d->onTouchBegan(note("began"));
    d->onTouchMoved(note("moved"));
    d->onTouchStationary(note("stationary"));
    d->onTouchPressed(note("pressed"));
    d->onTouchEnded(note("ended"));
    w.input().setMouse({true, {40, 50}});
    w.frame(1.0 / 60);
    // The mouse state is not set again: it stays down at the same place, which turns moved into
    // stationary.
    w.frame(1.0 / 60);
    w.input().setMouse({false, {40, 50}});
    w.frame(1.0 / 60);
    // The press frame already reports moved and pressed after began, unlike a touch, whose Began
    // stands alone. The release frame reports ended without pressed.
    const Log expected = c.mouse
                             ? Log{"began 10 at 40",      "moved 10 at 40",   "pressed 10 at 40",  // the press frame
                                   "stationary 10 at 40", "pressed 10 at 40",                      // held still
                                   "ended 10 at 40"}
                             : Log{};
    EXPECT_EQ(seen, expected);
    d->SetActive(false);
    seen.clear();
    // A press at a new place together with a touch, so either source would leave a trace if it
    // were still read.
    w.input().setMouse({true, {70, 50}});
    w.input().setTouches({{0, {1, 1}, TouchPhase::Began}});
    w.frame(1.0 / 60);
    EXPECT_TRUE(seen.empty()) << "switched off, neither the mouse nor a touch is read";
  }
}

TEST_F(TouchTest, ListenersThatLeaveMidDispatchOrAreDestroyedDropOut) {
  auto* shared = world.create("Shared")->add<TouchHandlerExtended>();
  // Declared ahead of the subscriber, which captures it by reference and needs its value only when
  // a touch ends, after it has been assigned.
  Recorder* second = nullptr;
  // Taking the second listener off during a dispatch leaves that dispatch as it began.
  shared->touchEnded.subscribe({this, 9, [&](int, Vec2) { shared->removeTouchHandlerInterface(*second); }});
  Recorder* first = listen("First");
  second = listen("Second");
  world.frame(1.0 / 60);  // both join
  // The subscriber was added before the listeners joined and takes the second one off before
  // either is told. Both are still told in this dispatch; the removal shows in the next frame,
  // where one note is left.
  EXPECT_EQ(frameWith({{1, {0, 0}, TouchPhase::Ended}}), (Log{"listener ended 1", "listener ended 1"}));
  EXPECT_EQ(frameWith({{1, {0, 0}, TouchPhase::Began}}), Log{"listener began 1"});

  first->actualTouchFingerId = 4;
  // The destroyed listener holds finger 4, so one of the two 4s must go and the other stay: {7, 4,
  // 4} becomes {7, 4}.
  game::TouchHandlerInterface::fingerIds = {7, 4, 4};
  world.destroy(&first->object());
  world.frame(1.0 / 60);
  EXPECT_EQ(frameWith({{1, {0, 0}, TouchPhase::Began}}), Log{});
  EXPECT_EQ(game::TouchHandlerInterface::fingerIds, (std::vector<int>{7, 4})) << "its first occurrence only";
  // The second listener was taken off earlier and the first left on destruction, so the list is
  // empty.
  EXPECT_EQ(shared->touchBegan.size(), 0u);
}

TEST_F(TouchTest, OneDispatcherOfEachKindIsRegistered) {
  TouchHandler::Init(world);
  TouchHandler::Init(world);  // finds the one the first call made
  TouchHandlerExtended::Init(world);
  auto* late = world.create("Late")->add<TouchHandlerExtended>();
  // Gives the late dispatcher a frame to start and find that its kind is already registered.
  world.frame(1.0 / 60);
  int dispatchers = 0;
  world.forEachObject([&](engine::SceneObject& o) {
    // An object marked for destruction can still be visited here, so it is left out of the count.
    if (!o.markedForDestruction() && (o.get<TouchHandler>() || o.get<TouchHandlerExtended>())) ++dispatchers;
  });
  // One TouchHandler and one TouchHandlerExtended.
  EXPECT_EQ(dispatchers, 2);
  EXPECT_NE(TouchHandlerExtended::instance.get(), late);
  world.unloadScene();
  EXPECT_TRUE(TouchHandlerExtended::instance) << "the shared one outlives the scene";
  // The plain dispatcher belongs to the scene, and its instance reads as empty once the scene is
  // unloaded.
  EXPECT_FALSE(TouchHandler::instance);
}

TEST_F(TouchTest, PositionsAreWorldPointsOfAnOrthographicCameraAndScreenPlacesOtherwise) {
  auto* d = world.create("Shared")->add<TouchHandler>();
  Vec2 got;
  // Keeps the latest position, so each check below must follow its own Began touch.
  d->onTouchBegan([&](int, Vec2 p) { got = p; });
  frameWith({{0, {540, 960}, TouchPhase::Began}});
  EXPECT_EQ(got, (Vec2{540, 960})) << "no camera: the screen place";
  engine::SceneObject* eye = world.create("Camera");
  eye->tag = "MainCamera";
  eye->setPosition({2, 3, -10});
  auto* camera = eye->add<engine::Camera>();
  frameWith({{0, {1080, 960}, TouchPhase::Began}});
  EXPECT_EQ(got, (Vec2{1080, 960})) << "a perspective camera: the screen place";
  // The same camera and the same touch as before; only the projection changes, so the difference
  // in the result comes from it alone.
  camera->orthographic = true;
  camera->orthographicSize = 5;
  frameWith({{0, {1080, 960}, TouchPhase::Began}});
  // The size 5 is half the view's height, so half its width is 5 * 1080 / 1920 = 2.8125. Added to
  // the camera's x of 2, the right edge lies at 4.8125.
  EXPECT_NEAR(got.x, 2 + 5 * 1080.0f / 1920, 1e-4) << "the right edge of the view";
  // 960 is the middle of the 1920 high screen, which falls on the camera's own y.
  EXPECT_NEAR(got.y, 3, 1e-4);
}

}  // namespace
