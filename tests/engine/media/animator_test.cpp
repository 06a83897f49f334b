/*
 * Tests how clips are sampled and how the animator plays them through a state graph. Bare channels
 * are sampled first. The fixture then builds a small character whose clips each hold Base at a
 * height of their own, so Base's y after an advance tells which pose is shown. The tests set a
 * parameter or call play, step time with advance, then compare the state, the fade weight and that
 * height. The last test feeds in malformed graphs and reads what validate reports.
 */
#include "engine/media/animator.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/media/mesh.h"

using namespace engine;

namespace {

// Values lie flat, one key after another: three numbers a key for positions and scales, four in x,
// y, z, w order for rotations. The list must therefore be that many times as long as the times.
ClipChannel keys(const char* node, ClipChannel::Path path, ClipChannel::Interpolation how, std::vector<float> times,
                 std::vector<float> values) {
  return {node, path, how, std::move(times), std::move(values)};
}

TEST(AnimationClip, SamplesGiveTheKeyedValues) {
  using P = ClipChannel::Path;
  using I = ClipChannel::Interpolation;
  // The last span is two seconds long, so t = 2 is halfway from {2, 4, 6} to {2, 0, 6} and gives
  // {2, 2, 6}; the uneven spacing would show up a sampler that ignored the key times. Before the
  // first key and after the last, that key's value holds.
  const ClipChannel linear = keys("n", P::Position, I::Linear, {0, 1, 3}, {0, 0, 0, 2, 4, 6, 2, 0, 6});
  const ClipChannel step = keys("n", P::Scale, I::Step, {0, 1, 3}, {1, 1, 1, 2, 2, 2, 3, 3, 3});
  struct Case {
    float t;
    Vec3 linear, step;
  };
  for (const Case& c : std::vector<Case>{{-1, {0, 0, 0}, {1, 1, 1}},
                                         {0, {0, 0, 0}, {1, 1, 1}},
                                         {0.25f, {0.5f, 1, 1.5f}, {1, 1, 1}},
                                         {1, {2, 4, 6}, {2, 2, 2}},
                                         {2, {2, 2, 6}, {2, 2, 2}},
                                         {2.999f, {2, 0.002f, 6}, {2, 2, 2}},
                                         {3, {2, 0, 6}, {3, 3, 3}},
                                         {9, {2, 0, 6}, {3, 3, 3}}}) {
    const Vec3 l = linear.sampleVec3(c.t), s = step.sampleVec3(c.t);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(l[k], c.linear[k], 1e-4f) << "linear at " << c.t;
      // The expected step values are the keys themselves, with no mixing that could round them, so
      // they are compared exactly.
      EXPECT_EQ(s[k], c.step[k]) << "step at " << c.t;
    }
  }
}

TEST(AnimationClip, RotationsTurnTheShorterWayAtAnEvenRate) {
  // From 0 to 350 degrees about y is a 10 degree turn backwards, not 350 forwards;
  // and the sign of a keyed quaternion does not matter.
  const Quat a = Quat::euler({0, 0, 0}), b = Quat::euler({0, 350, 0});
  const Quat negB{-b.x, -b.y, -b.z, -b.w};
  for (Quat end : {b, negB}) {
    const ClipChannel c = keys("n", ClipChannel::Path::Rotation, ClipChannel::Interpolation::Linear, {0, 2},
                               {a.x, a.y, a.z, a.w, end.x, end.y, end.z, end.w});
    for (float t : {0.5f, 1.0f, 1.5f}) {
      // Ten degrees in 2 s is 5 a second, so t = 1.5 wants -7.5 degrees. A quaternion and its
      // negative are the same rotation, hence the absolute value of the dot product, which is 1
      // when the turns agree.
      const Quat want = Quat::euler({0, -5 * t, 0});
      EXPECT_NEAR(std::abs(dot(c.sampleQuat(t), want)), 1, 1e-6f) << t;
    }
  }
}

// A two-node character whose clips key Base's height (and Neck's turn):
// Idle 0, Run 1, Jump 2, Land 3 (0.2 s, once), Crash 4.
struct AnimatorTest : ::testing::Test {
  World world;
  SceneObject* runner = world.create("Runner");
  SceneObject* base = world.create("Base", runner);
  Animator* anim = nullptr;

