/*
 * Turns an engine model into the bytes of a .glb through tinygltf. writeGlb() fills one tinygltf
 * model with meshes, nodes, skins and clips in turn, converting each to glTF's axes, while a
 * Packer lays their numbers out in a single buffer and hands back accessor indices. Clip keys are
 * gathered apart and only reach the buffer in closeKeys(), which therefore has to run after the
 * last clip and before the file is written. Engine indices of nodes, meshes and skins carry over
 * unchanged because each list is written in its own order.
 */
#include "tools/glb_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <sstream>

#include "engine/media/gltf_axes.h"
#define TINYGLTF_IMPLEMENTATION
#include "tools/tiny_gltf_config.h"

namespace tools {

namespace tg = tinygltf;
namespace axes = engine::gltfAxes;

namespace {

// Appends typed data to the one buffer. Meshes and skins put each piece in a
// view of its own; the clips' key times and values share one view, written
// by closeKeys(), and a list of key times that several channels share is
// written once.
class Packer {
 public:
  // view() writes to buffer 0, so the model must have no buffers before this one is added.
  explicit Packer(tg::Model& m) : m_(m) { m_.buffers.emplace_back(); }

  // perElement values of T make an element. A vertex attribute (padded) starts
  // each element on four bytes, as glTF asks of a vertex buffer.
  template <class T>
  int add(const std::vector<T>& data, int type, int componentType, int target, size_t perElement, bool padded = false) {
    // Three 16-bit values take 6 bytes and get a stride of 8; three 8-bit values take 3 and get 4.
    const size_t element = perElement * sizeof(T), stride = padded ? (element + 3) / 4 * 4 : element;
    return accessor(view(data, target, element, stride), type, componentType, data.size() / perElement);
  }

  int addTimes(const std::vector<float>& times) {
    // The 0 only holds the place until the new accessor's index is known. Lists must match in
    // every float to be shared.
    const auto [it, fresh] = times_.emplace(times, 0);
    if (fresh) it->second = bounded(key(times, TINYGLTF_TYPE_SCALAR, 1), times, 1);
    return it->second;
  }
  int addValues(const std::vector<float>& values, int type, size_t perElement) { return key(values, type, perElement); }
  // Accessors made by key() have no view until this runs. Adding keys afterwards would leave them
  // without one.
  void closeKeys() {
    // A model without clips gets no empty view.
    if (keys_.empty()) return;
    const int v = view(keys_, 0, sizeof(float), sizeof(float));
    for (int a : keyAccessors_) m_.accessors[size_t(a)].bufferView = v;
  }

  int addFloats(const std::vector<float>& data, int type, size_t perElement, int target = 0) {
    return bounded(add(data, type, TINYGLTF_COMPONENT_TYPE_FLOAT, target, perElement), data, perElement);
  }

  // Positions as signed 16-bit fractions of one (what KHR_mesh_quantization
  // allows), a third of the floats' size once padded; the bounds are the
  // stored numbers. Shapes larger than a unit box stay floats.
  int addPositions(const std::vector<float>& data) {
    // One coordinate beyond 1 sends the whole mesh to floats, as a fraction of one could not hold
    // it.
    if (std::any_of(data.begin(), data.end(), [](float v) { return std::fabs(v) > 1; }))
      return addFloats(data, TINYGLTF_TYPE_VEC3, 3, TINYGLTF_TARGET_ARRAY_BUFFER);
    const std::vector<int16_t> q = fractions<int16_t>(data);
    const int index = add(q, TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_SHORT, TINYGLTF_TARGET_ARRAY_BUFFER, 3, true);
    normalize(index);
    quantised = true;
    return bounded(index, q, 3);
  }

  // Unit normals as signed 8-bit fractions of one.
  int addNormals(const std::vector<float>& data) {
    const int index = add(fractions<int8_t>(data), TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_BYTE,
                          TINYGLTF_TARGET_ARRAY_BUFFER, 3, true);
    normalize(index);
    quantised = true;
    return index;
  }

  // Its integers stand for fractions of their largest value.
  void normalize(int accessor) { m_.accessors[size_t(accessor)].normalized = true; }

  bool quantised = false;  // a position or normal is stored as integers

 private:
  template <class T>
  int view(const std::vector<T>& data, int target, size_t element, size_t stride) {
    // Each view starts on four bytes, which suits the largest component type used here.
    auto& bytes = m_.buffers[0].data;
    while (bytes.size() % 4) bytes.push_back(0);
    tg::BufferView view;
    view.buffer = 0;
    view.byteOffset = bytes.size();
    view.target = target;
    // Left unset for packed data, where glTF works out the stride from the element's size.
    if (stride != element) view.byteStride = stride;
    const auto* raw = reinterpret_cast<const unsigned char*>(data.data());
    // Copies one element at a time and follows each with its padding zeros, the last one too, so
    // the view is count times stride bytes long.
    for (size_t at = 0; at < data.size() * sizeof(T); at += element) {
      bytes.insert(bytes.end(), raw + at, raw + at + element);
      bytes.insert(bytes.end(), stride - element, 0);
    }
    view.byteLength = bytes.size() - view.byteOffset;
    m_.bufferViews.push_back(view);
    return int(m_.bufferViews.size()) - 1;
  }

