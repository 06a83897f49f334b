#include "engine/render/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace engine {

namespace {

constexpr float kRate = float(SynthClip::kSampleRate);
constexpr float kTau = 6.28318530718f;

// A fixed noise source, so every start-up makes the same sounds.
struct Noise {
  uint32_t state = 0x12345678u;
  float next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return float(state) / 2147483648.0f - 1.0f;
  }
};

float triangle(float phase) { return 4.0f * std::fabs(phase - std::floor(phase + 0.5f)) - 1.0f; }
float square(float phase) { return phase - std::floor(phase) < 0.5f ? 1.0f : -1.0f; }

// Fills seconds of sound from f(t, i), t in seconds, clamped into 16 bits. A
// clip that plays once fades in and out over a few milliseconds so it never
// starts or stops with a click.
SynthClip render(float seconds, const std::function<float(float, int)>& f, bool once = true) {
  SynthClip c;
  const int n = int(seconds * kRate);
  const float edge = 0.005f;
  c.samples.resize(size_t(n));
  for (int i = 0; i < n; ++i) {
    const float t = float(i) / kRate;
    const float fade = once ? std::min({1.0f, t / edge, (seconds - t) / edge}) : 1.0f;
    const float v = std::clamp(f(t, i) * fade, -1.0f, 1.0f);
    c.samples[size_t(i)] = int16_t(std::lround(v * 32000.0f));
  }
  return c;
}

// Frequency of a note counted in semitones from A4.
float note(int semitones) { return 440.0f * std::pow(2.0f, float(semitones) / 12.0f); }

SynthClip jet() {
  // A steady hiss: filtered noise with a slow flutter, whose length is a whole
  // number of flutter periods so the loop joins without a click.
  Noise noise;
  float low = 0;
  SynthClip c = render(
      1.0f,
      [&](float t, int) {
        low += 0.18f * (noise.next() - low);
        return low * 0.8f * (0.85f + 0.15f * std::sin(kTau * 6.0f * t));
      },
      false);
  c.loops = true;
  return c;
}

SynthClip splash() {
  Noise noise;
  float low = 0;
  return render(0.45f, [&](float t, int) {
    const float cutoff = 0.5f * std::exp(-t * 6.0f) + 0.05f;
    low += cutoff * (noise.next() - low);
    return low * 1.6f * std::exp(-t * 7.0f);
  });
}

SynthClip bounce() {
  float phase = 0;
  return render(0.28f, [&](float t, int) {
    phase += (220.0f + 900.0f * t) / kRate;  // a rising boing
    return std::sin(kTau * phase) * 0.8f * std::exp(-t * 9.0f) * std::min(1.0f, t * 400.0f);
  });
}

SynthClip hit() {
  Noise noise;
  float phase = 0;
  return render(0.4f, [&](float t, int) {
    phase += (40.0f + 110.0f * std::exp(-t * 18.0f)) / kRate;  // a falling thud under a crack
    return (std::sin(kTau * phase) * 0.9f + noise.next() * 0.5f * std::exp(-t * 30.0f)) * std::exp(-t * 8.0f);
  });
}

SynthClip win() {
  const float notes[] = {note(3), note(7), note(10), note(15)};  // C, E, G, C above
  return render(1.0f, [&](float t, int) {
    const int k = std::min(3, int(t / 0.14f));
    const float local = t - float(k) * 0.14f;
    const float decay = k == 3 ? std::exp(-local * 3.0f) : std::exp(-local * 10.0f);
    return triangle(notes[k] * t) * 0.7f * decay * std::min(1.0f, local * 300.0f);
  });
}

SynthClip coin() {
  const float b5 = note(14), e6 = note(19);  // B5 then E6
  return render(0.22f, [&](float t, int) {
    const float f = t < 0.06f ? b5 : e6;
    return square(f * t) * 0.35f * std::exp(-t * 10.0f);
  });
}

SynthClip music() {
  // Four bars at 120 beats a minute: a bouncing bass and a little lead over
  // C, A minor, F and G. The loop is whole bars, and every note fades out
  // before the next, so it repeats cleanly.
  // The notes' frequencies are found once, not for every sample.
  const float roots[] = {note(-21), note(-24), note(-28), note(-26)};
  float lead[16];
  const int leadNotes[16] = {3, 7, 10, 7, 0, 3, 7, 3, -4, 0, 3, 0, -2, 2, 5, 2};
  std::transform(std::begin(leadNotes), std::end(leadNotes), lead, note);
  const float beat = 0.5f;
  SynthClip c = render(
      8.0f,
      [&](float t, int) {
        const int b = int(t / beat);
        const float inBeat = t - float(b) * beat;
        const float bassEnv = std::exp(-inBeat * 5.0f) * std::min(1.0f, inBeat * 200.0f) * (1.0f - inBeat / beat);
        const float bass = triangle(roots[(b / 4) % 4] * t) * 0.45f * bassEnv;
        const float half = beat / 2;
        const float inHalf = std::fmod(t, half);
        const int step = int(t / half) % 16;
        const float leadEnv = std::exp(-inHalf * 8.0f) * std::min(1.0f, inHalf * 200.0f) * (1.0f - inHalf / half);
        const float melody = square(lead[step] * t) * 0.12f * leadEnv;
        return bass + melody;
      },
      false);
  c.loops = true;
  return c;
}

}  // namespace

SynthClip synthesizeClip(std::string_view name) {
  if (name == "jet") return jet();
  if (name == "splash") return splash();
  if (name == "bounce") return bounce();
  if (name == "hit") return hit();
  if (name == "win") return win();
  if (name == "coin") return coin();
  if (name == "music") return music();
  return {};
}

}  // namespace engine
