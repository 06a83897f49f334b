/*
 * Builds small scenes in a world, runs a frame and checks the draw list the collector makes of
 * them. The list carries the camera and sky, meshes, blob shadows, world labels, interface items,
 * particles and bent skinned meshes. Each call of the fixture's `collect` advances the world by
 * 1/60 s before collecting, so it also moves time on for particles and the save notice. One world
 * and one collector serve a whole test, which lets effects run across calls.
 */
#include "engine/render/scene_collector.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/media/camera.h"
#include "engine/media/material.h"
#include "engine/media/mesh_holder.h"
#include "engine/media/mesh_renderer.h"
#include "engine/media/particle_emitter.h"
#include "engine/media/picture.h"
#include "engine/media/skinned_mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

// Compares by component with a small tolerance, since the positions have been through matrix
// products.
void expectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

struct SceneCollectorTest : ::testing::Test {
  // Half of 1080 x 1920 each way, so a canvas unit is exactly half a pixel in the interface
  // checks.
  SceneCollectorTest() { world.input().setScreenSize({540, 960}); }

  // A drawn box of the given size whose centre is at `at`.
  SceneObject* box(const std::string& name, Vec3 at, Vec3 size, Color color, SceneObject* parent = nullptr) {
    // The name also files the box's material, so each box in a test gets its own name and with it
    // its own colour.
    SceneObject* o = world.create(name, parent);
    // A world position: a parent's offset is not added to it, as the block under "Course" shows.
    o->setPosition(at);
    o->setLocalScale(size);
    o->add<MeshHolder>()->mesh = world.assets().find<Mesh>("box");
    Material* m = world.assets().add<Material>(name);
    m->color = color;
    o->add<MeshRenderer>()->material = m;
    return o;
  }
  DrawList collect() {
    // The frame has to run first, as it sets the delta time handed to the collector. That is game
    // time and becomes 0 when the time scale is 0.
    world.frame(1.0 / 60);
    DrawList list;
    collector.collect(world, world.time().deltaTime, list);
    return list;
  }
  // `box` looks this mesh up by name, so it has to exist before a test body starts.
  void SetUp() override { world.assets().add<Mesh>("box"); }

  World world;
  SceneCollector collector;
};

TEST_F(SceneCollectorTest, DrawsEnabledRenderersThroughTheMainCamera) {
  // An untagged camera comes first, a tagged one under a switched-off rig
  // does not count: the tagged one after them is the main camera.
  world.create("Spare")->add<Camera>()->fieldOfView = 30;
  SceneObject* rig = world.create("Rig");
  SceneObject* off = world.create("Off", rig);
  off->tag = "MainCamera";
  off->add<Camera>()->fieldOfView = 90;
  // Switches off the camera below it as well, though that object itself was never switched off.
  rig->setActive(false);
  SceneObject* cam = world.create("Camera");
  cam->tag = "MainCamera";
  cam->setPosition({0, 5, -10});
  Camera* c = cam->add<Camera>();
  // The three cameras have different fields of view, so the 120 checked below tells which one was
  // chosen.
  c->fieldOfView = 120;
  c->backgroundColor = {0.1f, 0.2f, 0.3f, 1};

  SceneObject* parent = world.create("Course");
  parent->setPosition({0, 0, 10});
  box("block", {1, 2, 13}, {4, 1, 6}, {1, 0, 0}, parent);
  // Two separate ways to leave a box out: switching off its object, or just its renderer.
  box("hidden", {0, 0, 0}, {1, 1, 1}, {0, 1, 0})->setActive(false);
  box("off", {0, 0, 0}, {1, 1, 1}, {0, 0, 1})->get<MeshRenderer>()->setEnabled(false);

  const DrawList list = collect();
  ASSERT_TRUE(list.hasCamera);
  EXPECT_EQ(list.camera.fieldOfView, 120);
  EXPECT_EQ(list.sky, (Color{0.1f, 0.2f, 0.3f, 1}));
  expectNear(list.camera.position, {0, 5, -10});
  ASSERT_EQ(list.meshes.size(), 1u);
  EXPECT_EQ(list.meshes[0].color, (Color{1, 0, 0}));
  // The far corner is the centre plus half the size: 1 + 4 / 2 = 3, 2 + 1 / 2 = 2.5 and 13 + 6 / 2
  // = 16.
  expectNear(list.meshes[0].model.transformPoint({0.5f, 0.5f, 0.5f}), {3, 2.5f, 16});
}

