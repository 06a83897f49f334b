#pragma once
// The preferences file of a command-line run (--prefs FILE).

namespace engine {
class World;
}  // namespace engine

namespace app {

// False, after one line on stderr, when a write of the world's store did not
// reach storage; the tool then exits 1 whatever else it found.
bool prefsSaved(engine::World& world);

}  // namespace app
