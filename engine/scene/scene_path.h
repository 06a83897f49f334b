#pragma once
// Paths that name scene objects and components in scene data, scripts and
// reports:
//   "Level/Start"        an object of the live scene, from its root
//   "#Block1/Pickup"     an object of a template tree ("#Block1" is the template)
//   ".", "./Cap", "../Side"  relative to the object the text belongs to
//   any of these + ":Kind"   the component of that kind on the object
#include <string>

namespace engine {

class Component;
struct ComponentType;
class SceneObject;
class Tracked;
class World;

// Why a name cannot be an object or template name, or empty when it can.
std::string badNameReason(const std::string& name);

// The path of an object as references write it ("#" in front inside templates).
std::string objectPath(const SceneObject& o);
// The text of a reference to an object or a component; empty for null.
std::string referenceText(const Tracked* target);

struct PathTarget {
  SceneObject* object = nullptr;
  Component* component = nullptr;  // when the text names a kind
};

// Splits "path:Kind"; false (with error) when the text has more than one ':'.
bool splitKind(const std::string& text, std::string& path, std::string& kind, std::string& error);

// Resolves an object path (no kind). context is where relative paths start
// (null: they are an error). Ambiguous steps (two siblings of one name) are
// errors, so a reference never silently picks one of them.
SceneObject* resolveObject(const World& world, const std::string& path, const SceneObject* context, std::string& error);
// Resolves "path" or "path:Kind".
bool resolveTarget(const World& world, const std::string& text, const SceneObject* context, PathTarget& out,
                   std::string& error);

// The component of a registered kind on an object (the first, when several).
Component* componentOfKind(const SceneObject& o, const std::string& kind);
Component* componentOfKind(const SceneObject& o, const ComponentType& type);

}  // namespace engine
