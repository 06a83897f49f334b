#pragma once
#include "engine/render/audio_out.h"

namespace platform {

// The headless sound output: it opens, and no voice ever plays.
class NullAudio : public engine::AudioBackend {
 public:
  bool open(engine::Log&) override { return open_ = true; }
  void close() override { open_ = false; }
  void setPaused(bool) override {}
  int play(const std::string&, float, bool) override { return 0; }
  void stop(int) override {}
  void setVolume(int, float) override {}
  bool isOpen() const { return open_; }

 private:
  bool open_ = false;
};

}  // namespace platform
