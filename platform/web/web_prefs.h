#pragma once
#include <map>
#include <string>

#include "engine/core/prefs.h"

namespace engine {
class Log;
}

namespace platform {

// Preferences in the browser's localStorage, one item per key ("fizzjet:" +
// key, value "i:7" or "f:0.5"), written at once on every change. A damaged
// item (another type, a float that is not finite) is reported and reads as
// absent. A browser that refuses storage (private modes) or whose quota is
// full is reported once; the game plays on with what it holds in memory.
class WebPrefs : public engine::Prefs {
 public:
  explicit WebPrefs(engine::Log& log);

 protected:
  std::string persist() override;

 private:
  engine::Log& log_;
  std::map<std::string, Value> written_;
};

}  // namespace platform
