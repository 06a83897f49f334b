#pragma once
// The build-index table of scenes: "scenes.json" in the scene folder,
// {"scenes": ["main", ...]}; a scene's build index is its place in the list
// and its file is "<name>.json" beside the table.
#include <string>
#include <vector>

#include "engine/scene/scene_loader.h"

namespace engine {

class World;

struct SceneFolder {
  std::string dir;    // where the files are
  std::string label;  // how messages name the folder, e.g. "assets/scenes"
};

SceneFile sceneFile(const SceneFolder& folder, const std::string& name);

// Reads the table; false with every problem appended when it is unusable.
bool readSceneTable(const SceneFolder& folder, std::vector<std::string>& names, std::vector<std::string>& errors);

// Reads the table and gives it to the world, whose loads by build index then
// read the scene files (a failed load writes its errors to the debug log).
bool useSceneFolder(World& world, const SceneFolder& folder, std::vector<std::string>& errors);

}  // namespace engine
