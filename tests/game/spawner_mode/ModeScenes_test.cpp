// The mode's real scenes: the levels by build index, the hazard, and the way
// in from the main game and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/game_setup.h"
#include "app/spawner_autoplay.h"
#include "engine/core/world.h"
#include "engine/media/animator.h"
#include "engine/media/camera.h"
#include "engine/media/mesh.h"
#include "engine/media/picture.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_table.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/interface.h"
#include "engine/ui/rect_transform.h"
#include "game/spawner_mode/AddPlatforms.h"
#include "game/spawner_mode/AddSpeed.h"
#include "game/spawner_mode/ChangeDirection.h"
#include "game/spawner_mode/Finish.h"
#include "game/spawner_mode/FinishDontSpawn.h"
#include "game/spawner_mode/Helper.h"
#include "game/spawner_mode/Menu.h"
#include "game/spawner_mode/PlatformSpawner.h"
#include "game/spawner_mode/PlayerController.h"
#include "game/spawner_mode/StartUp.h"
#include "tests/engine/core/counting_prefs.h"

namespace {

// Gives each test a fresh world with the components registered and the real scene folder attached.
// Errors from attaching it and those reported later through the callback land in one list, so a
// test can ask for an empty list after a load.
struct ModeScenesTest : ::testing::Test {
  engine::World world;
  std::vector<std::string> errors;

  void SetUp() override {
    app::registerComponents();
    ASSERT_TRUE(engine::useSceneFolder(world, app::sceneFolder(), errors,
                                       [&](engine::World&, const std::string& e) { errors.push_back(e); }));
  }
  // Turns a scene name into its build index. For an unknown name find returns the end, so the
  // result is the number of scenes, one past the last valid index.
  int index(const std::string& name) const {
    const auto& names = world.sceneNames();
    return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
  }
  // Counts the objects that carry a T, not the components: two of them on one object count once.
  template <class T>
  int count() const {
    int n = 0;
    world.forEachObject([&](engine::SceneObject& o) { n += o.get<T>() != nullptr; });
    return n;
  }
  // Each frame is 0.02 seconds long, so 50 of them make one second of game time.
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(0.02);
  }
  // A press and a release on the control, one frame each, as a finger does.
  void click(const std::string& path) {
    engine::SceneObject* o = world.find(path);
    ASSERT_TRUE(o) << path;
    // The layout has to be up to date before the centre is read from the rectangle. The check
    // after it asks that the button found there is this very one, so a covered control fails here
    // instead of the press going to its cover. A failed ASSERT leaves only this function; the
    // calling test goes on.
    world.system<engine::Interface>().layout();
    const engine::Vec2 at = o->get<engine::RectTransform>()->screenRect().center();
    ASSERT_EQ(world.system<engine::Interface>().buttonAt(at), o->get<engine::Button>()) << path;
    world.input().setPointer({true, at});
    world.frame(0.02);
    world.input().setPointer({false, at});
    world.frame(0.02);
  }
};

TEST_F(ModeScenesTest, EachLevelIsTheSceneWhoseBuildIndexIsItsNumberAndHasWhatALevelNeeds) {
  const int last = 8;
  for (int level = 1; level <= last; ++level) {
    SCOPED_TRACE(level);
    // A saved levelId serves directly as a build index, as the start-up test shows with 4, so the
    // order of the scene list matters: index 5 must hold spawner_level5.
    EXPECT_EQ(world.sceneNames().at(static_cast<size_t>(level)), "spawner_level" + std::to_string(level));
    world.loadScene(level);
    ASSERT_TRUE(errors.empty()) << errors.front();
    const auto* start = world.findFirst<game::spawner::StartUp>();
    ASSERT_TRUE(start);
    // The menu goes round to level 1 after this number, so a new level means a new value in every
    // level's scene and in the loop above.
    EXPECT_EQ(start->LastLevel, last);
    EXPECT_EQ(count<game::spawner::Menu>(), 1);
    EXPECT_EQ(count<game::spawner::PlayerController>(), 1);
    EXPECT_EQ(count<game::spawner::PlatformSpawner>(), 1);
    EXPECT_GE(count<game::spawner::Finish>(), 3);
    EXPECT_GE(count<game::spawner::AddPlatforms>(), 1);
    EXPECT_EQ(count<game::spawner::FinishDontSpawn>(), 1);
    EXPECT_EQ(count<game::spawner::Helper>(), level == 1 ? 1 : 0) << "the build hint is in the first level";
    // Compared as a yes or no: from level 2 on any number of turns will do, but level 1 must have
    // none.
    EXPECT_EQ(count<game::spawner::ChangeDirection>() > 0, level >= 2) << "turns from level 2 on";
    EXPECT_EQ(count<game::spawner::AddSpeed>(), level >= 3 ? 1 : 0) << "a speed zone from level 3 on";
  }
}

