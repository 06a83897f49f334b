/*
 * Keeps playback as a flag and a start time on the real clock, from which position and end are
 * worked out when asked.
 */
#include "engine/media/sound_source.h"

#include "engine/core/world.h"
#include "engine/media/sound_clip.h"

namespace engine {

void SoundSource::reflect(Reflect<SoundSource>& r) {
  r.FIZZ_FIELD(SoundSource::clip)
      .FIZZ_FIELD(SoundSource::volume)
      .FIZZ_FIELD(SoundSource::loop)
      .FIZZ_FIELD(SoundSource::playOnAwake)
      .op("Play", &SoundSource::play)
      .op("Stop", &SoundSource::stop);
}

void SoundSource::play() {
  // Without a clip nothing changes, so playCount does not rise.
  if (!clip) return;
  playing_ = true;
  startedAt_ = world().time().realtime;
  ++plays_;
}

void SoundSource::stop() { playing_ = false; }

bool SoundSource::isPlaying() const {
  if (!playing_ || !clip) return false;
  return loop || playbackTime() + 1e-9 < clip->length;
}

float SoundSource::playbackTime() const {
  // Not wrapped or capped at the clip's length: 2.5 seconds into a looping 1 second clip gives
  // 2.5.
  return playing_ ? static_cast<float>(world().time().realtime - startedAt_) : 0.0f;
}

void SoundSource::onEnabled() {
  if (playOnAwake) play();
}

void SoundSource::onDisabled() { stop(); }

}  // namespace engine
