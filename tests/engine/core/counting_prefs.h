#pragma once
// A store that counts the durable writes it is asked for and keeps what the
// last one held, as storage would.
#include <map>
#include <string>

#include "engine/core/prefs.h"

namespace prefs_test {

struct CountingPrefs : engine::Prefs {
  int writes = 0;
  std::map<std::string, Value> stored;

 protected:
  std::string persist() override {
    ++writes;
    stored = values_;
    return "";
  }
};

}  // namespace prefs_test