  int accessor(int view, int type, int componentType, size_t count, size_t byteOffset = 0) {
    tg::Accessor a;
    a.bufferView = view;
    a.byteOffset = byteOffset;
    a.componentType = componentType;
    a.type = type;
    a.count = count;
    m_.accessors.push_back(a);
    return int(m_.accessors.size()) - 1;
  }

  // Floats in the keys' view, which closeKeys() writes.
  int key(const std::vector<float>& data, int type, size_t perElement) {
    // The view is -1 for now, and the offset is where this data will begin within the keys' view:
    // after 10 floats it is 40. It must be taken before the data is appended.
    const int a =
        accessor(-1, type, TINYGLTF_COMPONENT_TYPE_FLOAT, data.size() / perElement, keys_.size() * sizeof(float));
    keys_.insert(keys_.end(), data.begin(), data.end());
    keyAccessors_.push_back(a);
    return a;
  }

  template <class T>
  static std::vector<T> fractions(const std::vector<float>& data) {
    std::vector<T> out;
    // For 8 bits, 0.5 becomes 63.5 and rounds to 64, and -1 becomes -127. The lowest value, -128,
    // is never produced, so both signs share one scale.
    for (float v : data) out.push_back(T(std::lround(std::clamp(v, -1.0f, 1.0f) * std::numeric_limits<T>::max())));
    return out;
  }

  // The bounds glTF asks of positions and key times.
  template <class T>
  int bounded(int index, const std::vector<T>& data, size_t perElement) {
    // This reference stays good only while no accessor is added, since that may move the vector.
    tg::Accessor& a = m_.accessors[size_t(index)];
    a.minValues.assign(perElement, 1e30);
    a.maxValues.assign(perElement, -1e30);
    for (size_t i = 0; i < data.size(); ++i) {
      // The remainder picks the component: in a list of three-part elements, value 4 is the y of
      // the second one.
      a.minValues[i % perElement] = std::min(a.minValues[i % perElement], double(data[i]));
      a.maxValues[i % perElement] = std::max(a.maxValues[i % perElement], double(data[i]));
    }
    return index;
  }

