/*
 * Turns the bytes of a .glb into a ModelData in the world's left-handed space, or gives one reason
 * why it cannot. splitChunks finds the JSON and the binary chunk, Parser copies the JSON into a
 * Document with its value types checked, and Reader follows the indices in that Document, reads
 * numbers through Elements and mirrors them into the output. Nothing copies the binary data on the
 * way: buffers point into the caller's bytes, which must stay in place until the read ends. A
 * refusal is noted in a Problem and travels up as false, so the chains of && stop at the first
 * one.
 */
#include "engine/media/gltf_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "engine/core/file_bytes.h"
#include "engine/core/json.h"
#include "engine/media/gltf_axes.h"

namespace engine {

namespace {

// The first reason a file is refused; every read returns false once it is set.
struct Problem {
  // Empty as long as nothing has been refused.
  std::string why;
  bool refuse(std::string w) {
    // The first reason is the most exact one. Callers further up may refuse again in broader words
    // on the way out, and those are dropped. The false result lets a caller write the refusal and
    // its return in one statement.
    if (why.empty()) why = std::move(w);
    return false;
  }
};

// Gives a pointer into the list, or null once the refusal is noted, so callers only have to return
// false. An index the file left out is still -1 here and is refused like one past the end:
// "accessor -1 does not exist (there are 3)". The pointer holds only while the list is not
// resized.
template <class V>
const typename V::value_type* checkedAt(const V& list, int index, const char* what, Problem& p) {
  if (index >= 0 && size_t(index) < list.size()) return &list[size_t(index)];
  p.refuse(std::string(what) + " " + std::to_string(index) + " does not exist (there are " +
           std::to_string(list.size()) + ")");
  return nullptr;
}

constexpr int kByte = 5120, kUByte = 5121, kShort = 5122, kUShort = 5123, kUInt = 5125, kFloat = 5126;
constexpr int kTriangles = 4;

// The 0 for an unknown type is no size to compute with. Elements::open compares the type with its
// caller's list of allowed ones before it asks for the size.
size_t componentBytes(int type) {
  switch (type) {
    case kByte:
    case kUByte: return 1;
    case kShort:
    case kUShort: return 2;
    case kUInt:
    case kFloat: return 4;
    default: return 0;
  }
}

// The order is shared with two tables: the names in Parser::accessor and the counts in components,
// both indexed by the enum's value. "VEC3" stands at place 2 in the names, becomes Vec3, and has
// counts[2] = 3 components. A new type must go into all three at the same place.
enum class ElementType { Scalar, Vec2, Vec3, Vec4, Mat2, Mat3, Mat4 };

int components(ElementType t) {
  constexpr int counts[] = {1, 2, 3, 4, 4, 9, 16};
  return counts[int(t)];
}

// What the reader takes from a model's JSON: the parts of glTF the game draws.
// Indices between its parts are as the file has them; the reader checks each
// one where it follows it.
struct Accessor {
  // Here and in the structs below, -1 stands for an index the file does not give. Following it
  // through checkedAt is a refusal, so an optional index is tested for being negative first.
  int bufferView = -1, componentType = 0;
  size_t byteOffset = 0, count = 0;
  ElementType type = ElementType::Scalar;
  bool normalized = false, sparse = false;
};
struct BufferView {
  int buffer = -1;
  // A stride of 0 means that elements are packed without gaps; Elements::open then uses the size
  // of one element.
  size_t byteOffset = 0, byteLength = 0, byteStride = 0;
};
struct Buffer {
  // Not owned: it points into the bytes given to readGlb.
  const uint8_t* data = nullptr;
  size_t size = 0;
};
struct Node {
  std::string name;
  std::vector<int> children;
  int mesh = -1, skin = -1;
  // Empty when the file gives none. The parser takes lists of any length here, and Reader::restOf
  // checks that they have 3 or 4 numbers.
  std::vector<double> matrix, translation, rotation, scale;
};
struct Primitive {
  // From an attribute's name, such as POSITION, to the index of its accessor.
  std::map<std::string, int> attributes;
  int indices = -1, material = -1, mode = kTriangles;
};
struct Mesh {
  std::string name;
  std::vector<Primitive> primitives;
};
struct Material {
  // Opaque white, kept when the file gives no factor.
  std::vector<double> baseColorFactor{1, 1, 1, 1};
};
struct Skin {
  std::vector<int> joints;
  int inverseBindMatrices = -1;
};
struct Sampler {
  int input = -1, output = -1;
  std::string interpolation = "LINEAR";
};
struct Channel {
  int sampler = -1, node = -1;
  std::string path;
};
struct Animation {
  std::string name;
  std::vector<Channel> channels;
  std::vector<Sampler> samplers;
};
// Each list keeps the file's order without gaps, because the file's indices are places in these
// lists. The parser fills it once; the reader then holds it as const, so pointers from checkedAt
// stay valid throughout the read.
struct Document {
  std::vector<Accessor> accessors;
  std::vector<BufferView> bufferViews;
  std::vector<Buffer> buffers;
  std::vector<Node> nodes;
  std::vector<Mesh> meshes;
  std::vector<Material> materials;
  std::vector<Skin> skins;
  std::vector<Animation> animations;
};

// Puts the number together byte by byte, least significant first, so the result depends neither on
// the machine's byte order nor on the alignment of p. Four bytes must be readable at p.
uint32_t u32(const uint8_t* p) { return p[0] | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// Finds the JSON and the binary chunk of a .glb.
bool splitChunks(const uint8_t* bytes, size_t size, std::string& json, Buffer& bin, Problem& p) {
  // The 20 bytes are the file's header of 12 and the first chunk's header of 8. With them present,
  // the reads at fixed offsets below stay inside the data.
  if (size < 20) return p.refuse("shorter than a .glb header");
  if (std::memcmp(bytes, "glTF", 4) != 0) return p.refuse("it does not start as a .glb file");
  if (u32(bytes + 4) != 2) return p.refuse("version " + std::to_string(u32(bytes + 4)) + " (2 is read)");
  const size_t length = u32(bytes + 8);
  // From here on the length in the header counts, not the size of the data, so bytes after it are
  // ignored. The lower bound of 20 keeps length - 20 from wrapping round below.
  if (length > size || length < 20)
    return p.refuse("its header gives " + std::to_string(length) + " bytes, the file has " + std::to_string(size));
  const size_t jsonLength = u32(bytes + 12);
  if (u32(bytes + 16) != 0x4E4F534A) return p.refuse("its first chunk is not JSON");
  // Compares with what is left instead of adding to jsonLength, so that a huge value in the file
  // cannot overflow the sum.
  if (jsonLength > length - 20) return p.refuse("its JSON chunk runs past the end of the file");
  json.assign(reinterpret_cast<const char*>(bytes + 20), jsonLength);
  const size_t at = 20 + jsonLength;
  // The binary chunk is optional. A JSON chunk of 100 bytes puts at on 120; if the length is 120
  // too, no bytes are left for another chunk header and bin stays empty. The same happens when the
  // second chunk is of another type. That is no refusal yet: Parser::buffers refuses if the JSON
  // then asks for a buffer.
  if (length - at >= 8 && u32(bytes + at + 4) == 0x004E4942) {
    bin.size = u32(bytes + at);
    if (bin.size > length - at - 8) return p.refuse("its binary chunk runs past the end of the file");
    bin.data = bytes + at + 8;
  }
  return true;
}

// Fills a Document from the JSON, refusing a value of the wrong type.
class Parser {
 public:
  explicit Parser(Problem& p) : p_(p) {}

  bool parse(const Json& root, const Buffer& bin, Document& d) {
    if (root.is_discarded()) return p_.refuse("its JSON chunk is not valid JSON");
    if (!root.is_object()) return p_.refuse("its JSON is not an object");
    const Json* asset = field(root, "asset");
    const Json* version = asset && asset->is_object() ? field(*asset, "version") : nullptr;
    // rfind with position 0 tests the start of the text only: "2.0" and "2.1" pass, "12.0" and a
    // bare "2" do not.
    if (!version || !version->is_string() || version->get_ref<const std::string&>().rfind("2.", 0) != 0)
      return p_.refuse("it gives no glTF version 2 in 'asset'");
    if (const Json* required = field(root, "extensionsRequired")) {
      if (!required->is_array()) return wrong("the model", "extensionsRequired", "a list");
      // The one extension let through allows integer positions and normals, which
      // Reader::readPrimitive accepts. Extensions that a file uses without requiring them are not
      // looked at.
      for (const Json& e : *required)
        if (e != "KHR_mesh_quantization")
          return p_.refuse("it needs the extension " + e.dump() + ", which is not read");
    }
    // The order of the lists does not matter, since no index between them is followed yet. It
    // decides only which of several faults is reported.
    return list(root, "accessors", "accessor", d.accessors, &Parser::accessor) &&
           list(root, "bufferViews", "buffer view", d.bufferViews, &Parser::bufferView) &&
           buffers(root, bin, d.buffers) && list(root, "nodes", "node", d.nodes, &Parser::node) &&
           list(root, "meshes", "mesh", d.meshes, &Parser::mesh) &&
           list(root, "materials", "material", d.materials, &Parser::material) &&
           list(root, "skins", "skin", d.skins, &Parser::skin) &&
           list(root, "animations", "animation", d.animations, &Parser::animation);
  }

 private:
  Problem& p_;

  // Null means that the key is absent, which size, index, text, numbers and indices take as leave
  // to keep the default. A key whose value is a JSON null is present, and those readers refuse it
  // as a wrong type.
  static const Json* field(const Json& o, const char* key) {
    const auto it = o.find(key);
    return it == o.end() ? nullptr : &*it;
  }
  bool wrong(const std::string& where, const char* key, const char* what) {
    return p_.refuse(where + ": '" + key + "' is not " + what);
  }

  // Each element of the array root[key], an object, read by one.
  template <class T>
  bool list(const Json& root, const char* key, const char* what, std::vector<T>& out,
            bool (Parser::*one)(const Json&, const std::string&, T&)) {
    const Json* items = field(root, key);
    if (!items) return true;
    if (!items->is_array()) return wrong("the model", key, "a list");
    for (const Json& item : *items) {
      // The size before the element is added is the element's own index in the file, so a message
      // names it by the number the file's references use.
      const std::string where = std::string(what) + " " + std::to_string(out.size());
      if (!item.is_object()) return p_.refuse(where + " is not an object");
      // The element starts with its struct's defaults, and the member function one writes over
      // just those the file gives. The reference stays good during the call because one never adds
      // to out.
      if (!(this->*one)(item, where, out.emplace_back())) return false;
    }
    return true;
  }

  // Leaves out untouched when the key is missing, so the caller's initial value serves as the
  // default.
  bool size(const Json& o, const char* key, const std::string& where, size_t& out) {
    const Json* v = field(o, key);
    if (!v) return true;
    // A number written as 4.0 is refused, since the JSON holds it as a float. Unsigned values are
    // compared with SIZE_MAX for machines where size_t is narrower than 64 bits; signed ones need
    // only be at least 0.
    if (!v->is_number_integer() || (v->is_number_unsigned() ? v->get<uint64_t>() > SIZE_MAX : v->get<int64_t>() < 0))
      return wrong(where, key, "a whole number of at least 0");
    out = size_t(v->get<uint64_t>());
    return true;
  }
  bool index(const Json& o, const char* key, const std::string& where, int& out) {
    size_t n = 0;
    if (!field(o, key)) return true;
    // For -3 or "a", size has already noted its own reason and this one is dropped; it shows only
    // for a whole number above INT32_MAX. That bound makes the conversion to int below exact.
    if (!size(o, key, where, n) || n > size_t(INT32_MAX)) return wrong(where, key, "an index");
    out = int(n);
    return true;
  }
  bool text(const Json& o, const char* key, const std::string& where, std::string& out) {
    const Json* v = field(o, key);
    if (!v) return true;
    if (!v->is_string()) return wrong(where, key, "a string");
    out = v->get<std::string>();
    return true;
  }
  bool numbers(const Json& o, const char* key, const std::string& where, std::vector<double>& out) {
    const Json* v = field(o, key);
    if (!v) return true;
    if (!v->is_array()) return wrong(where, key, "a list of numbers");
    // A given list replaces the default instead of growing it; without this, a baseColorFactor
    // would end up with the four default numbers in front of its own.
    out.clear();
    for (const Json& n : *v) {
      if (!n.is_number()) return wrong(where, key, "a list of numbers");
      out.push_back(n.get<double>());
    }
    return true;
  }
  // Unlike numbers, this adds to out without clearing it, so it needs a list that starts empty, as
  // a node's children and a skin's joints do.
  bool indices(const Json& o, const char* key, const std::string& where, std::vector<int>& out) {
    const Json* v = field(o, key);
    if (!v) return true;
    if (!v->is_array()) return wrong(where, key, "a list of indices");
    for (const Json& n : *v) {
      if (!n.is_number_unsigned() || n.get<uint64_t>() > uint64_t(INT32_MAX))
        return wrong(where, key, "a list of indices");
      out.push_back(int(n.get<uint64_t>()));
    }
    return true;
  }

  bool accessor(const Json& o, const std::string& where, Accessor& a) {
    static const char* const names[] = {"SCALAR", "VEC2", "VEC3", "VEC4", "MAT2", "MAT3", "MAT4"};
    const Json* type = field(o, "type");
    if (!type || !type->is_string()) return wrong(where, "type", "an element type");
    const auto named = std::find(std::begin(names), std::end(names), type->get_ref<const std::string&>());
    if (named == std::end(names)) return wrong(where, "type", "an element type");
    // The place in names is the enum's value, which is why both must keep one order.
    a.type = ElementType(named - std::begin(names));
    const Json* normalized = field(o, "normalized");
    if (normalized && !normalized->is_boolean()) return wrong(where, "normalized", "true or false");
    a.normalized = normalized && normalized->get<bool>();
    // Only noted here. The refusal waits until Elements::open is asked for the accessor, so a
    // sparse one that nothing uses does not stop the model from being read.
    a.sparse = field(o, "sparse") != nullptr;
    // What is missing shows up later: a component type left at 0 is in no caller's list of allowed
    // types, and a count left at 0 makes an accessor without elements.
    return index(o, "bufferView", where, a.bufferView) && size(o, "byteOffset", where, a.byteOffset) &&
           index(o, "componentType", where, a.componentType) && size(o, "count", where, a.count);
  }

  bool bufferView(const Json& o, const std::string& where, BufferView& v) {
    return index(o, "buffer", where, v.buffer) && size(o, "byteOffset", where, v.byteOffset) &&
           size(o, "byteLength", where, v.byteLength) && size(o, "byteStride", where, v.byteStride);
  }

  // The first buffer without a file name is the .glb's binary chunk; nothing
  // outside the file is read.
  bool buffers(const Json& root, const Buffer& bin, std::vector<Buffer>& out) {
    const Json* items = field(root, "buffers");
    if (!items) return true;
    if (!items->is_array()) return wrong("the model", "buffers", "a list");
    for (const Json& item : *items) {
      const std::string where = "buffer " + std::to_string(out.size());
      if (!item.is_object()) return p_.refuse(where + " is not an object");
      std::string uri;
      size_t length = 0;
      if (!text(item, "uri", where, uri) || !size(item, "byteLength", where, length)) return false;
      if (!uri.empty()) return p_.refuse(where + ": the file '" + uri + "' outside the model is not read");
      // At most one buffer gets past this line, as the second finds out no longer empty. Refusing
      // a missing binary chunk here also means that a buffer in the Document has data to point to.
      if (!out.empty() || !bin.data) return p_.refuse(where + ": no data (only the first buffer is the binary chunk)");
      // The declared length may be shorter than the chunk, which can end in padding. The shorter
      // one is kept, so buffer views are checked against what the buffer itself claims.
      if (length > bin.size)
        return p_.refuse(where + ": " + std::to_string(length) + " bytes, its binary chunk has " +
                         std::to_string(bin.size));
      out.push_back({bin.data, length});
    }
    return true;
  }

  bool node(const Json& o, const std::string& where, Node& n) {
    return text(o, "name", where, n.name) && indices(o, "children", where, n.children) &&
           index(o, "mesh", where, n.mesh) && index(o, "skin", where, n.skin) &&
           numbers(o, "matrix", where, n.matrix) && numbers(o, "translation", where, n.translation) &&
           numbers(o, "rotation", where, n.rotation) && numbers(o, "scale", where, n.scale);
  }

  bool mesh(const Json& o, const std::string& where, Mesh& m) {
    if (!text(o, "name", where, m.name)) return false;
    const Json* prims = field(o, "primitives");
    if (!prims || !prims->is_array()) return wrong(where, "primitives", "a list");
    for (const Json& prim : *prims) {
      const std::string at = where + " primitive " + std::to_string(m.primitives.size());
      if (!prim.is_object()) return p_.refuse(at + " is not an object");
      Primitive& out = m.primitives.emplace_back();
      const Json* attributes = field(prim, "attributes");
      if (!attributes || !attributes->is_object()) return wrong(at, "attributes", "an object");
      // attributes[name] first makes an entry of 0, which index then overwrites or refuses; the
      // key is known to be there, so the 0 never stays. {"POSITION": 2} leaves the entry POSITION
      // with the value 2.
      for (const auto& [name, unused] : attributes->items())
        if (!index(*attributes, name.c_str(), at, out.attributes[name])) return false;
      if (!index(prim, "indices", at, out.indices) || !index(prim, "material", at, out.material) ||
          !index(prim, "mode", at, out.mode))
        return false;
    }
    return true;
  }

  bool material(const Json& o, const std::string& where, Material& m) {
    const Json* pbr = field(o, "pbrMetallicRoughness");
    // A material without this block keeps its white default.
    if (!pbr) return true;
    if (!pbr->is_object()) return wrong(where, "pbrMetallicRoughness", "an object");
    return numbers(*pbr, "baseColorFactor", where, m.baseColorFactor);
  }

  bool skin(const Json& o, const std::string& where, Skin& s) {
    return indices(o, "joints", where, s.joints) && index(o, "inverseBindMatrices", where, s.inverseBindMatrices);
  }

  bool animation(const Json& o, const std::string& where, Animation& a) {
    if (!text(o, "name", where, a.name)) return false;
    const Json* samplers = field(o, "samplers");
    const Json* channels = field(o, "channels");
    // Both lists must be there, unlike the lists at the top of the file, where a missing one
    // counts as empty.
    if (!samplers || !samplers->is_array()) return wrong(where, "samplers", "a list");
    if (!channels || !channels->is_array()) return wrong(where, "channels", "a list");
    for (const Json& s : *samplers) {
      const std::string at = where + " sampler " + std::to_string(a.samplers.size());
      Sampler& out = a.samplers.emplace_back();
      if (!s.is_object()) return p_.refuse(at + " is not an object");
      if (!index(s, "input", at, out.input) || !index(s, "output", at, out.output) ||
          !text(s, "interpolation", at, out.interpolation))
        return false;
    }
    for (const Json& c : *channels) {
      const std::string at = where + " channel " + std::to_string(a.channels.size());
      Channel& out = a.channels.emplace_back();
      if (!c.is_object()) return p_.refuse(at + " is not an object");
      const Json* target = field(c, "target");
      if (!target || !target->is_object()) return wrong(at, "target", "an object");
      // The sampler index counts within this animation's own samplers, while the node index counts
      // in the whole file. Both are followed later, in Reader::readChannel.
      if (!index(c, "sampler", at, out.sampler) || !index(*target, "node", at, out.node) ||
          !text(*target, "path", at, out.path))
        return false;
    }
    return true;
  }
};

// The elements of one accessor, opened only once every one of them is proven
// inside its buffer (and, for floats, finite).
class Elements {
 public:
  // Each check relies on the ones before it: the type and count are settled before sizes are
  // multiplied, the buffer view is proven inside its buffer, then the elements inside the view.
  // get checks nothing, so an Elements may be read only after open has returned true. The limit is
  // the highest count allowed; a caller that needs an exact number compares count afterwards.
  bool open(const Document& m, int index, ElementType type, std::initializer_list<int> componentTypes, size_t limit,
            const std::string& what, Problem& p) {
    where_ = what + " (accessor " + std::to_string(index) + ")";
    const Accessor* a = checkedAt(m.accessors, index, "accessor", p);
    if (!a) return false;
    if (a->sparse) return p.refuse(where_ + ": sparse accessors are not read");
    if (a->type != type) return p.refuse(where_ + ": wrong element type");
    bool allowed = false;
    for (int t : componentTypes) allowed = allowed || t == a->componentType;
    if (!allowed) return p.refuse(where_ + ": wrong component type " + std::to_string(a->componentType));
    if (a->count > limit)
      return p.refuse(where_ + ": " + std::to_string(a->count) + " elements, more than " + std::to_string(limit));
    const BufferView* v = checkedAt(m.bufferViews, a->bufferView, "buffer view", p);
    if (!v) return false;
    const Buffer* b = checkedAt(m.buffers, v->buffer, "buffer", p);
    if (!b) return false;
    // Done in two steps so that no sum can overflow. In a buffer of 120 bytes, a view at offset
    // 100 with 50 bytes is refused, because 50 is more than the 20 that are left.
    if (v->byteOffset > b->size || v->byteLength > b->size - v->byteOffset)
      return p.refuse(where_ + ": its buffer view runs past the end of its buffer");
    componentType_ = a->componentType;
    comps_ = components(type);
    size_ = componentBytes(componentType_);
    normalized_ = a->normalized;
    const size_t element = size_ * size_t(comps_);
    // A larger stride leaves room for other data between elements: float positions of 12 bytes
    // interleaved with normals have a stride of 24.
    stride_ = v->byteStride ? v->byteStride : element;
    if (stride_ < element) return p.refuse(where_ + ": its stride is shorter than an element");
    count_ = a->count;
    if (count_ > 0) {
      // No overflow: the count is bounded by limit and the stride by the view's length.
      if (stride_ > v->byteLength) return p.refuse(where_ + ": its stride is longer than its buffer view");
      // The last element needs just its own bytes, not a whole stride. Three float Vec3 at a
      // stride of 16 span 2 * 16 + 12 = 44 bytes, and a view of 44 is enough.
      const size_t span = (count_ - 1) * stride_ + element;
      if (a->byteOffset > v->byteLength || span > v->byteLength - a->byteOffset)
        return p.refuse(where_ + ": its elements run past the end of its buffer view");
    }
    base_ = b->data + v->byteOffset + a->byteOffset;
    // Goes through get, so the fields above must be set by now. Since infinities and NaNs are
    // refused here, the bounds, index and key time comparisons later on need no tests for them.
    if (componentType_ == kFloat)
      for (size_t i = 0; i < count_; ++i)
        for (int c = 0; c < comps_; ++c)
          if (!std::isfinite(get(i, c))) return p.refuse(where_ + ": a value is not a finite number");
    return true;
  }

  size_t count() const { return count_; }
  int componentType() const { return componentType_; }
  const std::string& where() const { return where_; }

  bool normalized() const { return normalized_; }

  // Component c of element i, as a number; normalised integers as 0..1, or
  // -1..1 when signed.
  double get(size_t i, int c) const {
    const uint8_t* at = base_ + i * stride_ + size_t(c) * size_;
    if (componentType_ == kFloat) {
      float f;
      std::memcpy(&f, at, 4);
      return f;
    }
    if (componentType_ == kUByte) return normalized_ ? *at / 255.0 : *at;
    if (componentType_ == kByte) {
      const auto b = int8_t(*at);
      // The signed range has one more step below zero than above: -128 / 127 is about -1.008 and
      // is clamped to -1. The 16-bit case below does the same for -32768.
      return normalized_ ? std::max(b / 127.0, -1.0) : b;
    }
    if (componentType_ == kUShort || componentType_ == kShort) {
      uint16_t u;
      std::memcpy(&u, at, 2);
      if (componentType_ == kUShort) return normalized_ ? u / 65535.0 : u;
      const auto v = int16_t(u);
      return normalized_ ? std::max(v / 32767.0, -1.0) : v;
    }
    // Unsigned 32-bit integers are what is left, given the types that callers of open allow. A
    // double holds each of them exactly, so indices survive the trip through it.
    uint32_t u;
    std::memcpy(&u, at, 4);
    return u;
  }
  Vec3 vec3(size_t i) const { return {float(get(i, 0)), float(get(i, 1)), float(get(i, 2))}; }

 private:
  std::string where_;
  const uint8_t* base_ = nullptr;
  size_t stride_ = 0, count_ = 0, size_ = 0;
  int comps_ = 1, componentType_ = 0;
  bool normalized_ = false;
};

class Reader {
 public:
  Reader(const Document& m, ModelData& out) : m_(m), out_(out) {}
  Problem problem;

  // The order matters. readSkins needs the node places that readNodes works out, and the two
  // checks look at finished output. checkSkinnedMeshes uses the file's mesh and skin numbers
  // directly on the output lists, which works because readMeshes and readSkins add one entry for
  // each in the file, in the same order.
  bool read() {
    return readNodes() && readMeshes() && readSkins() && checkSkinnedMeshes() && readClips() && checkNames();
  }

 private:
  const Document& m_;
  ModelData& out_;
  std::vector<int> newIndex_;  // a file's node index to its place in out_.nodes
  // Running totals for the whole model. Each open is given what remains of a limit, so many small
  // meshes share one allowance of vertices, and all clips share one of keys.
  size_t vertices_ = 0, indices_ = 0, keys_ = 0;

  bool refuse(std::string why) { return problem.refuse(std::move(why)); }

  // Nodes in an order where every parent comes before its children; a node
  // with two parents or a loop is refused.
  bool readNodes() {
    const size_t count = m_.nodes.size();
    if (count > GltfLimits::kMaxNodes)
      return refuse(std::to_string(count) + " nodes, more than " + std::to_string(GltfLimits::kMaxNodes));
    // Parents are held as the file's own indices, -1 for a root, until the new order is known.
    std::vector<int> parent(count, -1);
    for (size_t i = 0; i < count; ++i)
      for (int c : m_.nodes[i].children) {
        if (!checkedAt(m_.nodes, c, "node", problem)) return false;
        // This also catches a node that lists the same child twice, or itself. With at most one
        // parent for each node, the walk below can reach a node only once and must come to an end.
        if (parent[size_t(c)] != -1 || size_t(c) == i) return refuse("node " + std::to_string(c) + " has two parents");
        parent[size_t(c)] = int(i);
      }
    // Roots go first, then the children of each node already in the list, which grows while it is
    // walked. That is why the walk goes by index: an iterator would not survive the list's growth.
    std::vector<int> order;
    for (size_t i = 0; i < count; ++i)
      if (parent[i] == -1) order.push_back(int(i));
    for (size_t k = 0; k < order.size(); ++k)
      for (int c : m_.nodes[size_t(order[k])].children) order.push_back(c);
    // A loop has no root, so its nodes are never reached. With 0 the parent of 1, and 2 and 3 each
    // the parent of the other, the order holds only 0 and 1, two of four nodes.
    if (order.size() != count) return refuse("the nodes' children form a loop");
    newIndex_.assign(count, -1);
    // Turns the order round: an order of {2, 0, 1} gives newIndex_ = {1, 2, 0}, so the file's node
    // 0 is now at place 1.
    for (size_t k = 0; k < order.size(); ++k) newIndex_[size_t(order[k])] = int(k);
    for (int old : order) {
      const Node& n = m_.nodes[size_t(old)];
      ModelNode node;
      node.name = nodeName(old);
      // The parent's place is lower than the node's own, so poses can be worked out in a single
      // pass from front to back.
      node.parent = parent[size_t(old)] < 0 ? -1 : newIndex_[size_t(parent[size_t(old)])];
      if (!restOf(n, "node '" + node.name + "'", node.rest)) return false;
      // The mesh and skin are not needed yet, but checkSkinnedMeshes later indexes the output with
      // these numbers without checking them again.
      if (n.mesh >= 0 && !checkedAt(m_.meshes, n.mesh, "mesh", problem)) return false;
      if (n.skin >= 0 && !checkedAt(m_.skins, n.skin, "skin", problem)) return false;
      node.mesh = n.mesh < 0 ? -1 : n.mesh;
      node.skin = n.skin < 0 ? -1 : n.skin;
      out_.nodes.push_back(node);
    }
    return true;
  }

  // readChannel names its target through this function as well, so a clip also finds a node that
  // has no name in the file: the node at index 3 is "node3" for both. Should another node really
  // bear that name, checkNames refuses the clip.
  std::string nodeName(int index) const {
    const std::string& name = m_.nodes[size_t(index)].name;
    return name.empty() ? "node" + std::to_string(index) : name;
  }

  // Parts the file leaves out keep the defaults of NodePose. The position and rotation are
  // mirrored, but not the scale: mirroring x leaves a scale along the axes as it is.
  bool restOf(const Node& n, const std::string& where, NodePose& p) {
    if (!n.matrix.empty())
      return refuse(where + ": a placement by matrix is not read; give translation, rotation and scale");
    if (!n.translation.empty() && n.translation.size() != 3)
      return refuse(where + ": a translation of " + std::to_string(n.translation.size()) + " numbers");
    if (!n.rotation.empty() && n.rotation.size() != 4)
      return refuse(where + ": a rotation of " + std::to_string(n.rotation.size()) + " numbers");
    if (!n.scale.empty() && n.scale.size() != 3)
      return refuse(where + ": a scale of " + std::to_string(n.scale.size()) + " numbers");
    if (n.translation.size() == 3)
      p.position = gltfAxes::point({float(n.translation[0]), float(n.translation[1]), float(n.translation[2])});
    if (n.rotation.size() == 4)
      p.rotation = gltfAxes::rotation(
          Quat{float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2]), float(n.rotation[3])}.normalized());
    if (n.scale.size() == 3) p.scale = {float(n.scale[0]), float(n.scale[1]), float(n.scale[2])};
    // Tested after the conversion to float, because a finite number in the JSON, such as 1e300, is
    // too large for one.
    for (float v : {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w,
                    p.scale.x, p.scale.y, p.scale.z})
      if (!std::isfinite(v)) return refuse(where + ": a placement that is not a finite number");
    return true;
  }

