#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "engine/core/prefs.h"

namespace engine {

class Log;

// Preferences kept in one file. Each write replaces the file atomically: a
// temporary file in the same folder is written and synced, then renamed over
// the old one, then the folder is synced. A file that is not a preferences
// document is reported once, kept aside under a new name, and the store starts
// empty; a path that cannot hold the store is refused and left untouched.
class FilePrefs : public Prefs {
 public:
  static constexpr size_t kMaxFileBytes = 1 << 20;  // a store the game wrote is a few KiB

  // Null, with the reason in error, when path names something other than a
  // regular file (a folder, a device, a FIFO) or a file that cannot be read.
  static std::unique_ptr<FilePrefs> open(const std::string& path, Log& log, std::string& error);
  const std::string& path() const { return path_; }
  // The default location: $XDG_DATA_HOME/fizzjet/prefs.json or ~/.local/share/fizzjet/prefs.json.
  static std::string defaultPath();

 protected:
  std::string persist() override;

 private:
  FilePrefs(std::string path, Log& log) : Prefs(&log), path_(std::move(path)) {}
  std::string load();  // the reason the path is refused, or empty
  void setAside(const std::string& problem);
  std::string refusal(const std::string& why) const;
  std::string path_;
  bool keepOff_ = false;  // a damaged file could not be moved aside: a write would destroy it
};

}  // namespace engine