  // Both keys have the same height, so the pose is y at whatever time the clip is sampled and a
  // check does not depend on how far it has played. The length decides only when the clip ends.
  static AnimationClip hold(const char* name, float y, float length = 1) {
    AnimationClip c;
    c.name = name;
    c.duration = length;
    c.channels.push_back(
        keys("Base", ClipChannel::Path::Position, ClipChannel::Interpolation::Linear, {0, length}, {0, y, 0, 0, y, 0}));
    return c;
  }

  void SetUp() override {
    auto model = std::make_shared<ModelData>();
    model->clips = {hold("Idle", 0), hold("Run", 1), hold("Jump", 2), hold("Land", 3, 0.2f), hold("Crash", 4)};
    Mesh* mesh = world.assets().add<Mesh>("Character");
    mesh->file = "character.glb";
    mesh->model = model;
    // A rest height that no clip keys, so a node left at rest cannot be mistaken for one posed by
    // a clip.
    base->setLocalPosition({0, -7, 0});
    anim = runner->add<Animator>();
    anim->model = mesh;
    // Without a fade the new pose shows in full in the frame that changes the state; the fading
    // test sets its own time.
    anim->crossFade = 0;
    anim->states = {"Menu = Idle", "Run = Run", "Jump = Jump", "Land = Land once", "Crash = Crash once"};
    // The star matches the current state whichever it is. Conditions parted by commas must all
    // hold, an exclamation mark wants the parameter false, and @done waits for the clip to end.
    anim->transitions = {"* -> Crash: dead",    "Crash -> Menu: !dead", "Menu -> Run: start, run", "Run -> Jump: jump",
                         "Jump -> Land: !jump", "Land -> Run: @done",   "Land -> Jump: jump"};
  }
  std::vector<std::string> problems() {
    std::vector<std::string> p;
    anim->validate(p);
    return p;
  }
};

TEST_F(AnimatorTest, ParameterChangesMoveBetweenStates) {
  ASSERT_EQ(problems(), std::vector<std::string>{});
  struct Step {
    const char* parameter;  // null: only time passes
    bool value;
    const char* state;
    float baseY;
  };
  // Land lasts 0.2 s and is entered at time 0, so it survives one more step of 0.1 s and gives way
  // to Run on the next. The second landing is cut short by jump. Clearing start during the crash
  // keeps Menu's way to Run shut afterwards, since run is still true.
  const std::vector<Step> steps = {
      {nullptr, false, "Menu", 0}, {"run", true, "Menu", 0},   {"start", true, "Run", 1},
      {"jump", true, "Jump", 2},   {"jump", false, "Land", 3}, {nullptr, false, "Land", 3},
      {nullptr, false, "Run", 1},  {"jump", true, "Jump", 2},  {"jump", false, "Land", 3},
      {"jump", true, "Jump", 2},   {"dead", true, "Crash", 4}, {"start", false, "Crash", 4},
      {"dead", false, "Menu", 0},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    if (s.parameter) anim->setBool(s.parameter, s.value);
    anim->advance(0.1f);
    EXPECT_EQ(anim->currentState(), s.state) << "step " << i;
    EXPECT_NEAR(base->localPosition().y, s.baseY, 1e-5f) << "step " << i;
  }
}

TEST_F(AnimatorTest, TriggersAreConsumedByTheTransitionTheyFire) {
  // Both transitions wait for the same trigger, so one that stayed set would send the second
  // advance back to Menu.
  anim->transitions = {"Menu -> Run: go", "Run -> Menu: go"};
  anim->setTrigger("go");
  anim->advance(0.1f);
  EXPECT_EQ(anim->currentState(), "Run");
  EXPECT_FALSE(anim->isTriggerSet("go"));
  anim->advance(0.1f);
  EXPECT_EQ(anim->currentState(), "Run") << "a consumed trigger fires nothing more";
}

