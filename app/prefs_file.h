#pragma once
// The preferences file of a command-line run (--prefs FILE).
#include <memory>
#include <string>

namespace engine {
class FilePrefs;
class World;
}  // namespace engine

namespace app {

// Opens the file and gives it to the world. False, after one line on stderr,
// when the path cannot hold the store; the tool then exits 2.
bool openPrefsFile(const std::string& path, engine::World& world, std::unique_ptr<engine::FilePrefs>& prefs);

// False, after one line on stderr, when a write of the world's store did not
// reach storage; the tool then exits 1 whatever else it found.
bool prefsSaved(engine::World& world);

}  // namespace app
