#pragma once
// Pictures downloaded at run time, decoded into a texture.
#include <string>

namespace engine {

class Texture;

// PNG or JPEG; at most 4096 pixels a side. On failure the texture is left as it was.
bool decodeImage(const std::string& bytes, Texture& texture, std::string& why);

}  // namespace engine
