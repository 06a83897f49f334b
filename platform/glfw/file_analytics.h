#pragma once
// Analytics events appended to a file as JSON lines, one per event, each
// written out and synced before logEvent returns, like the prefs. A file that
// cannot be written is reported once in the log; the game goes on.
#include <string>

#include "engine/services/analytics.h"

namespace engine {
class Log;
}

namespace platform {

class FileAnalytics : public engine::Analytics {
 public:
  FileAnalytics(std::string path, engine::Log& log) : path_(std::move(path)), log_(log) {}
  void logEvent(const std::string& name, const std::string& parameter, int value) override;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  engine::Log& log_;
  bool reported_ = false;
};

}  // namespace platform