TEST_F(ModeScenesTest, TheStartUpSceneOpensTheSavedLevel) {
  world.prefs().setInt("DataSetted", 1);
  world.prefs().setInt("levelId", 4);
  // This scene is only passed through: one frame later the level itself is active. It is looked up
  // by name, since only the levels have a fixed index here.
  world.loadScene(index("spawner_start"));
  frames(1);
  EXPECT_EQ(world.activeScene(), 4);
  EXPECT_TRUE(world.find("Game/Runner"));
}

TEST_F(ModeScenesTest, AFallEndsTheGameButInTheFirstGameTheLevelStartsOver) {
  world.loadScene(1);
  frames(1);
  auto* runner = world.findFirst<game::spawner::PlayerController>();
  runner->object().setPosition({0, -3, 40});  // off the level, above the hazard
  // 60 frames are 1.2 seconds, time enough for the fall from y -3 to the hazard and for what
  // follows from it.
  frames(60);
  EXPECT_EQ(world.prefs().getInt("gamesPlayed"), 0);
  EXPECT_EQ(world.prefs().getInt("Deads"), 0);
  // Looked up again, because loading the level anew replaced the runner that the old pointer
  // named. A z of -2 is the place where it stands when a level begins.
  runner = world.findFirst<game::spawner::PlayerController>();
  EXPECT_FLOAT_EQ(runner->object().position().z, -2) << "the level was loaded again";

  // With one game already played the same fall is a loss: the count goes from 1 to 2 and the level
  // stays loaded, so the runner pointer remains good to the end of the test.
  world.prefs().setInt("gamesPlayed", 1);
  click("Game/UI/StartMenu/PlayButton");
  runner->object().setPosition({0, -3, 40});
  frames(60);
  const auto* menu = world.findFirst<game::spawner::Menu>();
  EXPECT_TRUE(menu->GameOver->activeSelf());
  EXPECT_EQ(world.prefs().getInt("gamesPlayed"), 2);
  EXPECT_EQ(world.prefs().getInt("Deads"), 0);
  EXPECT_EQ(runner->anim->currentClip(), "Dizzy") << "the lost game leaves the runner reeling, deaths cleared or not";
}

// Each clip the runner plays by name puts its body's joints in that clip's
// keyed pose: Fall holds its last pose, the others loop.
TEST_F(ModeScenesTest, TheRunnerPlaysItsClipsByNameAndItsJointsTakeTheirPoses) {
  world.loadScene(1);
  frames(2);
  auto* runner = world.findFirst<game::spawner::PlayerController>();
  // Each link is checked in turn, because the lines below dereference the whole chain; a null ends
  // the test here.
  ASSERT_TRUE(runner && runner->anim && runner->anim->model && runner->anim->model->model);
  const engine::Animator& anim = *runner->anim;
  EXPECT_EQ(anim.currentClip(), "Idle") << "standing at the start menu";
  const engine::ModelData& model = *anim.model->model;
  // With a death counted, the standing runner is no longer set back to Idle.
  world.prefs().setInt("Deads", 1);
  using Play = void (game::spawner::PlayerController::*)();
  // The clips run in this order within one scene, so each is entered from the one before: Fall
  // from Dizzy, and Idle from the held end of Fall.
  const std::pair<Play, const char*> plays[] = {{&game::spawner::PlayerController::Anim_Run, "Run"},
                                                {&game::spawner::PlayerController::Anim_Dizzy, "Dizzy"},
                                                {&game::spawner::PlayerController::Anim_Fall, "Fall"},
                                                {&game::spawner::PlayerController::Anim_Idle, "Idle"}};
  for (const auto& [play, name] : plays) {
    SCOPED_TRACE(name);
    (runner->*play)();
    frames(35);  // past the cross-fade, and past the end of Fall
    ASSERT_EQ(anim.currentClip(), name);
    // During a cross-fade the joints hold a mix of two clips and could not match the pose of one,
    // so the new clip must have full weight.
    ASSERT_FLOAT_EQ(anim.fadeWeight(), 1);
    const engine::AnimationClip* clip = model.clip(name);
    ASSERT_TRUE(clip);
    // Turns the time spent in the state into a time within the clip. After 0.7 seconds a looping
    // clip of 0.4 would be at 0.3, while Fall is cut off at its duration and so stays at its last
    // keys.
    const float t = std::string(name) == "Fall" ? std::min(anim.stateTime(), clip->duration)
                                                : std::fmod(anim.stateTime(), clip->duration);
    bool moved = false;
    for (const char* path : {"Base", "Base/Mid", "Base/Mid/Neck"}) {
      const engine::SceneObject* joint = world.find(std::string("Game/Runner/Body/") + path);
      ASSERT_TRUE(joint) << path;
      const auto node = std::find_if(model.nodes.begin(), model.nodes.end(),
                                     [&](const engine::ModelNode& n) { return n.name == joint->name; });
      ASSERT_NE(node, model.nodes.end()) << path;
      // Starts from the rest pose, so a part for which the clip has no channel keeps its rest
      // value. The callback hands out this pose for the node's own channels and null for those of
      // other nodes.
      engine::NodePose want = node->rest;
      clip->sample(t, [&](const engine::ClipChannel& c) { return c.node == node->name ? &want : nullptr; });
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(joint->localPosition()[k], want.position[k], 1e-4f) << path;
        EXPECT_NEAR(joint->localScale()[k], want.scale[k], 1e-4f) << path;
      }
      // A rotation and its negative turn a joint the same way, so the dot product is compared
      // without its sign: 1 and -1 both mean equal.
      EXPECT_NEAR(std::abs(dot(joint->localRotation(), want.rotation)), 1, 1e-5f) << path;
      // One moved joint out of the three is enough. Without this a clip that moves nothing would
      // pass, because rest would be compared with rest.
      moved = moved || !(want.position == node->rest.position && want.rotation == node->rest.rotation &&
                         want.scale == node->rest.scale);
    }
    EXPECT_TRUE(moved) << "the clip moves a joint off its rest";
  }
}

