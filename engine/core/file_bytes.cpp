#include "engine/core/file_bytes.h"

#include <cstdio>
#include <memory>

namespace engine {

FileRead readFileBytes(const std::string& path, size_t maxBytes, std::string& out) {
  out.clear();
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return FileRead::Unreadable;
  // Read in pieces until the end, whatever the file says its size is (a pipe
  // or a growing file has none to trust), and stop one byte past the limit.
  char chunk[1 << 14];
  while (true) {
    const size_t n = std::fread(chunk, 1, sizeof chunk, file.get());
    if (out.size() + n > maxBytes) {
      out.clear();
      return FileRead::TooLarge;
    }
    out.append(chunk, n);
    if (n < sizeof chunk) break;
  }
  if (std::ferror(file.get())) {
    out.clear();
    return FileRead::Unreadable;
  }
  return FileRead::Read;
}

}  // namespace engine
