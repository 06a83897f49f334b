#pragma once
// Pictures downloaded at run time (PNG or JPEG, at most kMaxImageSide pixels
// a side), decoded into RGBA8 rows bottom to top, the way textures keep them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

inline constexpr int kMaxImageSide = 4096;

struct DecodedImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes; empty on failure
  std::string error;            // what went wrong, empty on success
};

class ImageDecoder {
 public:
  virtual ~ImageDecoder() = default;
  // done runs on the frame thread: within the call where the decoding is done
  // in place, at a later frame where the browser decodes.
  virtual void decode(const std::string& bytes, std::function<void(DecodedImage)> done) = 0;
};

inline std::string imageTooLarge(int width, int height) {
  return "an image of " + std::to_string(width) + " x " + std::to_string(height) + " pixels is too large";
}

}  // namespace engine
