#pragma once
#include "engine/render/device/gl.h"
#include "engine/render/font_atlas.h"

namespace engine {

// The GL copy of a font atlas, refreshed whenever text has baked new glyphs.
class FontTexture {
 public:
  void create(const FontAtlas& atlas);
  void release();
  void forget() { handle_ = 0; }
  // Brings the copy up to date and binds it to texture unit 0.
  void bind(const FontAtlas& atlas);

 private:
  GLuint handle_ = 0;
  int revision_ = -1;
};

}  // namespace engine
