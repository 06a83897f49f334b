#include "engine/render/font_atlas.h"

#include <fstream>
#include <iterator>

#include "engine/core/log.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include "stb/stb_truetype.h"

namespace engine {

namespace {

// Decodes one UTF-8 sequence at s[i], advancing i; bad bytes read as '?'.
uint32_t nextCodepoint(std::string_view s, size_t& i) {
  const auto c = uint8_t(s[i++]);
  if (c < 0x80) return c;
  const int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0) return '?';
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size() || (uint8_t(s[i]) & 0xC0) != 0x80) return '?';
    cp = (cp << 6) | (uint8_t(s[i++]) & 0x3F);
  }
  return cp;
}

// The characters baked: printable ASCII and Latin-1, and a few signs a game
// interface wants.
std::vector<uint32_t> bakedCodepoints() {
  std::vector<uint32_t> cps;
  for (uint32_t c = 32; c < 127; ++c) cps.push_back(c);
  for (uint32_t c = 160; c < 256; ++c) cps.push_back(c);
  for (uint32_t c : {0x2026u, 0x2013u, 0x2014u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x20ACu}) cps.push_back(c);
  return cps;
}

}  // namespace

bool FontAtlas::load(const std::string& ttfPath, Log& log) {
  std::ifstream in(ttfPath, std::ios::binary);
  const std::vector<unsigned char> ttf{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  stbtt_fontinfo font;
  if (ttf.empty() || !stbtt_InitFont(&font, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
    log.write("font: cannot read " + ttfPath + ", text will not be drawn");
    return false;
  }
  const float scale = stbtt_ScaleForPixelHeight(&font, float(kBakeSize));
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&font, &ascent, &descent, &lineGap);
  ascent_ = float(ascent) * scale;
  lineGap_ = float(ascent - descent + lineGap) * scale;

  // Shelf packing into a 1024-wide atlas that grows in powers of two.
  struct Baked {
    uint32_t cp;
    unsigned char* bitmap;
    int w, h, xoff, yoff, x, y;
    float advance;
  };
  std::vector<Baked> baked;
  width_ = 1024;
  int x = 0, y = 0, shelf = 0;
  for (uint32_t cp : bakedCodepoints()) {
    const int index = stbtt_FindGlyphIndex(&font, int(cp));
    if (index == 0 && cp != ' ') continue;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&font, index, &advance, &bearing);
    Baked b{cp, nullptr, 0, 0, 0, 0, 0, 0, float(advance) * scale};
    b.bitmap = stbtt_GetGlyphSDF(&font, scale, index, kPadding, 128, 128.0f / kPadding, &b.w, &b.h, &b.xoff, &b.yoff);
    if (x + b.w + 1 > width_) {
      x = 0;
      y += shelf + 1;
      shelf = 0;
    }
    b.x = x;
    b.y = y;
    x += b.w + 1;
    shelf = std::max(shelf, b.h);
    baked.push_back(b);
  }
  height_ = 64;
  while (height_ < y + shelf) height_ *= 2;
  pixels_.assign(size_t(width_) * size_t(height_), 0);
  glyphs_.clear();
  for (const Baked& b : baked) {
    for (int row = 0; row < b.h; ++row)
      std::copy(b.bitmap + row * b.w, b.bitmap + (row + 1) * b.w, pixels_.begin() + (b.y + row) * width_ + b.x);
    stbtt_FreeSDF(b.bitmap, nullptr);
    Glyph g;
    g.offset = {float(b.xoff), float(b.yoff) + ascent_};
    g.size = {float(b.w), float(b.h)};
    g.uv0 = {float(b.x) / float(width_), float(b.y) / float(height_)};
    g.uv1 = {float(b.x + b.w) / float(width_), float(b.y + b.h) / float(height_)};
    g.advance = b.advance;
    glyphs_[b.cp] = g;
  }
  return true;
}

const FontAtlas::Glyph* FontAtlas::find(uint32_t codepoint) const {
  auto it = glyphs_.find(codepoint);
  if (it == glyphs_.end()) it = glyphs_.find('?');
  return it == glyphs_.end() ? nullptr : &it->second;
}

TextLayout FontAtlas::layout(std::string_view utf8, float pixelSize, TextAlign align) const {
  TextLayout out;
  if (!loaded()) return out;
  const float k = pixelSize / float(kBakeSize);
  struct Line {
    size_t firstQuad;
    float width;
  };
  std::vector<Line> lines{{0, 0}};
  float pen = 0;
  for (size_t i = 0; i < utf8.size();) {
    const uint32_t cp = nextCodepoint(utf8, i);
    if (cp == '\n') {
      lines.back().width = pen;
      lines.push_back({out.quads.size(), 0});
      pen = 0;
      continue;
    }
    const Glyph* g = find(cp);
    if (!g) continue;
    const float top = float(lines.size() - 1) * lineGap_;
    if (g->size.x > 0) {
      const Vec2 p0{pen + g->offset.x, top + g->offset.y};
      out.quads.push_back({p0 * k, (p0 + g->size) * k, g->uv0, g->uv1});
    }
    pen += g->advance;
  }
  lines.back().width = pen;
  float widest = 0;
  for (const Line& l : lines) widest = std::max(widest, l.width);
  for (size_t li = 0; li < lines.size(); ++li) {
    const float slack = widest - lines[li].width;
    const float shift = (align == TextAlign::Left ? 0 : align == TextAlign::Center ? slack / 2 : slack) * k;
    const size_t end = li + 1 < lines.size() ? lines[li + 1].firstQuad : out.quads.size();
    for (size_t q = lines[li].firstQuad; q < end; ++q) {
      out.quads[q].p0.x += shift;
      out.quads[q].p1.x += shift;
    }
  }
  out.size = {widest * k, float(lines.size()) * lineGap_ * k};
  return out;
}

}  // namespace engine
