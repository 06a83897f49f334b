#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Log;

// One glyph of laid-out text: a quad in pixels (y down from the block's top
// left) and its place in the atlas (0..1).
struct GlyphQuad {
  Vec2 p0, p1;
  Vec2 uv0, uv1;
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  Vec2 size;  // of the whole block, pixels
};

enum class TextAlign { Left, Center, Right };

// A font baked into a single-channel signed-distance atlas, so that one small
// texture draws crisp text at any size: 0.5 is the glyph's edge. Glyphs are
// baked the first time some text uses them, which keeps start-up short.
class FontAtlas {
 public:
  FontAtlas();
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  // Loads a TrueType file. False, after one log line, when the file is
  // missing or not a font; the atlas then draws nothing.
  bool load(const std::string& ttfPath, Log& log);
  bool loaded() const { return pixels_ != nullptr; }

  int width() const { return width_; }
  int height() const { return height_; }
  const uint8_t* pixels() const { return pixels_.get(); }  // width() by height(), rows top first
  // Grows each time glyphs are added to the pixels, so a texture copy knows
  // when to refresh.
  int revision() const { return revision_; }
  // How many atlas texels one unit of distance spans at the baked size; the
  // shader needs it to keep edges sharp.
  float distanceRange() const { return kPadding; }

  // Lines split at '\n', each aligned within the widest. Characters the font
  // lacks draw as '?', and so do new ones once the atlas is full.
  TextLayout layout(std::string_view utf8, float pixelSize, TextAlign align = TextAlign::Left) const;
  Vec2 measure(std::string_view utf8, float pixelSize) const { return layout(utf8, pixelSize).size; }

  static constexpr int kBakeSize = 40;  // pixel height the glyphs are baked at
  static constexpr int kPadding = 5;    // distance field reach around each glyph

 private:
  struct Glyph {
    Vec2 offset;  // top left of the bitmap relative to the pen, baked pixels
    Vec2 size;    // baked pixels
    Vec2 uv0, uv1;
    float advance = 0;
  };
  struct Face;
  const Glyph* find(uint32_t codepoint) const;
  const Glyph* bake(uint32_t codepoint) const;

  static constexpr int kWidth = 1024, kHeight = 512;
  std::unique_ptr<Face> face_;
  Log* log_ = nullptr;
  mutable bool reportedFull_ = false;
  int width_ = 0, height_ = 0;
  // Baking on first use changes only these caches, so layout stays const.
  std::unique_ptr<uint8_t[]> pixels_;                   // its texels change as glyphs are baked, behind a const layout
  mutable std::unordered_map<uint32_t, Glyph> glyphs_;  // a glyph of size 0: known to be missing
  mutable int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  mutable int revision_ = 0;
  float ascent_ = 0, lineGap_ = 0;  // baked pixels
};

}  // namespace engine
