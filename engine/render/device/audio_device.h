#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/render/audio_out.h"

namespace engine {

class Log;

// Plays the synthesised clips through OpenAL (desktop, and the browser's Web
// Audio under Emscripten). Without an output device it reports that once and
// every call does nothing, so the game plays on in silence.
class AudioDevice : public AudioBackend {
 public:
  AudioDevice() = default;
  ~AudioDevice() override { close(); }
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  bool open(Log& log) override;
  void close() override;
  bool isOpen() const { return context_ != nullptr; }

  // A voice id (0 when nothing plays: no device, unknown clip, all voices busy).
  int play(const std::string& clip, float volume, bool loop) override;
  void stop(int voice) override;
  void setVolume(int voice, float volume) override;
  bool playing(int voice) const;
  void setPaused(bool paused) override;

  static constexpr int kVoices = 16;

 private:
  unsigned buffer(const std::string& clip);
  int sourceIndex(int voice) const;

  Log* log_ = nullptr;
  void* device_ = nullptr;
  void* context_ = nullptr;
  std::map<std::string, unsigned> buffers_;  // 0: known to be missing
  std::vector<unsigned> sources_;
  std::vector<int> voiceOf_;  // voice id playing on each source
  int nextVoice_ = 1;
  bool paused_ = false;
};

}  // namespace engine
