#pragma once
// Builds a scene from its JSON file (the format is described in README.md):
// shared assets, templates (cloneable trees, which may place instances of
// other templates), and the live objects with their components and fields.
#include <string>
#include <vector>

namespace engine {

class World;

struct SceneFile {
  std::string path;   // where to read it
  std::string label;  // how messages name it, e.g. "assets/scenes/main.json"
};

// Loads a scene into a world whose scene is empty (objects kept across loads
// aside). On success the new objects are activated, so their created and
// enabled callbacks run, and true is returned. On failure every problem is
// appended to errors as "file: object path: Kind.field: what", everything the
// load built is destroyed before any callback ran, and the scene stays empty.
bool loadSceneFile(World& world, const SceneFile& file, std::vector<std::string>& errors);

}  // namespace engine
