#pragma once
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/media/sound_source.h"
#include "engine/render/audio_out.h"

namespace engine {

class SoundClip;

// Makes what plays follow the world's sound sources: a new play starts the
// clip, a stop or a finished clip ends the voice, volume changes carry over
// and a source that is destroyed falls silent.
class SoundSync {
 public:
  // heard: the sources of objects active in the hierarchy, in scene order.
  // A source met before and not heard now is under an inactive object: it
  // falls silent and keeps its count of plays, so a play made meanwhile is
  // not heard late. paused: the world's sound is paused (its voices go on,
  // silent).
  void update(const std::vector<SoundSource*>& heard, bool paused, AudioOut& out);
  // The synthesised clip a scene clip stands for: its file's name without
  // folder or extension ("sounds/jet.wav" plays "jet"), else the asset's name.
  static std::string clipName(const SoundClip& clip);

 private:
  struct Track {
    Ref<SoundSource> source;
    int plays = 0;
    int voice = 0;
    float volume = 0;
    bool heard = false;
  };
  std::vector<Track> tracks_;
  void follow(Track& t, bool active, float gain, AudioOut& out);
};

}  // namespace engine
