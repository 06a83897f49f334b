#include "app/prefs_file.h"

#include <cstdio>

#include "engine/core/file_prefs.h"
#include "engine/core/world.h"

namespace app {

bool openPrefsFile(const std::string& path, engine::World& world, std::unique_ptr<engine::FilePrefs>& prefs) {
  std::string error;
  prefs = engine::FilePrefs::open(path, world.log(), error);
  if (!prefs) {
    std::fprintf(stderr, "fizzjet: %s\n", error.c_str());
    return false;
  }
  world.setPrefs(prefs.get());
  return true;
}

bool prefsSaved(engine::World& world) {
  const std::string& failure = world.prefs().writeFailure();
  if (failure.empty()) return true;
  std::fprintf(stderr, "fizzjet: saved progress was not written in full: %s\n", failure.c_str());
  return false;
}

}  // namespace app
