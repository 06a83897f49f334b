#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/reflect.h"

namespace engine {

// An image in memory: from a file named by the scene, or decoded at run time
// (a downloaded picture). Pixels are RGBA8, rows bottom to top.
class Texture : public Asset {
 public:
  static constexpr const char* kAssetType = "Texture";
  const char* assetType() const override { return kAssetType; }

  std::string file;  // asset file the backend loads; empty when pixels are given
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes, or empty
  int version = 0;              // bumped by whoever changes pixels, so a backend re-uploads
  // Scene data names the file; the size and pixels come from loading it.
  static void reflect(Reflect<Texture>& r) { r.FIZZ_FIELD(Texture::file); }
};

}  // namespace engine