TEST_F(SceneCollectorTest, BlobShadowLiesOnTheHighestSurfaceUnderTheRunner) {
  box("ground", {0, -0.5f, 0}, {10, 1, 10}, {});
  box("step", {0, 1.5f, 0}, {2, 1, 2}, {});  // top at 2
  box("above", {0, 9, 0}, {2, 1, 2}, {});    // over the runner: not ground
  SceneObject* runner = box("runner", {0, 5, 0}, {1, 2, 1}, {});
  // Of the four boxes just the tagged one gets a shadow, and it does not count as its own ground.
  runner->tag = "Player";

  DrawList list = collect();
  ASSERT_EQ(list.shadows.size(), 1u);
  // The ground's top is at 0, the step's at 2, and the box above starts at 8.5, over the runner at
  // 5; the highest surface below is the step.
  expectNear(list.shadows[0].centre, {0, 2, 0});
  const float high = list.shadows[0].radius;

  // Half the runner's height is 1, so at 3 it stands right on the step.
  runner->setPosition({0, 3, 0});
  list = collect();
  ASSERT_EQ(list.shadows.size(), 1u);
  EXPECT_GT(list.shadows[0].radius, high) << "closer to the ground, larger";

  // The ground reaches only from x = -5 to 5, and without a surface below there is no shadow at
  // all.
  runner->setPosition({30, 5, 0});  // over nothing
  EXPECT_TRUE(collect().shadows.empty());
}

TEST_F(SceneCollectorTest, LabelsInTheWorldAndOnTheCanvas) {
  SceneObject* label = world.create("label");
  label->setPosition({0, 1, 0});
  // The label's size takes the scale in: 50 / 100 * 2 = 1.
  label->setLocalScale({2, 2, 2});
  Text* t3 = label->add<Text>();
  t3->text = "SODA";
  t3->fontSize = 50;

  SceneObject* canvas = world.create("Canvas");
  canvas->add<Canvas>();
  SceneObject* panel = world.create("panel", canvas);
  panel->add<RectTransform>()->sizeDelta = {1080, 200};
  Image* image = panel->add<Image>();
  image->color = {1, 1, 1, 0.5f};
  image->picture = world.assets().add<Picture>("bar");
  image->picture->color = {0, 1, 0, 1};
  image->type = ImageType::Filled;
  image->setFillAmount(0.25f);
  SceneObject* caption = world.create("caption", panel);
  caption->add<RectTransform>()->sizeDelta = {1080, 200};
  Text* t2 = caption->add<Text>();
  t2->text = "Level 1";
  t2->fontSize = 80;
  // Splits in two in the draw list: left as the line alignment, and 1 as the vertical place,
  // meaning the top.
  t2->alignment = TextAlignment::UpperLeft;

  const DrawList list = collect();
  ASSERT_EQ(list.labels.size(), 1u);
  EXPECT_FLOAT_EQ(list.labels[0].size, 1.0f) << "fontSize / 100 world units, times the scale";
  expectNear(list.labels[0].model.transformPoint({}), {0, 1, 0});

  // The canvas fits 1080 x 1920 into 540 x 960: half a pixel per unit.
  ASSERT_EQ(list.ui.size(), 2u);
  // The panel comes before its child, so the caption is drawn over the bar.
  const UiItem& bar = list.ui[0];
  EXPECT_EQ(bar.kind, UiItem::Kind::Rect);
  EXPECT_EQ(bar.color, (Color{0, 1, 0, 0.5f})) << "picture tinted by the image";
  EXPECT_TRUE(bar.filled);
  EXPECT_FLOAT_EQ(bar.fillAmount, 0.25f);
  EXPECT_NEAR(bar.min.x, 0, 1e-3f);
  EXPECT_NEAR(bar.max.x, 540, 1e-3f);
  // The panel is centred on the canvas, 960 units up, and 200 high: its lower edge is at 860
  // units, which is 430 pixels.
  EXPECT_NEAR(bar.min.y, 430, 1e-3f);
  const UiItem& text = list.ui[1];
  EXPECT_EQ(text.kind, UiItem::Kind::Text);
  EXPECT_FLOAT_EQ(text.fontSize, 40);
  EXPECT_EQ(text.align, TextAlign::Left);
  EXPECT_FLOAT_EQ(text.vertical, 1);
}

