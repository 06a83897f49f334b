#include "engine/render/sprite_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace engine {

namespace {

struct P {
  float x, y;
};

bool inPolygon(const std::vector<P>& poly, P p) {
  bool inside = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const P a = poly[i], b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}
float sq(float v) { return v * v; }
bool inBox(P p, float x0, float y0, float x1, float y1) { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
bool inDisc(P p, float cx, float cy, float r) { return (p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy) <= r * r; }
// Distance from p to the segment ab.
float toSegment(P p, P a, P b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Brightness and coverage of one point of a shape; coordinates 0..1, y up.
struct Ink {
  float light = 0, alpha = 0;
};

Ink diamond(P p) {
  static const std::vector<P> crown{{0.3f, 0.84f}, {0.7f, 0.84f}, {0.93f, 0.62f}, {0.07f, 0.62f}};
  static const std::vector<P> pavilion{{0.07f, 0.62f}, {0.93f, 0.62f}, {0.5f, 0.06f}};
  if (inPolygon(crown, p)) return {std::fabs(p.x - 0.5f) < 0.2f - (0.84f - p.y) * 0.4f ? 1.0f : 0.85f, 1};
  if (inPolygon(pavilion, p)) return {p.x < 0.5f ? 0.78f : 0.6f, 1};
  return {};
}

Ink chest(P p) {
  if (inBox(p, 0.44f, 0.42f, 0.56f, 0.6f)) return {0.25f, 1};  // the lock
  const bool band = inBox(p, 0.22f, 0, 0.3f, 1) || inBox(p, 0.7f, 0, 0.78f, 1);
  if (inBox(p, 0.1f, 0.12f, 0.9f, 0.55f)) return {band ? 0.5f : 0.78f, 1};  // the box
  const bool lid =
      inBox(p, 0.1f, 0.55f, 0.9f, 0.72f) || (p.y > 0.72f && sq((p.x - 0.5f) / 0.4f) + sq((p.y - 0.72f) / 0.14f) <= 1);
  if (lid) return {band ? 0.6f : 1.0f, 1};
  return {};
}

Ink slot(P p) {
  if (inDisc(p, 0.5f, 0.5f, 0.3f)) return {0.55f, 1};
  if (inDisc(p, 0.5f, 0.5f, 0.44f)) return {1, 1};
  return {};
}

// The cheap tests come first; a distance to a segment is worked out only
// where they leave the answer open.
Ink check(P p) {
  if (!inDisc(p, 0.5f, 0.5f, 0.44f)) return {};
  const float d = std::min(toSegment(p, {0.27f, 0.52f}, {0.43f, 0.34f}), toSegment(p, {0.43f, 0.34f}, {0.74f, 0.7f}));
  if (d < 0.07f) return {};  // the mark shows what lies behind
  return {1, 1};
}

// A hand seen from its back, the index finger pointing up at the screen.
Ink hand(P p) {
  if (inBox(p, 0.43f, 0.74f, 0.53f, 0.86f) && inDisc(p, 0.48f, 0.8f, 0.07f)) return {0.88f, 1};  // the nail
  const bool finger = inBox(p, 0.4f, 0.42f, 0.56f, 0.82f) || inDisc(p, 0.48f, 0.82f, 0.08f);
  const bool palm =
      inBox(p, 0.3f, 0.08f, 0.74f, 0.48f) || inDisc(p, 0.62f, 0.47f, 0.08f) || inDisc(p, 0.72f, 0.43f, 0.06f);
  if (finger || palm || toSegment(p, {0.3f, 0.3f}, {0.18f, 0.5f}) < 0.07f) return {1, 1};  // the thumb last
  return {};
}

// A closed padlock: a shackle over a body with a keyhole.
Ink lock(P p) {
  if (inDisc(p, 0.5f, 0.4f, 0.06f) || inBox(p, 0.47f, 0.22f, 0.53f, 0.4f)) return {0.35f, 1};  // the keyhole
  if (inBox(p, 0.2f, 0.1f, 0.8f, 0.52f)) return {1, 1};
  const float ring = std::hypot(p.x - 0.5f, p.y - 0.62f);
  if (p.y >= 0.52f && ring >= 0.15f && ring <= 0.25f) return {0.8f, 1};
  if (p.y < 0.62f && p.y >= 0.5f && (inBox(p, 0.25f, 0.5f, 0.35f, 0.62f) || inBox(p, 0.65f, 0.5f, 0.75f, 0.62f)))
    return {0.8f, 1};
  return {};
}

Ink ink(PictureShape s, P p) {
  switch (s) {
    case PictureShape::Diamond: return diamond(p);
    case PictureShape::Chest: return chest(p);
    case PictureShape::Slot: return slot(p);
    case PictureShape::Check: return check(p);
    case PictureShape::Hand: return hand(p);
    case PictureShape::Lock: return lock(p);
    case PictureShape::Flat: break;
  }
  return {1, 1};
}

// Three by three samples a pixel, so the edges are smooth.
Texture draw(PictureShape s) {
  constexpr int n = kSpriteShapeSize, k = 3;
  Texture t;
  t.width = t.height = n;
  t.pixels.resize(size_t(n) * n * 4);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float light = 0, alpha = 0;
      for (int sy = 0; sy < k; ++sy)
        for (int sx = 0; sx < k; ++sx) {
          const Ink i = ink(s, {(x + (sx + 0.5f) / k) / n, (y + (sy + 0.5f) / k) / n});
          light += i.light * i.alpha;
          alpha += i.alpha;
        }
      uint8_t* px = &t.pixels[(size_t(y) * n + x) * 4];
      const float l = alpha > 0 ? light / alpha : 0;
      px[0] = px[1] = px[2] = static_cast<uint8_t>(std::lround(l * 255));
      px[3] = static_cast<uint8_t>(std::lround(alpha / (k * k) * 255));
    }
  t.version = 1;
  return t;
}

}  // namespace

const Texture* spriteShape(PictureShape shape) {
  if (shape == PictureShape::Flat) return nullptr;
  static std::array<Texture, 7> made;
  Texture& t = made.at(static_cast<size_t>(shape));
  if (t.pixels.empty()) t = draw(shape);
  return &t;
}

}  // namespace engine
