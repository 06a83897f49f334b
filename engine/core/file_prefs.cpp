#include "engine/core/file_prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

std::string serialise(const std::map<std::string, Prefs::Value>& values) {
  nlohmann::json ints = nlohmann::json::object(), floats = nlohmann::json::object();
  for (const auto& [key, value] : values) {
    if (const int* i = std::get_if<int>(&value)) ints[key] = *i;
    else floats[key] = std::get<float>(value);
  }
  nlohmann::json doc = {{"ints", ints}, {"floats", floats}};
  return doc.dump(1) + "\n";
}

bool writeAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

void syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

FilePrefs::FilePrefs(std::string path, Log& log) : path_(std::move(path)), log_(log) { load(); }

std::string FilePrefs::defaultPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  fs::path base;
  if (xdg && *xdg) base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home) base = fs::path(home) / ".local/share";
  else base = ".";
  return (base / "fizzjet" / "prefs.json").string();
}

void FilePrefs::load() {
  std::error_code ec;
  if (!fs::exists(path_, ec)) return;
  std::ifstream in(path_, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string problem;
  if (!in.good() && !in.eof()) problem = "cannot be read";
  std::map<std::string, Value> loaded;
  if (problem.empty()) {
    const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) problem = "is not a valid preferences file";
    else {
      for (const char* section : {"ints", "floats"}) {
        const auto it = doc.find(section);
        if (it == doc.end()) continue;
        if (!it->is_object()) {
          problem = std::string("has a broken \"") + section + "\" section";
          break;
        }
        for (const auto& [key, v] : it->items()) {
          const bool isInt = std::strcmp(section, "ints") == 0;
          if (isInt && v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX)
            loaded[key] = static_cast<int>(v.get<int64_t>());
          else if (!isInt && v.is_number()) loaded[key] = v.get<float>();
          else {
            problem = "has a bad value for key \"" + key + "\"";
            break;
          }
        }
        if (!problem.empty()) break;
      }
    }
  }
  if (problem.empty()) {
    values_ = std::move(loaded);
    return;
  }
  // Keep the damaged file for inspection and start from absent keys.
  std::string aside = path_ + ".damaged";
  for (int n = 1; fs::exists(aside, ec); ++n) aside = path_ + ".damaged-" + std::to_string(n);
  fs::rename(path_, aside, ec);
  log_.write("Preferences file " + path_ + " " + problem + "; kept as " + aside + ", starting with no saved progress");
}

void FilePrefs::persist() {
  const fs::path target(path_);
  std::error_code ec;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  const std::string temp = path_ + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = fd >= 0 && writeAll(fd, serialise(values_)) && ::fsync(fd) == 0;
  if (fd >= 0) ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(temp.c_str(), path_.c_str()) == 0;
  if (ok) {
    syncFolder(target.parent_path());
    return;
  }
  if (!reportedWriteFailure_) {
    log_.write("Preferences file " + path_ + " cannot be written: " + std::strerror(errno));
    reportedWriteFailure_ = true;
  }
}

}  // namespace engine
