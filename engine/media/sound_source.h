#pragma once
#include "engine/core/scene_object.h"

namespace engine {

class SoundClip;

// Plays one clip at a time. Sounds run in real time (a stopped game clock
// does not hold them). Headless keeps the state only: a clip plays until its
// length has passed, unless it loops; the audio backend reads the same state.
class SoundSource : public Component {
  FIZZ_COMPONENT(SoundSource)
  static void reflect(Reflect<SoundSource>& r);

  SoundClip* clip = nullptr;
  float volume = 1.0f;  // 0 to 1
  // Scales every source's volume on the way out: 0 mutes the game (the sound setting).
  static inline float masterVolume = 1.0f;
  bool loop = false;
  bool playOnAwake = false;  // play each time the source becomes enabled

  void play();  // from the start; cuts off whatever this source was playing
  void stop();
  bool isPlaying() const;
  float playbackTime() const;               // seconds since the current play began (0 when stopped)
  int playCount() const { return plays_; }  // plays so far, so a backend sees restarts

  void onEnabled() override;
  void onDisabled() override;

 private:
  bool playing_ = false;
  double startedAt_ = 0;  // real clock at play
  int plays_ = 0;
};

}  // namespace engine
