/*
 * Checks that a binary glTF model is read into the engine's axes, that damaged ones are refused
 * with a message naming file and fault, and that scene loading passes those messages on. The
 * in-memory tests start from the good triangle, change the JSON or the bytes, and hand the packed
 * result to readGlb. The later tests write models and a scene into a temporary folder and go
 * through loadSceneFile, to see the error text a scene reports and how meshes share a model.
 */
#include "engine/media/gltf_reader.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/media/glb_fixture.h"

using namespace engine;
using glb_test::Triangle;

namespace {

TEST(GltfReader, ReadsTheTriangleIntoTheWorldsAxes) {
  const std::vector<uint8_t> bytes = Triangle().bytes();
  ModelData m;
  std::string error;
  ASSERT_TRUE(readGlb("tri.glb", bytes.data(), bytes.size(), m, error)) << error;
  ASSERT_EQ(m.meshes.size(), 1u);
  const ModelMesh& mesh = m.meshes[0];
  // x is mirrored and the winding turned round, so the face keeps its front
  // (+z, which the mirror leaves alone) and the normals made from it agree.
  EXPECT_EQ(mesh.positions[1], (Vec3{-1, 0, 0}));
  // The file lists 0, 1, 2; swapping the last two makes up for the mirrored x, which alone would
  // turn the face over.
  EXPECT_EQ(mesh.indices, (std::vector<uint32_t>{0, 2, 1}));
  const auto& p = mesh.positions;
  // With p[1] at {-1, 0, 0} and p[2] at {0, 1, 0} this product is {0, 0, 1}. The operands are in
  // the order of the new indices, 2 before 1.
  EXPECT_GT(cross(p[2] - p[0], p[1] - p[0]).z, 0);
  // The triangle's JSON has no normals, so this one was computed from the positions and the
  // winding.
  EXPECT_EQ(mesh.normals[0], (Vec3{0, 0, 1}));
  ASSERT_EQ(m.clips.size(), 1u);
  EXPECT_EQ(m.clips[0].name, "Move");
  EXPECT_FLOAT_EQ(m.clips[0].duration, 1);
  EXPECT_EQ(m.clips[0].channels[0].node, "Tri");
  // Halfway from {0, 0, 0} to {2, 4, 6} is {1, 2, 3}; keyed positions must have their x mirrored
  // like the vertices, or the clip would move the node the wrong way.
  EXPECT_EQ(m.clips[0].channels[0].sampleVec3(0.5f), (Vec3{-1, 2, 3}));
}

// Each case breaks one thing of the good triangle; the reader must refuse it
// with a message that names the file and the fault, and read nothing outside
// the buffers (the sanitizer build catches a stray read).
struct Broken {
  const char* name;
  // Changes the triangle before it is packed, through its JSON or its binary block.
  std::function<void(Triangle&)> breakIt;
  // A part of the expected error, enough to tell this fault from a refusal for some other reason.
  const char* message;
};

TEST(GltfReader, RefusesBrokenFilesNamingTheFault) {
  using nlohmann::json;
  // Byte edits rely on the fixture's layout. The indices start at 36, two bytes each, so byte 40
  // is the low byte of the third. Bytes 0 to 3 are the first x, turned into a NaN. Byte 47 is the
  // top byte of the first key time, which becomes 2.0 and so lies after the second key at 1. Among
  // the size cases, four positions need 48 bytes of a 36-byte view, and three indices from offset
  // 4 would end at 10 in a view of 6.
  const std::vector<Broken> cases = {
      {"accessor out of range", [](Triangle& t) { t.json["meshes"][0]["primitives"][0]["attributes"]["POSITION"] = 7; },
       "accessor 7 does not exist"},
      {"buffer view out of range", [](Triangle& t) { t.json["accessors"][0]["bufferView"] = 9; },
       "buffer view 9 does not exist"},
      {"count past its view", [](Triangle& t) { t.json["accessors"][0]["count"] = 4; },
       "run past the end of its buffer view"},
      {"huge count", [](Triangle& t) { t.json["accessors"][0]["count"] = 4000000000u; }, "more than"},
      {"view past its buffer", [](Triangle& t) { t.json["bufferViews"][3]["byteLength"] = 1u << 30; },
       "runs past the end of its buffer"},
      {"offset past its view", [](Triangle& t) { t.json["accessors"][1]["byteOffset"] = 4; },
       "run past the end of its buffer view"},
      {"short stride", [](Triangle& t) { t.json["bufferViews"][0]["byteStride"] = 4; }, "stride"},
      {"index past the vertices", [](Triangle& t) { t.bin[40] = 9; }, "index 9 is past the last of 3 vertices"},
      {"32-bit integer positions", [](Triangle& t) { t.json["accessors"][0]["componentType"] = 5125; },
       "wrong component type"},
      {"integer normals that are not fractions",
       [](Triangle& t) {
         // The triangle has four accessors, so the one added here is number 4, the number NORMAL
         // is given below. It holds signed bytes and does not say that they are normalized.
         t.json["accessors"].push_back(json::parse(R"({"bufferView": 0, "componentType": 5120, "count": 3,
                                                       "type": "VEC3"})"));
         t.json["meshes"][0]["primitives"][0]["attributes"]["NORMAL"] = 4;
       },
       "integer normals must be normalized"},
      {"not a number", [](Triangle& t) { t.bin[3] = 0xff, t.bin[2] = 0xc0, t.bin[1] = 0, t.bin[0] = 0; },
       "not a finite number"},
      {"points instead of triangles", [](Triangle& t) { t.json["meshes"][0]["primitives"][0]["mode"] = 0; },
       "only triangle lists"},
      {"half a triangle", [](Triangle& t) { t.json["accessors"][1]["count"] = 2; }, "whole number of triangles"},
      {"a child loop", [](Triangle& t) { t.json["nodes"] = json::parse(R"([{"children": [1]}, {"children": [0]}])"); },
       "loop"},
      {"two parents",
       [](Triangle& t) { t.json["nodes"] = json::parse(R"([{"children": [2]}, {"children": [2]}, {"mesh": 0}])"); },
       "two parents"},
      {"a missing mesh", [](Triangle& t) { t.json["nodes"][0]["mesh"] = 3; }, "mesh 3 does not exist"},
      {"cubic keys", [](Triangle& t) { t.json["animations"][0]["samplers"][0]["interpolation"] = "CUBICSPLINE"; },
       "CUBICSPLINE keys are not read"},
      {"keys going backwards", [](Triangle& t) { t.bin[44 + 3] = 0x40; }, "key times go backwards"},
      {"a value per key missing", [](Triangle& t) { t.json["accessors"][3]["count"] = 1; }, "not one value per key"},
      {"a channel at no node", [](Triangle& t) { t.json["animations"][0]["channels"][0]["target"]["node"] = 5; },
       "target node 5 does not exist"},
      {"a joint of no node", [](Triangle& t) { t.json["skins"] = json::parse(R"([{"joints": [4]}])"); },
       "joint node 4 does not exist"},
      {"a buffer in another file", [](Triangle& t) { t.json["buffers"][0]["uri"] = "../../etc/passwd"; },
       "not a readable binary glTF model"},
      {"a count that is text", [](Triangle& t) { t.json["accessors"][0]["count"] = "3"; },
       "accessor 0: 'count' is not a whole number"},
      {"an unknown element type", [](Triangle& t) { t.json["accessors"][0]["type"] = "VEC5"; },
       "accessor 0: 'type' is not an element type"},
      {"a negative index", [](Triangle& t) { t.json["meshes"][0]["primitives"][0]["indices"] = -1; },
       "'indices' is not a whole number"},
      {"an extension it needs", [](Triangle& t) { t.json["extensionsRequired"] = {"KHR_draco_mesh_compression"}; },
       "needs the extension \"KHR_draco_mesh_compression\""},
      {"a buffer longer than its chunk", [](Triangle& t) { t.json["buffers"][0]["byteLength"] = 80; },
       "buffer 0: 80 bytes, its binary chunk has 76"},
      {"a placement by matrix",
       [](Triangle& t) { t.json["nodes"][0]["matrix"] = json::parse("[1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1]"); },
       "by matrix"},
  };
  for (const Broken& c : cases) {
    // A fresh triangle for each case, so that one fault never carries over into the next.
    Triangle t;
    c.breakIt(t);
    const std::vector<uint8_t> bytes = t.bytes();
    ModelData m;
    std::string error;
    EXPECT_FALSE(readGlb("models/tri.glb", bytes.data(), bytes.size(), m, error)) << c.name;
    // Searching backwards from position 0 can only match at the very start, so this asks that the
    // message begin with the name passed to readGlb.
    EXPECT_EQ(error.rfind("models/tri.glb: ", 0), 0u) << c.name << ": " << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    EXPECT_TRUE(m.meshes.empty() && m.clips.empty()) << c.name << ": a refused file leaves nothing behind";
  }
}

TEST(GltfReader, RefusesWhatIsNotAWholeGlb) {
  const std::vector<uint8_t> good = Triangle().bytes();
  // Between them these fail on size, signature, length and content: no bytes at all, text, a file
  // shorter than its header says, and an empty JSON object in an otherwise proper container.
  std::vector<std::vector<uint8_t>> cases = {
      {},
      {'n', 'o', 't', ' ', 'a', ' ', 'm', 'o', 'd', 'e', 'l', '!'},
      std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2)),  // cut short
      glb_test::pack(nlohmann::json::object(), {}),                              // no asset version
  };
  std::vector<uint8_t> version1 = good, badJson = good;
  // Byte 4 is the low byte of the version number, which follows the four letters of the signature.
  version1[4] = 1;
  // The JSON starts at 20, after the 12-byte header and the 8 bytes that open its chunk. The
  // closing brace stays, so the text no longer parses.
  badJson[20] = '[';  // the JSON's opening brace
  cases.push_back(version1);
  cases.push_back(badJson);
  for (const auto& bytes : cases) {
    ModelData m;
    std::string error;
    EXPECT_FALSE(readGlb("x.glb", bytes.data(), bytes.size(), m, error));
    EXPECT_NE(error.find("x.glb: not a readable binary glTF model"), std::string::npos) << error;
  }
  std::string error;
  ModelData m;
  // The first path is the one opened and the second the one shown: the error must carry only the
  // second.
  EXPECT_FALSE(readGlbFile("/nonexistent/x.glb", "models/x.glb", m, error));
  EXPECT_EQ(error, "models/x.glb: cannot be read");
}

}  // namespace

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/world.h"
#include "engine/media/mesh.h"
#include "engine/scene/register_engine.h"
#include "engine/scene/scene_loader.h"

