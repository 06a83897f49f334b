/*
 * Loads small JSON scenes into a world and checks what comes out: objects, templates, assets and
 * bindings after a good load, and the exact error text after a bad one. The fixture's load and
 * write put the text into files, at finds a component by object path, and errors and allErrors
 * give what the last load complained about. Gadget offers many kinds of field, and its static
 * counter created shows how many created callbacks have run, which tells a live object from a
 * template or a refused one. The last test leaves the loader out, builds a world by hand and
 * checks that reference text and the object it names convert into each other.
 */
#include "engine/scene/scene_loader.h"

#include "engine/scene/scene_path.h"
#include "engine/scene/scene_table.h"
#include "tests/engine/scene/scene_fixture.h"

using namespace engine;
using namespace scene_test;

namespace {

// One Gadget is given values in the many forms a field can take, so a single load covers plain
// values, lists, bindings and references to objects, components, templates and assets. Level/Start
// and Level/End are named in the text before the children that bear those names, so a reference
// must not depend on the order in which things are written.
TEST_F(SceneTest, SetsEveryKindOfField) {
  ASSERT_TRUE(load(R"({
    "assets": {"Paint": {"Base": {"color": "#ff000080"}, "Red": {"color": [1, 0, 0], "base": "Base"}}},
    "templates": [{"name": "Crate", "children": [{"name": "Lid"}]}],
    "objects": [
      {"name": "Level", "tag": "Ground",
       "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
       "components": [{"kind": "Gadget", "fields": {
         "flag": true, "count": -7, "speed": 2.5, "label": "hi", "size": [3, 4], "offset": [1, 2, 3],
         "tint": [0.5, 0.25, 1], "mood": "Late", "target": "Level/Start", "peer": "Level/End",
         "blueprint": "#Crate", "paint": "Red", "numbers": [1, 2, 3], "marks": [".", "./End", null, "#Crate/Lid"],
         "triple": [1, 2, 3], "onUse": [{"target": ".:Gadget", "op": "Add", "arg": 5},
                                         {"target": "Level/End:Gadget", "op": "Say", "arg": "yo"},
                                         {"target": "Level/End:Gadget", "op": "Bump"}]}}],
       "children": [{"name": "Start"},
                    {"name": "End", "active": false, "components": [{"kind": "Gadget", "enabled": false}]}]}
    ]})"))
      << allErrors();
  SceneObject* level = world.find("Level");
  ASSERT_TRUE(level);
  EXPECT_EQ(level->tag, "Ground");
  EXPECT_EQ(level->localPosition(), (Vec3{1, 2, 3}));
  EXPECT_NEAR(level->localEulerAngles().y, 90, 1e-3);
  EXPECT_EQ(level->localScale(), (Vec3{2, 2, 2}));
  Gadget* g = level->get<Gadget>();
  // End is inactive and its Gadget disabled, yet a lookup by path still has to reach both; the
  // checks on peer and on the bindings below build on this pointer.
  Gadget* end = at<Gadget>("Level/End");
  ASSERT_TRUE(g && end);
  EXPECT_TRUE(g->flag);
  EXPECT_EQ(g->count, -7);
  EXPECT_EQ(g->speed, 2.5f);
  EXPECT_EQ(g->label, "hi");
  EXPECT_EQ(g->size, (Vec2{3, 4}));
  EXPECT_EQ(g->offset, (Vec3{1, 2, 3}));
  // Three numbers are enough for a color: alpha, which is left out, becomes 1.
  EXPECT_EQ(g->tint, (Color{0.5f, 0.25f, 1, 1}));
  EXPECT_EQ(g->mood, Mood::Late);
  EXPECT_EQ(g->target.get(), world.find("Level/Start"));
  // The text names just the object Level/End. The type of the field picks the component on it, so
  // no ":Gadget" is needed here.
  EXPECT_EQ(g->peer.get(), end);
  EXPECT_EQ(g->blueprint.get(), world.findTemplate("Crate"));
  ASSERT_TRUE(g->paint);
  // Red names Base by its asset name, and the link must lead to the very asset the world holds,
  // not to an equal copy.
  EXPECT_EQ(g->paint->base, world.assets().find<Paint>("Base"));
  // The last two hex digits are alpha: 0x80 is 128 of 255, about 0.502.
  EXPECT_NEAR(g->paint->base->color.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(g->numbers, (std::vector<int>{1, 2, 3}));
  // The null entry keeps its slot as an empty reference, so four entries give four marks and the
  // indices below match the positions in the JSON.
  ASSERT_EQ(g->marks.size(), 4u);
  // In a relative path "." is the object that holds the component, here Level, and "./End" is its
  // child.
  EXPECT_EQ(g->marks[0].get(), level);
  EXPECT_EQ(g->marks[1].get(), world.find("Level/End"));
  EXPECT_FALSE(g->marks[2]);
  EXPECT_EQ(g->marks[3].get(), world.findTemplate("Crate/Lid"));
  EXPECT_EQ(g->triple, (std::array<float, 3>{1, 2, 3}));
  EXPECT_FALSE(world.find("Level/End")->activeSelf());
  EXPECT_FALSE(end->enabled());
  // Bindings call the operation they name, with their argument.
  for (const Call& c : g->onUse) c.invoke();
  // Add with 5 turns -7 into -2 on Level's own Gadget. Say and Bump act on End's Gadget although
  // it is inactive and disabled: a binding calls its target directly.
  EXPECT_EQ(g->count, -2);
  EXPECT_EQ(end->label, "yo");
  EXPECT_EQ(end->count, 1);
  EXPECT_EQ(Gadget::created, 1);  // the inactive End has not been created yet
}

// Values come in three layers: the Button template, its instances inside Panel, and the instances
// of Panel in the scene, with the outer layer winning. Override keys are paths from the root of
// the instance: ":Gadget" is a component on the root itself, "Caption" is a child object, and
// "Ok:Gadget" is a component on a child.
TEST_F(SceneTest, InstancesCopyTemplatesWithOverridesAndTheirOwnReferences) {
  ASSERT_TRUE(load(R"({
    "templates": [
      {"name": "Button", "components": [{"kind": "Gadget", "fields": {"label": "button", "count": 1,
                                          "onUse": [{"target": ".:Gadget", "op": "Bump"}]}}],
       "children": [{"name": "Caption", "components": [{"kind": "Gadget", "fields": {"peer": "..", "target": "#Button"}}]}]},
      {"name": "Panel", "children": [
        {"instance": "#Button", "name": "Ok", "transform": {"position": [0, 1, 0]}},
        {"instance": "#Button", "name": "Cancel", "overrides": {":Gadget": {"label": "cancel"},
                                                                  "Caption": {"active": false}}}]}
    ],
    "objects": [
      {"instance": "#Panel", "name": "Menu", "overrides": {"Ok:Gadget": {"count": 9}}},
      {"instance": "#Panel"}
    ]})"))
      << allErrors();
  Gadget* ok = at<Gadget>("Menu/Ok");
  Gadget* cancel = at<Gadget>("Menu/Cancel");
  ASSERT_TRUE(ok && cancel);
  // Button says 1 and the scene's override for Menu says 9. The label, which no layer overrides
  // for Ok, still comes from Button.
  EXPECT_EQ(ok->count, 9);
  EXPECT_EQ(ok->label, "button");
  EXPECT_EQ(cancel->count, 1);
  // This override was written inside the Panel template, so it has to survive the copying of Panel
  // into the scene, while the count next to it stays at Button's 1.
  EXPECT_EQ(cancel->label, "cancel");
  EXPECT_EQ(world.find("Menu/Ok")->localPosition(), (Vec3{0, 1, 0}));
  EXPECT_FALSE(world.find("Menu/Cancel/Caption")->activeSelf());
  // References inside a template point at the copy's own objects, in every copy.
  EXPECT_EQ(at<Gadget>("Menu/Ok/Caption")->peer.get(), ok);
  // Caption's target is written "#Button", the template it belongs to itself. In a copy that means
  // the root of the copy, so the reference leads to Menu/Ok and not back to the template.
  EXPECT_EQ(at<Gadget>("Menu/Ok/Caption")->target.get(), world.find("Menu/Ok"));
  ASSERT_EQ(ok->onUse.size(), 1u);
  EXPECT_EQ(ok->onUse[0].target.get(), ok);
  // The second instance gives no name and is therefore found under the name of its template,
  // Panel. Its references must stay within it and not lead into Menu.
  EXPECT_EQ(at<Gadget>("Panel/Cancel/Caption")->peer.get(), at<Gadget>("Panel/Cancel"));
  // The template itself is untouched by the overrides of its instances.
  EXPECT_EQ(world.findTemplate("Panel/Ok")->get<Gadget>()->count, 1);
  EXPECT_EQ(Gadget::created, 6);  // two live panels: two buttons and the one shown caption each
}

// common.json imports scene.json, the file that load writes, so the two files import each other.
// The load has to come to an end and still make the template and the asset from common.json usable
// in the importing scene.
TEST_F(SceneTest, ImportedFilesShareTemplatesAndAssets) {
  write("common.json", R"({"imports": ["scene.json"], "assets": {"Paint": {"Blue": {"color": [0, 0, 1]}}},
                          "templates": [{"name": "Tile", "components": [{"kind": "Gadget", "fields": {"paint": "Blue"}}]}]})");
  ASSERT_TRUE(load(R"({"imports": ["common.json"], "objects": [{"instance": "#Tile"}]})")) << allErrors();
  ASSERT_TRUE(at<Gadget>("Tile"));
  // Assets are shared, not cloned with the template: the instance holds the same Paint that the
  // world finds under the name Blue.
  EXPECT_EQ(at<Gadget>("Tile")->paint, world.assets().find<Paint>("Blue"));
}

// One file named by different paths is read once: a second reading would
// define its templates and assets twice.
TEST_F(SceneTest, FileImportedByDifferentPathsIsReadOnce) {
  // The directory stays empty, but on POSIX systems a path through "sub/.." can be opened only
  // when sub exists.
  std::filesystem::create_directory(dir / "sub");
  // The way back to the root scene is spelled differently too, so the file the load began with
  // must be recognised like any imported one.
  write("common.json", R"({"imports": ["sub/.././scene.json"],
                          "templates": [{"name": "Tile", "components": [{"kind": "Gadget"}]}]})");
  ASSERT_TRUE(load(R"({"imports": ["./common.json", "sub/../common.json", "common.json"],
                       "objects": [{"instance": "#Tile"}]})"))
      << allErrors();
  ASSERT_TRUE(at<Gadget>("Tile"));
}

// A limit of -1 is a proper whole number and passes the type check; the refusal comes from the
// component's own validation. Its text appears after the file, the object and the kind, and
// comparing the whole output shows that nothing else is reported.
TEST_F(SceneTest, ValidateHookFailsTheLoad) {
  EXPECT_FALSE(load(R"({"objects": [{"name": "A", "components": [{"kind": "Gadget", "fields": {"limit": -1}}]}]})"));
  EXPECT_EQ(allErrors(), "scenes/scene.json: A: Gadget: limit must not be negative\n");
}

// A scene with any error builds nothing that lives on and runs no callback.
TEST_F(SceneTest, FailedLoadLeavesNothingBehind) {
  // Kept does not belong to the scene, so it must outlive the failed load. That makes one root,
  // not zero, the right count below.
  SceneObject* kept = world.create("Kept");
  world.dontDestroyOnLoad(kept);
  // A and the instance of T are faultless and only B has a reference that leads nowhere. One such
  // error is enough to drop the template and all three objects.
  EXPECT_FALSE(load(R"({"templates": [{"name": "T", "components": [{"kind": "Gadget"}]}],
                        "objects": [{"name": "A", "components": [{"kind": "Gadget"}]},
                                    {"instance": "#T"},
                                    {"name": "B", "components": [{"kind": "Gadget", "fields": {"target": "Nowhere"}}]}]})"));
  EXPECT_EQ(Gadget::created, 0);
  EXPECT_EQ(world.roots().size(), 1u);
  EXPECT_EQ(world.roots()[0].get(), kept);
  EXPECT_TRUE(world.templates().empty());
  // Callbacks might also be put off until a frame, so one is run to show that none was left
  // waiting for the dropped objects.
  world.frame(1.0 / 60);
  EXPECT_EQ(Gadget::created, 0);
}

// Start comes first in a.json, and its Switcher asks for scene 1 from within its created callback,
// while the loading of scene 0 is still under way. The loader must cope with its own objects being
// destroyed at that point.
TEST_F(SceneTest, ACreatedCallbackMayLoadTheNextScene) {
  write("a.json", R"({"objects": [{"name": "Start", "components": [{"kind": "Switcher", "fields": {"next": 1}}]},
                                  {"name": "Later", "components": [{"kind": "Gadget"}]}]})");
  write("b.json", R"({"objects": [{"name": "B", "components": [{"kind": "Gadget"}]}]})");
  // Scenes are listed without the .json ending, and their position in the list is the number that
  // loadScene and Switcher's next use: a is 0, b is 1.
  world.setScenes({"a", "b"}, folderSource({dir.string(), "scenes"}));
  world.loadScene(0);
  // No frame has been run, so the switch must be finished by the time loadScene returns.
  ASSERT_EQ(world.roots().size(), 1u);
  EXPECT_EQ(world.roots()[0]->name, "B");
  EXPECT_EQ(world.activeScene(), 1);
  EXPECT_EQ(Gadget::created, 1);  // only B's: a's later objects were destroyed before their turn
}

