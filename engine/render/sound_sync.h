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
  // A sound source of the live scene and whether its object is active in the
  // hierarchy.
  struct Source {
    SoundSource* source;
    bool active;
  };
  // sources: every source of the live scene, in scene order. paused: the
  // world's sound is paused (its voices go on, silent).
  void update(const std::vector<Source>& sources, bool paused, AudioOut& out);
  // The synthesised clip a scene clip stands for: its file's name without
  // folder or extension ("sounds/jet.wav" plays "jet"), else the asset's name.
  static std::string clipName(const SoundClip& clip);

 private:
  struct Track {
    Ref<SoundSource> source;
    int plays = 0;
    int voice = 0;
    float volume = 0;
    bool seen = false;
  };
  std::vector<Track> tracks_;
};

}  // namespace engine
