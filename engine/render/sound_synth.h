#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

// A mono 16-bit clip made by our own code: the game ships no sound files.
struct SynthClip {
  static constexpr int kSampleRate = 22050;
  std::vector<int16_t> samples;
  bool loops = false;  // made to repeat without a click
  float seconds() const { return float(samples.size()) / float(kSampleRate); }
};

// The clips the game asks for by name: "jet", "splash", "bounce", "hit",
// "win", "coin" and "music". Any other name gives an empty clip.
SynthClip synthesizeClip(std::string_view name);

}  // namespace engine