TEST_F(ModeScenesTest, TheMainMenuOpensTheModeAndTheModeGoesBackBothKeepingTheirProgress) {
  // Both games keep their keys in one store: LEVEL and GAMEMONEY for the main game, levelId and
  // Score for the mode. The values are set before the trip and must read the same after it.
  world.prefs().setInt("LEVEL", 6);
  world.prefs().setInt("GAMEMONEY", 120);
  world.prefs().setInt("DataSetted", 1);
  world.prefs().setInt("levelId", 3);
  world.prefs().setInt("Score", 450);
  world.loadScene(index("main"));
  frames(2);
  click("UI/MenuPanel/BridgeRunButton");
  // Lets the scene changes set off by the click finish before the active scene is read.
  frames(2);
  EXPECT_EQ(world.activeScene(), 3);
  click("Game/UI/StartMenu/MainGameButton");
  frames(2);
  EXPECT_EQ(world.activeScene(), index("main"));
  EXPECT_TRUE(errors.empty()) << errors.front();
  for (const auto& [key, value] :
       std::vector<std::pair<const char*, int>>{{"LEVEL", 6}, {"GAMEMONEY", 120}, {"levelId", 3}, {"Score", 450}})
    EXPECT_EQ(world.prefs().getInt(key), value) << key;
}

// A first-time player sees the tutorial on the menu too: the way into the mode
// must cover none of what the menu draws.
TEST_F(ModeScenesTest, TheWayIntoTheModeCoversNothingElseOnTheMainMenu) {
  world.loadScene(index("main"));
  frames(2);
  engine::SceneObject* button = world.find("UI/MenuPanel/BridgeRunButton");
  ASSERT_TRUE(button && button->activeInHierarchy());
  ASSERT_TRUE(world.find("UI/MenuPanel/Tutorial")->activeInHierarchy());
  world.system<engine::Interface>().layout();
  const engine::Rect mine = button->get<engine::RectTransform>()->screenRect();
  const engine::Vec2 screen = world.input().screenSize();
  // Climbs from the object itself through its parents, so the button and its own caption are not
  // counted as being covered by it.
  const auto inside = [&](const engine::SceneObject* o) {
    for (; o; o = o->parent())
      if (o == button) return true;
    return false;
  };
  int drawn = 0;
  world.forEachObject([&](engine::SceneObject& o) {
    const auto* rect = o.get<engine::RectTransform>();
    if (!o.get<engine::Graphic>() || !rect || !o.activeInHierarchy() || inside(&o)) return;
    const engine::Rect r = rect->screenRect();
    // Both sides must reach the screen's size; a bar of full width but less height is still
    // checked.
    if (r.size().x >= screen.x && r.size().y >= screen.y) return;  // a backdrop behind everything
    ++drawn;
    // Two rectangles are apart when, on at least one axis, one ends before the other begins.
    // Equality counts as apart, so an edge at x 100 may touch another at x 100.
    EXPECT_TRUE(r.max.x <= mine.min.x || mine.max.x <= r.min.x || r.max.y <= mine.min.y || mine.max.y <= r.min.y)
        << o.name << " lies under the mode's control";
  });
  // If nothing had been visited, the checks in the loop would have passed without looking at
  // anything.
  EXPECT_GT(drawn, 5) << "the menu's controls and labels were looked at";
}