// A badge's number belongs to its picture: whichever image shows the picture
// writes it, centred, at about half the image's height and as faint as it.
TEST_F(SceneCollectorTest, APictureLabelIsWrittenOverEveryImageThatShowsIt) {
  SceneObject* canvas = world.create("Canvas");
  canvas->add<Canvas>();
  // One picture is shared by both slots; the label belongs to it and not to the images.
  Picture* badge = world.assets().add<Picture>("badge");
  badge->label = "7";
  for (const float alpha : {1.0f, 0.5f}) {
    SceneObject* slot = world.create("slot", canvas);
    slot->add<RectTransform>()->sizeDelta = {200, 200};
    Image* image = slot->add<Image>();
    image->picture = badge;
    image->color.a = alpha;
  }
  const DrawList list = collect();
  ASSERT_EQ(list.ui.size(), 4u);
  // The items alternate between image and label, so the images are at 0 and 2 and each label
  // directly follows its own.
  for (size_t i : {0u, 2u}) {
    EXPECT_EQ(list.ui[i].kind, UiItem::Kind::Rect);
    const UiItem& label = list.ui[i + 1];
    EXPECT_EQ(label.kind, UiItem::Kind::Text);
    EXPECT_EQ(label.text, "7");
    EXPECT_EQ(label.min, list.ui[i].min);
    EXPECT_EQ(label.max, list.ui[i].max);
    EXPECT_FLOAT_EQ(label.fontSize, 55) << "200 units at half a pixel each, times 0.55";
    EXPECT_FLOAT_EQ(label.color.a, list.ui[i].color.a);
  }
}

TEST_F(SceneCollectorTest, ParticlesFollowPlayClearAndGameTime) {
  SceneObject* o = world.create("fizz");
  ParticleEmitter* e = o->add<ParticleEmitter>();
  e->burst = 5;
  // With no steady emission the particle count is exactly the burst.
  e->rate = 0;
  e->startLifetime = 0.5f;
  e->startSpeed = 1;
  EXPECT_TRUE(collect().particles.empty());

  e->play();
  DrawList list = collect();
  ASSERT_EQ(list.particles.size(), 5u);
  // Copied out, because the list is replaced by the next collect.
  const Vec3 before = list.particles[0].position;

  world.setTimeScale(0);
  list = collect();
  ASSERT_EQ(list.particles.size(), 5u);
  EXPECT_EQ(list.particles[0].position, before) << "frozen with the game clock";
  world.setTimeScale(1);

  e->clear();
  EXPECT_TRUE(collect().particles.empty());

  e->play();
  collect();
  // 40 frames of 1/60 s make 0.67 s, past the 0.5 s lifetime.
  for (int i = 0; i < 40; ++i) collect();
  EXPECT_TRUE(collect().particles.empty()) << "run out after their lifetime";
}

