/*
 * Reads the preference store's write-failure text: empty means success, anything else is printed
 * to stderr and returns false.
 */
#include "app/prefs_file.h"

#include <cstdio>

#include "engine/core/world.h"

namespace app {

bool prefsSaved(engine::World& world) {
  const std::string& failure = world.prefs().writeFailure();
  if (failure.empty()) return true;
  std::fprintf(stderr, "fizzjet: saved progress was not written in full: %s\n", failure.c_str());
  return false;
}

}  // namespace app
