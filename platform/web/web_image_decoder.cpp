/*
 * Decodes PNG and JPEG data through the browser and hands the pixels to a callback. decode() files
 * the request under an id and starts the script, which calls back twice: fizzjet_image_pixels for
 * a place to write, then fizzjet_image_done to end the request. Both find the decoder through the
 * live pointer and ignore ids no longer pending.
 */
#include "platform/web/web_image_decoder.h"

#include <emscripten/emscripten.h>

#include <cstring>

namespace platform {

namespace {

WebImageDecoder* live = nullptr;  // the page has one

// The picture as an ImageBitmap, rows bottom to top, drawn into a canvas to
// read its pixels back.
// clang-format off
EM_JS(void, browserDecode, (int id, const uint8_t* bytes, int length), {
  var blob = new Blob([HEAPU8.slice(bytes, bytes + length)]);
  createImageBitmap(blob, { imageOrientation: 'flipY', premultiplyAlpha: 'none', colorSpaceConversion: 'none' })
    .then(function (bitmap) {
      // Asking for the place may grow the heap, so HEAPU8 is read only afterwards. A null answer
      // skips the copy, yet the request is still ended.
      var w = bitmap.width, h = bitmap.height, at = Module['_fizzjet_image_pixels'](id, w, h);
      if (at) {
        var canvas = document.createElement('canvas');
        canvas.width = w;
        canvas.height = h;
        var g = canvas.getContext('2d');
        g.drawImage(bitmap, 0, 0);
        HEAPU8.set(g.getImageData(0, 0, w, h).data, at);  // the heap as it is now, after any growth
      }
      bitmap.close();
      Module['_fizzjet_image_done'](id, 1);
    }, function () { Module['_fizzjet_image_done'](id, 0); });
});
// clang-format on

bool isPngOrJpeg(const std::string& b) {
  static const char png[] = "\x89PNG\r\n\x1a\n";
  return (b.size() >= 8 && std::memcmp(b.data(), png, 8) == 0) ||
         (b.size() >= 3 && std::memcmp(b.data(), "\xFF\xD8\xFF", 3) == 0);
}

}  // namespace

WebImageDecoder::WebImageDecoder() { live = this; }

WebImageDecoder::~WebImageDecoder() {
  // Clears the pointer only if it is still this decoder's, so a newer one stays reachable.
  if (live == this) live = nullptr;
}

void WebImageDecoder::decode(const std::string& bytes, std::function<void(engine::DecodedImage)> done) {
  engine::DecodedImage refused;
  if (bytes.empty()) refused.error = "no image data";
  else if (!isPngOrJpeg(bytes)) refused.error = "not an image: unknown image type";
  // Refused data calls done before decode() returns, without involving the browser.
  if (!refused.error.empty()) return done(std::move(refused));
  const int id = nextId_++;
  pending_[id].done = std::move(done);
  browserDecode(id, reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
}

uint8_t* WebImageDecoder::pixelsFor(int id, int width, int height) {
  const auto it = pending_.find(id);
  if (it == pending_.end()) return nullptr;
  engine::DecodedImage& image = it->second.image;
  if (width <= 0 || height <= 0 || width > engine::kMaxImageSide || height > engine::kMaxImageSide) {
    // The error stays with the request, and finish() reports it even though the browser did decode
    // the picture.
    image.error = engine::imageTooLarge(width, height);
    return nullptr;
  }
  image.width = width;
  image.height = height;
  // Four bytes a pixel: 640 x 480 needs 1,228,800. The sides are widened before multiplying so the
  // product is not computed in int.
  image.pixels.resize(size_t(width) * size_t(height) * 4);
  return image.pixels.data();
}

void WebImageDecoder::finish(int id, bool decoded) {
  const auto it = pending_.find(id);
  if (it == pending_.end()) return;
  Pending p = std::move(it->second);
  // Removed before done runs, so the callback can start another decode without meeting this entry.
  pending_.erase(it);
  if (!decoded) p.image.error = "not an image: the browser cannot decode it";
  if (!p.image.error.empty()) {
    p.image.width = p.image.height = 0;
    p.image.pixels.clear();
  }
  p.done(std::move(p.image));
}

}  // namespace platform

// C linkage and KEEPALIVE keep the name that the script looks up on Module.
extern "C" EMSCRIPTEN_KEEPALIVE uint8_t* fizzjet_image_pixels(int id, int width, int height) {
  return platform::live ? platform::live->pixelsFor(id, width, height) : nullptr;
}

extern "C" EMSCRIPTEN_KEEPALIVE void fizzjet_image_done(int id, int decoded) {
  if (platform::live) platform::live->finish(id, decoded != 0);
}
