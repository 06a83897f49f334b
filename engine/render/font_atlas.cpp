#include "engine/render/font_atlas.h"

#include <algorithm>
#include <cmath>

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

// One line or curve of a glyph's outline in baked pixels, y down, from the
// point before it to (x0, y0); a curve bends towards (x1, y1) and starts at
// (x2, y2), a line starts at (x1, y1).
struct OutlinePiece {
  const stbtt_vertex* vertex;  // its end; the one before is its start
  bool curve;
  float x0, y0, x1, y1, x2, y2;
  float inverse;  // of a line's length, or of the squared |x0 - 2 x1 + x2| of a curve (0 when straight)
  float bulge;    // how far a curve strays from its chord, and a little more for the rounding
  float left, top, right, bottom;
};

std::vector<OutlinePiece> outlinePieces(const stbtt_vertex* v, int count, float scale) {
  std::vector<OutlinePiece> pieces;
  for (int i = 1; i < count; ++i) {
    if (v[i].type != STBTT_vline && v[i].type != STBTT_vcurve) continue;
    OutlinePiece p{};
    p.vertex = v + i;
    p.curve = v[i].type == STBTT_vcurve;
    p.x0 = v[i].x * scale, p.y0 = v[i].y * -scale;
    if (p.curve) {
      p.x1 = v[i].cx * scale, p.y1 = v[i].cy * -scale;
      p.x2 = v[i - 1].x * scale, p.y2 = v[i - 1].y * -scale;
      const float bx = p.x0 - 2 * p.x1 + p.x2, by = p.y0 - 2 * p.y1 + p.y2;
      const float len2 = bx * bx + by * by;
      p.inverse = len2 != 0.0f ? 1.0f / len2 : 0.0f;
      p.bulge = std::sqrt(len2) / 4 + 0.01f;
    } else {
      p.x1 = p.x2 = v[i - 1].x * scale, p.y1 = p.y2 = v[i - 1].y * -scale;
      const float length = std::sqrt((p.x1 - p.x0) * (p.x1 - p.x0) + (p.y1 - p.y0) * (p.y1 - p.y0));
      if (length == 0) continue;  // a point adds nothing
      p.inverse = 1.0f / length;
    }
    p.left = std::min({p.x0, p.x1, p.x2}), p.right = std::max({p.x0, p.x1, p.x2});
    p.top = std::min({p.y0, p.y1, p.y2}), p.bottom = std::max({p.y0, p.y1, p.y2});
    pieces.push_back(p);
  }
  return pieces;
}

// The distance from (sx, sy) to the piece when it is nearer than best, else best.
float nearer(const OutlinePiece& p, float sx, float sy, float best) {
  const auto closer = [&](float px, float py) {
    const float d2 = (px - sx) * (px - sx) + (py - sy) * (py - sy);
    if (d2 < best * best) best = std::sqrt(d2);
  };
  if (!p.curve) {
    closer(p.x0, p.y0);
    const float dist = std::fabs((p.x1 - p.x0) * (p.y0 - sy) - (p.y1 - p.y0) * (p.x0 - sx)) * p.inverse;
    if (dist < best) {
      // Only when the nearest point of the line lies between its ends.
      const float dx = p.x1 - p.x0, dy = p.y1 - p.y0, px = p.x0 - sx, py = p.y0 - sy;
      const float t = -(px * dx + py * dy) / (dx * dx + dy * dy);
      if (t >= 0.0f && t <= 1.0f) best = dist;
    }
    return best;
  }
  // Every point of the curve lies within its bulge of the chord, so a chord
  // that far away needs no cubic.
  const float cx = p.x2 - p.x0, cy = p.y2 - p.y0, chord2 = cx * cx + cy * cy;
  const float along = chord2 > 0 ? std::clamp(((sx - p.x0) * cx + (sy - p.y0) * cy) / chord2, 0.0f, 1.0f) : 0.0f;
  const float ox = p.x0 + along * cx - sx, oy = p.y0 + along * cy - sy, within = best + p.bulge;
  if (ox * ox + oy * oy > within * within) return best;
  // Where the curve's tangent is square to the way to the point: a cubic in t.
  const float ax = p.x1 - p.x0, ay = p.y1 - p.y0;
  const float bx = p.x0 - 2 * p.x1 + p.x2, by = p.y0 - 2 * p.y1 + p.y2;
  const float mx = p.x0 - sx, my = p.y0 - sy;
  float roots[3] = {0.f, 0.f, 0.f};
  int count = 0;
  if (p.inverse == 0.0f) {
    const float a = 3 * (ax * bx + ay * by);
    const float b = 2 * (ax * ax + ay * ay) + (mx * bx + my * by);
    const float c = mx * ax + my * ay;
    if (a == 0.0f) {
      if (b != 0.0f) roots[count++] = -c / b;
    } else {
      const float discriminant = b * b - 4 * a * c;
      if (discriminant >= 0) {
        const float root = std::sqrt(discriminant);
        roots[0] = (-b - root) / (2 * a);
        roots[1] = (-b + root) / (2 * a);
        count = 2;
      }
    }
  } else {
    const float b = 3 * (ax * bx + ay * by) * p.inverse;
    const float c = (2 * (ax * ax + ay * ay) + (mx * bx + my * by)) * p.inverse;
    const float d = (mx * ax + my * ay) * p.inverse;
    count = stbtt__solve_cubic(b, c, d, roots);
  }
  closer(p.x0, p.y0);
  for (int k = 0; k < count; ++k) {
    const float t = roots[k], it = 1.0f - t;
    if (t >= 0.0f && t <= 1.0f)
      closer(it * it * p.x0 + 2 * t * it * p.x1 + t * t * p.x2, it * it * p.y0 + 2 * t * it * p.y1 + t * t * p.y2);
  }
  return best;
}

