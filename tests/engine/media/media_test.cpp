/*
 * Covers media components in a bare world with no files behind them: sounds and particles timed by
 * world frames, conversion between screen and world points, the choice of main camera, animator
 * parameters and mesh shape names. The timed tests call play, step the world by set amounts and
 * look at the state on either side of the expected end. Their steps are sums of powers of two, so
 * the ends are met without rounding.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/media/animator.h"
#include "engine/media/camera.h"
#include "engine/media/mesh.h"
#include "engine/media/particle_emitter.h"
#include "engine/media/sound_clip.h"
#include "engine/media/sound_source.h"

using namespace engine;

namespace {

struct MediaTest : ::testing::Test {
  World world;
};

TEST_F(MediaTest, SoundPlaysForItsClipLengthInRealTimeAndRestartsFromTheStart) {
  auto* clip = world.assets().add<SoundClip>("pop");
  clip->length = 0.5f;
  SoundSource* s = world.create("s")->add<SoundSource>();
  // This call must not count as a play: playCount is 2 further down although play has been called
  // three times by then.
  s->play();
  EXPECT_FALSE(s->isPlaying());  // no clip: nothing plays
  s->clip = clip;
  world.setTimeScale(0);  // a stopped game clock does not hold sounds
  s->play();
  world.frame(0.25);
  EXPECT_TRUE(s->isPlaying());
  s->play();  // cut off and begun again
  world.frame(0.25);
  // This makes 0.375 s since the restart but 0.625 s since the first start, so a sound that had
  // not begun again would already have ended. The next 0.125 s reaches the clip's 0.5 s exactly.
  world.frame(0.125);
  EXPECT_TRUE(s->isPlaying());
  world.frame(0.125);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->playCount(), 2);
  s->loop = true;
  s->play();
  // Four times the clip's length, which only a looping sound outlasts.
  world.frame(2);
  EXPECT_TRUE(s->isPlaying());
  s->object().setActive(false);  // an inactive source is silent
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(MediaTest, ParticleEmitterState) {
  ParticleEmitter* p = world.create("p")->add<ParticleEmitter>();
  p->duration = 0.5f;
  p->play();
  world.frame(0.25);
  EXPECT_TRUE(p->isEmitting());
  world.frame(0.25);
  EXPECT_FALSE(p->isEmitting());  // a one-shot emits for its duration
  p->looping = true;
  p->play();
  world.frame(5);
  EXPECT_TRUE(p->isEmitting());
  p->stop();
  p->clear();
  EXPECT_FALSE(p->isEmitting());
  EXPECT_EQ(p->playCount(), 2);
  EXPECT_EQ(p->clearCount(), 1);
}

TEST_F(MediaTest, CameraScreenAndWorldPointsRoundTrip) {
  SceneObject* o = world.create("cam");
  o->setPosition({1, 2, 3});
  o->setEulerAngles({20, 30, 0});
  Camera* cam = o->add<Camera>();
  cam->fieldOfView = 90;
  // The screen is 1080 by 1920, so this is its centre, and the third number is the depth along the
  // view axis.
  const Vec3 centre = cam->screenToWorldPoint({540, 960, 10});
  const Vec3 expected = o->position() + o->forward() * 10;
  EXPECT_NEAR(distance(centre, expected), 0, 1e-4);
  // At depth d with a 90 degree view, the top edge is d above the view axis.
  const Vec3 top = cam->screenToWorldPoint({540, 1920, 4});
  EXPECT_NEAR(distance(top, o->position() + o->forward() * 4 + o->up() * 4), 0, 1e-4);
  for (Vec3 p : {Vec3{0, 0, 5}, Vec3{100, 1800, 2}, Vec3{1080, 1920, 0.5f}}) {
    const Vec3 back = cam->worldToScreenPoint(cam->screenToWorldPoint(p));
    // x and y are in pixels and z in world units, hence the looser tolerance for the first two.
    EXPECT_NEAR(back.x, p.x, 1e-2);
    EXPECT_NEAR(back.y, p.y, 1e-2);
    EXPECT_NEAR(back.z, p.z, 1e-4);
  }
  cam->orthographic = true;
  cam->orthographicSize = 5;
  const Vec3 corner = cam->screenToWorldPoint({0, 0, 0});
  const Vec3 local = o->inverseTransformPoint(corner);
  // The orthographic size is half the view's height, and half the width follows from the screen's
  // shape: 5 * 1080 / 1920 = 2.8125. Screen point 0, 0 is the lower left corner, so both are
  // negative.
  EXPECT_NEAR(local.x, -5 * 1080.0f / 1920.0f, 1e-4);
  EXPECT_NEAR(local.y, -5, 1e-4);
}

TEST_F(MediaTest, MainCameraPrefersTheTaggedActiveOne) {
  EXPECT_EQ(Camera::main(world), nullptr);
  Camera* first = world.create("first")->add<Camera>();
  // With no tagged camera an untagged one serves; the last check comes back to it once the tagged
  // ones are gone or inactive.
  EXPECT_EQ(Camera::main(world), first);
  SceneObject* rig = world.create("rig");
  rig->tag = "MainCamera";
  Camera* tagged = rig->add<Camera>();
  EXPECT_EQ(Camera::main(world), tagged);
  SceneObject* next = world.create("next");
  next->tag = "MainCamera";
  Camera* later = next->add<Camera>();
  world.destroy(rig);  // being destroyed this frame: the new rig's camera is the one
  EXPECT_EQ(Camera::main(world), later);
  next->setActive(false);
  EXPECT_EQ(Camera::main(world), first);
}

TEST_F(MediaTest, AnimatorParametersAndClips) {
  // No model is set and no time passes: parameters and the clip's name are kept without either.
  Animator* a = world.create("a")->add<Animator>();
  EXPECT_FALSE(a->getBool("run"));
  a->setBool("run", true);
  a->setFloat("speed", 1.5f);
  a->setInteger("lives", 3);
  a->setTrigger("hit");
  EXPECT_TRUE(a->getBool("run"));
  EXPECT_EQ(a->getFloat("speed"), 1.5f);
  EXPECT_EQ(a->getInteger("lives"), 3);
  EXPECT_TRUE(a->isTriggerSet("hit"));
  a->resetTrigger("hit");
  EXPECT_FALSE(a->isTriggerSet("hit"));
  a->play("Run");
  a->play("Run");  // the clip playing goes on
  EXPECT_EQ(a->currentClip(), "Run");
  EXPECT_EQ(a->playCount(), 1);
  a->play("Idle");
  EXPECT_EQ(a->currentClip(), "Idle");
  EXPECT_EQ(a->playCount(), 2);
}

TEST(MeshShape, NamesRoundTrip) {
  // The list of names must stay in the order of the enum, since a name's position is taken as the
  // shape's value.
  for (size_t i = 0; i < meshShapeNames().size(); ++i)
    EXPECT_EQ(meshShapeFromName(meshShapeNames()[i]), static_cast<MeshShape>(i));
  EXPECT_EQ(meshShapeFromName("teapot"), std::nullopt);
}

}  // namespace
