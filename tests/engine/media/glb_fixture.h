/*
 * Assembles a model file in memory from a JSON description and a block of binary data. Triangle
 * fills both with a valid model and leaves them public; a test edits either one and then calls
 * bytes, which packs them as they stand at that moment. Sizes written inside the JSON do not
 * follow such edits, which is what lets a test make the two disagree.
 */
#pragma once
// A small binary glTF built by hand, so a test can break one part of it: a
// triangle with indices, and a clip moving its node.
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <vector>

namespace glb_test {

// Both chunks are padded to a multiple of four bytes, the JSON with spaces so that it still
// parses. The total counts 12 bytes of header and 8 more before each chunk; with no binary data
// the second chunk is left out altogether.
inline std::vector<uint8_t> pack(const nlohmann::json& json, std::vector<uint8_t> bin) {
  std::string text = json.dump();
  while (text.size() % 4) text += ' ';
  while (bin.size() % 4) bin.push_back(0);
  std::vector<uint8_t> out;
  const auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
  };
  out.insert(out.end(), {'g', 'l', 'T', 'F'});
  u32(2);
  u32(uint32_t(12 + 8 + text.size() + (bin.empty() ? 0 : 8 + bin.size())));
  u32(uint32_t(text.size()));
  u32(0x4E4F534A);  // JSON
  out.insert(out.end(), text.begin(), text.end());
  if (!bin.empty()) {
    u32(uint32_t(bin.size()));
    u32(0x004E4942);  // BIN
    out.insert(out.end(), bin.begin(), bin.end());
  }
  return out;
}

struct Triangle {
  nlohmann::json json;
  std::vector<uint8_t> bin;

  Triangle() {
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // Three indices are used, as the view's 6 bytes say; the fourth fills up to 8 so that the
    // float times start at 44, a multiple of four.
    const uint16_t indices[4] = {0, 1, 2, 0};
    const float times[2] = {0, 1};
    const float moves[6] = {0, 0, 0, 2, 4, 6};
    put(positions, sizeof positions);  // 0
    put(indices, sizeof indices);      // 36
    put(times, sizeof times);          // 44
    put(moves, sizeof moves);          // 52
    json = nlohmann::json::parse(R"({
      "asset": {"version": "2.0"},
      "buffers": [{"byteLength": 76}],
      "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36},
                      {"buffer": 0, "byteOffset": 36, "byteLength": 6},
                      {"buffer": 0, "byteOffset": 44, "byteLength": 8},
                      {"buffer": 0, "byteOffset": 52, "byteLength": 24}],
      "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"},
                    {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"},
                    {"bufferView": 2, "componentType": 5126, "count": 2, "type": "SCALAR"},
                    {"bufferView": 3, "componentType": 5126, "count": 2, "type": "VEC3"}],
      "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}],
      "nodes": [{"name": "Tri", "mesh": 0}],
      "animations": [{"name": "Move", "samplers": [{"input": 2, "output": 3}],
                      "channels": [{"sampler": 0, "target": {"node": 0, "path": "translation"}}]}]
    })");
  }
  std::vector<uint8_t> bytes() const { return pack(json, bin); }

 private:
  // Appends at the end, so the order of the calls in the constructor fixes the byte offsets that
  // the JSON names.
  void put(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    bin.insert(bin.end(), p, p + size);
  }
};

}  // namespace glb_test
