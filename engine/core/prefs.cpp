#include "engine/core/prefs.h"

namespace engine {

int Prefs::getInt(const std::string& key, int absent) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return absent;
  if (const int* v = std::get_if<int>(&it->second)) return *v;
  return absent;
}

float Prefs::getFloat(const std::string& key, float absent) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return absent;
  if (const float* v = std::get_if<float>(&it->second)) return *v;
  return absent;
}

}  // namespace engine
