#pragma once
#include <cstdint>
#include <vector>

namespace engine {

// The device's vibrator: one pulse of a number of milliseconds.
class Vibrator {
 public:
  virtual ~Vibrator() = default;
  virtual void vibrate(int milliseconds) = 0;
};

// Keeps every pulse with the frame it was asked for.
class RecordingVibrator : public Vibrator {
 public:
  struct Pulse {
    int milliseconds;
    uint64_t frame;
  };
  explicit RecordingVibrator(const uint64_t* frameCounter = nullptr) : frame_(frameCounter) {}
  void vibrate(int milliseconds) override { pulses_.push_back({milliseconds, frame_ ? *frame_ : 0}); }
  const std::vector<Pulse>& pulses() const { return pulses_; }

 private:
  const uint64_t* frame_;
  std::vector<Pulse> pulses_;
};

}  // namespace engine