// Each broken input gives one message naming file, object path and field.
TEST_F(SceneTest, BrokenInputsAreReportedPrecisely) {
  struct Case {
    const char* scene;
    const char* error;
  };
  // The rows go from components and values through references, bindings, templates and object keys
  // to file structure and assets. Some sit right at a rule: 1.5 is refused rather than cut to 1,
  // 3000000000 is above the int maximum of 2147483647, and 1e300 is a valid double but too large
  // for a float. Positions in a list count from 0, so "marks[1]" is the second entry. Columns
  // count from 1: in the parse error, the stray ']' is the 27th character. An import that cannot
  // be read is reported under its own path, not the importer's.
  const Case cases[] = {
      {R"({"objects": [{"name": "A", "components": [{"kind": "Gadgte"}]}]})",
       "scenes/scene.json: A: unknown component kind 'Gadgte'"},
      {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"kind": "Gadget", "fields": {"sped": 1}}]}]}]})",
       "scenes/scene.json: A/B: Gadget has no field 'sped'"},
      {R"({"objects": [{"name": "A", "components": [{"kind": "Gadget", "fields": {"count": "three"}}]}]})",
       "scenes/scene.json: A: Gadget.count: expected a whole number, got a string \"three\""},
      {R"({"objects": [{"name": "A", "components": [{"kind": "Gadget", "fields": {"count": 1.5}}]}]})",
       "scenes/scene.json: A: Gadget.count: expected a whole number, got a number 1.5"},
      {R"({"objects": [{"name": "A", "components": [{"kind": "Gadget", "fields": {"count": 3000000000}}]}]})",
       "scenes/scene.json: A: Gadget.count: 3000000000 is out of range for a whole number field"},
      {R"({"objects": [{"name": "A", "components": [{"kind": "Gadget", "fields": {"speed": 1e300}}]}]})",
       "scenes/scene.json: A: Gadget.speed: expected a number, got a number 1e+300"},
      {R"({"objects": [{"name": "A", "components": [{"kind": "Gadget", "fields": {"mood": "Angry"}}]}]})",
       "scenes/scene.json: A: Gadget.mood: expected one of \"Calm\", \"Busy\", \"Late\", got a string \"Angry\""},
      {R"({"objects": [{"name": "A", "components": [{"kind": "Gadget", "fields": {"marks": [".", "A/Gone"]}}]}]})",
       "scenes/scene.json: A: Gadget.marks[1]: no object 'Gone' in A"},
      {R"({"objects": [{"name": "A", "components": [{"kind": "Gadget", "fields": {"peer": "B"}}]}, {"name": "B"}]})",
       "scenes/scene.json: A: Gadget.peer: B has no Gadget component"},
      {R"({"objects": [{"name": "A", "components": [{"kind": "Gadget", "fields": {"peer": "B:Other"}}]},
                       {"name": "B", "components": [{"kind": "Other"}]}]})",
       "scenes/scene.json: A: Gadget.peer: B:Other is a Other, not a Gadget"},
      {R"({"objects": [{"name": "A", "components": [{"kind": "Gadget", "fields": {"target": "B"}}]}, {"name": "B"}, {"name": "B"}]})",
       "scenes/scene.json: A: Gadget.target: 'B' is ambiguous: the scene has more than one object of that name"},
      {R"({"objects": [{"name": "A", "components": [{"kind": "Gadget", "fields": {"blueprint": "A"}}]}]})",
       "scenes/scene.json: A: Gadget.blueprint: 'A' is a live object, not a template (templates are written "
       "\"#Name\")"},
      {R"({"objects": [{"name": "A", "components": [{"kind": "Gadget", "fields": {"paint": "Gold"}}]}]})",
       "scenes/scene.json: A: Gadget.paint: no Paint named 'Gold'"},
      {R"({"objects": [{"name": "A", "components": [{"kind": "Gadget", "fields": {"onUse": [{"target": ".:Gadget", "op": "Jump"}]}}]}]})",
       "scenes/scene.json: A: Gadget.onUse[0]: Gadget has no operation 'Jump'"},
      {R"({"objects": [{"name": "A", "components": [{"kind": "Gadget", "fields": {"onUse": [{"target": ".:Gadget", "op": "Add"}]}}]}]})",
       "scenes/scene.json: A: Gadget.onUse[0]: Gadget.Add takes a whole-number argument"},
      {R"({"objects": [{"name": "A", "components": [{"kind": "Gadget", "fields": {"onUse": [{"target": "B:Gadget", "op": "Bump"}]}}]}]})",
       "scenes/scene.json: A: Gadget.onUse[0]: no object 'B' in the scene"},
      {R"({"objects": [{"name": "A", "components": [{"kind": "Gadget", "fields": {"triple": [1, 2]}}]}]})",
       "scenes/scene.json: A: Gadget.triple: expected exactly 3 values, got 2"},
      {R"({"templates": [{"name": "T", "components": [{"kind": "Gadget", "fields": {"target": "A"}}]}], "objects": [{"name": "A"}]})",
       "scenes/scene.json: #T: Gadget.target: a template can refer to its own objects, other templates and assets, not "
       "to the scene object 'A'"},
      {R"({"templates": [{"name": "T", "children": [{"instance": "#T"}]}]})",
       "scenes/scene.json: #T: instance #T: the template contains itself"},
      {R"({"objects": [{"instance": "#Missing"}]})", "scenes/scene.json: instance: no template 'Missing'"},
      {R"({"templates": [{"name": "T"}], "objects": [{"instance": "#T", "overrides": {"Sub:Gadget": {"count": 1}}}]})",
       "scenes/scene.json: T: overrides: no object 'Sub' in T"},
      {R"({"objects": [{"name": "A", "activ": false}]})", "scenes/scene.json: A: unknown key \"activ\" in an object"},
      {R"({"objects": [{"name": "A/B"}]})", "scenes/scene.json: object 'A/B': a name cannot contain '/' or ':'"},
      {R"({"objects": [{"name": "A", "transform": {"position": [1, 2]}}]})",
       "scenes/scene.json: A: transform.position: expected [x, y, z], got a list of 2"},
      {R"({"objects": [{"name": "A"}], "object": []})", "scenes/scene.json: unknown key \"object\""},
      {R"({"objects": [{"name": "A", "name": "B"}]})", "scenes/scene.json: key \"name\" appears twice in one object"},
      {R"({"objects": [{"name": "A",]})",
       "scenes/scene.json: parse error at line 1, column 27: syntax error while parsing object key - unexpected ']'; "
       "expected string literal"},
      {R"([1, 2])", "scenes/scene.json: a scene file holds one JSON object, not a list of 2"},
      {R"({"imports": ["missing.json"]})", "scenes/missing.json: cannot be read"},
      {R"({"assets": {"Paint": {"P": {"shade": 1}}}})",
       "scenes/scene.json: assets: Paint 'P': Paint has no field 'shade'"},
      {R"({"assets": {"Gold": {}}})", "scenes/scene.json: assets: unknown asset type 'Gold'"},
  };
  for (const Case& c : cases) {
    // One world serves all the rows, so a row that left an object or a template behind would make
    // the emptiness check below fail.
    EXPECT_FALSE(load(c.scene)) << c.scene;
    // Stops the test before errors[0] is read from an empty list.
    ASSERT_FALSE(errors.empty()) << c.scene;
    // Compares the beginning only, so a message may go on with further detail. A message shorter
    // than the expected text still fails, because substr then returns all of it.
    EXPECT_EQ(errors[0].substr(0, std::string(c.error).size()), c.error) << c.scene << "\n" << allErrors();
    EXPECT_TRUE(world.roots().empty() && world.templates().empty()) << c.scene;
  }
}

