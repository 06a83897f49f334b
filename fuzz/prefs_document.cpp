// Any bytes as a saved preferences file: opened as the game opens it, every
// key read back with and without a range, then one write. A damaged document
// must be set aside and the store start empty; nothing may crash.
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/file_prefs.h"
#include "engine/core/log.h"
#include "fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::filesystem::remove_all(fuzz::folder());
  std::filesystem::create_directories(fuzz::folder());
  const std::string path = fuzz::writeInput("prefs.json", data, size);
  engine::Log log;
  std::string error;
  const auto prefs = engine::FilePrefs::open(path, log, error);
  if (!prefs) return 0;
  for (const auto& [key, value] : prefs->values()) {
    prefs->getInt(key);
    prefs->getInt(key, engine::IntRange{0, 6});
    prefs->getFloat(key);
  }
  prefs->setInt("LEVEL", prefs->getInt("LEVEL", engine::IntRange{0, 1000000}) + 1);
  return 0;
}
