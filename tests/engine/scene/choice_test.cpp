/*
 * Tests choice fields, whole numbers that pick an entry from a list on another component. Each
 * test loads a small scene, most of them a rack of lists and an outfit choosing from it, and then
 * looks at the result through the loader's errors, the entry lookup or inspector requests. The
 * loader and the inspector word a bad choice alike, but the loader puts the file and object path
 * in front. Inspector ids are positions from the root down, so "1/0" is the Mannequin, first child
 * of the second root, Shop.
 */
#include "engine/scene/choice.h"

#include "engine/scene/inspector.h"
#include "tests/engine/scene/equipment_fixture.h"
#include "tests/engine/scene/scene_fixture.h"

using namespace engine;
using namespace scene_test;

namespace {

struct ChoiceTest : SceneTest {
  void SetUp() override {
    // The base makes the folder that load() writes into; the equipment kinds must be registered
    // before a scene that names them is loaded.
    SceneTest::SetUp();
    registerEquipment();
  }
  // A rack of two hats, three colours, two upgrades and two titles, and an
  // outfit whose fields are given.
  bool loadOutfit(const std::string& outfitFields) {
    // The given text is spliced in after the rack field's comma, so it must hold at least one JSON
    // member and no enclosing braces.
    return load(R"({
      "assets": {"Upgrade": {"Magnet": {"price": 100}, "Tank": {"price": 250}}},
      "templates": [{"name": "Cap"}, {"name": "Crown"}],
      "objects": [
        {"name": "Rack", "components": [{"kind": "EquipmentRack", "fields": {
          "hats": ["#Cap", "#Crown"], "colours": ["#ff0000", "#00ff00", "#0000ff"],
          "upgrades": ["Magnet", "Tank"], "titles": ["Rookie", "Ace"]}}]},
        {"name": "Shop", "children": [{"name": "Mannequin", "components": [{"kind": "Outfit", "fields": {
          "rack": "Rack:EquipmentRack", )" +
                outfitFields + "}}]}]}]}");
  }
  // The request acts on the fixture's live world, so an edit made here is still there for later
  // requests and frames.
  Json request(const std::string& text) { return inspect::handle(world, Json::parse(text)); }
};

// An index runs from 0 to one below the list's size. For item, ware selects the list: 2 is fine
// among three colours but refused among two hats. A field holding several choices is checked entry
// by entry, so [1, 5] reports only the 5. The title's list is reached through the outfit's own
// rack reference, which is why its message says .rack.titles.
TEST_F(ChoiceTest, TheLoaderRefusesValuesOutsideTheirList) {
  const struct {
    const char* fields;
    const char* error;  // empty: loads
  } cases[] = {
      {R"("hat": 1, "colour": 2, "upgrades": [0, 1], "title": 1)", ""},
      {R"("hat": 2)",
       "scenes/scene.json: Shop/Mannequin: Outfit.hat: 2 is not one of the 2 entries of EquipmentRack.hats (0 to 1)"},
      {R"("hat": -1)",
       "scenes/scene.json: Shop/Mannequin: Outfit.hat: -1 is not one of the 2 entries of EquipmentRack.hats (0 to 1)"},
      {R"("colour": 3)",
       "scenes/scene.json: Shop/Mannequin: Outfit.colour: 3 is not one of the 3 entries of EquipmentRack.colours (0 to "
       "2)"},
      {R"("upgrades": [1, 5])",
       "scenes/scene.json: Shop/Mannequin: Outfit.upgrades: 5 is not one of the 2 entries of "
       "EquipmentRack.upgrades (0 to 1)"},
      {R"("title": 2)",
       "scenes/scene.json: Shop/Mannequin: Outfit.title: 2 is not one of the 2 entries of .rack.titles (0 to 1)"},
      {R"("ware": "Colour", "item": 2)", ""},
      {R"("ware": "Hat", "item": 2)",
       "scenes/scene.json: Shop/Mannequin: Outfit.item: 2 is not one of the 2 entries of EquipmentRack.hats (0 to 1)"},
      {R"("ware": "Colour", "item": 3)",
       "scenes/scene.json: Shop/Mannequin: Outfit.item: 3 is not one of the 3 entries "
       "of EquipmentRack.colours (0 to 2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields);
    // An empty error string starts with its terminator, so !*c.error is true exactly for the cases
    // that must load.
    EXPECT_EQ(loadOutfit(c.fields), !*c.error);
    EXPECT_EQ(allErrors(), *c.error ? std::string(c.error) + "\n" : "");
    // All cases share one world, so each scene is removed before the next one is loaded.
    world.unloadScene();
  }
}

// Without the list in the scene (a rack-less test scene) nothing can be checked.
TEST_F(ChoiceTest, AChoiceWhoseListIsAbsentIsNotChecked) {
  EXPECT_TRUE(load(R"({"objects": [{"name": "Lonely", "components": [{"kind": "Outfit", "fields": {"hat": 9}}]}]})"))
      << allErrors();
  const FieldInfo* hat = Registry::instance().find("Outfit")->field("hat");
  std::string why;
  // The lookup fails with a reason instead of returning an empty list, which would look like a
  // list that has no entries.
  EXPECT_FALSE(choiceEntries(world, *at<Outfit>("Lonely"), *hat, why));
  EXPECT_EQ(why, "the scene has no EquipmentRack");
}

// Templates and assets go by their names and strings by their own text; colours have no name, so
// they are shown by position, as in "#2".
TEST_F(ChoiceTest, EntriesAreNamedAfterWhatTheListHolds) {
  ASSERT_TRUE(loadOutfit(R"("hat": 1, "colour": 2, "upgrades": [1], "title": 0)")) << allErrors();
  const Json fields = inspect::object(world, "1/0")["components"][0]["fields"];
  const struct {
    // Position in the order Outfit's reflect adds its fields: hat 0, colour 1, upgrades 2, rack 3,
    // title 4. Reordering them there shifts these numbers.
    size_t field;
    Json entries;
    Json entry;
  } cases[] = {
      {0, {"Cap", "Crown"}, "Crown"},
      {1, {"#0", "#1", "#2"}, "#2"},
      {2, {"Magnet", "Tank"}, nullptr},  // a list of choices names no single entry
      {4, {"Rookie", "Ace"}, "Rookie"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fields[c.field].dump());
    EXPECT_EQ(fields[c.field]["entries"], c.entries);
    // A field without an entry is read as null, to match the nullptr in the table.
    EXPECT_EQ(fields[c.field].contains("entry") ? fields[c.field]["entry"] : Json(), c.entry);
  }
}

TEST_F(ChoiceTest, InspectorShowsTheTreeAndTheGameSeesEditsOnTheNextFrame) {
  ASSERT_TRUE(loadOutfit(R"("hat": 0)")) << allErrors();
  const Json tree = request(R"({"op": "tree"})");
  // The roots are Rack and Shop; the two templates are not part of the tree.
  ASSERT_EQ(tree.size(), 2u);
  EXPECT_EQ(tree[1]["children"][0]["id"], "1/0");
  EXPECT_EQ(tree[1]["children"][0]["name"], "Mannequin");
  world.frame(1.0 / 60);
  // Outfit copies hat into worn in onFrame, so worn tells what the game saw, not merely what was
  // stored.
  EXPECT_EQ(at<Outfit>("Shop/Mannequin")->worn, 0);

  const Json changed = request(R"({"op": "set", "id": "1/0", "component": 0, "field": "hat", "value": 1})");
  EXPECT_EQ(changed["entry"], "Crown") << changed.dump();
  // Without this frame worn would still be 0, although hat is already 1.
  world.frame(1.0 / 60);
  EXPECT_EQ(at<Outfit>("Shop/Mannequin")->worn, 1);

  const Json speed = request(R"({"op": "setStatic", "name": "Outfit.speed", "value": 6})");
  EXPECT_EQ(speed["value"], 6.0);
  EXPECT_EQ(Outfit::speed, 6.0f);
  // A static outlives the world and the test, so its starting value is put back for whatever runs
  // next.
  Outfit::speed = 4.5f;

  EXPECT_EQ(request(R"({"op": "setActive", "id": "1", "active": false})")["active"], false);
  EXPECT_FALSE(world.find("Shop")->activeSelf());
}

TEST_F(ChoiceTest, InspectorRefusesBadEditsAndKeepsTheValue) {
  ASSERT_TRUE(loadOutfit(R"("hat": 1)")) << allErrors();
  const struct {
    const char* request;
    const char* error;
  } cases[] = {
      {R"({"op": "set", "id": "1/0", "component": 0, "field": "hat", "value": 2})",
       "Outfit.hat: 2 is not one of the 2 entries of EquipmentRack.hats (0 to 1)"},
      {R"({"op": "set", "id": "1/0", "component": 0, "field": "hat", "value": "big"})",
       "Outfit.hat: expected a whole number, got a string \"big\""},
      {R"({"op": "set", "id": "1/0", "component": 0, "field": "nope", "value": 1})", "Outfit has no field 'nope'"},
      {R"({"op": "set", "id": "1/0", "component": 3, "field": "hat", "value": 1})", "'Mannequin' has no component 3"},
      {R"({"op": "object", "id": "7"})", "no object '7'"},
      {R"({"op": "object", "id": "1/x"})", "no object '1/x'"},
      {R"({"op": "setActive", "id": "1"})", "active must be true or false"},
      {R"({"op": "setStatic", "name": "Outfit.size", "value": 1})", "no static 'Outfit.size'"},
      {R"({"op": "fly"})", "unknown op 'fly'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    // The whole answer is compared, so a refusal must carry the error and nothing else.
    EXPECT_EQ(request(c.request), Json({{"error", c.error}}));
  }
  // The first two cases aimed at this field, one out of range and one of the wrong type; neither
  // may leave a trace.
  EXPECT_EQ(at<Outfit>("Shop/Mannequin")->hat, 1);
}

}  // namespace