TEST_F(SceneTest, EveryErrorOfAFileIsReported) {
  EXPECT_FALSE(load(R"({"objects": [
    {"name": "A", "components": [{"kind": "Gadget", "fields": {"count": true, "speed": "x", "target": "Gone"}}]},
    {"name": "B", "components": [{"kind": "Nope"}]}]})"));
  // Three come from A, for count, speed and target, and one from B for the unknown kind. The
  // loader must carry on after a bad field and after a bad object, and report unresolved
  // references along with wrong values.
  EXPECT_EQ(errors.size(), 4u) << allErrors();
}

// Absurd inputs end as load errors, not crashes or endless work.
// A kind the others find as the one in the scene may appear once among the live
// objects, instances included; copies in templates are for the code to clone.
TEST_F(SceneTest, OneOfAKindComponentsAreRefusedTwice) {
  // Other is a kind limited to one per scene, unlike Gadget, which the tests above place many
  // times. The Other inside template T does not count until T is instanced. The first one met
  // keeps its place and the later one is blamed, so the message names B/C as the fault and A as
  // the holder. With two on one object, A appears in both roles.
  const struct Case {
    const char* scene;
    const char* error;  // empty: loads
  } cases[] = {
      {R"({"templates": [{"name": "T", "components": [{"kind": "Other"}]}],
           "objects": [{"name": "A", "components": [{"kind": "Other"}]}]})",
       ""},
      {R"({"objects": [{"name": "A", "components": [{"kind": "Other"}]},
                       {"name": "B", "children": [{"name": "C", "components": [{"kind": "Other"}]}]}]})",
       "scenes/scene.json: B/C: Other: a second one; a scene holds one, and it is on A"},
      {R"({"templates": [{"name": "T", "components": [{"kind": "Other"}]}],
           "objects": [{"name": "A", "components": [{"kind": "Other"}]}, {"instance": "#T", "name": "B"}]})",
       "scenes/scene.json: B: Other: a second one; a scene holds one, and it is on A"},
      {R"({"objects": [{"name": "A", "components": [{"kind": "Other"}, {"kind": "Other"}]}]})",
       "scenes/scene.json: A: Other: a second one; a scene holds one, and it is on A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    errors.clear();
    // An empty error text, whose first character is the terminating zero, marks a row that must
    // load.
    EXPECT_EQ(load(c.scene), *c.error == 0);
    // Here the whole output is compared, not just its beginning, so a refused scene must give
    // exactly one message.
    EXPECT_EQ(allErrors(), *c.error ? std::string(c.error) + "\n" : "");
    // A row that loads leaves a live Other in the world; unloading keeps it from counting against
    // the next row.
    world.unloadScene();
  }
}