  tg::Model& m_;
  std::vector<float> keys_;
  // Accessors waiting for closeKeys() to give them their view.
  std::vector<int> keyAccessors_;
  // Accessor index for each distinct list of key times.
  std::map<std::vector<float>, int> times_;
};

// Converts the points to glTF's axes and lays them out as x, y, z runs. Normals go through it as
// well.
std::vector<float> flat(const std::vector<engine::Vec3>& v) {
  std::vector<float> out;
  for (const engine::Vec3& p : v) {
    const engine::Vec3 q = axes::point(p);
    out.insert(out.end(), {q.x, q.y, q.z});
  }
  return out;
}

// Converts without checking the range, so callers first make sure that every value fits T.
template <class T, class From>
std::vector<T> narrowed(const std::vector<From>& values) {
  return {values.begin(), values.end()};
}

// Joints as bytes (a skin of up to 256 joints) and weights as fractions of
// 255 that add up to exactly one, as glTF asks.
void addSkinning(Packer& pack, const engine::ModelMesh& mesh, tg::Primitive& prim) {
  std::vector<uint16_t> joints;
  std::vector<uint8_t> weights;
  for (size_t i = 0; i < mesh.joints.size(); ++i) {
    const auto& w = mesh.weights[i];
    const float sum = w[0] + w[1] + w[2] + w[3];
    std::array<int, 4> q{};
    int total = 0;
    // Dividing by the sum lets weights of any total through. A vertex whose weights sum to zero
    // keeps four zeros.
    for (size_t k = 0; k < 4; ++k) total += q[k] = sum > 0 ? int(std::lround(w[k] / sum * 255)) : 0;
    // Rounding can miss 255, and the largest weight takes the difference, where it shows least.
    // Weights of 0.5 and 0.5 both round to 128, 256 in all, so the first becomes 127.
    q[size_t(std::max_element(w.begin(), w.end()) - w.begin())] += sum > 0 ? 255 - total : 0;
    for (size_t k = 0; k < 4; ++k) {
      joints.push_back(mesh.joints[i][k]);
      weights.push_back(uint8_t(q[k]));
    }
  }
  // Four bytes or four 16-bit numbers already fill a multiple of four bytes, so neither form needs
  // padding.
  const bool small = std::all_of(joints.begin(), joints.end(), [](uint16_t j) { return j < 256; });
  prim.attributes["JOINTS_0"] = small ? pack.add(narrowed<uint8_t>(joints), TINYGLTF_TYPE_VEC4,
                                                 TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_TARGET_ARRAY_BUFFER, 4)
                                      : pack.add(joints, TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                                                 TINYGLTF_TARGET_ARRAY_BUFFER, 4);
  const int w =
      pack.add(weights, TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_TARGET_ARRAY_BUFFER, 4);
  pack.normalize(w);
  prim.attributes["WEIGHTS_0"] = w;
}

void addMesh(tg::Model& m, Packer& pack, const engine::ModelMesh& mesh) {
  tg::Material mat;
  mat.name = mesh.name;
  mat.pbrMetallicRoughness.baseColorFactor = {mesh.color.r, mesh.color.g, mesh.color.b, mesh.color.a};
  // glTF reads a missing metallic factor as 1, so it has to be set for a plain colour.
  mat.pbrMetallicRoughness.metallicFactor = 0;
  m.materials.push_back(mat);
  tg::Primitive prim;
  prim.mode = TINYGLTF_MODE_TRIANGLES;
  // Every mesh adds its own material, so the one just pushed is always the right one.
  prim.material = int(m.materials.size()) - 1;
  prim.attributes["POSITION"] = pack.addPositions(flat(mesh.positions));
  prim.attributes["NORMAL"] = pack.addNormals(flat(mesh.normals));
  if (!mesh.joints.empty()) addSkinning(pack, mesh, prim);
  // A copy, because rewind() changes the list in place and the model is const. The change of axes
  // mirrors the shape, which turns its triangles over unless their winding is reversed too.
  std::vector<uint32_t> indices = mesh.indices;
  axes::rewind(indices);
  // With at most 65535 vertices the highest index is 65534. That keeps clear of 65535, which glTF
  // reserves in 16-bit indices.
  prim.indices = mesh.positions.size() <= 0xffff
                     ? pack.add(narrowed<uint16_t>(indices), TINYGLTF_TYPE_SCALAR,
                                TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER, 1)
                     : pack.add(indices, TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT,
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
    // A copy to convert in place. Scale keys pass through as they are, like the scales of the
    // nodes.
    std::vector<float> values = c.values;
    for (size_t k = 0; k < c.times.size(); ++k) {
      float* v = values.data() + k * size_t(c.width());
      if (c.path == engine::ClipChannel::Path::Rotation) {
        const engine::Quat q = axes::rotation({v[0], v[1], v[2], v[3]});
        v[0] = q.x, v[1] = q.y, v[2] = q.z, v[3] = q.w;
      } else if (c.path == engine::ClipChannel::Path::Position) {
        // The change of axes only flips x, so a key at (1, 2, 3) is written as (-1, 2, 3).
        v[0] = -v[0];
      }
    }
    tg::AnimationSampler s;
    // Channels with equal key times get the same accessor here, while each has values of its own.
    s.input = pack.addTimes(c.times);
    s.output = pack.addValues(values, c.width() == 4 ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3, size_t(c.width()));
    s.interpolation = c.interpolation == engine::ClipChannel::Interpolation::Step ? "STEP" : "LINEAR";
    anim.samplers.push_back(s);
    tg::AnimationChannel ch;
    ch.sampler = int(anim.samplers.size()) - 1;
    // Channels name their node, while glTF wants its index. The index in the model is also the one
    // in the file, and when a name repeats the last node wins.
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
  // Known only once every mesh is packed. It is listed as required, not just used, because a
  // reader without the extension cannot take integer positions or normals.
  if (pack.quantised) m.extensionsUsed = m.extensionsRequired = {"KHR_mesh_quantization"};
  tg::Scene scene;
  for (size_t i = 0; i < model.nodes.size(); ++i) {
    const engine::ModelNode& n = model.nodes[i];
    tg::Node out;
    out.name = n.name;
    out.mesh = n.mesh;
    out.skin = n.skin;
    const engine::Vec3 t = axes::point(n.rest.position);
    const engine::Quat r = axes::rotation(n.rest.rotation);
    // Parts of the rest pose equal to glTF's defaults are left out, and a reader fills them in
    // again.
    if (!(t == engine::Vec3{})) out.translation = {t.x, t.y, t.z};
    if (!(r == engine::Quat{})) out.rotation = {r.x, r.y, r.z, r.w};
    if (!(n.rest.scale == engine::Vec3::one())) out.scale = {n.rest.scale.x, n.rest.scale.y, n.rest.scale.z};
    m.nodes.push_back(out);
    // Nodes without a parent are the scene's roots. A child is added to a node already written, so
    // a parent must come before its children in the model's list.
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
    // Sixteen floats make one matrix, in the order of the skin's joints. Target 0 marks the view
    // as neither vertex nor index data.
    skin.inverseBindMatrices = pack.add(matrices, TINYGLTF_TYPE_MAT4, TINYGLTF_COMPONENT_TYPE_FLOAT, 0, 16);
    m.skins.push_back(skin);
  }
  for (const engine::AnimationClip& clip : model.clips) addClip(m, pack, clip, model);
  // Comes after the last clip, so that the shared view holds every key.
  pack.closeKeys();
  std::ostringstream out;
  tg::TinyGLTF writer;
  // The two flags turn off indented JSON and choose the binary form.
  writer.WriteGltfSceneToStream(&m, out, false, true);
  const std::string bytes = out.str();
  return {bytes.begin(), bytes.end()};
}

}  // namespace tools
