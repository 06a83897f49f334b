#include "engine/scene/register_engine.h"

namespace engine {

void registerEngineComponents() {
  // Each engine module adds its register call here as it gains components.
}

}  // namespace engine
