/*
 * Loads preferences from a JSON file and writes the whole set back on each persist. Opening runs
 * load, which reads the file within a size limit, has parseDocument check it, and either fills
 * values_ or has setAside rename the damaged file. Saving runs the other way: serialise turns
 * values_ into text, which goes to a temporary file that then takes the real name. Two outcomes
 * are kept apart throughout: a refused path yields no store at all, while a damaged document still
 * yields a working, empty one.
 */
#include "engine/core/file_prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>

#include "engine/core/json.h"
#include "engine/core/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Ints and floats go into separate sections so that each value comes back with its type. Both
// sections are written even when empty, because parseDocument rejects a document that has neither.
std::string serialise(const std::map<std::string, Prefs::Value>& values) {
  Json ints = Json::object(), floats = Json::object();
  for (const auto& [key, value] : values) {
    if (const int* i = std::get_if<int>(&value)) ints[key] = *i;
    else floats[key] = std::get<float>(value);
  }
  Json doc = {{"ints", ints}, {"floats", floats}};
  return doc.dump(1) + "\n";
}

std::string quoted(const std::string& key) { return "\"" + key + "\""; }

// Reads a document the store wrote into out; returns what is wrong with any other text.
std::string parseDocument(const std::string& text, std::map<std::string, Prefs::Value>& out) {
  // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
  const Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded()) return "is not valid JSON";
  if (!doc.is_object()) return "is not a preferences document (not a JSON object)";
  for (const auto& [section, unused] : doc.items())
    if (section != "ints" && section != "floats") return "has an unknown section " + quoted(section);
  if (doc.empty()) return "has no \"ints\" or \"floats\" section";
  for (const char* section : {"ints", "floats"}) {
    const auto it = doc.find(section);
    // One section is enough; a missing one adds no values.
    if (it == doc.end()) continue;
    if (!it->is_object()) return "has a broken " + quoted(section) + " section";
    const bool ints = it.key() == "ints";
    for (const auto& [key, v] : it->items()) {
      // The ints section is read first, so a key already in out while reading floats was also an
      // int.
      if (out.count(key)) return "has " + quoted(key) + " in both sections";
      if (ints && v.is_number_integer() && v.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
          v.get<int64_t>() <= std::numeric_limits<int32_t>::max()) {
        out[key] = static_cast<int>(v.get<int64_t>());
      } else if (!ints && v.is_number() && std::isfinite(v.get<double>()) &&
                 std::fabs(v.get<double>()) <= std::numeric_limits<float>::max()) {
        // The range is checked as a double before narrowing: 1e39 is finite as a double but beyond
        // the largest float, so it is refused.
        out[key] = static_cast<float>(v.get<double>());
      } else {
        return "has a bad value for " + quoted(key) + " in " + quoted(section);
      }
    }
  }
  return "";
}

std::string kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// Repeats because write may take only part of the data: if 4 of 10 bytes go out, the next call
// sends 6 from offset 4. On failure errno still holds the reason, which persist reports.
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

// Syncing the folder makes the rename itself durable. Failures are ignored, since the new file is
// already in place. An empty folder means a bare file name, hence the current directory.
void syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::unique_ptr<FilePrefs> FilePrefs::open(const std::string& path, Log& log, std::string& error) {
  std::unique_ptr<FilePrefs> prefs(new FilePrefs(path, log));
  const std::string refused = prefs->load();
  if (refused.empty()) return prefs;
  error = "preferences file " + path + " " + refused + "; nothing was changed";
  return nullptr;
}

// An empty variable counts as unset. With neither variable usable, the path is relative to the
// current directory.
std::string FilePrefs::defaultPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  fs::path base;
  if (xdg && *xdg) base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home) base = fs::path(home) / ".local/share";
  else base = ".";
  return (base / "fizzjet" / "prefs.json").string();
}

std::string FilePrefs::load() {
  // Non-blocking, so that a FIFO is refused instead of waiting for a writer.
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  // A file that does not exist is no refusal: the store starts empty and persist creates the file.
  if (fd < 0) return errno == ENOENT ? "" : std::string("cannot be read: ") + std::strerror(errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return "is " + kindOf(st.st_mode) + ", not a preferences file";
  }
  std::string text;
  char chunk[16384];
  // The size is tested before each read, so text can pass the limit by at most one chunk, which is
  // enough to tell that the file is too large.
  while (text.size() <= kMaxFileBytes) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first because close may change errno.
      const int err = errno;
      ::close(fd);
      return std::string("cannot be read: ") + std::strerror(err);
    }
    if (n == 0) break;
    text.append(chunk, static_cast<size_t>(n));
  }
  ::close(fd);
  std::map<std::string, Value> loaded;
  const std::string problem = text.size() > kMaxFileBytes
                                  ? "is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB"
                                  : parseDocument(text, loaded);
  // Values are parsed into a local map, so a document that fails halfway leaves nothing in
  // values_.
  if (problem.empty()) values_ = std::move(loaded);
  else setAside(problem);
  return "";
}

// Keeps a damaged file for inspection under a name no earlier copy holds.
void FilePrefs::setAside(const std::string& problem) {
  std::string aside = path_ + ".damaged";
  std::error_code ec;
  // symlink_status does not follow links, so even a dangling link counts as a taken name. The
  // names tried are .damaged, .damaged-1, .damaged-2 and so on.
  for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) aside = path_ + ".damaged-" + std::to_string(n);
  if (::rename(path_.c_str(), aside.c_str()) == 0) {
    report("Preferences file " + path_ + " " + problem + "; kept as " + aside + ", starting with no saved progress");
    return;
  }
  // From here on persist refuses to write, as its rename would replace the only copy of the
  // damaged file.
  keepOff_ = true;
  report("Preferences file " + path_ + " " + problem + " and cannot be kept aside (" + std::strerror(errno) +
         "); it is left as it is, and progress from now on is not saved");
}

// Returns an empty string on success, otherwise the message to show. The old file stays whole
// until the rename, so a failure before it loses no earlier save.
std::string FilePrefs::persist() {
  if (keepOff_) return refusal("holds a damaged file that could not be kept aside");
  const fs::path target(path_);
  std::error_code ec;
  // An error here is not checked; if the folder is still missing, opening the temporary file fails
  // and gives the reason.
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  const std::string temp = path_ + ".tmp";
  ::unlink(temp.c_str());  // a leftover from a killed write; whatever else is there makes the open fail
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  // The chain stops at the first failure, so the rename below is reached only with fully written
  // and synced data.
  bool ok = fd >= 0 && writeAll(fd, serialise(values_)) && ::fsync(fd) == 0;
  int err = errno;
  // A failed close also counts as a failed write, but it must not replace the reason for an
  // earlier failure.
  if (fd >= 0 && ::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temp.c_str(), path_.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (ok) {
    syncFolder(target.parent_path());
    return "";
  }
  // Removed only if this call created it; when the open failed, whatever holds that name is left
  // alone.
  if (fd >= 0) ::unlink(temp.c_str());
  return refusal(std::string("cannot be written: ") + std::strerror(err));
}

std::string FilePrefs::refusal(const std::string& why) const {
  return "Preferences file " + path_ + " " + why + "; progress is not being saved";
}

}  // namespace engine
