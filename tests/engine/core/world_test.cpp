/*
 * Pins down how a World runs its objects: the order of component callbacks, cached transforms,
 * waiting sequences, delayed destruction, searches, cloning and scene changes. Tests build a small
 * tree, call world.frame with a chosen number of seconds and compare what the components recorded.
 * Time moves only through those calls, so counts can be exact. Destroying marks an object at once
 * but removes it at the end of the next frame, and many expectations rest on that gap.
 */
#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;

namespace {

// A component that records what the world calls and runs small sequences.
class Probe : public Component {
  FIZZ_COMPONENT(Probe)
  static void reflect(Reflect<Probe>& r) {
    // These four fields are what the clone test expects to find copied. The recorded calls and
    // steps are left out, so they are not part of the reflected state.
    r.FIZZ_FIELD(Probe::value).FIZZ_FIELD(Probe::target).FIZZ_FIELD(Probe::peer).FIZZ_FIELD(Probe::list);
  }
  int value = 0;
  Ref<SceneObject> target;
  Ref<Probe> peer;
  std::vector<Ref<SceneObject>> list;
  std::vector<std::string> calls;
  int steps = 0;

  void onCreated() override { calls.push_back("created"); }
  void onEnabled() override { calls.push_back("enabled"); }
  void onDisabled() override { calls.push_back("disabled"); }
  void onFirstFrame() override { calls.push_back("first"); }
  void onFrame() override { calls.push_back("frame"); }
  // Counted apart from calls, so that physics steps do not get mixed into the callback order the
  // tests compare.
  void onPhysicsStep() override { ++steps; }
  void onDestroyed() override { calls.push_back("destroyed"); }

