#include "tools/glb_writer.h"

#include <cstring>
#include <sstream>

#include "engine/media/gltf_axes.h"
#include "engine/media/tiny_gltf_config.h"  // built with the engine's reader

namespace tools {

namespace tg = tinygltf;
namespace axes = engine::gltfAxes;

namespace {

// Appends typed data to the one buffer, each piece in a view of its own.
class Packer {
 public:
  explicit Packer(tg::Model& m) : m_(m) { m_.buffers.emplace_back(); }

  template <class T>
  int add(const std::vector<T>& data, int type, int componentType, int target, size_t perElement) {
    auto& bytes = m_.buffers[0].data;
    while (bytes.size() % 4) bytes.push_back(0);
    tg::BufferView view;
    view.buffer = 0;
    view.byteOffset = bytes.size();
    view.byteLength = data.size() * sizeof(T);
    view.target = target;
    const auto* raw = reinterpret_cast<const unsigned char*>(data.data());
    bytes.insert(bytes.end(), raw, raw + view.byteLength);
    m_.bufferViews.push_back(view);
    tg::Accessor a;
    a.bufferView = int(m_.bufferViews.size()) - 1;
    a.componentType = componentType;
    a.type = type;
    a.count = data.size() / perElement;
    m_.accessors.push_back(a);
    return int(m_.accessors.size()) - 1;
  }

  // A float accessor with the bounds glTF asks of positions and key times.
  int addFloats(const std::vector<float>& data, int type, size_t perElement, int target = 0) {
    const int index = add(data, type, TINYGLTF_COMPONENT_TYPE_FLOAT, target, perElement);
    tg::Accessor& a = m_.accessors[size_t(index)];
    a.minValues.assign(perElement, 1e30);
    a.maxValues.assign(perElement, -1e30);
    for (size_t i = 0; i < data.size(); ++i) {
      a.minValues[i % perElement] = std::min(a.minValues[i % perElement], double(data[i]));
      a.maxValues[i % perElement] = std::max(a.maxValues[i % perElement], double(data[i]));
    }
    return index;
  }

