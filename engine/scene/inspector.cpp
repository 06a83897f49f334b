/*
 * Serves the inspector panels by turning a JSON request into a read or an edit of the world.
 * handle picks a function by "op"; an edit then finds its object by id or path, its component by
 * index and its field by name, and writes through readInto, which also resolves references at
 * once. Nothing is kept between requests, so an id or index from an earlier tree may name
 * something else once siblings have been added or removed. An accepted edit answers with the value
 * read back from the world, a refused one with the reason.
 */
#include "engine/scene/inspector.h"

#include <charconv>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/scene/choice.h"
#include "engine/scene/field_json.h"
#include "engine/scene/scene_path.h"

namespace engine::inspect {

namespace {

// Indexed by the number of the FieldKind, so the names must stand in the order in which the enum
// declares its values. A kind added there needs its name at the same place here, or the lookup
// gives a wrong name or reads past the end.
const char* typeName(FieldKind k) {
  static const char* const names[] = {"bool", "int",    "float",     "text",     "vec2",  "vec3", "color",
                                      "enum", "object", "component", "template", "asset", "list", "binding"};
  return names[static_cast<int>(k)];
}

Json vec3(Vec3 v) { return {shortestDouble(v.x), shortestDouble(v.y), shortestDouble(v.z)}; }

// Each child's id is its parent's id plus its own index, so the first child of "2" is "2/0". byId
// walks the same positions, so the two must keep counting alike.
Json node(const SceneObject& o, const std::string& id) {
  Json children = Json::array();
  for (size_t i = 0; i < o.childCount(); ++i) children.push_back(node(*o.children()[i], id + "/" + std::to_string(i)));
  return {{"id", id},
          {"name", o.name},
          {"active", o.activeSelf()},
          {"activeInHierarchy", o.activeInHierarchy()},
          {"tag", o.tag},
          {"position", vec3(o.position())},
          {"children", std::move(children)}};
}

// Follows one index per segment: "2/0/5" takes root 2, its child 0 and then child 5 of that. A
// segment that is empty, not a number or past the end of its list gives null.
SceneObject* byId(const World& world, const std::string& id) {
  SceneObject* at = nullptr;
  size_t from = 0;
  // The test is <= so that "" and "2/" still produce an empty last segment, which then fails to
  // parse. After a real last segment from is size() + 1, which ends the loop.
  while (from <= id.size()) {
    const size_t to = std::min(id.find('/', from), id.size());
    size_t index = 0;
    const auto [end, ec] = std::from_chars(id.data() + from, id.data() + to, index);
    // from_chars stops at the first character that is no digit and still reports success, so "2x"
    // would pass as 2 without the check that end reached the slash.
    if (ec != std::errc() || end != id.data() + to) return nullptr;
    const auto& list = at ? at->children() : world.roots();
    if (index >= list.size()) return nullptr;
    at = list[index].get();
    from = to + 1;
  }
  return at;
}

Json fieldJson(const World& world, const Component& c, const FieldInfo& f) {
  Json out = {{"name", f.name},
              {"type", typeName(f.type->kind)},
              {"value", writeValue(*f.type, f.address(const_cast<Component&>(c)))}};
  if (f.type->kind == FieldKind::Enum) out["entries"] = f.type->enumNames;
  // Both keys are optional: when the list or the current entry cannot be found, the key is left
  // out and why is dropped, so the field itself is still shown.
  if (!f.choice.empty()) {
    std::string why;
    if (const auto entries = choiceEntries(world, c, f, why)) out["entries"] = *entries;
    if (const auto entry = chosenEntry(world, c, f)) out["entry"] = *entry;
  }
  return out;
}

Json refused(const std::string& why) { return {{"error", why}}; }

// The object a request names by "id" or, as scripts do, by "path".
SceneObject* objectAt(const World& world, const Json& request, std::string& why) {
  // A "path" wins over an "id" when both are given. There is no context object here, so a relative
  // path has nothing to start from.
  if (const auto path = request.find("path"); path != request.end() && path->is_string())
    return resolveObject(world, path->get<std::string>(), nullptr, why);
  const std::string id = request.value("id", std::string());
  SceneObject* o = byId(world, id);
  if (!o) why = "no object '" + id + "'";
  return o;
}

Component* componentAt(const World& world, const Json& request, std::string& why) {
  SceneObject* o = objectAt(world, request, why);
  if (!o) return nullptr;
  const Json& index = request.contains("component") ? request["component"] : Json();
  // A parsed whole number from zero up is held as unsigned, so this turns away null, -1 and 1.5
  // before get could convert them, 1.5 to 1 for instance.
  if (!index.is_number_unsigned() || index.get<size_t>() >= o->components().size())
    return (why = "'" + o->name + "' has no component " + index.dump(), nullptr);
  return o->components()[index.get<size_t>()].get();
}

bool readInto(World& world, const TypeDesc& d, void* slot, const Json& value, const SceneObject* context,
              const std::string& where, std::string& why) {
  std::vector<std::string> problems;
  ValueReader reader;
  reader.assets = &world.assets();
  // An unresolvable path goes into the same list as the problems of readValue, so either kind
  // refuses the edit. Only the first one reaches the caller.
  reader.reference = [&](const TypeDesc& t, void* s, const std::string& path, const std::string& at) {
    std::string error;
    if (!setReference(world, t, s, path, context, error)) problems.push_back(at + ": " + error);
  };
  readValue(d, slot, value, reader, where, problems);
  if (!problems.empty()) why = problems.front();
  return problems.empty();
}

Json setField(World& world, const Json& request) {
  std::string why;
  Component* c = componentAt(world, request, why);
  if (!c) return refused(why);
  const std::string name = request.value("field", std::string());
  const FieldInfo* f = c->type() ? c->type()->field(name) : nullptr;
  if (!f) return refused(std::string(c->kind()) + " has no field '" + name + "'");
  // A choice is read into a copy first, so a value outside its list never lands.
  const std::string where = std::string(c->kind()) + "." + name;
  if (!f->choice.empty() && f->type->kind == FieldKind::Int) {
    // checkChoice judges the component as it stands, so the new value has to be in the field
    // during the check. With 2 in the field and 9 requested but not in the list, the field holds 9
    // for the check and is then set back to 2.
    const int before = *static_cast<int*>(f->address(*c));
    if (!readInto(world, *f->type, f->address(*c), request["value"], &c->object(), where, why)) return refused(why);
    if (const auto problems = checkChoice(world, *c, *f); !problems.empty()) {
      *static_cast<int*>(f->address(*c)) = before;
      return refused(where + ": " + problems.front());
    }
  } else if (!readInto(world, *f->type, f->address(*c), request["value"], &c->object(), where, why)) {
    return refused(why);
  }
  return fieldJson(world, *c, *f);
}

Json setStatic(World& world, const Json& request) {
  const std::string name = request.value("name", std::string());
  for (const auto& [kind, type] : Registry::instance().all())
    for (const StaticInfo& s : type->statics)
      if (kind + "." + s.name == name) {
        std::string why;
        // The slot belongs to the registered kind and not to an object, hence the null context for
        // relative paths.
        if (!readInto(world, *s.type, s.address, request["value"], nullptr, name, why)) return refused(why);
        return {{"name", name}, {"value", writeValue(*s.type, s.address)}};
      }
  return refused("no static '" + name + "'");
}

// A true or false under key, or why not.
const Json* flag(const Json& request, const char* key, std::string& why) {
  const auto it = request.find(key);
  // The result points into request, so it must not outlive it.
  if (it != request.end() && it->is_boolean()) return &*it;
  why = std::string(key) + " must be true or false";
  return nullptr;
}

Json setActive(World& world, const Json& request) {
  std::string why;
  SceneObject* o = objectAt(world, request, why);
  // flag is skipped when no object was found, so why keeps the reason of the failed lookup.
  const Json* on = o ? flag(request, "active", why) : nullptr;
  if (!on) return refused(why);
  o->setActive(on->get<bool>());
  // This is the object's own switch: it can answer true while an inactive parent keeps the object
  // inactive in the hierarchy.
  return {{"active", o->activeSelf()}};
}

Json setEnabled(World& world, const Json& request) {
  std::string why;
  Component* c = componentAt(world, request, why);
  const Json* on = c ? flag(request, "enabled", why) : nullptr;
  if (!on) return refused(why);
  c->setEnabled(on->get<bool>());
  return {{"enabled", c->enabled()}};
}

}  // namespace

Json tree(const World& world) {
  Json out = Json::array();
  for (size_t i = 0; i < world.roots().size(); ++i) out.push_back(node(*world.roots()[i], std::to_string(i)));
  return out;
}

Json object(const World& world, const std::string& id) {
  const SceneObject* o = byId(world, id);
  if (!o) return refused("no object '" + id + "'");
  Json components = Json::array();
  for (const auto& c : o->components()) {
    Json fields = Json::array();
    // A component without a type is still listed, with no fields, so a position in this array
    // stays the index that componentAt expects.
    if (c->type())
      for (const FieldInfo& f : c->type()->fields) fields.push_back(fieldJson(world, *c, f));
    components.push_back({{"kind", c->kind()}, {"enabled", c->enabled()}, {"fields", std::move(fields)}});
  }
  return {{"id", id},
          {"path", objectPath(*o)},
          {"name", o->name},
          {"active", o->activeSelf()},
          {"components", std::move(components)}};
}

Json statics() {
  Json out = Json::array();
  for (const auto& [kind, type] : Registry::instance().all())
    for (const StaticInfo& s : type->statics)
      out.push_back(
          {{"name", kind + "." + s.name}, {"type", typeName(s.type->kind)}, {"value", writeValue(*s.type, s.address)}});
  return out;
}

Json handle(World& world, const Json& request) {
  // This has to come first, because value() throws on anything but an object.
  if (!request.is_object()) return refused("a request is a JSON object");
  const std::string op = request.value("op", std::string());
  if (op == "tree") return tree(world);
  if (op == "object") return object(world, request.value("id", std::string()));
  if (op == "statics") return statics();
  if (op == "set") return setField(world, request);
  if (op == "setStatic") return setStatic(world, request);
  if (op == "setActive") return setActive(world, request);
  if (op == "setEnabled") return setEnabled(world, request);
  return refused("unknown op '" + op + "'");
}

}  // namespace engine::inspect
