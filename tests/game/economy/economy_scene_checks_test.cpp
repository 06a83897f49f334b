// Scene data the store and the chest room rely on is refused at load, naming the object.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/game_setup.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"

namespace {

// A store item: a button on child 1, a lock overlay on child 2 with the price label two levels down.
const char* kItem =
    R"({"name": "Item", "components": [{"kind": "StoreButton", "fields": {"keyWord": "hat%N", "itemNumber": %N}}],
  "children": [{"name": "Picture"},
               {"name": "Tap", "components": [{"kind": "RectTransform"}, {"kind": "Image"}, {"kind": "Button"}]},
               {"name": "Lock", "children": [{"name": "Tag", "children": [{"name": "Price", "components": [{"kind": "Text"}]}]}]}]})";

// Fills in both places of the template: item(2) gets the keyWord "hat2" and the itemNumber 2, and
// item(-1) gets "hat-1" and -1. The loop ends because the inserted digits can never form a new
// "%N".
std::string item(int number) {
  std::string s = kItem;
  for (size_t at; (at = s.find("%N")) != std::string::npos;) s.replace(at, 2, std::to_string(number));
  return s;
}

// A prize machine whose key holder (child 12) has these key children.
std::string machine(const std::string& keys) {
  // Twelve fillers take the indexes 0 to 11, each with its trailing comma, so that "Keys" lands on
  // index 12.
  std::string children;
  for (int i = 0; i < 12; ++i) children += R"({"name": "C)" + std::to_string(i) + R"("}, )";
  return R"({"name": "Machine", "children": [)" + children + R"({"name": "Keys", "children": [)" + keys + "]}]}";
}

// The Image is what makes a child count as a key; the "Bare" child in the last case has none and
// is counted only as a child.
const char* kKey = R"({"name": "K", "components": [{"kind": "Image"}]})";
// Two hats: as many as kRunner has, one fewer than kBigRunner.
const char* kPreview =
    R"({"name": "Preview", "components": [{"kind": "ViewCharacter", "fields": {"HATS": ["Preview/A", "Preview/B"]}}],
        "children": [{"name": "A"}, {"name": "B"}]})";
// A runner with two hats and no colours, or with three hats.
const char* kRunner =
    R"({"name": "Runner", "components": [{"kind": "Player", "fields": {"HATS": ["Runner/A", "Runner/B"]}}],
        "children": [{"name": "A"}, {"name": "B"}]})";
// The third hat serves the comparison with the preview: 3 on the runner against 2 in kPreview.
const char* kBigRunner =
    R"({"name": "Runner", "components": [{"kind": "Player", "fields": {"HATS": ["Runner/A", "Runner/B", "Runner/C"]}}],
        "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}]})";

// Puts the Type field in front of keyWord, so the number is checked against Player.COLORS instead
// of Player.HATS. The keyWord itself stays "hat" plus the number.
std::string colorItem(int number) {
  std::string s = item(number);
  return s.replace(s.find(R"("keyWord")"), 0, R"("Type": "Color", )");
}

// Each case breaks one rule, and the whole error list is compared, so a second message would fail
// the case too. Layout cases need no runner; number cases put one in front of the item. The price
// case cuts the 16 characters of the Text component out of item(1), leaving the label object with
// an empty component list.
TEST(EconomySceneChecks, BrokenLayoutsAndNumbersAreRefusedNamingTheObject) {
  app::registerComponents();
  // Comma-separated lists of one, two and three keys: k2 is one short of the required three, k3
  // just meets it.
  const std::string key = kKey, k2 = key + ", " + key, k3 = k2 + ", " + key;
  struct Case {
    std::string templates, objects, error;
  } cases[] = {
      {"",
       R"({"name": "Item", "components": [{"kind": "StoreButton", "fields": {"keyWord": "hat1"}}], "children": [{"name": "Only"}]})",
       "bad.json: Item: StoreButton: a store item needs a Button on its child 1 and its lock overlay as child 2"},
      {"", item(1).replace(item(1).find(R"({"kind": "Text"})"), 16, ""),
       "bad.json: Item: StoreButton: the lock overlay (child 2) needs a Text on the first child of its first child, "
       "for the price"},
      {"", std::string(kRunner) + ", " + item(2),
       "bad.json: Item: StoreButton.itemNumber: 2 is not one of the 2 entries of Player.HATS (0 to 1)"},
      {"", std::string(kRunner) + ", " + item(-1),
       "bad.json: Item: StoreButton.itemNumber: -1 is not one of the 2 entries of Player.HATS (0 to 1)"},
      {"", std::string(kRunner) + ", " + colorItem(1),
       "bad.json: Item: StoreButton.itemNumber: 1 is not one of the 0 entries of Player.COLORS"},
      {"", std::string(kBigRunner) + ", " + kPreview,
       "bad.json: Preview: ViewCharacter: HATS has 2 entries, fewer than the runner's 3; a store item beyond them "
       "would not show"},
      {machine(k2),
       R"({"name": "Room", "components": [{"kind": "ChestRewardController", "fields": {"prizeMachineTemplate": "#Machine"}}]})",
       "bad.json: Room: ChestRewardController: the key holder #Machine/Keys needs at least 3 children, each with an "
       "Image; "
       "it has 2 children, 2 with an Image"},
      {machine(k2 + R"(, {"name": "Bare"})"),
       R"({"name": "Room", "components": [{"kind": "ChestRewardController", "fields": {"prizeMachineTemplate": "#Machine"}}]})",
       "bad.json: Room: ChestRewardController: the key holder #Machine/Keys needs at least 3 children, each with an "
       "Image; "
       "it has 3 children, 2 with an Image"},
  };
  // The process id keeps test processes that run side by side from writing to the same file.
  const auto dir = std::filesystem::temp_directory_path() / ("fizz_econ_checks_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the loader opens it. Each case overwrites the previous one.
    std::ofstream(dir / "bad.json") << R"({"templates": [)" << c.templates << R"(], "objects": [)" << c.objects << "]}";
    engine::World world;
    std::vector<std::string> errors;
    // The second name is the one that appears in the messages, which keeps the expected texts free
    // of the temporary directory.
    EXPECT_FALSE(engine::loadSceneFile(world, {(dir / "bad.json").string(), "bad.json"}, errors));
    EXPECT_EQ(errors, std::vector<std::string>{c.error});
  }
  // The same pieces in order load.
  std::ofstream(dir / "bad.json") << R"({"templates": [)" << machine(k3) << R"(], "objects": [)" << kRunner << ", "
                                  << kPreview << ", " << item(1)
                                  << R"(, {"name": "Room", "components": [{"kind": "ChestRewardController",
                                     "fields": {"prizeMachineTemplate": "#Machine"}}]}]})";
  // Everything now fits: item 1 lies within 0 to 1, the preview's two hats match the runner's two,
  // and the key holder has three children with an Image.
  engine::World world;
  std::vector<std::string> errors;
  EXPECT_TRUE(engine::loadSceneFile(world, {(dir / "bad.json").string(), "bad.json"}, errors));
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  std::filesystem::remove_all(dir);
}

}  // namespace
