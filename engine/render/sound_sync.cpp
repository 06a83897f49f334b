/*
 * Turns the state of the world's sound sources into calls on the audio output, by comparing a
 * source with the track that remembers what was last sent for it. An update follows the heard
 * sources first, then the remaining tracks as inactive, and last drops the tracks whose source is
 * gone. Tracks persist between updates, so the output is called for differences only.
 */
#include "engine/render/sound_sync.h"

#include <algorithm>

#include "engine/media/sound_clip.h"

namespace engine {

std::string SoundSync::clipName(const SoundClip& clip) {
  if (clip.file.empty()) return clip.name;
  const size_t slash = clip.file.find_last_of('/');
  std::string stem = slash == std::string::npos ? clip.file : clip.file.substr(slash + 1);
  const size_t dot = stem.find_last_of('.');
  return dot == std::string::npos ? stem : stem.substr(0, dot);
}

void SoundSync::update(const std::vector<SoundSource*>& heard, bool paused, AudioOut& out) {
  for (Track& t : tracks_) t.heard = false;
  const float gain = paused ? 0.0f : 1.0f;
  for (SoundSource* s : heard) {
    auto it = std::find_if(tracks_.begin(), tracks_.end(), [&](const Track& t) { return t.source.get() == s; });
    if (it == tracks_.end()) {
      tracks_.push_back({});
      it = tracks_.end() - 1;
      it->source = s;
    }
    it->heard = true;
    follow(*it, true, gain, out);
  }
  for (Track& t : tracks_)
    if (!t.heard && t.source) follow(t, false, gain, out);
  // The track holds the handle needed to stop its voice, so the voice is stopped before the erase
  // below drops it.
  for (Track& t : tracks_)
    if (t.voice && !t.source) out.stop(t.voice);
  std::erase_if(tracks_, [](const Track& t) { return !t.source; });
}

void SoundSync::follow(Track& t, bool active, float gain, AudioOut& out) {
  SoundSource* s = t.source.get();
  const bool playing = s->isPlaying() && active;
  const float volume = s->volume * SoundSource::masterVolume * gain;
  // The count shows a restart that isPlaying cannot: if it goes from 2 to 3 while the sound plays,
  // the old voice is stopped and a new one begins.
  if (s->playCount() != t.plays) {
    t.plays = s->playCount();
    if (t.voice) out.stop(t.voice);
    t.voice = playing ? out.play(clipName(*s->clip), volume, s->loop) : 0;
    t.volume = volume;
  } else if (!t.voice && playing && s->loop && s->clip) {
    // Music started before the output could play (the device opens after the
    // first frame; a browser holds sound until the first touch) plays once it can.
    t.voice = out.play(clipName(*s->clip), volume, s->loop);
    t.volume = volume;
  } else if (t.voice && !playing) {
    out.stop(t.voice);
    t.voice = 0;
  } else if (t.voice && volume != t.volume) {
    out.setVolume(t.voice, volume);
    t.volume = volume;
  }
}

}  // namespace engine
