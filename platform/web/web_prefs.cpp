#include "platform/web/web_prefs.h"

#include <emscripten/emscripten.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/json.h"
#include "engine/core/log.h"

namespace platform {

namespace {

// Every stored item under our prefix as one JSON object, copied into buf when
// it fits; returns the bytes needed, or -1 when storage is refused.
// clang-format off
EM_JS(int, storageDump, (char* buf, int capacity), {
  var all = {};
  try {
    for (var i = 0; i < window.localStorage.length; ++i) {
      var k = window.localStorage.key(i);
      if (k.indexOf('fizzjet:') === 0) all[k.substring(8)] = window.localStorage.getItem(k);
    }
  } catch (e) {
    return -1;
  }
  var text = JSON.stringify(all);
  var need = lengthBytesUTF8(text) + 1;
  if (need <= capacity) stringToUTF8(text, buf, capacity);
  return need;
});
// clang-format on

// 1 when stored, 0 when the browser refuses storage, -1 when its quota is full.
// clang-format off
EM_JS(int, storageSet, (const char* key, const char* value), {
  try {
    window.localStorage.setItem('fizzjet:' + UTF8ToString(key), UTF8ToString(value));
    return 1;
  } catch (e) {
    var full = e && (e.name === 'QuotaExceededError' || e.name === 'NS_ERROR_DOM_QUOTA_REACHED' || e.code === 22);
    return full ? -1 : 0;
  }
});
// clang-format on

std::string encode(const engine::Prefs::Value& v) {
  if (const int* i = std::get_if<int>(&v)) return "i:" + std::to_string(*i);
  char text[32];
  std::snprintf(text, sizeof text, "f:%.9g", double(std::get<float>(v)));
  return text;
}

// "i:7" or "f:0.5"; false for anything else, a float that is not finite included.
bool decode(const std::string& text, engine::Prefs::Value& out) {
  if (text.size() < 3 || text[1] != ':' || std::isspace(static_cast<unsigned char>(text[2]))) return false;
  const char* start = text.c_str() + 2;
  char* end = nullptr;
  errno = 0;
  if (text[0] == 'i') {
    const long long v = std::strtoll(start, &end, 10);
    if (errno || *end || v < INT32_MIN || v > INT32_MAX) return false;
    out = int(v);
    return true;
  }
  if (text[0] == 'f') {
    const float v = std::strtof(start, &end);
    if (errno || *end || !std::isfinite(v)) return false;
    out = v;
    return true;
  }
  return false;
}

constexpr const char* kRefused = "Preferences: this browser refuses storage, progress lasts until the page is closed";

}  // namespace

WebPrefs::WebPrefs(engine::Log& log) : Prefs(&log), log_(log) {
  std::string text(256, '\0');
  int need = storageDump(text.data(), int(text.size()));
  if (need > int(text.size())) {
    text.assign(size_t(need), '\0');
    need = storageDump(text.data(), need);
  }
  if (need < 0) {
    log_.write(kRefused);
    return;
  }
  text.resize(size_t(need) - 1);  // less the terminating zero
  engine::Json doc;
  std::string unread;
  if (!engine::parseJson(text, doc, unread) || !doc.is_object()) return;
  for (const auto& [key, v] : doc.items()) {
    Value value;
    if (v.is_string() && decode(v.get<std::string>(), value)) values_[key] = value;
    else log_.write("Preferences: saved value of \"" + key + "\" is damaged, reading it as absent");
  }
  written_ = values_;
}

std::string WebPrefs::persist() {
  for (const auto& [key, value] : values_) {
    const auto it = written_.find(key);
    if (it != written_.end() && it->second == value) continue;
    const int stored = storageSet(key.c_str(), encode(value).c_str());
    if (stored < 0) return "Preferences: the browser's storage for this page is full; progress is not being saved";
    if (stored == 0) return kRefused;
    written_[key] = value;
  }
  return "";
}

}  // namespace platform
