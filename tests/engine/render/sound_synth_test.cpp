/*
 * Synthesizes clips by name and judges them by their samples: length, loudest level, and the
 * levels at both ends, where a jump would be heard as a click. It also requires repeated synthesis
 * to give identical samples.
 */
#include "engine/render/sound_synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace engine {
namespace {

// Loudest sample by magnitude in [from, to), with the range cut off at the clip's end; 0 when the
// range is empty.
int peak(const SynthClip& c, size_t from, size_t to) {
  int p = 0;
  for (size_t i = from; i < to && i < c.samples.size(); ++i) p = std::max(p, std::abs(int(c.samples[i])));
  return p;
}

TEST(SoundSynth, EveryClipIsAudibleUnclippedAndTheLoopsJoin) {
  const struct {
    const char* name;
    float minSeconds, maxSeconds;
    bool loops;
  } cases[] = {{"jet", 0.5f, 2, true},     {"splash", 0.2f, 1, false}, {"bounce", 0.1f, 0.5f, false},
               {"hit", 0.2f, 0.6f, false}, {"win", 0.5f, 2, false},    {"coin", 0.1f, 0.4f, false},
               {"music", 4, 20, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SynthClip clip = synthesizeClip(c.name);
    EXPECT_GE(clip.seconds(), c.minSeconds);
    EXPECT_LE(clip.seconds(), c.maxSeconds);
    EXPECT_EQ(clip.loops, c.loops);
    EXPECT_GT(peak(clip, 0, clip.samples.size()), 8000) << "loud enough to hear";
    EXPECT_LE(peak(clip, 0, clip.samples.size()), 32000) << "never at the rails";
    // A clip that plays once starts and ends near silence; a loop's end meets
    // its start, so neither clicks.
    const int start = clip.samples.front(), end = clip.samples.back();
    // Only the gap between the ends counts for a loop: -1500 and 1400 differ by 2900 and pass.
    if (c.loops) EXPECT_LT(std::abs(end - start), 3000);
    else EXPECT_LT(std::abs(end), 2000);
    EXPECT_LT(std::abs(start), 2000);
  }
}

TEST(SoundSynth, ClipsAreTheSameEveryTimeAndUnknownNamesAreEmpty) {
  EXPECT_EQ(synthesizeClip("splash").samples, synthesizeClip("splash").samples);
  // An unknown name is not an error; it gives a clip without samples.
  EXPECT_TRUE(synthesizeClip("trumpet").samples.empty());
}

}  // namespace
}  // namespace engine