// The glyph's box in baked pixels with the field's padding around it, as the
// library places it; false for a glyph with nothing to draw.
bool fieldBox(const stbtt_fontinfo& info, int glyph, float scale, int padding, int& w, int& h, int& left, int& top) {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&info, glyph, scale, scale, &x0, &y0, &x1, &y1);
  if (x0 == x1 || y0 == y1) return false;
  left = x0 - padding, top = y0 - padding;
  w = x1 - x0 + 2 * padding, h = y1 - y0 + 2 * padding;
  return true;
}

// Where a leftward ray along one row crosses the outline, with what of each
// crossing does not change along the row worked out once; counting the
// crossings left of a texel (crossedLeft) then gives, sum for sum, the
// winding the library's own count makes (stbtt__compute_crossings_x, in font
// units).
struct RowCrossing {
  float left;  // the texel's x must lie right of this
  bool line;
  float x0;    // a line crosses here; a curve starts here
  float a, b;  // a curve's hit: x0 - x + a + b < 0, summed in that order
  int winding;
};

void addLineCrossing(int x0, int y0, int x1, int y1, float y, std::vector<RowCrossing>& out) {
  if (!(y > float(std::min(y0, y1)) && y < float(std::max(y0, y1)))) return;
  const float at = (y - float(y0)) / float(y1 - y0) * float(x1 - x0) + float(x0);
  out.push_back({float(std::min(x0, x1)), true, at, 0, 0, y0 < y1 ? 1 : -1});
}

// The row's crossings; y is the row in font units.
void rowCrossings(const std::vector<OutlinePiece>& pieces, float y, std::vector<RowCrossing>& out) {
  out.clear();
  // The library nudges the row off the outline's vertices.
  const float frac = std::fmod(y, 1.0f);
  if (frac < 0.01f) y += 0.01f;
  else if (frac > 0.99f) y -= 0.01f;
  for (const OutlinePiece& p : pieces) {
    const stbtt_vertex& start = *(p.vertex - 1);
    const stbtt_vertex& end = *p.vertex;
    const int x0 = start.x, y0 = start.y, x2 = end.x, y2 = end.y;
    if (!p.curve) {
      addLineCrossing(x0, y0, x2, y2, y, out);
      continue;
    }
    const int x1 = end.cx, y1 = end.cy;
    if (!(y > float(std::min({y0, y1, y2})) && y < float(std::max({y0, y1, y2})))) continue;
    if ((x0 == x1 && y0 == y1) || (x1 == x2 && y1 == y2)) {
      addLineCrossing(x0, y0, x2, y2, y, out);
      continue;
    }
    const float a = float(y0) - 2 * float(y1) + float(y2), b = float(y1) - float(y0), c = float(y0) - y;
    float s[2] = {0, 0};
    int count = 0;
    if (a != 0.0f) {
      const float discriminant = b * b - a * c;
      if (discriminant > 0.0f) {
        const float rcpna = -1 / a, d = std::sqrt(discriminant);
        s[0] = (b + d) * rcpna;
        s[1] = (b - d) * rcpna;
        if (s[0] >= 0.0f && s[0] <= 1.0f) count = 1;
        if (d > 0.0f && s[1] >= 0.0f && s[1] <= 1.0f) {
          if (count == 0) s[0] = s[1];
          ++count;
        }
      }
    } else {
      s[0] = c / (-2 * b);
      if (s[0] >= 0.0f && s[0] <= 1.0f) count = 1;
    }
    const float q10 = float(x1) - float(x0), q20 = float(x2) - float(x0);
    for (int k = 0; k < count; ++k)
      out.push_back({float(std::min({x0, x1, x2})), false, float(x0), s[k] * (2.0f - 2.0f * s[k]) * q10,
                     s[k] * s[k] * q20, a * s[k] + b < 0 ? -1 : 1});
  }
}

