/*
 * Feeds touch and mouse events to a tracker and checks what the game-side input reports frame by
 * frame. Events sent between two calls of `next` belong to one frame: the tracker first writes
 * them into the input, then the input takes its own sample, and the checks read the result. Window
 * positions have y running down and come out with y running up.
 */
#include "engine/render/input_tracker.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using K = AppEvent::Kind;

// Positions are given as the window reports them, from the top left.
AppEvent touch(K kind, int id, float x, float y) {
  AppEvent e;
  e.kind = kind;
  e.touchId = id;
  e.position = {x, y};
  return e;
}

AppEvent mouse(K kind, float x, float y) { return touch(kind, 0, x, y); }

// Samples one frame the way the world does.
struct Frames {
  InputTracker tracker;
  Input input;
  void next() {
    // 1000 is the screen height used for the flip: y = 900 comes out as 100. This has to run
    // before the input's own sample, or the frame would miss its events.
    tracker.sample(input, 1000);
    input.sample();
  }
};

TEST(InputTracker, TouchPhasesFollowTheFramesAndThePointerFollowsTheOldestFinger) {
  Frames f;
  f.tracker.event(touch(K::TouchBegan, 7, 100, 900));
  f.next();
  ASSERT_EQ(f.input.touches().size(), 1u);
  EXPECT_EQ(f.input.touches()[0].phase, TouchPhase::Began);
  EXPECT_EQ(f.input.touches()[0].position, (Vec2{100, 100})) << "flipped to a bottom-left origin";
  EXPECT_TRUE(f.input.pointerDown());

  f.next();
  EXPECT_EQ(f.input.touches()[0].phase, TouchPhase::Stationary);
  EXPECT_TRUE(f.input.pointerHeld());
  EXPECT_FALSE(f.input.pointerDown());

  // A new finger and a move of the old one reach the same frame; the list keeps the order in which
  // the fingers landed, so finger 7 stays at index 0.
  f.tracker.event(touch(K::TouchBegan, 8, 500, 500));
  f.tracker.event(touch(K::TouchMoved, 7, 120, 880));
  f.next();
  ASSERT_EQ(f.input.touches().size(), 2u);
  EXPECT_EQ(f.input.touches()[0].phase, TouchPhase::Moved);
  EXPECT_EQ(f.input.touches()[1].phase, TouchPhase::Began);
  EXPECT_EQ(f.input.pointerPosition(), (Vec2{120, 120}));

  // The first finger lifts: it is reported ended once, and the second one
  // becomes the pointer without a release in between.
  f.tracker.event(touch(K::TouchEnded, 7, 120, 880));
  // The ended touch is still listed on this frame, while the pointer already reads the position of
  // finger 8.
  f.next();
  EXPECT_EQ(f.input.touches()[0].phase, TouchPhase::Ended);
  EXPECT_TRUE(f.input.pointerHeld());
  EXPECT_EQ(f.input.pointerPosition(), (Vec2{500, 500}));
  // An ended touch lasts one frame; finger 8 now moves up to index 0.
  f.next();
  ASSERT_EQ(f.input.touches().size(), 1u);
  EXPECT_EQ(f.input.touches()[0].fingerId, 8);

  // The last finger lifts where it was: a control under it sees the release
  // there, and the pointer stays there.
  f.tracker.event(touch(K::TouchMoved, 8, 510, 520));
  // A cancelled touch releases the pointer just as an ended one does, at 1000 - 520 = 480 from the
  // bottom.
  f.tracker.event(touch(K::TouchCanceled, 8, 510, 520));
  f.next();
  EXPECT_EQ(f.input.touches()[0].phase, TouchPhase::Canceled);
  EXPECT_TRUE(f.input.pointerUp());
  EXPECT_EQ(f.input.pointerPosition(), (Vec2{510, 480}));
  f.next();
  EXPECT_TRUE(f.input.touches().empty());
  EXPECT_EQ(f.input.pointerPosition(), (Vec2{510, 480}));
}

TEST(InputTracker, PressesShorterThanAFrameAreNotLost) {
  const struct {
    const char* what;
    AppEvent down, up;
  } cases[] = {
      {"tap", touch(K::TouchBegan, 1, 10, 10), touch(K::TouchEnded, 1, 10, 10)},
      {"click", mouse(K::PointerDown, 10, 10), mouse(K::PointerUp, 10, 10)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Frames f;
    f.next();
    // Press and release both arrive before a single sample. The press is reported on that frame
    // and the release one frame later, so game code that polls once a frame sees both.
    f.tracker.event(c.down);
    f.tracker.event(c.up);
    f.next();
    EXPECT_TRUE(f.input.pointerDown());
    f.next();
    EXPECT_TRUE(f.input.pointerUp());
    EXPECT_EQ(f.input.pointerPosition(), (Vec2{10, 990})) << "released where it was pressed";
    f.next();
    EXPECT_FALSE(f.input.pointerHeld());
    EXPECT_TRUE(f.input.touches().empty());
  }
}

TEST(InputTracker, TheMouseIsKeptApartFromTheFingersThePointerFollows) {
  Frames f;
  f.tracker.event(touch(K::TouchBegan, 1, 50, 60));
  f.next();
  EXPECT_TRUE(f.input.pointerHeld()) << "the pointer follows the finger";
  EXPECT_FALSE(f.input.mouseHeld()) << "the mouse does not";
  // With a finger already down, the mouse gets its own down, held and up states and its own
  // position, and takes nothing from the pointer.
  f.tracker.event(mouse(K::PointerDown, 300, 400));
  f.tracker.event(touch(K::TouchMoved, 1, 70, 80));
  f.next();
  EXPECT_TRUE(f.input.mouseDown());
  EXPECT_EQ(f.input.mousePosition(), (Vec2{300, 600}));
  EXPECT_EQ(f.input.pointerPosition(), (Vec2{70, 920})) << "the oldest finger still leads the pointer";
  f.tracker.event(mouse(K::PointerMove, 310, 420));
  f.next();
  // Down holds for the one frame of the press; after that just held stays true until the release.
  EXPECT_FALSE(f.input.mouseDown());
  EXPECT_TRUE(f.input.mouseHeld());
  EXPECT_EQ(f.input.mousePosition(), (Vec2{310, 580}));
  f.tracker.event(mouse(K::PointerUp, 310, 420));
  f.next();
  EXPECT_TRUE(f.input.mouseUp());
  EXPECT_FALSE(f.input.mouseHeld());
}

TEST(InputTracker, StrayTouchEventsAreIgnored) {
  Frames f;
  // Moving or lifting an unknown finger must not create a touch, and a repeated start for a finger
  // already down must not list it twice.
  f.tracker.event(touch(K::TouchMoved, 3, 1, 1));  // never began
  f.tracker.event(touch(K::TouchEnded, 3, 1, 1));
  f.tracker.event(touch(K::TouchBegan, 4, 1, 1));
  f.tracker.event(touch(K::TouchBegan, 4, 2, 2));  // the same finger again
  f.next();
  ASSERT_EQ(f.input.touches().size(), 1u);
  EXPECT_EQ(f.input.touches()[0].fingerId, 4);
}

}  // namespace
}  // namespace engine