// Particles go with their emitter's object when it is switched off, and it
// comes back without a burst it was not asked for; one under an interface
// plays as well.
TEST_F(SceneCollectorTest, ParticlesOfInactiveObjectsGoAndComeBackOnlyWhenPlayed) {
  SceneObject* group = world.create("group");
  SceneObject* canvas = world.create("canvas");
  canvas->add<Canvas>();
  std::vector<ParticleEmitter*> emitters;
  for (SceneObject* parent : {group, canvas}) {
    ParticleEmitter* e = world.create("fizz", parent)->add<ParticleEmitter>();
    e->burst = 3;
    e->rate = 0;
    // Far longer than the few frames of this test, so a drop in the count comes from the switching
    // off and not from age.
    e->startLifetime = 5;
    // Leaves `play` as the one thing that starts a burst, which the counts below rely on.
    e->playOnAwake = false;
    emitters.push_back(e);
  }
  emitters[0]->play();
  emitters[1]->play();
  EXPECT_EQ(collect().particles.size(), 6u);
  group->setActive(false);
  EXPECT_EQ(collect().particles.size(), 3u);
  // Still 3: the particles that went with the group are gone for good, and being switched on again
  // does not start new ones.
  group->setActive(true);
  EXPECT_EQ(collect().particles.size(), 3u);
  emitters[0]->play();
  EXPECT_EQ(collect().particles.size(), 6u);
}

// A store whose every write fails, as a full disk or a refusing browser does.
class RefusingPrefs : public Prefs {
  std::string persist() override { return "the disk is full"; }
};

// The notice shows from the first failed write, over the interface, across the
// top of the screen, for its few seconds of real time (paused game or not),
// and does not come back for later failures.
TEST_F(SceneCollectorTest, AFailedSaveShowsTheNoticeOnceForAFewSeconds) {
  RefusingPrefs prefs;
  world.setPrefs(&prefs);
  auto noticeShown = [](const DrawList& list) {
    for (const UiItem& item : list.ui)
      if (item.kind == UiItem::Kind::Text && item.text == SaveNotice::kText) return true;
    return false;
  };
  EXPECT_FALSE(noticeShown(collect())) << "nothing failed yet";
  // Setting a value is enough to cause the failing write, with no separate save call.
  prefs.setInt("LEVEL", 3);
  DrawList list = collect();
  ASSERT_TRUE(noticeShown(list));
  EXPECT_EQ(list.ui.back().text, SaveNotice::kText) << "drawn last, over the interface";
  // Interface y runs up, so 960 is the top edge of the screen.
  EXPECT_FLOAT_EQ(list.ui.back().max.y, 960);
  world.setTimeScale(0);
  // Starts at 1 because the collect above already showed the notice. The game clock is stopped by
  // now, so frames / 60 measures real time; the allowance of 0.05 s is three frames.
  int frames = 1;
  while (noticeShown(collect())) ++frames;
  EXPECT_NEAR(frames / 60.0, SaveNotice::kShownFor, 0.05);
  prefs.setInt("LEVEL", 4);
  EXPECT_FALSE(noticeShown(collect())) << "said once";
  // The world is a fixture member and outlives the local store, so it has to let go of the pointer
  // before the store is destroyed.
  world.setPrefs(nullptr);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A two-joint strip: the lower vertices follow Base, the upper ones Top.
std::shared_ptr<ModelData> strip() {
  auto m = std::make_shared<ModelData>();
  ModelMesh mesh;
  mesh.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  mesh.normals.assign(4, {0, 0, -1});
  mesh.indices = {0, 2, 1, 1, 2, 3};
  // These numbers index the skin's joint list and not the nodes: 0 is Base, which is node 1, and 1
  // is Top, which is node 2.
  mesh.joints.assign(4, {0, 1, 0, 0});
  // Each vertex's weights add up to 1. The last vertex hangs half on each joint, so it shows the
  // blending.
  mesh.weights = {{1, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0.5f, 0.5f, 0, 0}};
  mesh.boundsMax = {1, 1, 0};
  m->meshes.push_back(mesh);
  // After the name come the parent's index, the placement, the mesh and the skin, with -1 for
  // none.
  m->nodes.push_back({"Strip", -1, {}, 0, 0});
  m->nodes.push_back({"Base", 0, {}, -1, -1});
  m->nodes.push_back({"Top", 1, {{0, 1, 0}, {}, {1, 1, 1}}, -1, -1});
  // Each joint has a matrix that takes a vertex from the mesh into the joint's own space at rest.
  // Top rests at height 1, so its matrix moves down by 1; Base rests at the origin and needs no
  // change.
  m->skins.push_back(
      {{1, 2}, {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1}}});
  return m;
}