TEST_F(AnimatorTest, CrossFadesBlendFromTheShownPoseOverTheSetTime) {
  // At 0.1 s a frame, each advance after the entering one adds 0.1 / 0.4 = 0.25 to the weight.
  anim->crossFade = 0.4f;
  anim->advance(0.1f);
  EXPECT_FLOAT_EQ(anim->fadeWeight(), 1) << "the first state is shown at once";
  EXPECT_NEAR(base->localPosition().y, 0, 1e-6f);
  anim->setBool("start", true);
  anim->setBool("run", true);
  struct Case {
    float weight, y;
  };
  // Entered on the first frame (weight 0), then 0.1 s a frame towards Run's 1.
  for (const Case& c : std::vector<Case>{{0, 0}, {0.25f, 0.25f}, {0.5f, 0.5f}, {0.75f, 0.75f}, {1, 1}, {1, 1}}) {
    anim->advance(0.1f);
    EXPECT_NEAR(anim->fadeWeight(), c.weight, 1e-5f);
    EXPECT_NEAR(base->localPosition().y, c.y, 1e-5f);
  }
  // Halfway into Jump (y 1 -> 2), a crash fades from the pose shown then, 1.5.
  anim->setBool("jump", true);
  anim->advance(0.1f);
  anim->advance(0.1f);
  anim->advance(0.1f);
  EXPECT_NEAR(base->localPosition().y, 1.5f, 1e-5f);
  // The first advance enters Crash at weight 0, and 0.2 s of the 0.4 then gives 0.5: 1.5 + 2.5 *
  // 0.5 = 2.75. A fade from Jump's full height of 2 would give 3.
  anim->setBool("dead", true);
  anim->advance(0.1f);
  anim->advance(0.2f);
  EXPECT_EQ(anim->currentState(), "Crash");
  EXPECT_NEAR(base->localPosition().y, 1.5f + (4 - 1.5f) * 0.5f, 1e-5f);
}

TEST_F(AnimatorTest, PlayByNameKeepsAPlayingClipGoingAndLogsAMissingOneOnce) {
  // With no states declared, play takes clip names, and currentState answers with the clip's name.
  anim->states.clear();
  anim->transitions.clear();
  anim->crossFade = 0;
  anim->play("Run");
  anim->advance(0.5f);
  anim->play("Run");  // called every step by a walking character: it must not restart
  EXPECT_FLOAT_EQ(anim->stateTime(), 0.5f);
  EXPECT_EQ(anim->currentClip(), "Run");
  EXPECT_NEAR(base->localPosition().y, 1, 1e-6f);
  anim->play("Crash");
  anim->advance(0.1f);
  EXPECT_EQ(anim->currentState(), "Crash");
  EXPECT_NEAR(base->localPosition().y, 4, 1e-6f);
  // Idle in between makes the second request for Wave a change of clip and not a repeat, yet the
  // log may hold only one line about it.
  anim->play("Wave");
  anim->play("Idle");
  anim->play("Wave");
  anim->advance(0.1f);
  int reports = 0;
  for (const std::string& line : world.log().lines()) reports += line.find("no clip 'Wave'") != std::string::npos;
  EXPECT_EQ(reports, 1);
  EXPECT_NEAR(base->localPosition().y, -7, 1e-6f) << "a clip that is not there leaves the node at rest";
}

TEST_F(AnimatorTest, BrokenGraphsAreReported) {
  struct Case {
    std::vector<std::string> states, transitions;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{"Menu Idle"}, {}, "is not 'Name = Clip'"},
      {{"Menu = Idle loop"}, {}, "is not 'Name = Clip'"},
      {{"Menu = Idle", "Menu = Run"}, {}, "'Menu' is declared twice"},
      {{"Menu = Wave"}, {}, "has no clip 'Wave'"},
      {{"Menu = Idle"}, {"Menu -> Gone: run"}, "there is no state 'Gone'"},
      {{"Menu = Idle"}, {"Menu Run"}, "is not 'From -> To: conditions'"},
      {{"Menu = Idle"}, {"Menu -> Menu: run, "}, "an empty condition"},
  };
  for (const Case& c : cases) {
    anim->states = c.states;
    anim->transitions = c.transitions;
    const std::vector<std::string> p = problems();
    // Exactly one problem is wanted, so a fault must not set off follow-up reports; stopping here
    // also keeps p[0] from being read when the list is empty.
    ASSERT_EQ(p.size(), 1u) << c.message;
    EXPECT_NE(p[0].find(c.message), std::string::npos) << p[0];
  }
  anim->states = {"Menu = Idle"};
  anim->transitions = {};
  world.create("Base", world.create("Hat", runner));  // a second Base under the animator
  ASSERT_EQ(problems().size(), 1u);
  EXPECT_NE(problems()[0].find("2 objects under the animator have that name"), std::string::npos);
  anim->model = nullptr;
  EXPECT_NE(problems()[0].find("names no model file"), std::string::npos);
}

}  // namespace
