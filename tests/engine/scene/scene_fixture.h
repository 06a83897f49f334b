/*
 * Supplies component and asset kinds for scene tests, and a fixture that turns JSON text into a
 * loaded world. load() writes the text into the test's own folder and hands it to loadFile(),
 * which runs the scene loader and keeps its messages in errors; at() then fetches components from
 * the world by path. SetUp registers the kinds and creates the folder, so a derived fixture that
 * overrides it must call it before loading anything.
 */
#pragma once
// Component kinds and a temporary folder for the scene loader tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"

namespace scene_test {

// An asset that can point to another of its own kind through base, which is null unless set.
struct Paint : engine::Asset {
  static constexpr const char* kAssetType = "Paint";
  const char* assetType() const override { return kAssetType; }
  engine::Color color;
  Paint* base = nullptr;
  static void reflect(engine::Reflect<Paint>& r) { r.FIZZ_FIELD(Paint::color).FIZZ_FIELD(Paint::base); }
};

// Gadget's reflect spells these names out again in the same order, so the two lists must change
// together.
enum class Mood { Calm, Busy, Late };

// A bound operation, shaped like the interface toolkit's.
struct Call {
  engine::Ref<engine::Component> target;
  std::string operation;
  engine::OpArg arg;
  void invoke() const {
    // The operation is looked up by name on the target's actual kind at each call. The target must
    // resolve and its kind must have that operation, as neither is tested here.
    engine::Component* c = target.get();
    c->type()->op(operation)->invoke(*c, arg);
  }
};

}  // namespace scene_test

// Must be declared before Gadget reflects its vector of Call. A specialization cannot be written
// inside the unrelated scene_test namespace, which is why that is closed and reopened around it.
template <>
struct engine::FieldType<scene_test::Call> {
  static std::shared_ptr<const TypeDesc> describe() {
    // Built on the first call and shared by later ones.
    static const auto d = detail::binding<scene_test::Call>();
    return d;
  }
};

namespace scene_test {

// One field of every kind, and operations of every argument kind.
class Gadget : public engine::Component {
  FIZZ_COMPONENT(Gadget)
  static void reflect(engine::Reflect<Gadget>& r) {
    r.FIZZ_FIELD(Gadget::flag)
        .FIZZ_FIELD(Gadget::count)
        .FIZZ_FIELD(Gadget::speed)
        .FIZZ_FIELD(Gadget::label)
        .FIZZ_FIELD(Gadget::size)
        .FIZZ_FIELD(Gadget::offset)
        .FIZZ_FIELD(Gadget::tint)
        .FIZZ_FIELD(Gadget::mood, {"Calm", "Busy", "Late"})
        .FIZZ_FIELD(Gadget::target)
        .FIZZ_FIELD(Gadget::peer)
        .FIZZ_FIELD(Gadget::blueprint)
        .FIZZ_FIELD(Gadget::paint)
        .FIZZ_FIELD(Gadget::numbers)
        .FIZZ_FIELD(Gadget::marks)
        .FIZZ_FIELD(Gadget::triple)
        .FIZZ_FIELD(Gadget::onUse)
        .FIZZ_FIELD(Gadget::limit);
    // These strings, not the C++ method names, are what a Call's operation has to match.
    r.op("Bump", &Gadget::Bump).op("Add", &Gadget::Add).op("Scale", &Gadget::Scale).op("Say", &Gadget::Say);
  }
  bool flag = false;
  int count = 0;
  float speed = 0;
  std::string label;
  engine::Vec2 size;
  engine::Vec3 offset;
  engine::Color tint;
  Mood mood = Mood::Calm;
  engine::Ref<engine::SceneObject> target;
  engine::Ref<Gadget> peer;
  engine::Template blueprint;
  Paint* paint = nullptr;
  std::vector<int> numbers;
  std::vector<engine::Ref<engine::SceneObject>> marks;
  std::array<float, 3> triple{};
  std::vector<Call> onUse;
  int limit = 0;

  void Bump() { ++count; }
  void Add(int n) { count += n; }
  void Scale(float f) { speed *= f; }
  void Say(std::string s) { label += s; }

  // Shared by all worlds and tests in the process, so SetUp sets it back to 0.
  inline static int created = 0;  // callbacks seen across all gadgets
  void onCreated() override { ++created; }
  // Zero is allowed; a limit of -1 adds one message.
  void validate(std::vector<std::string>& errors) const override {
    if (limit < 0) errors.push_back("limit must not be negative");
  }
};

// The kind others find as the one in the scene.
class Other : public engine::Component {
  FIZZ_COMPONENT(Other)
  static void reflect(engine::Reflect<Other>& r) { r.oneOfAKind(); }
};

// Loads another scene as soon as it is created, as a start-up component may.
class Switcher : public engine::Component {
  FIZZ_COMPONENT(Switcher)
  static void reflect(engine::Reflect<Switcher>& r) { r.FIZZ_FIELD(Switcher::next); }
  int next = 0;
  void onCreated() override { world().loadScene(next); }
};

// Runs before each test but fills the one registry of the process. It is inline because several
// test files include this header.
inline void registerKinds() {
  engine::Registry::instance().add<Gadget>();
  engine::Registry::instance().add<Other>();
  engine::Registry::instance().add<Switcher>();
  engine::Registry::instance().addAsset<Paint>();
}

// A fresh folder per test; scene files are written into it by name.
struct SceneTest : ::testing::Test {
  std::filesystem::path dir;
  engine::World world;
  std::vector<std::string> errors;

  void SetUp() override {
    registerKinds();
    Gadget::created = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and test name keep tests running in parallel out of each other's folders.
    dir = std::filesystem::temp_directory_path() /
          ("fizz_scene_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    // Clears anything left by an earlier run that ended before TearDown.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // The temporary stream closes at the end of the statement, so the text is on disk before a load
  // reads it. Binary mode keeps the bytes exactly as given.
  void write(const std::string& name, const std::string& text) { std::ofstream(dir / name, std::ios::binary) << text; }
  bool load(const std::string& text) {
    write("scene.json", text);
    return loadFile("scene.json");
  }
  bool loadFile(const std::string& name) {
    // After a load, errors holds that load's messages only.
    errors.clear();
    // The first name is the real path to read; the second is the one messages show, so expected
    // texts can say scenes/scene.json wherever the folder lies.
    return engine::loadSceneFile(world, {(dir / name).string(), "scenes/" + name}, errors);
  }
  // Each message ends in a newline, so one error compares equal to its text plus "\n", and no
  // errors to an empty string.
  std::string allErrors() const {
    std::string s;
    for (const auto& e : errors) s += e + "\n";
    return s;
  }
  template <class T>
  T* at(const std::string& path) {
    // Names in a path are joined by slashes, as in Shop/Mannequin. A path that finds no object
    // gives null.
    engine::SceneObject* o = world.find(path);
    return o ? o->get<T>() : nullptr;
  }
};

}  // namespace scene_test
