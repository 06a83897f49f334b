#pragma once
#include <string>

namespace engine {

// Where sound goes: OpenAL on a device, a recorder in tests. Voices are ids
// above 0; 0 means nothing plays.
class AudioOut {
 public:
  virtual ~AudioOut() = default;
  virtual int play(const std::string& clip, float volume, bool loop) = 0;
  virtual void stop(int voice) = 0;
  virtual void setVolume(int voice, float volume) = 0;
};

}  // namespace engine
