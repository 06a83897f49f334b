#pragma once
// A file for the input at hand: the readers under test take paths, as the game
// uses them. It lives in memory-backed storage when the machine has it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fuzz {

// This process's folder, made on first use.
inline const std::string& folder() {
  static const std::string dir = [] {
    const std::filesystem::path base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    const std::filesystem::path d = base / ("fizzjet-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d.string();
  }();
  return dir;
}

// Writes the bytes to NAME in the fuzz folder and returns its path.
inline std::string writeInput(const char* name, const uint8_t* data, size_t size) {
  const std::string path = folder() + "/" + name;
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  return path;
}

}  // namespace fuzz