  bool readMeshes() {
    // All primitives of a mesh are joined into a single ModelMesh, each adding its vertices and
    // indices behind those before it.
    for (size_t i = 0; i < m_.meshes.size(); ++i) {
      ModelMesh mesh;
      mesh.name = m_.meshes[i].name;
      for (size_t p = 0; p < m_.meshes[i].primitives.size(); ++p)
        if (!readPrimitive(m_.meshes[i].primitives[p], "mesh " + std::to_string(i) + " primitive " + std::to_string(p),
                           mesh))
          return false;
      // The bounds start from a real vertex; starting from zero would stretch them to the origin
      // for a mesh that lies away from it. A mesh without vertices keeps its default bounds.
      if (!mesh.positions.empty()) mesh.boundsMin = mesh.boundsMax = mesh.positions[0];
      for (const Vec3& p : mesh.positions)
        for (int k = 0; k < 3; ++k) {
          mesh.boundsMin[k] = std::min(mesh.boundsMin[k], p[k]);
          mesh.boundsMax[k] = std::max(mesh.boundsMax[k], p[k]);
        }
      out_.meshes.push_back(std::move(mesh));
    }
    return true;
  }

  // Adds one primitive to the mesh. The vertex lists of out run in parallel, so whatever is read
  // here must add exactly n entries to each list in use, or the primitives after it would be out
  // of step.
  bool readPrimitive(const Primitive& prim, const std::string& at, ModelMesh& out) {
    if (prim.mode != kTriangles) return refuse(at + ": only triangle lists are read");
    const auto attribute = [&](const char* name) {
      const auto it = prim.attributes.find(name);
      return it == prim.attributes.end() ? -1 : it->second;
    };
    if (attribute("POSITION") < 0) return refuse(at + ": no POSITION attribute");
    Elements pos;
    // Integer positions and normals are what KHR_mesh_quantization allows.
    if (!pos.open(m_, attribute("POSITION"), ElementType::Vec3, {kFloat, kByte, kUByte, kShort, kUShort},
                  GltfLimits::kMaxVertices - vertices_, at + " POSITION", problem))
      return false;
    // first is where this primitive's vertices begin in the joined mesh. Its own indices count
    // from 0 and are shifted by it further down.
    const size_t n = pos.count(), first = out.positions.size();
    vertices_ += n;
    for (size_t i = 0; i < n; ++i) out.positions.push_back(gltfAxes::point(pos.vec3(i)));
    const bool hasNormals = attribute("NORMAL") >= 0;
    if (hasNormals) {
      Elements nor;
      if (!nor.open(m_, attribute("NORMAL"), ElementType::Vec3, {kFloat, kByte, kShort}, n, at + " NORMAL", problem))
        return false;
      if (nor.componentType() != kFloat && !nor.normalized())
        return refuse(nor.where() + ": integer normals must be normalized");
      // The limit given to open refuses more than n normals; this refuses fewer.
      if (nor.count() != n) return refuse(nor.where() + ": not one normal per position");
      for (size_t i = 0; i < n; ++i) out.normals.push_back(gltfAxes::point(nor.vec3(i)).normalized());
    } else {
      out.normals.resize(out.positions.size());  // from the faces, once the indices are known
    }
    const bool skinned = attribute("JOINTS_0") >= 0 || attribute("WEIGHTS_0") >= 0;
    // Joints and weights must cover either all of the mesh's vertices or none. If an earlier
    // primitive of 100 vertices had no joints, joints read now would land on vertices 0 and up
    // instead of 100 and up.
    if (first > 0 && skinned != !out.joints.empty())
      return refuse(at + ": some primitives of a mesh are skinned and some not");
    if (skinned && !readSkinning(at, attribute("JOINTS_0"), attribute("WEIGHTS_0"), n, out)) return false;
    std::vector<uint32_t> indices;
    if (prim.indices >= 0) {
      Elements idx;
      if (!idx.open(m_, prim.indices, ElementType::Scalar, {kUByte, kUShort, kUInt}, GltfLimits::kMaxIndices - indices_,
                    at + " indices", problem))
        return false;
      for (size_t i = 0; i < idx.count(); ++i) {
        const double v = idx.get(i, 0);
        // Compared with this primitive's n, not with the size of the joined mesh, since an index
        // past n would reach into another primitive's vertices once shifted.
        if (v >= double(n))
          return refuse(idx.where() + ": index " + std::to_string(uint64_t(v)) + " is past the last of " +
                        std::to_string(n) + " vertices");
        indices.push_back(uint32_t(v));
      }
    } else {
      // Without indices, each three vertices in a row are a triangle.
      for (size_t i = 0; i < n; ++i) indices.push_back(uint32_t(i));
    }
    if (indices.size() % 3) return refuse(at + ": an index count that is not a whole number of triangles");
    indices_ += indices.size();
    // Positions were mirrored when they were read, which turned the triangles inside out; this
    // turns them back. It has to come before the normals are made from the faces, as the order of
    // the corners decides which way a face points.
    gltfAxes::rewind(indices);
    // With 100 vertices already in the mesh, index 2 of this primitive becomes 102.
    for (uint32_t i : indices) out.indices.push_back(uint32_t(first) + i);
    if (!hasNormals) {
      for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const size_t a = first + indices[t], b = first + indices[t + 1], c = first + indices[t + 2];
        // The cross product's length is twice the triangle's area, so large faces weigh more in
        // the sum at a shared vertex. The sums start at the zeros that resize put in.
        const Vec3 face = cross(out.positions[b] - out.positions[a], out.positions[c] - out.positions[a]);
        out.normals[a] += face;
        out.normals[b] += face;
        out.normals[c] += face;
      }
      // Begins at first, because the normals of earlier primitives are already final.
      for (size_t i = first; i < out.normals.size(); ++i) out.normals[i] = out.normals[i].normalized();
    }
    if (prim.material >= 0) {
      const Material* mat = checkedAt(m_.materials, prim.material, "material", problem);
      if (!mat) return false;
      const auto& f = mat->baseColorFactor;
      // The mesh has one colour for all its primitives, so the last one whose material gives four
      // numbers decides it.
      if (f.size() == 4) out.color = {float(f[0]), float(f[1]), float(f[2]), float(f[3])};
    }
    return true;
  }

