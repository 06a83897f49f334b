// libFuzzer target: any bytes as a .glb model. The reader must refuse what is
// broken with a message, and never read outside what it was given.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/media/gltf_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::ModelData model;
  std::string error;
  if (!engine::readGlb("fuzz.glb", data, size, model, error) && error.rfind("fuzz.glb: ", 0) != 0) __builtin_trap();
  // What was read is consistent: every index names a vertex, every joint a node.
  for (const engine::ModelMesh& m : model.meshes)
    for (uint32_t i : m.indices)
      if (i >= m.positions.size()) __builtin_trap();
  for (const engine::ModelSkin& s : model.skins)
    for (int j : s.joints)
      if (j < 0 || size_t(j) >= model.nodes.size()) __builtin_trap();
  for (const engine::AnimationClip& c : model.clips)
    for (const engine::ClipChannel& ch : c.channels)
      for (const float t : {0.1f, c.duration * 0.5f, c.duration + 1})
        ch.path == engine::ClipChannel::Path::Rotation ? (void)ch.sampleQuat(t) : (void)ch.sampleVec3(t);
  return 0;
}
