/*
 * Writes a model to .glb bytes in memory and reads it back with the engine's own reader, then
 * compares the two. The model is put together by hand so that one round trip covers a skinned
 * mesh, a three-node chain, inverse bind matrices, and clips with both step and linear keys.
 * Values stored as small integers are compared within their rounding, while indices, joints and
 * matrices must match exactly.
 */
#include "tools/glb_writer.h"

#include <gtest/gtest.h>

#include "engine/media/gltf_reader.h"
#include "engine/render/shapes.h"

using namespace engine;

namespace {

void expectNear(Vec3 a, Vec3 b, const char* what, float within = 1e-6f) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], within) << what;
}

// A generated bottle with a skin, a turned and scaled node and a clip goes
// out as .glb and comes back the same, in the world's axes: positions to a
// 16-bit step, normals to an 8-bit one, weights to 1/255 adding up to one.
TEST(GlbWriter, AGeneratedMeshComesBackTheSame) {
  const MeshData bottle = shapes::bottle(12);
  ModelData model;
  ModelMesh mesh;
  mesh.name = "bottle";
  mesh.color = {0.2f, 0.4f, 0.6f, 0.5f};
  for (const Vertex& v : bottle.vertices) {
    mesh.positions.push_back(v.position);
    mesh.normals.push_back(v.normal);
    mesh.joints.push_back({0, 1, 0, 0});
    // The two weights add up to one at any height: a vertex at y = 0.3 gets 0.8 and 0.2.
    mesh.weights.push_back({v.position.y + 0.5f, 0.5f - v.position.y, 0, 0});
  }
  mesh.indices = bottle.indices;
  model.meshes.push_back(mesh);
  // After the name come the parent, the rest pose, the mesh and the skin, with -1 for none. Body
  // carries the mesh, Base hangs from Body, and Neck from Base.
  model.nodes.push_back({"Body", -1, {{0.5f, 0, 0}, Quat::euler({0, 30, 0}), {2, 2, 2}}, 0, 0});
  model.nodes.push_back({"Base", 0, {{0, -0.5f, 0}, {}, {1, 1, 1}}, -1, -1});
  model.nodes.push_back({"Neck", 1, {{0, 0.8f, 0}, {}, {1, 1, 1}}, -1, -1});
  // Joints 1 and 2 are Base and Neck. The translation sits in the last four numbers of each
  // matrix, and the first has an x of 0.25, so a change of sign along x would show.
  model.skins.push_back({{1, 2},
                         {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.25f, 0.5f, 0, 1},
                          {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -0.3f, 0, 1}}});
  AnimationClip clip;
  clip.name = "Lean";
  ClipChannel turn{"Neck", ClipChannel::Path::Rotation, ClipChannel::Interpolation::Step, {0, 0.5f}, {}};
  for (Quat q : {Quat{}, Quat::euler({0, 0, 40})}) turn.values.insert(turn.values.end(), {q.x, q.y, q.z, q.w});
  clip.channels.push_back(turn);
  clip.channels.push_back(
      {"Base", ClipChannel::Path::Position, ClipChannel::Interpolation::Linear, {0, 1}, {0, 0, 0, 1, 2, 3}});
  clip.duration = 1;
  model.clips.push_back(clip);

  const std::vector<uint8_t> bytes = tools::writeGlb(model);
  ModelData back;
  std::string error;
  ASSERT_TRUE(readGlb("bottle.glb", bytes.data(), bytes.size(), back, error)) << error;

  ASSERT_EQ(back.meshes.size(), 1u);
  const ModelMesh& m = back.meshes[0];
  // Compared in order, so every triangle must return with the same winding and the same first
  // corner.
  EXPECT_EQ(m.indices, mesh.indices);
  ASSERT_EQ(m.positions.size(), mesh.positions.size());
  for (size_t i = 0; i < m.positions.size(); ++i) {
    // Half of a 1/32767 step is about 1.53e-5, just inside this limit.
    expectNear(m.positions[i], mesh.positions[i], "position", 1.6e-5f);
    // Half of a 1/127 step is about 0.004, so this leaves some room.
    expectNear(m.normals[i], mesh.normals[i], "normal", 0.01f);
    EXPECT_EQ(m.joints[i], mesh.joints[i]);
    for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(m.weights[i][k], mesh.weights[i][k], 0.5f / 255) << "weight";
    EXPECT_FLOAT_EQ(m.weights[i][0] + m.weights[i][1] + m.weights[i][2] + m.weights[i][3], 1) << "weights";
  }
  EXPECT_EQ(m.color, mesh.color);
  ASSERT_EQ(back.nodes.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back.nodes[i].name, model.nodes[i].name);
    EXPECT_EQ(back.nodes[i].parent, model.nodes[i].parent);
    expectNear(back.nodes[i].rest.position, model.nodes[i].rest.position, "node position");
    // The dot product keeps its sign here, so a negated quaternion would fail although it is the
    // same turn.
    EXPECT_NEAR(dot(back.nodes[i].rest.rotation, model.nodes[i].rest.rotation), 1, 1e-6f);
    expectNear(back.nodes[i].rest.scale, model.nodes[i].rest.scale, "node scale");
  }
  ASSERT_EQ(back.skins.size(), 1u);
  EXPECT_EQ(back.skins[0].joints, model.skins[0].joints);
  EXPECT_EQ(back.skins[0].inverseBind, model.skins[0].inverseBind);
  ASSERT_NE(back.clip("Lean"), nullptr);
  const AnimationClip& c = *back.clip("Lean");
  EXPECT_FLOAT_EQ(c.duration, 1);
  // 0.7 lies past the last key at 0.5, so the channel must hold the 40 degree turn.
  EXPECT_NEAR(dot(c.channels[0].sampleQuat(0.7f), Quat::euler({0, 0, 40})), 1, 1e-6f);
  EXPECT_EQ(c.channels[0].interpolation, ClipChannel::Interpolation::Step);
  // Halfway between (0, 0, 0) and (1, 2, 3).
  expectNear(c.channels[1].sampleVec3(0.5f), {0.5f, 1, 1.5f}, "clip position");
}

}  // namespace
