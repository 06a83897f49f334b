/*
 * Resolves the list a choice field points at by walking its path through reflected fields, and
 * checks or names the field's values against that list. listPath first settles which path applies,
 * choiceEntries follows it from the owner or from a component that ChoiceLookup finds, and
 * checkChoice and chosenEntry compare values with the resulting names. Failures travel as an empty
 * optional plus a reason in why, which the last two discard. The const_casts only serve to take
 * field addresses; nothing in the scene is written.
 */
#include "engine/scene/choice.h"

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/scene/field_json.h"
#include "engine/scene/scene_path.h"

namespace engine {

namespace {

// Empty parts are kept and the result has at least one part: ".Blocks" split at '.' gives "" and
// "Blocks", and choiceEntries reads that empty first step as the owner itself.
std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  for (size_t from = 0;;) {
    const size_t to = text.find(sep, from);
    // Without a further separator, to is npos, and substr cuts the oversized length at the end of
    // the text.
    parts.push_back(text.substr(from, to - from));
    if (to == std::string::npos) return parts;
    from = to + 1;
  }
}

// An empty reference or asset slot leaves the switch and gets its index as a name, "#2" for the
// third entry, so the names stay in step with the list.
std::string entryName(const TypeDesc& d, void* slot, size_t index) {
  switch (d.kind) {
    case FieldKind::Object:
    case FieldKind::Template:
    case FieldKind::ComponentRef: {
      Tracked* t = d.getRef(slot);
      if (const auto* o = dynamic_cast<SceneObject*>(t)) return o->name;
      if (const auto* c = dynamic_cast<Component*>(t)) return c->object().name;
      break;
    }
    case FieldKind::Asset:
      if (const Asset* a = d.getAsset(slot)) return a->name;
      break;
    case FieldKind::Text: return *static_cast<const std::string*>(slot);
    default: break;
  }
  std::string name = "#";  // appended, not "#" + text: GCC 12 misreads that insert at -O3 (-Wrestrict)
  return name += std::to_string(index);
}

// " (0 to N)" for N + 1 entries, appended for the same reason.
std::string rangeText(size_t entries) {
  // Needs at least one entry, as entries - 1 would wrap around at zero; checkChoice leaves the
  // range out for an empty list.
  std::string text = " (0 to ";
  text += std::to_string(entries - 1);
  return text += ")";
}

std::vector<int> intValues(const FieldInfo& field, Component& owner) {
  void* slot = field.address(owner);
  if (field.type->kind == FieldKind::Int) return {*static_cast<const int*>(slot)};
  std::vector<int> values;
  if (field.type->kind == FieldKind::List && field.type->element->kind == FieldKind::Int)
    for (size_t i = 0; i < field.type->size(slot); ++i)
      values.push_back(*static_cast<const int*>(field.type->at(slot, i)));
  return values;
}

// The list path in force: the declared one, or the alternative that the
// selecting enum field's value picks.
std::optional<std::string> listPath(const Component& owner, const FieldInfo& field, std::string& why) {
  if (field.choiceBy.empty()) return field.choice;
  const FieldInfo* by = owner.type() ? owner.type()->field(field.choiceBy) : nullptr;
  if (!by || by->type->kind != FieldKind::Enum) return (why = field.choiceBy + " is not an enum field", std::nullopt);
  const int v = by->type->getEnum(by->address(const_cast<Component&>(owner)));
  const std::vector<std::string> paths = split(field.choice, '|');
  // With "Player.HATS|Player.COLORS" the value 1 picks "Player.COLORS" and 2 is refused. The sign
  // is tested before the cast, which would turn -1 into a huge index.
  if (v < 0 || size_t(v) >= paths.size()) return (why = field.choiceBy + " picks no list", std::nullopt);
  return paths[size_t(v)];
}

}  // namespace

// The first active one in scene order, or the first at all while a scene is
// still being built.
const Component* ChoiceLookup::oneOfKind(const std::string& kind) const {
  // A null result is remembered as well, so a missing kind costs at most one walk through the
  // world per lookup.
  if (const auto it = found_.find(kind); it != found_.end()) return it->second;
  const ComponentType* type = Registry::instance().find(kind);
  const Component* active = nullptr;
  const Component* any = nullptr;
  if (type)
    world_.forEachObject([&](SceneObject& o) {
      const Component* c = componentOfKind(o, *type);
      if (!c) return;
      if (!any) any = c;
      if (!active && o.activeInHierarchy() && !o.markedForDestruction()) active = c;
    });
  return found_[kind] = active ? active : any;
}

// When no alternative can be picked, the whole declared text is returned, so a message still has
// something to name.
std::string choiceText(const Component& owner, const FieldInfo& field) {
  std::string why;
  return listPath(owner, field, why).value_or(field.choice);
}

std::optional<std::vector<std::string>> choiceEntries(const ChoiceLookup& lookup, const Component& owner,
                                                      const FieldInfo& field, std::string& why) {
  const auto path = listPath(owner, field, why);
  if (!path) return std::nullopt;
  const std::vector<std::string> steps = split(*path, '.');
  if (steps.size() < 2) return (why = "'" + *path + "' names no list", std::nullopt);
  const Component* at = steps[0].empty() ? &owner : lookup.oneOfKind(steps[0]);
  if (!at) return (why = "the scene has no " + steps[0], std::nullopt);
  for (size_t i = 1; i < steps.size(); ++i) {
    const FieldInfo* f = at->type() ? at->type()->field(steps[i]) : nullptr;
    if (!f) return (why = std::string(at->kind()) + " has no field '" + steps[i] + "'", std::nullopt);
    void* slot = f->address(const_cast<Component&>(*at));
    if (i + 1 == steps.size()) {
      if (f->type->kind != FieldKind::List) return (why = steps[i] + " is not a list", std::nullopt);
      std::vector<std::string> names;
      for (size_t e = 0; e < f->type->size(slot); ++e)
        names.push_back(entryName(*f->type->element, f->type->at(slot, e), e));
      return names;
    }
    // A step before the last must be a component reference; another kind of field, or an empty
    // reference, ends the walk here.
    at = f->type->kind == FieldKind::ComponentRef ? dynamic_cast<const Component*>(f->type->getRef(slot)) : nullptr;
    if (!at) return (why = steps[i] + " refers to no component", std::nullopt);
  }
  return std::nullopt;
}

std::vector<std::string> checkChoice(const ChoiceLookup& lookup, const Component& owner, const FieldInfo& field) {
  std::string why;
  const auto entries = choiceEntries(lookup, owner, field, why);
  if (!entries) return {};
  std::vector<std::string> problems;
  for (const int v : intValues(field, const_cast<Component&>(owner)))
    if (v < 0 || size_t(v) >= entries->size())
      problems.push_back(std::to_string(v) + " is not one of the " + std::to_string(entries->size()) + " entries of " +
                         choiceText(owner, field) + (entries->empty() ? "" : rangeText(entries->size())));
  return problems;
}

std::optional<std::string> chosenEntry(const ChoiceLookup& lookup, const Component& owner, const FieldInfo& field) {
  // A list of ints can pick several entries, so it has no single name to give.
  if (field.type->kind != FieldKind::Int) return std::nullopt;
  std::string why;
  const auto entries = choiceEntries(lookup, owner, field, why);
  const int v = *static_cast<const int*>(field.address(const_cast<Component&>(owner)));
  if (!entries || v < 0 || size_t(v) >= entries->size()) return std::nullopt;
  return (*entries)[size_t(v)];
}

}  // namespace engine
