/*
 * Turns the text of a reference into the object or component it names, and an object or component
 * back into text. resolveTarget cuts the text at its colon with splitKind, walks the object part
 * with resolveObject, then looks for the kind among that object's components. The walk takes one
 * name at a time through pick, starting from a template, a scene root or the context object. A
 * failed step ends the walk with null or false and a message in error.
 */
#include "engine/scene/scene_path.h"

#include <vector>

#include "engine/core/world.h"

namespace engine {

namespace {

// Empty parts are kept, so "a//b" gives "a", "" and "b", and an empty text gives one empty part.
// The result therefore has at least one entry, which resolveObject relies on when it reads
// parts[0].
std::vector<std::string> splitPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t slash = path.find('/', start);
    parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) return parts;
    start = slash + 1;
  }
}

// The one live (not doomed) object of that name in list; null with an error
// when there is none or more than one.
SceneObject* pick(const std::vector<std::unique_ptr<SceneObject>>& list, const std::string& name,
                  const std::string& where, std::string& error) {
  SceneObject* found = nullptr;
  for (const auto& o : list) {
    if (o->name != name || o->markedForDestruction()) continue;
    // The scan goes on after the first match, because only a second live match shows that the name
    // is ambiguous.
    if (found) {
      error = "'" + name + "' is ambiguous: " + where + " has more than one object of that name";
      return nullptr;
    }
    found = o.get();
  }
  if (!found) error = "no object '" + name + "' in " + where;
  return found;
}

}  // namespace

// Each refused form has a meaning in paths: '/' separates steps, ':' starts a kind, a leading '#'
// selects the templates, and "." and ".." are moves. '#' is refused only in front, so "a#b"
// passes.
std::string badNameReason(const std::string& name) {
  if (name.empty()) return "a name cannot be empty";
  if (name.find_first_of("/:") != std::string::npos) return "a name cannot contain '/' or ':'";
  if (name[0] == '#') return "a name cannot begin with '#'";
  if (name == "." || name == "..") return "a name cannot be '.' or '..'";
  return {};
}

// GCC 12 at -O3 warns that the copy inside "#" + path may overlap (-Wrestrict):
// a known false positive of its string inlining, since the two never share memory.
#pragma GCC diagnostic push
#if defined(__GNUC__) && !defined(__clang__)  // clang has no such warning
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
std::string objectPath(const SceneObject& o) { return o.isTemplate() ? "#" + o.path() : o.path(); }
#pragma GCC diagnostic pop

std::string referenceText(const Tracked* target) {
  if (!target) return {};
  if (const auto* o = dynamic_cast<const SceneObject*>(target)) return objectPath(*o);
  if (const auto* c = dynamic_cast<const Component*>(target)) return objectPath(c->object()) + ":" + c->kind();
  return {};
}

// "Level/Start:Kind" gives "Level/Start" and "Kind". Without a colon kind comes back empty, which
// resolveTarget takes as a request for the object alone; that is why "Level/Start:" has to be an
// error. ":Kind" passes here with an empty path, which resolveObject then refuses.
bool splitKind(const std::string& text, std::string& path, std::string& kind, std::string& error) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos) {
    path = text;
    kind.clear();
    return true;
  }
  if (text.find(':', colon + 1) != std::string::npos) {
    error = "'" + text + "' has more than one ':'";
    return false;
  }
  path = text.substr(0, colon);
  kind = text.substr(colon + 1);
  if (kind.empty()) {
    error = "'" + text + "' names no component kind after ':'";
    return false;
  }
  return true;
}

// From a context at "Level/Start", "../Side" moves up to "Level" and then picks its child "Side".
SceneObject* resolveObject(const World& world, const std::string& path, const SceneObject* context,
                           std::string& error) {
  if (path.empty()) {
    error = "empty path";
    return nullptr;
  }
  std::vector<std::string> parts = splitPath(path);
  SceneObject* at = nullptr;
  size_t i = 0;
  if (parts[0] == "." || parts[0] == "..") {
    if (!context) {
      error = "relative path '" + path + "' has nothing to start from here";
      return nullptr;
    }
    // i stays 0 here, so the loop below applies the leading "." or ".." itself. The other two
    // branches have already used parts[0] and start at 1.
    at = const_cast<SceneObject*>(context);
  } else if (path[0] == '#') {
    at = pick(world.templates(), parts[0].substr(1), "the templates", error);
    if (!at) return nullptr;
    i = 1;
  } else {
    at = pick(world.roots(), parts[0], "the scene", error);
    if (!at) return nullptr;
    i = 1;
  }
  for (; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (part == ".") continue;
    if (part == "..") {
      // Going above a root or a template's top object is an error, so a path cannot cross from one
      // tree into another.
      if (!at->parent()) {
        error = "'" + path + "' goes above the top of " + objectPath(*at);
        return nullptr;
      }
      at = at->parent();
      continue;
    }
    at = pick(at->children(), part, objectPath(*at), error);
    if (!at) return nullptr;
  }
  return at;
}

Component* componentOfKind(const SceneObject& o, const std::string& kind) {
  const ComponentType* type = Registry::instance().find(kind);
  return type ? componentOfKind(o, *type) : nullptr;
}

// The order of o.components() decides which one is returned when several match.
Component* componentOfKind(const SceneObject& o, const ComponentType& type) {
  for (const auto& c : o.components())
    if (type.isInstance(*c)) return c.get();
  return nullptr;
}

bool resolveTarget(const World& world, const std::string& text, const SceneObject* context, PathTarget& out,
                   std::string& error) {
  std::string path, kind;
  if (!splitKind(text, path, kind, error)) return false;
  // Cleared first, so an unresolved path leaves both pointers null. If only the kind fails,
  // out.object stays set although the result is false.
  out = {};
  out.object = resolveObject(world, path, context, error);
  if (!out.object) return false;
  if (kind.empty()) return true;
  // componentOfKind returns null both for an unregistered kind and for an absent component; asking
  // the registry first gives each its own message.
  if (!Registry::instance().find(kind)) {
    error = "unknown component kind '" + kind + "'";
    return false;
  }
  out.component = componentOfKind(*out.object, kind);
  if (!out.component) {
    error = objectPath(*out.object) + " has no " + kind + " component";
    return false;
  }
  return true;
}

}  // namespace engine
