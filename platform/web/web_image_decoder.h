#pragma once
// Decodes pictures with the browser's own decoder, which works off the page's
// thread; the completion comes at a later frame, on the page's thread.
#include <map>

#include "engine/services/image_decoder.h"

namespace platform {

class WebImageDecoder : public engine::ImageDecoder {
 public:
  WebImageDecoder();
  ~WebImageDecoder() override;  // pictures still being decoded are dropped
  void decode(const std::string& bytes, std::function<void(engine::DecodedImage)> done) override;

  // The page's side: where the pixels of a decoded picture go (null when it is
  // too large or no longer waited for), and the end of a decoding.
  uint8_t* pixelsFor(int id, int width, int height);
  void finish(int id, bool decoded);

 private:
  struct Pending {
    engine::DecodedImage image;
    std::function<void(engine::DecodedImage)> done;
  };
  std::map<int, Pending> pending_;
  int nextId_ = 1;
};

}  // namespace platform