TEST_F(SceneCollectorTest, SkinnedMeshesBendWithTheirJointObjects) {
  Mesh* mesh = world.assets().add<Mesh>("strip");
  mesh->model = strip();
  SceneObject* body = world.create("Body");
  body->setPosition({10, 0, 0});
  body->add<SkinnedMeshRenderer>()->mesh = mesh;
  // The two objects repeat the names and nesting of the model's joint nodes; nothing else in the
  // test ties them to the skin.
  SceneObject* base = world.create("Base", body);
  SceneObject* top = world.create("Top", base);
  base->setLocalPosition({0, 0, 0});
  top->setLocalPosition({0, 1, 0});

  DrawList list = collect();
  ASSERT_EQ(list.bent.size(), 1u);
  ASSERT_EQ(list.meshes.size(), 1u);
  EXPECT_EQ(list.meshes[0].bent, 0);
  // At rest the joint placements and the skin's matrices cancel out, so the vertices come back as
  // the model has them.
  for (size_t i = 0; i < 4; ++i) expectNear(list.bent[0].vertices[i].position, mesh->model->meshes[0].positions[i]);
  // The body's own position stays in the model matrix; the bent vertices are relative to the body,
  // and adding it there too would move them twice.
  expectNear(list.meshes[0].model.transformPoint({}), {10, 0, 0});

  // Base lifted by 2 carries everything; Top turned a quarter about z swings
  // its vertices round its own point; the half-and-half vertex lands between.
  base->setLocalPosition({0, 2, 0});
  top->setLocalRotation(Quat::euler({0, 0, 90}));
  list = collect();
  const auto& v = list.bent[0].vertices;
  expectNear(v[0].position, {0, 2, 0});
  expectNear(v[1].position, {1, 2, 0});
  // This vertex lies on Top's own point, so the turn leaves it in place and just the lift shows: 1
  // + 2 = 3.
  expectNear(v[2].position, {0, 3, 0});
  // Where Top alone would put the last vertex: its offset of {1, 0, 0} from Top is turned, then
  // added to Top's lifted point. Base alone would put it at {1, 3, 0}, and equal weights give the
  // middle.
  const Vec3 onTop = Quat::euler({0, 0, 90}) * Vec3{1, 0, 0} + Vec3{0, 3, 0};
  expectNear(v[3].position, (Vec3{1, 3, 0} + onTop) * 0.5f);
  // This vertex follows Base alone, which was moved but not turned, so its normal stays as it was.
  expectNear(v[0].normal, {0, 0, -1});
}

TEST_F(SceneCollectorTest, AModelFileIsDrawnNodeByNodeInItsOwnColours) {
  auto m = std::make_shared<ModelData>();
  ModelMesh mesh;
  mesh.color = {0, 1, 0};
  m->meshes.push_back(mesh);
  m->nodes.push_back({"Root", -1, {{0, 1, 0}, {}, {2, 2, 2}}, -1, -1});
  m->nodes.push_back({"Leaf", 0, {{1, 0, 0}, {}, {1, 1, 1}}, 0, -1});
  Mesh* asset = world.assets().add<Mesh>("tree");
  asset->model = m;
  SceneObject* o = world.create("Tree");
  o->setPosition({0, 0, 5});
  o->add<MeshHolder>()->mesh = asset;
  o->add<MeshRenderer>();
  const DrawList list = collect();
  // Root has no mesh and draws nothing, but its placement still carries Leaf.
  ASSERT_EQ(list.meshes.size(), 1u);
  // The list points into the model's own data and holds no copy, so the model has to outlive the
  // list.
  EXPECT_EQ(list.meshes[0].geometry, &m->meshes[0]);
  EXPECT_EQ(list.meshes[0].color, (Color{0, 1, 0})) << "no material: the file's colour";
  // Root doubles Leaf's offset of 1 along x to 2 and lifts it by 1, then the object's position
  // adds 5 along z.
  expectNear(list.meshes[0].model.transformPoint({0, 0, 0}), {2, 1, 5});
}

}  // namespace
}  // namespace engine