namespace {

// A scene naming a broken model file fails to load, and says which file and why.
TEST(GltfReader, ASceneWithABrokenModelFailsToLoadNamingTheFile) {
  // Both scene tests register the components themselves, so either can run alone; run together in
  // one process, the call is made twice and must stand that.
  engine::registerEngineComponents();
  // The process id keeps test runs going on at the same time out of each other's folders.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("fizz_glb_scene_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "scenes");
  std::filesystem::create_directories(dir / "models");
  Triangle good;
  Triangle bad;
  bad.bin[40] = 9;
  for (const auto& [name, t] : {std::pair{"good.glb", &good}, std::pair{"bad.glb", &bad}}) {
    const std::vector<uint8_t> bytes = t->bytes();
    std::ofstream(dir / "models" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // Writes the scene anew around the given model file and loads it into a world of its own, so
  // nothing from an earlier call can be found in its assets. Errors are added to the caller's
  // list, which is not cleared here.
  const auto load = [&](const char* file, std::vector<std::string>& errors) {
    // The stream is a temporary that closes at the end of this statement, so the whole scene is on
    // disk before it is loaded.
    std::ofstream(dir / "scenes" / "s.json")
        << R"({"assets": {"Mesh": {"Tri": {"file": "../models/)" << file << R"("}}}, "objects": [{"name": "A"}]})";
    World world;
    // The first path is read from and the second appears in messages. Model paths are relative to
    // the scene, so ../models/bad.glb is reported as assets/models/bad.glb.
    const bool ok = loadSceneFile(world, {(dir / "scenes" / "s.json").string(), "assets/scenes/s.json"}, errors);
    if (ok) { EXPECT_EQ(world.assets().find<Mesh>("Tri")->model->meshes.size(), 1u); }
    return ok;
  };
  std::vector<std::string> errors;
  EXPECT_TRUE(load("good.glb", errors));
  EXPECT_FALSE(load("bad.glb", errors));
  // The list was not emptied after the good load, so a count of one also shows that the good load
  // reported nothing.
  ASSERT_EQ(errors.size(), 1u);
  // Each layer puts its own place in front: the scene, the asset section, the mesh, then the
  // reader's message with the model's name and the fault.
  EXPECT_EQ(errors[0],
            "assets/scenes/s.json: assets: Mesh 'Tri': assets/models/bad.glb: mesh 0 primitive 0 indices (accessor 1): "
            "index 9 is past the last of 3 vertices");
  errors.clear();
  EXPECT_FALSE(load("missing.glb", errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("assets/models/missing.glb: cannot be read"), std::string::npos);
  std::filesystem::remove_all(dir);
}

// Meshes that name one file, however the path is spelled, share one reading of
// it within a load; another file is read on its own.
TEST(GltfReader, MeshesNamingOneFileShareItsReading) {
  engine::registerEngineComponents();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("fizz_glb_shared_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "scenes");
  std::filesystem::create_directories(dir / "models");
  Triangle other;
  // A different node name is enough to tell later which file a mesh was read from.
  other.json["nodes"][0]["name"] = "Other";
  for (const auto& [name, t] : {std::pair{"tri.glb", Triangle()}, std::pair{"other.glb", other}}) {
    const std::vector<uint8_t> bytes = t.bytes();
    std::ofstream(dir / "models" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // B reaches the same file as A by a detour through the scenes folder, so comparing the paths as
  // written would miss that they are one.
  std::ofstream(dir / "scenes" / "s.json") << R"({"assets": {"Mesh": {
      "A": {"file": "../models/tri.glb"}, "B": {"file": "../scenes/../models/tri.glb"},
      "C": {"file": "../models/other.glb"}}}, "objects": [{"name": "O"}]})";
  World world;
  std::vector<std::string> errors;
  ASSERT_TRUE(loadSceneFile(world, {(dir / "scenes" / "s.json").string(), "assets/scenes/s.json"}, errors));
  const auto model = [&](const char* mesh) { return world.assets().find<Mesh>(mesh)->model; };
  // Comes before the comparisons because two null models would also count as equal.
  ASSERT_TRUE(model("A") && model("C"));
  // These are shared pointers, so equality means the very same model and not merely equal
  // contents.
  EXPECT_EQ(model("A"), model("B"));
  EXPECT_NE(model("A"), model("C"));
  EXPECT_EQ(model("C")->nodes[0].name, "Other");
  std::filesystem::remove_all(dir);
}

}  // namespace
