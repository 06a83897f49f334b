#include "tools/clip_keys.h"

#include <algorithm>
#include <cmath>

namespace tools {

using engine::ClipChannel;

namespace {

constexpr float kPlace = 1e-4f;  // units, for positions and scales
constexpr float kTurn = 0.01f;   // degrees

// The channel made of keys a and b only.
ClipChannel span(const ClipChannel& c, size_t a, size_t b) {
  const size_t w = size_t(c.width());
  ClipChannel s = c;
  s.times = {c.times[a], c.times[b]};
  s.values.assign(c.values.begin() + std::ptrdiff_t(a * w), c.values.begin() + std::ptrdiff_t(a * w + w));
  s.values.insert(s.values.end(), c.values.begin() + std::ptrdiff_t(b * w),
                  c.values.begin() + std::ptrdiff_t(b * w + w));
  return s;
}

// True when `thin` gives key k of `c` at its time.
bool gives(const ClipChannel& thin, const ClipChannel& c, size_t k) {
  const float t = c.times.at(k);
  const auto v = [&](size_t i) { return c.values.at(k * size_t(c.width()) + i); };
  if (c.path == ClipChannel::Path::Rotation) {
    const engine::Quat want = engine::Quat{v(0), v(1), v(2), v(3)}.normalized();
    // Two turns a apart are 2 sin(a / 4) apart as quaternions, which holds its
    // precision for small angles where their dot product does not.
    engine::Quat got = thin.sampleQuat(t);
    if (dot(got, want) < 0) got = {-got.x, -got.y, -got.z, -got.w};
    const float apart =
        std::hypot(std::hypot(got.x - want.x, got.y - want.y), std::hypot(got.z - want.z, got.w - want.w));
    return 4 * std::asin(std::min(1.0f, apart / 2)) <= kTurn * engine::kDeg2Rad;
  }
  const engine::Vec3 got = thin.sampleVec3(t), want{v(0), v(1), v(2)};
  for (int i = 0; i < 3; ++i)
    if (std::abs(got[i] - want[i]) > kPlace) return false;
  return true;
}

}  // namespace

ClipChannel withoutRedundantKeys(const ClipChannel& c) {
  if (c.times.size() <= 2) return c;
  std::vector<size_t> kept{0};
  // Key k goes when the span from the last key kept to the key after k still
  // gives every key between them.
  for (size_t k = 1; k + 1 < c.times.size(); ++k) {
    const ClipChannel thin = span(c, kept.back(), k + 1);
    bool redundant = true;
    for (size_t i = kept.back() + 1; i <= k && redundant; ++i) redundant = gives(thin, c, i);
    if (!redundant) kept.push_back(k);
  }
  kept.push_back(c.times.size() - 1);
  ClipChannel out = c;
  out.times.clear();
  out.values.clear();
  const size_t w = size_t(c.width());
  for (size_t k : kept) {
    out.times.push_back(c.times[k]);
    out.values.insert(out.values.end(), c.values.begin() + std::ptrdiff_t(k * w),
                      c.values.begin() + std::ptrdiff_t(k * w + w));
  }
  return out;
}

}  // namespace tools