  // Adds one to *out at the start and after each wait, so the count is one more than the waits
  // finished. It never ends by itself: it must be stopped by name or lose its owner. out has to
  // outlive it.
  Sequence counter(int* out, double seconds, bool real) {
    ++*out;  // first step
    for (;;) {
      if (real) co_await waitRealtime(seconds);
      else co_await wait(seconds);
      ++*out;
    }
  }
};

// Notes its frames in a shared list; Marker inherits that callback, Still has none.
class Noter : public Component {
 public:
  // Must be set before the first frame, since onFrame writes through it without a check.
  std::vector<std::string>* log = nullptr;
  void onFrame() override { log->push_back(object().name); }
};
class Marker : public Noter {
  FIZZ_COMPONENT(Marker)
  static void reflect(Reflect<Marker>&) {}
};
class Still : public Component {
  FIZZ_COMPONENT(Still)
  static void reflect(Reflect<Still>&) {}
};

struct WorldTest : ::testing::Test {
  void SetUp() override {
    Registry::instance().add<Probe>();
    Registry::instance().add<Marker>();
    Registry::instance().add<Still>();
  }
  World world;
};

TEST_F(WorldTest, CallbacksRunInLoopOrder) {
  SceneObject* o = world.create("a");
  Probe* p = o->add<Probe>();
  EXPECT_EQ(p->calls, (std::vector<std::string>{"created", "enabled"}));
  world.frame(0.02);
  EXPECT_EQ(p->calls, (std::vector<std::string>{"created", "enabled", "first", "frame"}));
  // A frame of 0.02 seconds at normal speed brings exactly one physics step.
  EXPECT_EQ(p->steps, 1);
  o->setActive(false);
  world.frame(0.02);
  // Being last in the list after another frame also shows that no frame callback followed it.
  EXPECT_EQ(p->calls.back(), "disabled");
  EXPECT_EQ(p->steps, 1);  // inactive objects get no physics steps
}

TEST_F(WorldTest, InactiveObjectIsCreatedOnFirstActivation) {
  SceneObject* o = world.create("a");
  o->setActive(false);
  Probe* p = o->add<Probe>();
  EXPECT_TRUE(p->calls.empty());
  o->setActive(true);
  EXPECT_EQ(p->calls, (std::vector<std::string>{"created", "enabled"}));
}

// The loop calls only kinds with per-frame callbacks of their own or from a
// base between them and Component, still in creation order as objects come
// and go, and starts a late-activated one exactly once.
TEST_F(WorldTest, FrameCallbacksKeepCreationOrderAcrossDestroysAndLateStarts) {
  std::vector<std::string> log;
  // Still is added before Marker, so every object also holds a component without frame callbacks
  // that the loop has to pass over.
  auto make = [&](const char* name) {
    SceneObject* o = world.create(name);
    o->add<Still>();
    o->add<Marker>()->log = &log;
    return o;
  };
  make("a");
  SceneObject* b = make("b");
  make("c");
  SceneObject* late = world.create("late");
  late->setActive(false);
  Probe* p = late->add<Probe>();
  world.frame(0.02);
  world.destroy(b);
  world.frame(0.02);
  make("d");
  late->setActive(true);
  world.frame(0.02);
  world.frame(0.02);
  // Four frames of three names each. b still appears in the second because it is removed only when
  // that frame ends; the last two run a, c, d.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "a", "b", "c", "a", "c", "d", "a", "c", "d"}));
  // Activated before the third frame, so it gets its first-frame call once and then two frames.
  EXPECT_EQ(p->calls, (std::vector<std::string>{"created", "enabled", "first", "frame", "frame"}));
}

// A world transform read once stays right after any change above it: the
// same chain built afresh in another world, read only at the end, agrees.
TEST_F(WorldTest, WorldTransformsFollowEveryChangeAbove) {
  // c hangs under b and b under a, while d is a separate root that serves as another parent for b.
  struct Chain {
    SceneObject *a, *b, *c, *d;
    explicit Chain(World& w) {
      a = w.create("a");
      b = w.create("b", a);
      c = w.create("c", b);
      d = w.create("d");
      a->setLocalPosition({1, 2, 3});
      b->setLocalEulerAngles({0, 30, 0});
      c->setLocalPosition({0, 0, 2});
    }
  };
  std::vector<std::function<void(Chain&)>> edits = {
      [](Chain& k) { k.a->setLocalPosition({4, 0, 0}); }, [](Chain& k) { k.b->setLocalEulerAngles({10, 60, 0}); },
      [](Chain& k) { k.a->setLocalScale({2, 1, 3}); },    [](Chain& k) { k.b->setParent(k.d, false); },
      [](Chain& k) { k.d->setPosition({0, -5, 1}); },     [](Chain& k) { k.c->setRotation(Quat::euler({0, 0, 45})); },
  };
  edits.push_back([](Chain& k) { k.b->setParent(k.a); });  // back under a, keeping its world placement
  // Starts over with one more edit each round, so the first n that fails names the edit that broke
  // the cache.
  for (size_t n = 1; n <= edits.size(); ++n) {
    World cachedWorld, freshWorld;
    Chain cached(cachedWorld), fresh(freshWorld);
    for (size_t i = 0; i < n; ++i) {
      // Part of the cached chain is read before every edit, leaving what is below it stale.
      const SceneObject* read[] = {cached.c, cached.b, cached.d};
      (void)read[i % 3]->position();
      edits[i](cached);
      edits[i](fresh);
    }
    // Compared without a tolerance: both chains had the same edits, so reading in between must not
    // change the result at all.
    EXPECT_EQ(cached.c->position(), fresh.c->position()) << "after edit " << n;
    EXPECT_EQ(cached.c->rotation(), fresh.c->rotation()) << "after edit " << n;
    EXPECT_EQ(cached.c->lossyScale(), fresh.c->lossyScale()) << "after edit " << n;
  }
}

// Only a transform that differs, bit for bit, is a move for the watchers, here and below.
TEST_F(WorldTest, SettingAPartToTheValueItHasIsNoChange) {
  SceneObject* o = world.create("o");
  SceneObject* mid = world.create("mid", o);
  SceneObject* below = world.create("below", mid);
  // moved differs from at only in z, and negativeZero from moved only in the sign of y. An
  // ordinary comparison calls -0 and 0 equal, so that case needs the bitwise one.
  const Vec3 at{1, 0, 2}, moved{1, 0, 3}, negativeZero{1, -0.0f, 3}, angles{0, 30, 0}, turned{0, 31, 0};
  const Quat q = Quat::euler({0, 50, 0});
  // Placed before watching starts, so the first case begins with nothing noted.
  o->setLocalPosition(at);
  o->setLocalEulerAngles(angles);
  o->watchMoves();
  below->watchMoves();
  std::vector<SceneObject*> noted;
  const struct {
    const char* what;
    std::function<void()> edit;
    bool noted;
  } cases[] = {
      {"same position", [&] { o->setLocalPosition(at); }, false},
      {"same angles", [&] { o->setLocalEulerAngles(angles); }, false},
      {"same scale", [&] { o->setLocalScale(Vec3::one()); }, false},
      {"same world position", [&] { o->setPosition(o->position()); }, false},
      {"new position", [&] { o->setLocalPosition(moved); }, true},
      {"-0 for 0", [&] { o->setLocalPosition(negativeZero); }, true},
      {"new angles", [&] { o->setLocalEulerAngles(turned); }, true},
      {"new rotation", [&] { o->setLocalRotation(q); }, true},
      {"same rotation", [&] { o->setLocalRotation(q); }, false},
      {"new scale", [&] { o->setLocalScale(moved); }, true},
  };
  for (const auto& c : cases) {
    c.edit();
    (void)mid->position();  // reading what lies between leaves below stale, and noted, all the same
    c.edit();               // a second time: noted once
    // noted is not emptied here, so takeMoved has to replace its contents: "same rotation" expects
    // an empty list straight after a case that filled it.
    world.takeMoved(noted);
    // mid moves too but is not watched, so it is not listed.
    const std::vector<SceneObject*> expected =
        c.noted ? std::vector<SceneObject*>{o, below} : std::vector<SceneObject*>{};
    EXPECT_EQ(noted, expected) << c.what;
  }
  world.destroy(o);  // a noted object that is destroyed leaves the list
  // The object exists until the frame below ends, so the pointer can still be used here.
  o->setLocalPosition(at);
  world.frame(0.02);
  world.takeMoved(noted);
  EXPECT_TRUE(noted.empty());
}

TEST_F(WorldTest, SequenceFirstStepRunsInsideStartAndZeroWaitResumesNextFrame) {
  Probe* p = world.create("a")->add<Probe>();
  int n = 0;
  // The sequence runs up to its first wait before startSequence returns, hence the 1.
  p->startSequence("count", p->counter(&n, 0, false));
  EXPECT_EQ(n, 1);
  world.frame(0.0);  // same frame as no other: wait(0) resumes at a following frame
  EXPECT_EQ(n, 2);
  world.frame(0.0);
  EXPECT_EQ(n, 3);
}

TEST_F(WorldTest, GameTimeWaitsCountScaledTime) {
  Probe* p = world.create("a")->add<Probe>();
  int game = 0, real = 0;
  p->startSequence("g", p->counter(&game, 0.1, false));
  p->startSequence("r", p->counter(&real, 0.1, true));
  // Five frames of 0.02 make 0.1 seconds, so each wait ends once and both counts go from 1 to 2.
  for (int i = 0; i < 5; ++i) world.frame(0.02);
  EXPECT_EQ(game, 2);
  EXPECT_EQ(real, 2);
  const int stepsBefore = p->steps;
  const size_t framesBefore = p->calls.size();
  world.setTimeScale(0);
  // Ten more frames are 0.2 seconds of real time, enough for two further waits, while game time
  // gains nothing.
  for (int i = 0; i < 10; ++i) world.frame(0.02);
  EXPECT_EQ(game, 2);                             // game-time wait stands still
  EXPECT_EQ(real, 4);                             // real-time wait goes on
  EXPECT_EQ(p->steps, stepsBefore);               // no physics steps
  EXPECT_EQ(p->calls.size(), framesBefore + 10);  // frames go on
  EXPECT_DOUBLE_EQ(world.time().time, 0.1);
  world.setTimeScale(1);
  for (int i = 0; i < 5; ++i) world.frame(0.02);
  // Game time goes from 0.1 to 0.2 over these five frames, which completes the wait that had been
  // standing still.
  EXPECT_EQ(game, 3);
}

TEST_F(WorldTest, StopByNameStopsEveryInstanceOfThatNameOnly) {
  Probe* p = world.create("a")->add<Probe>();
  Probe* q = world.create("b")->add<Probe>();
  int a = 0, b = 0, c = 0;
  p->startSequence("tick", p->counter(&a, 0, false));
  p->startSequence("tick", p->counter(&a, 0, false));
  p->startSequence("other", p->counter(&b, 0, false));
  q->startSequence("tick", q->counter(&c, 0, false));
  EXPECT_EQ(p->runningSequences("tick"), 2);
  world.frame(0.02);
  // Both "tick" sequences of p add to a: two at their start and two in the frame. After the stop a
  // stays at 4, while b and c go on to 3.
  EXPECT_EQ(a, 4);
  p->stopSequence("tick");
  world.frame(0.02);
  EXPECT_EQ(a, 4);
  EXPECT_EQ(b, 3);
  EXPECT_EQ(c, 3);
}

TEST_F(WorldTest, DestroyingTheOwnerEndsItsSequences) {
  SceneObject* o = world.create("a");
  Probe* p = o->add<Probe>();
  int n = 0;
  p->startSequence("tick", p->counter(&n, 0, false));
  world.destroy(o);
  EXPECT_EQ(world.sequenceCount(), 1u);  // still there until the end of the frame
  world.frame(0.02);
  EXPECT_EQ(world.sequenceCount(), 0u);
  world.frame(0.02);
  // 1 at the start and 2 in the frame that still held the owner. The frame after that adds
  // nothing.
  EXPECT_EQ(n, 2);
}

TEST_F(WorldTest, DestroyTakesEffectAtEndOfFrameAndRefsGoNull) {
  SceneObject* parent = world.create("parent");
  for (int i = 0; i < 3; ++i) world.create("c" + std::to_string(i), parent);
  Ref<SceneObject> first = parent->child(0);
  // The bound is read again on each pass. If destroy took children out at once, the rest would
  // move down and the loop would skip some.
  for (size_t i = 0; i < parent->childCount(); ++i) world.destroy(parent->child(i));
  EXPECT_EQ(parent->childCount(), 3u);  // a loop that destroys children sees all of them
  EXPECT_TRUE(first);
  world.frame(0.02);
  EXPECT_EQ(parent->childCount(), 0u);
  EXPECT_FALSE(first);
}

TEST_F(WorldTest, FindFirstSkipsInactiveAndDoomedObjects) {
  SceneObject* a = world.create("a");
  Probe* pa = a->add<Probe>();
  SceneObject* b = world.create("b");
  Probe* pb = b->add<Probe>();
  EXPECT_EQ(world.findFirst<Probe>(), pa);
  world.destroy(a);
  // No frame has run since the destroy, so the mark alone is enough to hide a from the search.
  EXPECT_EQ(world.findFirst<Probe>(), pb);
  b->setActive(false);
  EXPECT_EQ(world.findFirst<Probe>(), nullptr);
}

TEST_F(WorldTest, FindFirstGoesByScenePlaceNotByCreation) {
  SceneObject* tpl = world.createTemplate("tpl");
  // Its log stays null, which does no harm because a template's callbacks do not run.
  tpl->add<Marker>();  // templates are never found
  SceneObject* a = world.create("a");
  SceneObject* b = world.create("b");
  SceneObject* deep = world.create("deep", world.create("mid", b));
  std::vector<std::string> frames;
  const auto marker = [&](SceneObject* o) {
    Marker* m = o->add<Marker>();
    m->log = &frames;
    return m;
  };
  Marker* early = marker(deep);
  Marker* late = marker(world.create("inA", a));  // made last, placed first
  // The search goes down the tree, parents before children and roots in order: a, inA, b, mid,
  // deep. So inA comes before deep although its Marker is newer.
  EXPECT_EQ(world.findFirst<Marker>(), late);
  EXPECT_EQ(world.findFirst<Noter>(), late);  // by a class it derives from too
  EXPECT_EQ(world.findFirst<Still>(), nullptr);
  world.destroy(a);
  // Destroying a dooms inA with it, at once as far as searches go.
  EXPECT_EQ(world.findFirst<Marker>(), early);
  world.frame(0.02);
  deep->setParent(nullptr);  // now a root after b
  Marker* front = marker(world.create("front", b));
  // The roots are now b and then deep, so anything under b comes first.
  EXPECT_EQ(world.findFirst<Marker>(), front);
  b->setActive(false);
  EXPECT_EQ(world.findFirst<Marker>(), early);
  // This destroys the component and not its object. With front hidden under the inactive b, no
  // Marker is left to find.
  world.destroy(early);
  world.frame(0.02);
  EXPECT_EQ(world.findFirst<Marker>(), nullptr);
}

TEST_F(WorldTest, FindAllListsOnePerObjectInScenePlaceActiveOrNot) {
  SceneObject* a = world.create("a");
  SceneObject* b = world.create("b");
  Probe* inB = world.create("inB", b)->add<Probe>();
  Probe* onA = a->add<Probe>();
  a->add<Probe>();  // a second on the same object: the first stands for it
  Probe* gone = world.create("gone")->add<Probe>();
  b->setActive(false);
  world.destroy(&gone->object());
  // inB is listed although its parent is inactive, but gone is left out as soon as it is marked.
  // Tree order puts a first, even though its Probe was added second.
  EXPECT_EQ(world.findAll<Probe>(), (std::vector<Probe*>{onA, inB}));
  EXPECT_TRUE(world.findAll<Still>().empty());
}

TEST_F(WorldTest, CloneRemapsReferencesInsideTheTemplate) {
  SceneObject* outside = world.create("outside");
  SceneObject* tpl = world.createTemplate("block");
  SceneObject* inner = world.create("inner", tpl);
  Probe* root = tpl->add<Probe>();
  Probe* innerProbe = inner->add<Probe>();
  root->value = 7;
  root->target = inner;
  root->peer = innerProbe;
  // One reference points inside the template and one outside it, to show that the clone treats
  // them differently.
  root->list = {inner, outside};
  EXPECT_TRUE(root->calls.empty());  // templates are never live

  SceneObject* copy = world.clone(*tpl, {1, 2, 3}, Quat::identity());
  Probe* cp = copy->get<Probe>();
  ASSERT_NE(cp, nullptr);
  EXPECT_EQ(cp->value, 7);
  // inner belongs to the template, so the copy must point to its own child instead. outside has no
  // counterpart in the copy and is kept as it is.
  EXPECT_EQ(cp->target.get(), copy->child(0));
  EXPECT_EQ(cp->peer.get(), copy->child(0)->get<Probe>());
  EXPECT_EQ(cp->list[0].get(), copy->child(0));
  EXPECT_EQ(cp->list[1].get(), outside);
  EXPECT_EQ(copy->position(), Vec3(1, 2, 3));
  EXPECT_EQ(cp->calls, (std::vector<std::string>{"created", "enabled"}));
}

TEST_F(WorldTest, ReparentKeepsWorldPlacement) {
  SceneObject* p = world.create("p");
  p->setPosition({10, 0, 0});
  p->setEulerAngles({0, 90, 0});
  p->setLocalScale({2, 2, 2});
  SceneObject* c = world.create("c");
  c->setPosition({10, 0, 5});
  // Keeps the world placement, so the local values have to absorb the parent's turn and scale.
  // Under a parent of scale 2, a world scale of 1 means a local scale of 0.5.
  c->setParent(p);
  const Vec3 w = c->position();
  EXPECT_NEAR(w.x, 10, 1e-4);
  EXPECT_NEAR(w.z, 5, 1e-4);
  EXPECT_NEAR(c->lossyScale().x, 1, 1e-5);
  // With false the local values stay and the world placement changes. Without a parent the two are
  // the same.
  c->setParent(nullptr, false);
  EXPECT_NEAR(c->position().x, c->localPosition().x, 1e-6);
}

TEST_F(WorldTest, EulerAnglesRoundTrip) {
  for (Vec3 e : {Vec3{0, 0, 0}, Vec3{30, 45, 60}, Vec3{0, 180, 0}, Vec3{10, 270, 350}}) {
    const Vec3 back = Quat::euler(e).eulerAngles();
    const Quat q1 = Quat::euler(e), q2 = Quat::euler(back);
    // Different angles can describe the same turn, so the rotations are compared and not the
    // angles. A quaternion and its negative are also the same turn, hence the absolute value.
    EXPECT_NEAR(std::fabs(dot(q1, q2)), 1.0f, 1e-5) << e.x << " " << e.y << " " << e.z;
  }
}

TEST_F(WorldTest, SceneTableLoadsByIndexAndKeepsSurvivors) {
  int loads = 0;
  // The table holds names only. Loading calls this function with the index, and it fills the world
  // and returns true for success.
  world.setScenes({"a", "b"}, [&](World& w, int index) {
    ++loads;
    w.create(index == 0 ? "fromA" : "fromB");
    return true;
  });
  world.loadScene(0);
  SceneObject* keeper = world.create("keeper");
  world.dontDestroyOnLoad(keeper);
  world.loadScene(1);
  EXPECT_EQ(loads, 2);
  // The old scene's objects cannot be found right after the load, without a frame in between.
  EXPECT_EQ(world.find("fromA"), nullptr);
  EXPECT_NE(world.find("fromB"), nullptr);
  EXPECT_NE(world.find("keeper"), nullptr);
  EXPECT_EQ(world.activeScene(), 1);
}

TEST(RandomTest, RangesIncludeTheRightEnds) {
  Random r(42);
  bool sawLow = false;
  for (int i = 0; i < 2000; ++i) {
    const int v = r.range(2, 5);
    EXPECT_GE(v, 2);
    // Whole numbers leave out the upper end, so this draws 2, 3 or 4, while the float range below
    // may return either end.
    EXPECT_LT(v, 5);
    sawLow |= v == 2;
    const float f = r.range(-1.0f, 1.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
  }
  EXPECT_TRUE(sawLow);
  // Equal seeds must give equal streams, so a run can be repeated.
  Random a(7), b(7);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.next(), b.next());
}

}  // namespace
