/*
 * Keeps a one-channel GL texture in step with the font atlas by comparing revision numbers: create
 * makes the storage, and bind rewrites the pixels when the atlas has moved on.
 */
#include "engine/render/device/font_texture.h"

namespace engine {

void FontTexture::create(const FontAtlas& atlas) {
  glGenTextures(1, &handle_);
  glBindTexture(GL_TEXTURE_2D, handle_);
  // Rows are tightly packed bytes; under GL's default alignment of 4, a row 5 pixels wide would be
  // read as 8 bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const uint8_t blank = 0;
  const bool has = atlas.loaded();
  // Without a loaded font a single blank pixel stands in, so the texture is still complete.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, has ? atlas.width() : 1, has ? atlas.height() : 1, 0, GL_RED, GL_UNSIGNED_BYTE,
               has ? atlas.pixels() : &blank);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  revision_ = atlas.revision();
}

void FontTexture::release() {
  if (handle_) glDeleteTextures(1, &handle_);
  forget();
}

void FontTexture::bind(const FontAtlas& atlas) {
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, handle_);
  if (atlas.loaded() && revision_ != atlas.revision()) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, atlas.width(), atlas.height(), GL_RED, GL_UNSIGNED_BYTE, atlas.pixels());
    revision_ = atlas.revision();
  }
}

}  // namespace engine
