#pragma once
// Decodes pictures in place with stb_image, on the calling thread.
#include "engine/services/image_decoder.h"

namespace engine {

class StbImageDecoder : public ImageDecoder {
 public:
  void decode(const std::string& bytes, std::function<void(DecodedImage)> done) override;
};

}  // namespace engine
