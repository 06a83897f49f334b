#include "engine/services/image_decode.h"

#include <cstring>

#include "engine/media/texture.h"

// Static, so no other part of the build that brings its own copy clashes.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
// The formats pictures are sent in; the others stb_image also reads would only
// add to the page.
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include "stb/stb_image.h"

namespace engine {

bool decodeImage(const std::string& bytes, Texture& texture, std::string& why) {
  constexpr int kMaxSide = 4096;
  int w = 0, h = 0, channels = 0;
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return (why = "no image data", false);
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  if (!stbi_info_from_memory(data, static_cast<int>(bytes.size()), &w, &h, &channels))
    return (why = std::string("not an image: ") + stbi_failure_reason(), false);
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
    return (why = "an image of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is too large", false);
  stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!pixels) return (why = std::string("cannot decode the image: ") + stbi_failure_reason(), false);
  const size_t row = static_cast<size_t>(w) * 4;
  texture.pixels.resize(row * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y)  // stb gives rows top to bottom; textures keep them bottom to top
    std::memcpy(texture.pixels.data() + row * static_cast<size_t>(h - 1 - y), pixels + row * static_cast<size_t>(y),
                row);
  stbi_image_free(pixels);
  texture.width = w;
  texture.height = h;
  ++texture.version;
  return true;
}

}  // namespace engine