 private:
  tg::Model& m_;
};

std::vector<float> flat(const std::vector<engine::Vec3>& v) {
  std::vector<float> out;
  for (const engine::Vec3& p : v) {
    const engine::Vec3 q = axes::point(p);
    out.insert(out.end(), {q.x, q.y, q.z});
  }
  return out;
}

void addMesh(tg::Model& m, Packer& pack, const engine::ModelMesh& mesh) {
  tg::Material mat;
  mat.name = mesh.name;
  mat.pbrMetallicRoughness.baseColorFactor = {mesh.color.r, mesh.color.g, mesh.color.b, mesh.color.a};
  mat.pbrMetallicRoughness.metallicFactor = 0;
  m.materials.push_back(mat);
  tg::Primitive prim;
  prim.mode = TINYGLTF_MODE_TRIANGLES;
  prim.material = int(m.materials.size()) - 1;
  prim.attributes["POSITION"] =
      pack.addFloats(flat(mesh.positions), TINYGLTF_TYPE_VEC3, 3, TINYGLTF_TARGET_ARRAY_BUFFER);
  prim.attributes["NORMAL"] = pack.addFloats(flat(mesh.normals), TINYGLTF_TYPE_VEC3, 3, TINYGLTF_TARGET_ARRAY_BUFFER);
  if (!mesh.joints.empty()) {
    std::vector<uint16_t> joints;
    std::vector<float> weights;
    for (size_t i = 0; i < mesh.joints.size(); ++i)
      for (size_t k = 0; k < 4; ++k) {
        joints.push_back(mesh.joints[i][k]);
        weights.push_back(mesh.weights[i][k]);
      }
    prim.attributes["JOINTS_0"] =
        pack.add(joints, TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TARGET_ARRAY_BUFFER, 4);
    prim.attributes["WEIGHTS_0"] = pack.addFloats(weights, TINYGLTF_TYPE_VEC4, 4, TINYGLTF_TARGET_ARRAY_BUFFER);
  }
  std::vector<uint32_t> indices = mesh.indices;
  axes::rewind(indices);
  prim.indices = pack.add(indices, TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT,
                          TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER, 1);
  tg::Mesh out;
  out.name = mesh.name;
  out.primitives.push_back(prim);
  m.meshes.push_back(out);
}

void addClip(tg::Model& m, Packer& pack, const engine::AnimationClip& clip, const engine::ModelData& model) {
  tg::Animation anim;
  anim.name = clip.name;
  for (const engine::ClipChannel& c : clip.channels) {
    std::vector<float> values = c.values;
    for (size_t k = 0; k < c.times.size(); ++k) {
      float* v = values.data() + k * size_t(c.width());
      if (c.path == engine::ClipChannel::Path::Rotation) {
        const engine::Quat q = axes::rotation({v[0], v[1], v[2], v[3]});
        v[0] = q.x, v[1] = q.y, v[2] = q.z, v[3] = q.w;
      } else if (c.path == engine::ClipChannel::Path::Position) {
        v[0] = -v[0];
      }
    }
    tg::AnimationSampler s;
    s.input = pack.addFloats(c.times, TINYGLTF_TYPE_SCALAR, 1);
    s.output = pack.addFloats(values, c.width() == 4 ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3, size_t(c.width()));
    s.interpolation = c.interpolation == engine::ClipChannel::Interpolation::Step ? "STEP" : "LINEAR";
    anim.samplers.push_back(s);
    tg::AnimationChannel ch;
    ch.sampler = int(anim.samplers.size()) - 1;
    for (size_t i = 0; i < model.nodes.size(); ++i)
      if (model.nodes[i].name == c.node) ch.target_node = int(i);
    ch.target_path = c.path == engine::ClipChannel::Path::Position   ? "translation"
                     : c.path == engine::ClipChannel::Path::Rotation ? "rotation"
                                                                     : "scale";
    anim.channels.push_back(ch);
  }
  m.animations.push_back(anim);
}

}  // namespace

std::vector<uint8_t> writeGlb(const engine::ModelData& model) {
  tg::Model m;
  m.asset.version = "2.0";
  m.asset.generator = "fizzjet make_models";
  Packer pack(m);
  for (const engine::ModelMesh& mesh : model.meshes) addMesh(m, pack, mesh);
  tg::Scene scene;
  for (size_t i = 0; i < model.nodes.size(); ++i) {
    const engine::ModelNode& n = model.nodes[i];
    tg::Node out;
    out.name = n.name;
    out.mesh = n.mesh;
    out.skin = n.skin;
    const engine::Vec3 t = axes::point(n.rest.position);
    const engine::Quat r = axes::rotation(n.rest.rotation);
    if (!(t == engine::Vec3{})) out.translation = {t.x, t.y, t.z};
    if (!(r == engine::Quat{})) out.rotation = {r.x, r.y, r.z, r.w};
    if (!(n.rest.scale == engine::Vec3::one())) out.scale = {n.rest.scale.x, n.rest.scale.y, n.rest.scale.z};
    m.nodes.push_back(out);
    if (n.parent < 0) scene.nodes.push_back(int(i));
    else m.nodes[size_t(n.parent)].children.push_back(int(i));
  }
  m.scenes.push_back(scene);
  m.defaultScene = 0;
  for (const engine::ModelSkin& s : model.skins) {
    tg::Skin skin;
    skin.joints = s.joints;
    std::vector<float> matrices;
    for (const auto& ibm : s.inverseBind) {
      const auto mirrored = axes::matrix(ibm);
      matrices.insert(matrices.end(), mirrored.begin(), mirrored.end());
    }
    skin.inverseBindMatrices = pack.add(matrices, TINYGLTF_TYPE_MAT4, TINYGLTF_COMPONENT_TYPE_FLOAT, 0, 16);
    m.skins.push_back(skin);
  }
  for (const engine::AnimationClip& clip : model.clips) addClip(m, pack, clip, model);
  std::ostringstream out;
  tg::TinyGLTF writer;
  writer.WriteGltfSceneToStream(&m, out, false, true);
  const std::string bytes = out.str();
  return {bytes.begin(), bytes.end()};
}

}  // namespace tools
