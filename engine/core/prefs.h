#pragma once
#include <map>
#include <string>
#include <variant>

namespace engine {

// The preferences store: text keys to 32-bit ints and floats. A key never
// written reads as 0. Every write is durable at once in the backends that
// persist.
class Prefs {
 public:
  using Value = std::variant<int, float>;
  virtual ~Prefs() = default;

  int getInt(const std::string& key, int absent = 0) const;
  float getFloat(const std::string& key, float absent = 0) const;
  bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
  void setInt(const std::string& key, int value) { store(key, value); }
  void setFloat(const std::string& key, float value) { store(key, value); }
  const std::map<std::string, Value>& values() const { return values_; }

 protected:
  // Persists the whole map after a change; the memory store keeps nothing.
  virtual void persist() {}
  std::map<std::string, Value> values_;

 private:
  void store(const std::string& key, Value v) {
    values_[key] = v;
    persist();
  }
};

using MemoryPrefs = Prefs;

}  // namespace engine