TEST_F(SceneTest, LimitsStopAbsurdInputs) {
  // The brackets are balanced, so depth is the only thing to object to at this stage. The check
  // has to act while the text is being read, before deep recursion can use up the stack.
  const std::string deepJson = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_FALSE(load(deepJson));
  EXPECT_NE(allErrors().find("nested deeper than"), std::string::npos) << allErrors();

  std::string deepObjects = R"({"name": "x"})";
  // Forty wrappers around the innermost object make 41 levels, above the limit of 32. The text
  // itself nests 83 brackets deep, so the limit on JSON nesting has to let that through for this
  // message to appear.
  for (int i = 0; i < 40; ++i) deepObjects = R"({"name": "x", "children": [)" + deepObjects + "]}";
  EXPECT_FALSE(load(R"({"objects": [)" + deepObjects + "]}"));
  EXPECT_NE(allErrors().find("objects nest deeper than 32 levels"), std::string::npos) << allErrors();

  std::string numbers = "[0";
  // With the leading 0 the list has 20001 entries, the number the message must give.
  for (int i = 0; i < 20000; ++i) numbers += ",1";
  EXPECT_FALSE(load(R"({"objects": [{"name": "A", "components": [{"kind": "Gadget", "fields": {"numbers": )" + numbers +
                    "]}}]}]}"));
  EXPECT_NE(allErrors().find("Gadget.numbers: a list of 20001 is longer than the limit of 10000"), std::string::npos)
      << allErrors();

  // Ten levels of ten instances each would be ten billion objects.
  std::string templates = R"({"name": "T0"})";
  // Each template names only ten instances of the one before, so the text stays short while the
  // objects multiply: T1 stands for 11, T2 for 1 + 10 * 11 = 111, and T5 already for 111111. The
  // limit must therefore stop the copying part way and not wait for a finished total.
  for (int i = 1; i <= 10; ++i) {
    std::string children;
    for (int k = 0; k < 10; ++k)
      children += std::string(k ? "," : "") + R"({"instance": "#T)" + std::to_string(i - 1) + "\"}";
    templates += R"(, {"name": "T)" + std::to_string(i) + R"(", "children": [)" + children + "]}";
  }
  EXPECT_FALSE(load(R"({"templates": [)" + templates + R"(], "objects": [{"instance": "#T10"}]})"));
  EXPECT_NE(allErrors().find("more than 100000 objects"), std::string::npos) << allErrors();
  // The objects copied before the limit was hit must be gone as well.
  EXPECT_TRUE(world.roots().empty() && world.templates().empty());
}

TEST(ScenePath, ReferenceTextRoundTrips) {
  // This test does without the SceneTest fixture, so it registers the component kinds itself
  // before one is added.
  registerKinds();
  World world;
  SceneObject* a = world.create("A");
  SceneObject* b = world.create("B", a);
  Gadget* g = b->add<Gadget>();
  SceneObject* t = world.createTemplate("T");
  world.create("Part", t);
  // A component is written as the path of its object, a colon and its kind; an object in a
  // template gets a leading '#'.
  EXPECT_EQ(referenceText(g), "A/B:Gadget");
  EXPECT_EQ(referenceText(world.findTemplate("T/Part")), "#T/Part");
  for (const char* text : {"A/B:Gadget", "#T/Part", "A"}) {
    PathTarget target;
    std::string error;
    // The null stands where a starting object would go: these three paths begin at the top and
    // need none.
    ASSERT_TRUE(resolveTarget(world, text, nullptr, target, error)) << text << ": " << error;
    // A path with a kind fills in the component, one without leaves it null, and then the object
    // is taken. The cast gives both branches the common type Tracked*.
    EXPECT_EQ(referenceText(target.component ? static_cast<Tracked*>(target.component) : target.object), text);
  }
  PathTarget target;
  std::string error;
  // Seen from B, ".." is A, and A is a root, so the second step up has nowhere to go. The message
  // quotes the path without its ":Gadget" ending.
  EXPECT_TRUE(resolveTarget(world, "../..:Gadget", b, target, error) == false);
  EXPECT_EQ(error, "'../..' goes above the top of A");
  // Starting at B, the steps stay, go up to A, down to B and stay again, which ends at the Gadget
  // on B.
  EXPECT_TRUE(resolveTarget(world, "./../B/.:Gadget", b, target, error)) << error;
  EXPECT_EQ(target.component, g);
}

}  // namespace
