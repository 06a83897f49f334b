/*
 * Builds each event as one JSON line stamped in whole seconds and appends it to the file, opened
 * anew for each event so no descriptor is held between calls.
 */
#include "platform/glfw/file_analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace platform {

void FileAnalytics::logEvent(const std::string& name, const std::string& parameter, int value) {
  const nlohmann::json line = {
      {"name", name}, {"parameter", parameter}, {"value", value}, {"time", static_cast<long long>(std::time(nullptr))}};
  const std::string text = line.dump() + "\n";
  const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  // The checks stop at the first failure, so the sync runs only after a full-length write.
  bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  if (fd >= 0 && ::close(fd) != 0) ok = false;
  if (!ok && !reported_) {
    reported_ = true;
    log_.write("analytics: cannot append to " + path_ + "; events are not kept");
  }
}

}  // namespace platform
