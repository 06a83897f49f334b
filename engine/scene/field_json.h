#pragma once
// Declared field values to and from JSON, for scene files, scenario scripts and
// reports. The encoding of each kind:
//   bool, int (a whole number), float (any number), text (a string)
//   vector [x, y] or [x, y, z]; colour [r, g, b], [r, g, b, a] or "#rrggbb[aa]"
//   enum: the name of the value
//   object, component, template reference: a path (scene_path.h) or null
//   asset: the asset's name or null
//   list: a JSON array of elements
//   binding: {"target": "path:Kind", "op": "Name", "arg": 3}  (arg only when the operation takes one)
#include <functional>
#include <string>
#include <vector>

#include "engine/core/reflect.h"
#include "engine/scene/json_file.h"

namespace engine {

class Assets;
class SceneObject;
class World;

constexpr size_t kMaxListLength = 10000;

// What reading needs besides the value: where assets are, and what to do with
// the path of a reference (the scene loader resolves them once the whole
// scene exists; a script resolves them at once).
struct ValueReader {
  const Assets* assets = nullptr;
  // The reference's slot (for a binding: the Binding) and its path.
  std::function<void(const TypeDesc&, void* slot, const std::string& path, const std::string& where)> reference;
};

// Reads j into the value of type d at slot. Each problem appends one message
// "where: what" to errors; the value is then left as it was.
void readValue(const TypeDesc& d, void* slot, const Json& j, const ValueReader& reader, const std::string& where,
               std::vector<std::string>& errors);

// Points a reference slot (object, component, template or a binding's target)
// at the thing path names; context is where a relative path starts.
bool setReference(const World& world, const TypeDesc& d, void* slot, const std::string& path,
                  const SceneObject* context, std::string& error);

// The value as JSON, in the encoding above (references as paths).
Json writeValue(const TypeDesc& d, const void* slot);

// A float as the shortest decimal that reads back as the same float, so
// reports show 0.1 rather than 0.10000000149011612.
double shortestDouble(float f);

// What a value of that kind is written as, for messages ("a whole number").
std::string expectedText(const TypeDesc& d);

}  // namespace engine
