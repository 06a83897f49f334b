/*
 * Reads the list of scene names from scenes.json and hands the world a function that loads a scene
 * by its place in that list. useSceneFolder joins the two halves: readSceneTable checks the table,
 * and folderSource makes the loader. The loader looks the name up in the world at load time.
 */
#include "engine/scene/scene_table.h"

#include <cctype>
#include <filesystem>
#include <set>

#include "engine/core/world.h"
#include "engine/scene/json_file.h"

namespace engine {

namespace {

// The name becomes part of a file path, so '/' and '.' are refused: "../main" would lead out of
// the folder. The cast is needed because isalnum is undefined for negative char values.
bool plainName(const std::string& n) {
  if (n.empty()) return false;
  for (char c : n)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  return true;
}

}  // namespace

SceneFile sceneFile(const SceneFolder& folder, const std::string& name) {
  return {folder.dir + "/" + name + ".json", folder.label + "/" + name + ".json"};
}

// names is left alone until the document has the right shape. Entries are then checked one by one,
// so one call reports every bad entry.
bool readSceneTable(const SceneFolder& folder, std::vector<std::string>& names, std::vector<std::string>& errors) {
  const std::string label = folder.label + "/scenes.json";
  const size_t before = errors.size();
  Json doc;
  std::string error;
  if (!readJsonFile(folder.dir + "/scenes.json", doc, error)) {
    errors.push_back(label + ": " + error);
    return false;
  }
  const auto list = doc.is_object() ? doc.find("scenes") : doc.end();
  // The size test refuses any other key beside "scenes".
  if (!doc.is_object() || list == doc.end() || !list->is_array() || doc.size() != 1) {
    errors.push_back(label + ": expected {\"scenes\": [\"name\", ...]}");
    return false;
  }
  std::set<std::string> seen;
  names.clear();
  for (size_t i = 0; i < list->size(); ++i) {
    const Json& n = (*list)[i];
    const std::string where = label + ": scenes[" + std::to_string(i) + "]: ";
    if (!n.is_string() || !plainName(n.get<std::string>())) {
      errors.push_back(where + "a scene name is letters, digits, '_' and '-', not " + describeJson(n));
      continue;
    }
    const std::string name = n.get<std::string>();
    if (!seen.insert(name).second) errors.push_back(where + "'" + name + "' is listed twice");
    else if (!std::filesystem::is_regular_file(sceneFile(folder, name).path))
      errors.push_back(where + "there is no " + sceneFile(folder, name).label);
    names.push_back(name);
  }
  // errors may already hold messages from the caller, so success means that none were added, not
  // that the list is empty.
  return errors.size() == before;
}

// folder and report are captured by copy, so the source does not depend on the caller's arguments.
// index is not checked here and must lie within sceneNames().
SceneSource folderSource(const SceneFolder& folder, ErrorSink report) {
  return [folder, report](World& w, int index) {
    std::vector<std::string> problems;
    const bool ok = loadSceneFile(w, sceneFile(folder, w.sceneNames()[static_cast<size_t>(index)]), problems);
    for (const auto& p : problems) {
      if (report) report(w, p);
      else w.log().write(p);
    }
    return ok;
  };
}

// When the table is refused, the world keeps the scenes it had.
bool useSceneFolder(World& world, const SceneFolder& folder, std::vector<std::string>& errors, ErrorSink report) {
  std::vector<std::string> names;
  if (!readSceneTable(folder, names, errors)) return false;
  world.setScenes(names, folderSource(folder, std::move(report)));
  return true;
}

}  // namespace engine
