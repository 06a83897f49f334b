#pragma once
// The build-index table of scenes: "scenes.json" in the scene folder,
// {"scenes": ["main", ...]}; a scene's build index is its place in the list
// and its file is "<name>.json" beside the table.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"

namespace engine {

struct SceneFolder {
  std::string dir;    // where the files are
  std::string label;  // how messages name the folder, e.g. "assets/scenes"
};

SceneFile sceneFile(const SceneFolder& folder, const std::string& name);

// Reads the table; false with every problem appended when it is unusable.
bool readSceneTable(const SceneFolder& folder, std::vector<std::string>& names, std::vector<std::string>& errors);

// Loads scenes by build index from the folder's files; each load error goes
// to report (by default the world's debug log).
using ErrorSink = std::function<void(World&, const std::string&)>;
SceneSource folderSource(const SceneFolder& folder, ErrorSink report = {});

// Reads the table and gives it to the world with folderSource.
bool useSceneFolder(World& world, const SceneFolder& folder, std::vector<std::string>& errors, ErrorSink report = {});

}  // namespace engine