// The runner stands in the lower middle of every screen of the mode, in front
// of the camera it carries. No control or label may sit on it, nor on another
// (a frame, lock or caption inside its own badge or button is part of it), on
// a phone held upright or in the desktop window.
TEST_F(ModeScenesTest, NoLabelOrControlOfTheModesScreensCoversTheRunnerOrAnother) {
  for (const engine::Vec2 screen : {engine::Vec2{390, 844}, engine::Vec2{720, 1280}}) {
    world.input().setScreenSize(screen);
    // The second round comes after the first has won level 1 and counted a game. Without these
    // resets it would open level 2 and no longer be the first game.
    world.prefs().setInt("levelId", 1);
    world.prefs().setInt("gamesPlayed", 0);
    world.loadScene(index("spawner_start"));
    frames(2);
    // Projects the eight corners of the box around the capsule and takes the smallest screen
    // rectangle that holds them. It starts inside out, with min at 1e9 and max at -1e9, so the
    // first corner replaces both.
    const auto runnerRect = [&] {
      const engine::Camera* camera = engine::Camera::main(world);
      engine::Rect r{{1e9f, 1e9f}, {-1e9f, -1e9f}};
      // The body's outline is its collider's: a capsule that stands on the ground.
      const engine::SceneObject* o = world.find("Game/Runner");
      const auto* body = o->get<engine::CapsuleCollider>();
      // Half sizes of that box: the radius sideways and half the height up and down. The object's
      // position is taken as the middle, which holds while the collider is centred on the object
      // and not scaled.
      const engine::Vec3 c = o->position(), h{body->radius(), body->height() * 0.5f, body->radius()};
      for (int k = 0; k < 8; ++k) {
        // The three low bits of k pick the sides: k = 5 has bits 1 and 4 set, which gives +x, -y,
        // +z.
        const engine::Vec3 p = camera->worldToScreenPoint(
            {c.x + (k & 1 ? h.x : -h.x), c.y + (k & 2 ? h.y : -h.y), c.z + (k & 4 ? h.z : -h.z)});
        r.min = {std::min(r.min.x, p.x), std::min(r.min.y, p.y)};
        r.max = {std::max(r.max.x, p.x), std::max(r.max.y, p.y)};
      }
      return r;
    };
    const auto apart = [](const engine::Rect& a, const engine::Rect& b) {
      return a.max.x <= b.min.x || b.max.x <= a.min.x || a.max.y <= b.min.y || b.max.y <= a.min.y;
    };
    const auto within = [](const engine::SceneObject* o, const engine::SceneObject* outer) {
      for (; o; o = o->parent())
        if (o == outer) return true;
      return false;
    };
    // Looks at whichever screen is up at the moment of the call, so it has to come after the
    // clicks and keys that bring that screen up. Layout and runner rectangle are worked out anew
    // each time, as both may have changed since the last call.
    const auto check = [&](const char* screenName) {
      SCOPED_TRACE(std::string(screenName) + " at " + std::to_string(int(screen.x)) + "x" +
                   std::to_string(int(screen.y)));
      world.system<engine::Interface>().layout();
      const engine::Rect runner = runnerRect();
      // A runner out of view would be apart from every label and prove nothing. Only the vertical
      // extent is asked for here.
      ASSERT_TRUE(runner.max.y > 0 && runner.min.y < screen.y) << "the runner is on the screen";
      std::vector<std::pair<const engine::SceneObject*, engine::Rect>> drawn;
      world.forEachObject([&](engine::SceneObject& o) {
        const auto* rect = o.get<engine::RectTransform>();
        if (!o.get<engine::Graphic>() || !rect || !o.activeInHierarchy()) return;
        const engine::Rect r = rect->screenRect();
        if (r.size().x >= screen.x && r.size().y >= screen.y) return;  // a backdrop behind everything
        EXPECT_TRUE(apart(r, runner)) << o.name << " lies on the runner";
        // Each object is compared with those kept before it, so a pair is looked at once. Since
        // either of the two may come first, the test for one lying inside the other is made both
        // ways.
        for (const auto& [other, its] : drawn) {
          if (within(&o, other) || within(other, &o)) continue;
          EXPECT_TRUE(apart(r, its)) << o.name << " lies on " << other->name;
        }
        drawn.emplace_back(&o, r);
      });
      EXPECT_GT(drawn.size(), 3u) << "the screen's controls and labels were looked at";
    };
    check("the menu");
    click("Game/UI/StartMenu/PlayButton");
    world.prefs().setInt("Helper", 1);
    frames(2);
    ASSERT_TRUE(world.find("Game/UI/Hand")->activeInHierarchy());
    check("the build view with its hint");
    // The hint is taken down by hand, as its normal end waits for the stock to fall to 20. The key
    // is cleared too, so that the menu has no cause to show the hint again.
    world.prefs().setInt("Helper", 0);
    world.find("Game/UI/Hand")->setActive(false);
    world.find("Game/UI/HelperText")->setActive(false);
    // Stands in for a real finish: the multiplier has to be there before the key that makes the
    // menu pay it out.
    world.prefs().setInt("xScore", 1);
    world.prefs().setInt("LevelComplete", 1);
    frames(2);
    ASSERT_TRUE(world.find("Game/UI/LevelComplete")->activeInHierarchy());
    check("the level-complete screen");
  }
}

