#pragma once
#include <string>

namespace engine {

class Log;

// Where sound goes: OpenAL on a device, a recorder in tests. Voices are ids
// above 0; 0 means nothing plays.
class AudioOut {
 public:
  virtual ~AudioOut() = default;
  virtual int play(const std::string& clip, float volume, bool loop) = 0;
  virtual void stop(int voice) = 0;
  virtual void setVolume(int voice, float volume) = 0;
};

// A sound output as the runtime drives it: opened after the first picture,
// paused while the window or page is hidden, closed at shutdown.
class AudioBackend : public AudioOut {
 public:
  // False (after logging) without an output; every call then does nothing.
  virtual bool open(Log& log) = 0;
  virtual void close() = 0;
  virtual void setPaused(bool paused) = 0;  // the whole mix
};

}  // namespace engine
