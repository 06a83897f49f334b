/*
 * Keeps each line before echoing it, when a sink is set.
 */
#include "engine/core/log.h"

namespace engine {

void Log::write(const std::string& line) {
  lines_.push_back(line);
  if (echo_) echo_(line);
}

}  // namespace engine
