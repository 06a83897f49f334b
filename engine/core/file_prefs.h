#pragma once
#include <string>

#include "engine/core/prefs.h"

namespace engine {

class Log;

// Preferences kept in one file. Each write replaces the file atomically: a
// temporary file in the same folder is written and synced, then renamed over
// the old one, then the folder is synced. A damaged file is reported once, kept
// aside under a new name, and the store starts empty.
class FilePrefs : public Prefs {
 public:
  FilePrefs(std::string path, Log& log);
  const std::string& path() const { return path_; }
  // The default location: $XDG_DATA_HOME/fizzjet/prefs.json or ~/.local/share/fizzjet/prefs.json.
  static std::string defaultPath();

 protected:
  void persist() override;

 private:
  void load();
  std::string path_;
  Log& log_;
  bool reportedWriteFailure_ = false;
};

}  // namespace engine
