#include "engine/render/font_atlas.h"

#include "engine/core/file_bytes.h"
#include "engine/core/log.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include "stb/stb_truetype.h"

namespace engine {

struct FontAtlas::Face {
  std::string ttf;
  stbtt_fontinfo info{};
  float scale = 0;
};

namespace {

constexpr size_t kMaxFontBytes = 16u << 20;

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

}  // namespace

FontAtlas::FontAtlas() = default;
FontAtlas::~FontAtlas() = default;

bool FontAtlas::load(const std::string& ttfPath, Log& log) {
  auto face = std::make_unique<Face>();
  const bool read = readFileBytes(ttfPath, kMaxFontBytes, face->ttf) == FileRead::Read;
  const auto* ttf = reinterpret_cast<const unsigned char*>(face->ttf.data());
  if (!read || face->ttf.empty() || !stbtt_InitFont(&face->info, ttf, stbtt_GetFontOffsetForIndex(ttf, 0))) {
    log.write("font: cannot read " + ttfPath + ", text will not be drawn");
    return false;
  }
  face->scale = stbtt_ScaleForPixelHeight(&face->info, float(kBakeSize));
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &lineGap);
  ascent_ = float(ascent) * face->scale;
  lineGap_ = float(ascent - descent + lineGap) * face->scale;
  face_ = std::move(face);
  log_ = &log;
  reportedFull_ = false;
  width_ = kWidth;
  height_ = kHeight;
  pixels_.assign(size_t(kWidth) * kHeight, 0);
  glyphs_.clear();
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  ++revision_;
  return true;
}

const FontAtlas::Glyph* FontAtlas::bake(uint32_t codepoint) const {
  Glyph& g = glyphs_[codepoint];
  const int index = stbtt_FindGlyphIndex(&face_->info, int(codepoint));
  if (index == 0) return nullptr;
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&face_->info, index, &advance, &bearing);
  int w = 0, h = 0, xoff = 0, yoff = 0;
  unsigned char* sdf =
      stbtt_GetGlyphSDF(&face_->info, face_->scale, index, kPadding, 128, 128.0f / kPadding, &w, &h, &xoff, &yoff);
  // Shelf packing, one texel apart so neighbours never bleed.
  if (shelfX_ + w + 1 > kWidth) {
    shelfX_ = 0;
    shelfY_ += shelfHeight_ + 1;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h > kHeight) {
    stbtt_FreeSDF(sdf, nullptr);
    if (!reportedFull_) log_->write("font: the glyph atlas is full, new characters draw as '?'");
    reportedFull_ = true;
    return nullptr;
  }
  for (int row = 0; row < h; ++row)
    std::copy(sdf + row * w, sdf + (row + 1) * w, pixels_.begin() + (shelfY_ + row) * kWidth + shelfX_);
  stbtt_FreeSDF(sdf, nullptr);
  g.offset = {float(xoff), float(yoff) + ascent_};
  g.size = {float(w), float(h)};
  g.uv0 = {float(shelfX_) / kWidth, float(shelfY_) / kHeight};
  g.uv1 = {float(shelfX_ + w) / kWidth, float(shelfY_ + h) / kHeight};
  g.advance = float(advance) * face_->scale;
  shelfX_ += w + 1;
  shelfHeight_ = std::max(shelfHeight_, h);
  if (w > 0) ++revision_;
  return &g;
}

const FontAtlas::Glyph* FontAtlas::find(uint32_t codepoint) const {
  const auto it = glyphs_.find(codepoint);
  const Glyph* g = it != glyphs_.end() ? (it->second.advance > 0 ? &it->second : nullptr) : bake(codepoint);
  if (g || codepoint == '?') return g;
  return find('?');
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
