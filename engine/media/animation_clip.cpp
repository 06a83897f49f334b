/*
 * Samples a channel by finding the key at or before a time and the share of the way to the next,
 * then mixing those two keys, straight for vectors and by slerp for rotations. blend mixes two
 * whole poses in the same way.
 */
#include "engine/media/animation_clip.h"

#include <algorithm>

namespace engine {

namespace {

// The key at or before t and the share of the way to the next one.
struct Span {
  size_t key = 0;
  float share = 0;
};

Span spanAt(const std::vector<float>& times, float t) {
  if (times.size() < 2 || t <= times.front()) return {};
  if (t >= times.back()) return {times.size() - 1, 0};
  // The early returns leave t strictly between the first and last key, so next is a valid index of
  // at least 1. Times 0, 1, 3 with t = 2 give key 1 and share 0.5.
  const size_t next = size_t(std::upper_bound(times.begin(), times.end(), t) - times.begin());
  const size_t key = next - 1;
  const float length = times[next] - times[key];
  return {key, length > 0 ? (t - times[key]) / length : 0};
}

}  // namespace

Vec3 ClipChannel::sampleVec3(float t) const {
  if (times.empty()) return {};
  const Span s = spanAt(times, t);
  const auto at = [&](size_t k) { return Vec3{values[k * 3], values[k * 3 + 1], values[k * 3 + 2]}; };
  // A zero share must stop here: at the last key there is no key + 1 to read.
  if (interpolation == Interpolation::Step || s.share == 0) return at(s.key);
  return lerp(at(s.key), at(s.key + 1), s.share);
}

Quat ClipChannel::sampleQuat(float t) const {
  if (times.empty()) return {};
  const Span s = spanAt(times, t);
  const auto at = [&](size_t k) {
    return Quat{values[k * 4], values[k * 4 + 1], values[k * 4 + 2], values[k * 4 + 3]}.normalized();
  };
  if (interpolation == Interpolation::Step || s.share == 0) return at(s.key);
  return slerp(at(s.key), at(s.key + 1), s.share);
}

NodePose blend(const NodePose& a, const NodePose& b, float w) {
  return {lerp(a.position, b.position, w), slerp(a.rotation, b.rotation, w), lerp(a.scale, b.scale, w)};
}

}  // namespace engine
