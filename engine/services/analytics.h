#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Logs game events: a name, one parameter name and an integer value.
class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void logEvent(const std::string& name, const std::string& parameter, int value) = 0;
};

// Keeps every event in order with the frame it was logged in.
class RecordingAnalytics : public Analytics {
 public:
  struct Event {
    std::string name, parameter;
    int value;
    uint64_t frame;
  };
  explicit RecordingAnalytics(const uint64_t* frameCounter = nullptr) : frame_(frameCounter) {}
  void logEvent(const std::string& name, const std::string& parameter, int value) override {
    events_.push_back({name, parameter, value, frame_ ? *frame_ : 0});
  }
  const std::vector<Event>& events() const { return events_; }

 private:
  const uint64_t* frame_;
  std::vector<Event> events_;
};

}  // namespace engine