// Every badge says which level it stands for, wherever the menu shows it.
TEST_F(ModeScenesTest, TheBadgesReadTheLevelNumbersTheyStandFor) {
  world.prefs().setInt("DataSetted", 1);
  world.prefs().setInt("levelId", 3);
  world.prefs().setInt("gamesPlayed", 1);
  world.loadScene(3);
  frames(2);
  // Gives the label of the picture shown at a path. A missing object or an image without a picture
  // reads as "(none)", so the comparison fails with a readable text; an object that is found must
  // carry an Image.
  const auto reads = [&](const char* path) {
    const engine::SceneObject* o = world.find(path);
    const engine::Picture* p = o ? o->get<engine::Image>()->picture : nullptr;
    return p ? p->label : std::string("(none)");
  };
  click("Game/UI/StartMenu/PlayButton");
  frames(2);
  EXPECT_EQ(reads("Game/UI/InGame/NowFrame/LevelNow"), "3");
  EXPECT_EQ(reads("Game/UI/InGame/LevelNext"), "4");
  world.prefs().setInt("xScore", 2);
  world.prefs().setInt("LevelComplete", 1);
  frames(2);
  EXPECT_EQ(reads("Game/UI/LevelComplete/NowFrame/LevelNow"), "4") << "the level won is done; the next is current";
  EXPECT_EQ(reads("Game/UI/LevelComplete/LevelNext"), "5");
  const auto* menu = world.findFirst<game::spawner::Menu>();
  // Index and label must agree from 1 up. Entry 0 is left out because levels count from 1, while
  // the last entry is the badge that follows the final level.
  for (size_t level = 1; level < menu->levelIcons.size(); ++level)
    EXPECT_EQ(menu->levelIcons.at(level)->label, std::to_string(level));
}

// Each durable write of the store is a file sync; the runner publishes its
// place every physics step, and that must not cost a write each. Progress
// still reaches storage the moment it changes.
TEST_F(ModeScenesTest, AWonLevelCostsAFewWritesNotOneAStepAndItsProgressIsStoredAtOnce) {
  prefs_test::CountingPrefs store;
  // Put in place before the scene is loaded, so that the whole run reads and writes through the
  // counting store.
  world.setPrefs(&store);
  world.loadScene(index("spawner_start"));
  frames(2);
  app::SpawnerFinger finger(1, true, 1);
  // Counting starts here, so the writes made while the scenes were loading stay out of the sum.
  const int before = store.writes;
  int steps = 0;
  // The bot acts and then the frame runs, once per round. The limit of 5000 rounds, 100 seconds of
  // game time, ends the test if the bot does not win.
  for (; finger.won().empty() && steps < 5000; ++steps) {
    finger(world);
    world.frame(0.02);
  }
  ASSERT_EQ(finger.won().size(), 1u) << "the bot won the first level";
  const int writes = store.writes - before;
  // The bound grows with the length of the run: a win after 1000 steps may cost 99 writes at most,
  // while one write a step would cost 1000.
  EXPECT_LT(writes, steps / 10) << writes << " writes in " << steps << " physics steps";
  // Compares what has reached the store with what the game sees, directly after the win and with
  // no saving call in between. A key that was not stored makes at() throw, which also fails the
  // test.
  for (const char* key : {"levelId", "Score", "gamesPlayed"})
    EXPECT_EQ(store.stored.at(key), world.prefs().values().at(key)) << key << " is stored as the game has it";
  EXPECT_EQ(std::get<int>(store.stored.at("levelId")), 2);
}

}  // namespace