int crossedLeft(const std::vector<RowCrossing>& row, float x) {
  int winding = 0;
  for (const RowCrossing& c : row)
    if (x > c.left && (c.line ? c.x0 < x : (c.x0 - x) + c.a + c.b < 0)) winding += c.winding;
  return winding;
}

// The glyph's signed distance field over its box, rows stride apart from to:
// 128 on the edge and padding texels of reach, byte for byte what
// stbtt_GetGlyphSDF makes but found far sooner, since the field is flat beyond
// its reach: a texel looks only at the outline pieces of its row within reach
// and at the crossings of that row only.
void drawDistanceField(const stbtt_fontinfo& info, int glyph, float scale, int padding, int w, int h, int left, int top,
                       uint8_t* to, size_t stride) {
  stbtt_vertex* verts = nullptr;
  const int count = stbtt_GetGlyphShape(&info, glyph, &verts);
  const std::vector<OutlinePiece> pieces = outlinePieces(verts, count, scale);
  // From the reach on a texel is 0 outside or 255 inside whatever the distance,
  // so the search starts there and a piece no nearer is never looked at.
  const float reach = float(padding);
  const float pixelDistScale = 128.0f / float(padding);
  std::vector<const OutlinePiece*> near;
  std::vector<RowCrossing> crossings;
  for (int y = top; y < top + h; ++y) {
    const float sy = float(y) + 0.5f;
    near.clear();
    for (const OutlinePiece& p : pieces)
      if (sy > p.top - reach && sy < p.bottom + reach) near.push_back(&p);
    rowCrossings(pieces, sy / -scale, crossings);
    bool inside = false;
    // The piece nearest to a texel is most often the nearest to the one
    // before it too; looking at it first leaves the others a short reach.
    size_t nearest = 0;
    for (int x = left; x < left + w; ++x) {
      const float sx = float(x) + 0.5f;
      float best = reach;
      const auto look = [&](size_t i) {
        const OutlinePiece& p = *near[i];
        if (sx > p.left - best && sx < p.right + best && sy > p.top - best && sy < p.bottom + best) {
          const float d = nearer(p, sx, sy, best);
          if (d < best) best = d, nearest = i;
        }
      };
      if (nearest < near.size()) look(nearest);
      const size_t first = nearest;
      for (size_t i = 0; i < near.size(); ++i)
        if (i != first) look(i);
      // No edge passes between a texel out of reach and the one before it, so
      // both lie on the same side.
      if (best < reach || x == left) inside = crossedLeft(crossings, sx / scale) != 0;
      const float value = 128 + pixelDistScale * (inside ? best : -best);
      to[size_t(y - top) * stride + size_t(x - left)] = uint8_t(std::clamp(value, 0.0f, 255.0f));
    }
  }
  stbtt_FreeShape(&info, verts);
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
  // Cleared in one go: a vector would set its half megabyte a byte at a time
  // where the code is built small.
  pixels_ = std::make_unique<uint8_t[]>(size_t(kWidth) * kHeight);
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
  const bool ink = fieldBox(face_->info, index, face_->scale, kPadding, w, h, xoff, yoff);
  // Shelf packing, one texel apart so neighbours never bleed.
  if (shelfX_ + w + 1 > kWidth) {
    shelfX_ = 0;
    shelfY_ += shelfHeight_ + 1;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h > kHeight || w + 1 > kWidth) {
    if (!reportedFull_) log_->write("font: the glyph atlas is full, new characters draw as '?'");
    reportedFull_ = true;
    return nullptr;
  }
  if (ink)
    drawDistanceField(face_->info, index, face_->scale, kPadding, w, h, xoff, yoff,
                      pixels_.get() + size_t(shelfY_) * kWidth + size_t(shelfX_), kWidth);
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