  bool readSkinning(const std::string& at, int jointsIndex, int weightsIndex, size_t n, ModelMesh& out) {
    if (jointsIndex < 0 || weightsIndex < 0) return refuse(at + ": JOINTS_0 and WEIGHTS_0 come together");
    Elements joints, weights;
    if (!joints.open(m_, jointsIndex, ElementType::Vec4, {kUByte, kUShort}, n, at + " JOINTS_0", problem) ||
        !weights.open(m_, weightsIndex, ElementType::Vec4, {kFloat, kUByte, kUShort}, n, at + " WEIGHTS_0", problem))
      return false;
    if (joints.count() != n || weights.count() != n) return refuse(at + ": not one joint and weight set per position");
    // A joint number is a place in a skin's list of joints, not a node. Which skin that is depends
    // on the node that uses the mesh, so the range is checked later, in checkSkinnedMeshes.
    for (size_t i = 0; i < n; ++i) {
      std::array<uint16_t, 4> j{};
      std::array<float, 4> w{};
      for (size_t k = 0; k < 4; ++k) {
        j[k] = uint16_t(joints.get(i, int(k)));
        w[k] = float(weights.get(i, int(k)));
      }
      out.joints.push_back(j);
      out.weights.push_back(w);
    }
    return true;
  }

  bool readSkins() {
    for (size_t s = 0; s < m_.skins.size(); ++s) {
      const Skin& skin = m_.skins[s];
      const std::string where = "skin " + std::to_string(s);
      if (skin.joints.empty() || skin.joints.size() > GltfLimits::kMaxJoints)
        return refuse(where + ": " + std::to_string(skin.joints.size()) + " joints; 1 to " +
                      std::to_string(GltfLimits::kMaxJoints) + " are read");
      ModelSkin out;
      for (int j : skin.joints) {
        if (!checkedAt(m_.nodes, j, "joint node", problem)) return false;
        // Joints are stored as places in out_.nodes, so the file's node index goes through
        // newIndex_.
        out.joints.push_back(newIndex_[size_t(j)]);
      }
      if (skin.inverseBindMatrices >= 0) {
        Elements ibm;
        if (!ibm.open(m_, skin.inverseBindMatrices, ElementType::Mat4, {kFloat}, skin.joints.size(),
                      where + " inverse bind matrices", problem))
          return false;
        // The limit in open allows up to one matrix per joint; fewer are refused here, so that
        // inverseBind and joints have the same length.
        if (ibm.count() != skin.joints.size()) return refuse(ibm.where() + ": not one matrix per joint");
        for (size_t i = 0; i < ibm.count(); ++i) {
          std::array<float, 16> mat;
          for (size_t k = 0; k < 16; ++k) mat[k] = float(ibm.get(i, int(k)));
          // Bind matrices must be mirrored like the positions they are applied to; otherwise a
          // skinned vertex would mix both handednesses.
          out.inverseBind.push_back(gltfAxes::matrix(mat));
        }
      } else {
        // Identity matrices stand in when the file gives none. Mirroring leaves an identity
        // unchanged, so they need no conversion.
        out.inverseBind.assign(skin.joints.size(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
      }
      out_.skins.push_back(std::move(out));
    }
    return true;
  }

  bool checkSkinnedMeshes() {
    // The check goes by node and not by mesh, because two nodes may show the same mesh with
    // different skins, and its joint numbers must fit both.
    for (const ModelNode& n : out_.nodes) {
      if (n.mesh < 0) continue;
      const ModelMesh& mesh = out_.meshes[size_t(n.mesh)];
      if (n.skin < 0) {
        if (!mesh.joints.empty()) return refuse("node '" + n.name + "': a mesh with joints on a node without a skin");
        continue;
      }
      const size_t joints = out_.skins[size_t(n.skin)].joints.size();
      // A mesh without joints passes on a node with a skin, as there is nothing to go through.
      // With joints, the numbers run from 0: a skin of 4 joints accepts 0 to 3 and refuses 4.
      for (const auto& j : mesh.joints)
        for (uint16_t k : j)
          if (k >= joints)
            return refuse("node '" + n.name + "': its mesh names joint " + std::to_string(k) + " of a skin with " +
                          std::to_string(joints));
    }
    return true;
  }

  bool readClips() {
    for (size_t a = 0; a < m_.animations.size(); ++a) {
      const Animation& anim = m_.animations[a];
      AnimationClip clip;
      // An unnamed animation is named after its place in the file, such as "clip0" for the first.
      clip.name = anim.name.empty() ? "clip" + std::to_string(a) : anim.name;
      for (size_t c = 0; c < anim.channels.size(); ++c)
        if (!readChannel(anim, anim.channels[c], "animation '" + clip.name + "' channel " + std::to_string(c), clip))
          return false;
      out_.clips.push_back(std::move(clip));
    }
    return true;
  }

  // Reads one animated property of one node. The path decides how wide a value is and whether it
  // is mirrored; times and values come from two accessors that must match in number. The channel
  // joins the clip only once all of it has been read.
  bool readChannel(const Animation& anim, const Channel& ch, const std::string& at, AnimationClip& clip) {
    ClipChannel out;
    if (ch.path == "translation") out.path = ClipChannel::Path::Position;
    else if (ch.path == "rotation") out.path = ClipChannel::Path::Rotation;
    else if (ch.path == "scale") out.path = ClipChannel::Path::Scale;
    else return refuse(at + ": the path '" + ch.path + "' is not read");
    if (!checkedAt(m_.nodes, ch.node, "target node", problem)) return false;
    // The channel keeps the node's name instead of its index, which is why checkNames insists that
    // the name belongs to one node.
    out.node = nodeName(ch.node);
    const Sampler* s = checkedAt(anim.samplers, ch.sampler, "sampler", problem);
    if (!s) return false;
    if (s->interpolation == "STEP") out.interpolation = ClipChannel::Interpolation::Step;
    else if (s->interpolation == "LINEAR" || s->interpolation.empty())
      out.interpolation = ClipChannel::Interpolation::Linear;
    else return refuse(at + ": " + s->interpolation + " keys are not read (LINEAR or STEP are)");
    Elements input, output;
    const int width = out.width();
    // The times are opened first because their count is the limit for the values, and &&
    // guarantees that order.
    if (!input.open(m_, s->input, ElementType::Scalar, {kFloat}, GltfLimits::kMaxKeys - keys_, at + " times",
                    problem) ||
        !output.open(m_, s->output, width == 4 ? ElementType::Vec4 : ElementType::Vec3, {kFloat}, input.count(),
                     at + " values", problem))
      return false;
    // Refusing a channel without keys is also what makes out.times.back() valid when the clip's
    // duration is worked out below.
    if (input.count() == 0 || output.count() != input.count()) return refuse(at + ": not one value per key time");
    keys_ += input.count();
    for (size_t i = 0; i < input.count(); ++i) {
      const float t = float(input.get(i, 0));
      // Equal times are allowed, so 0, 0.5, 0.5 passes while 0.5, 0.4 does not. A time below zero
      // is refused with the same message.
      if (t < 0 || (!out.times.empty() && t < out.times.back()))
        return refuse(input.where() + ": key times go backwards");
      out.times.push_back(t);
      if (width == 4) {
        const Quat q = gltfAxes::rotation(
            Quat{float(output.get(i, 0)), float(output.get(i, 1)), float(output.get(i, 2)), float(output.get(i, 3))});
        out.values.insert(out.values.end(), {q.x, q.y, q.z, q.w});
      } else {
        const Vec3 v = output.vec3(i);
        // Positions are mirrored like points, while a scale is the same on both sides, as in
        // restOf.
        const Vec3 p = out.path == ClipChannel::Path::Position ? gltfAxes::point(v) : v;
        out.values.insert(out.values.end(), {p.x, p.y, p.z});
      }
    }
    // A clip lasts as long as its longest channel: channels ending at 1.0 and 2.5 give 2.5.
    clip.duration = std::max(clip.duration, out.times.back());
    clip.channels.push_back(std::move(out));
    return true;
  }

  // Names that clips and skins find nodes by must each name one node.
  bool checkNames() {
    std::map<std::string, int> count;
    // All names are counted before the first question is asked. Two nodes may share a name as long
    // as no clip or skin refers to it.
    for (const ModelNode& n : out_.nodes) ++count[n.name];
    const auto unique = [&](const std::string& name, const std::string& user) {
      return count[name] < 2 || refuse(user + ": " + std::to_string(count[name]) + " nodes are named '" + name + "'");
    };
    for (const AnimationClip& c : out_.clips)
      for (const ClipChannel& ch : c.channels)
        if (!unique(ch.node, "animation '" + c.name + "'")) return false;
    for (const ModelSkin& s : out_.skins)
      for (int j : s.joints)
        if (!unique(out_.nodes[size_t(j)].name, "a skin")) return false;
    return true;
  }
};

std::string tooBig(const std::string& label) {
  return label + ": more bytes than a model may have (" + std::to_string(GltfLimits::kMaxFileBytes) + ")";
}

}  // namespace

bool readGlb(const std::string& label, const uint8_t* bytes, size_t size, ModelData& out, std::string& error) {
  // Whatever the caller had in out is gone even when the read fails, so failure leaves an empty
  // model.
  out = {};
  if (size > GltfLimits::kMaxFileBytes) {
    error = tooBig(label);
    return false;
  }
  Problem problem;
  std::string json;
  Buffer bin;
  Document m;
  Json root;
  std::string unread;  // the parser's own message: a broken chunk is reported as such
  // When parseJson fails, the parser is handed a discarded value, which it refuses first of all.
  // That way a broken chunk, a wrong header and a wrong field are all reported through the one
  // Problem.
  if (!splitChunks(bytes, size, json, bin, problem) ||
      !Parser(problem).parse(parseJson(json, root, unread) ? root : Json(Json::value_t::discarded), bin, m)) {
    error = label + ": not a readable binary glTF model: " + problem.why;
    return false;
  }
  Reader reader(m, out);
  if (reader.read()) return true;
  // The reader adds to out as it goes, so a refusal halfway leaves some nodes or meshes behind;
  // they are cleared to keep callers from using part of a model.
  out = {};
  error = label + ": " + reader.problem.why;
  return false;
}

bool readGlbFile(const std::string& path, const std::string& label, ModelData& out, std::string& error) {
  std::string bytes;
  // The limit goes to the file read as well, so that a file too large is refused there with the
  // same message readGlb gives for bytes already in memory.
  switch (readFileBytes(path, GltfLimits::kMaxFileBytes, bytes)) {
    case FileRead::Read:
      // The bytes live only until this function returns. The model outlasts them because the
      // reader copies names and numbers into out and keeps no pointer into the file's data.
      return readGlb(label, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out, error);
    case FileRead::TooLarge: error = tooBig(label); return false;
    case FileRead::Unreadable: error = label + ": cannot be read"; return false;
  }
  return false;
}

}  // namespace engine
