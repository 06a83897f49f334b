#pragma once
// A live view of a world for the inspector panels (the desktop window's and
// the page's): the object tree, the declared fields of one object's
// components with the entries of choice fields, the process-wide values of
// the registered kinds, and edits of any of them. Everything travels as JSON
// in the encoding of scene files, so both panels share one code path, and an
// edit made between two frames is what the game sees on the next one.
#include <string>

#include "engine/scene/json_file.h"

namespace engine {

class World;

namespace inspect {

// Objects by id: the child indices from the root, "2/0/5", which stay
// unambiguous when siblings share a name.
// [{"id", "name", "active", "activeInHierarchy", "tag", "position": [x, y, z], "children": [...]}]
Json tree(const World& world);

// {"id", "path", "name", "active", "components": [{"kind", "enabled", "fields": [{"name", "type", "value",
//  "entries": [names] (enum and choice fields), "entry": name (choice fields)}]}]}
// or {"error": why}.
Json object(const World& world, const std::string& id);

// [{"name": "Kind.member", "type", "value"}] for every registered static.
Json statics();

// One request of a panel, answered as JSON ({"error": why} when refused):
//   {"op": "tree"}   {"op": "object", "id"}   {"op": "statics"}
//   {"op": "set", "id", "component": index, "field", "value"}
//   {"op": "setActive", "id", "active"}   {"op": "setEnabled", "id", "component", "enabled"}
//   {"op": "setStatic", "name", "value"}
// An edit may name its object by "path" (scene_path.h) instead of "id".
Json handle(World& world, const Json& request);

}  // namespace inspect
}  // namespace engine
