/*
 * Decodes in two passes over the same bytes: the first reads only the picture's dimensions, so the
 * size limit applies before pixels are allocated, and the second decodes. Failures return early
 * with error filled in and pixels empty, and decode passes either outcome to done before it
 * returns.
 */
#include "engine/services/stb_image_decoder.h"

#include <cstring>

// Static, so no other part of the build that brings its own copy clashes.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
// The formats pictures are sent in.
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include "stb/stb_image.h"

namespace engine {

namespace {

DecodedImage decodeNow(const std::string& bytes) {
  DecodedImage image;
  int w = 0, h = 0, channels = 0;
  // stb takes the length as an int, so a longer input has to be refused before the casts below.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return (image.error = "no image data", image);
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  if (!stbi_info_from_memory(data, static_cast<int>(bytes.size()), &w, &h, &channels))
    return (image.error = std::string("not an image: ") + stbi_failure_reason(), image);
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) return (image.error = imageTooLarge(w, h), image);
  // The final 4 asks for RGBA whatever the file holds, which is why a row is w * 4 bytes.
  stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!pixels) return (image.error = std::string("cannot decode the image: ") + stbi_failure_reason(), image);
  const size_t row = static_cast<size_t>(w) * 4;
  image.pixels.resize(row * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y)  // stb gives rows top to bottom
    std::memcpy(image.pixels.data() + row * static_cast<size_t>(h - 1 - y), pixels + row * static_cast<size_t>(y), row);
  stbi_image_free(pixels);
  image.width = w;
  image.height = h;
  return image;
}

}  // namespace

void StbImageDecoder::decode(const std::string& bytes, std::function<void(DecodedImage)> done) {
  done(decodeNow(bytes));
}

}  // namespace engine
