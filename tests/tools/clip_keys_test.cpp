/*
 * Checks that thinning a clip channel drops exactly the keys its neighbours can replace. A table
 * pairs small channels, built by positions() and turns() with keys 0.1 s apart, with the key times
 * that should remain. The thinned channel is then sampled beside the original, at the keys and
 * between them, so both the choice of keys and the resulting motion are covered.
 */
#include "tools/clip_keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using engine::ClipChannel;
using engine::Quat;
using engine::Vec3;

namespace {

using Interp = ClipChannel::Interpolation;

ClipChannel positions(Interp how, std::vector<Vec3> keys) {
  // The last two fields, times and values, start empty and are filled key by key, three floats to
  // a key.
  ClipChannel c{"Base", ClipChannel::Path::Position, how, {}, {}};
  for (size_t k = 0; k < keys.size(); ++k) {
    c.times.push_back(0.1f * float(k));
    c.values.insert(c.values.end(), {keys[k].x, keys[k].y, keys[k].z});
  }
  return c;
}

ClipChannel turns(std::vector<float> degreesAboutY) {
  ClipChannel c{"Neck", ClipChannel::Path::Rotation, Interp::Linear, {}, {}};
  for (size_t k = 0; k < degreesAboutY.size(); ++k) {
    const Quat q = Quat::euler({0, degreesAboutY[k], 0});
    c.times.push_back(0.1f * float(k));
    c.values.insert(c.values.end(), {q.x, q.y, q.z, q.w});
  }
  return c;
}

TEST(ClipKeys, KeysTheOthersGiveAreLeftOutAndTheChannelSamplesTheSame) {
  // In the step case the key at 0.2 must stay, because holding the first value up to 0.3 would
  // give 0 there instead of 1.
  struct Case {
    const char* name;
    ClipChannel channel;
    std::vector<float> keptTimes;
  } cases[] = {
      {"a held value", positions(Interp::Linear, {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}}), {0, 0.3f}},
      {"a straight stretch", positions(Interp::Linear, {{0, 0, 0}, {1, 2, 0}, {2, 4, 0}, {3, 6, 0}}), {0, 0.3f}},
      {"a corner", positions(Interp::Linear, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}}), {0, 0.2f, 0.4f}},
      {"a step that changes once",
       positions(Interp::Step, {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}}),
       {0, 0.2f, 0.3f}},
      // The crossing between the peaks lies on the line from one to the other.
      {"a zigzag",
       positions(Interp::Linear, {{0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, -1, 0}, {0, 0, 0}}),
       {0, 0.1f, 0.3f, 0.4f}},
      {"a steady turn", turns({0, 30, 60, 90, 120}), {0, 0.4f}},
      {"a turn that stops", turns({0, 30, 60, 60, 60}), {0, 0.2f, 0.4f}},
      {"two keys", positions(Interp::Linear, {{0, 0, 0}, {0, 0, 0}}), {0, 0.1f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ClipChannel thin = tools::withoutRedundantKeys(c.channel);
    // Stops the test on a mismatch, since the loop below reads keptTimes by the same index.
    ASSERT_EQ(thin.times.size(), c.keptTimes.size());
    for (size_t k = 0; k < thin.times.size(); ++k) EXPECT_FLOAT_EQ(thin.times[k], c.keptTimes[k]);
    EXPECT_EQ(thin.values.size(), thin.times.size() * size_t(c.channel.width()));
    // Four samples to each key interval. The small slack lets the last key be reached although t
    // gathers rounding error.
    for (float t = 0; t <= c.channel.times.back() + 1e-6f; t += 0.025f) {
      if (c.channel.path == ClipChannel::Path::Rotation) {
        // A quaternion and its negative are the same turn, so the sign of the dot product is
        // ignored.
        EXPECT_NEAR(std::abs(dot(thin.sampleQuat(t), c.channel.sampleQuat(t))), 1, 1e-6f) << t;
      } else {
        const Vec3 got = thin.sampleVec3(t), want = c.channel.sampleVec3(t);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-4f) << t;
      }
    }
  }
}

}  // namespace
