#pragma once
// Choice fields: a whole number that picks an entry of a list found elsewhere
// in the scene. The declaration names the list by a path of fields:
//   ".Blocks"             the field Blocks of the same component
//   "Player.HATS"         the field HATS of the one Player in the scene
//   "Kind.ref.list"       through a component reference of that component
// A choice may hold alternatives, "Player.HATS|Player.COLORS", of which an
// enum field of the same component (choiceBy) picks one by its value.
// The loader refuses a value outside the list, the inspector offers the
// entries by name and the scenario report names the chosen entry.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/reflect.h"

namespace engine {

class World;

// Where the lists are found: in the world, with the one component of each
// kind remembered once found. A world passed as it is is looked up afresh by
// that call; the loader keeps one lookup for all the checks of a scene, which
// does not change meanwhile.
class ChoiceLookup {
 public:
  ChoiceLookup(const World& world) : world_(world) {}  // NOLINT(google-explicit-constructor)
  // The one component of a kind the scene's code finds, or null.
  const Component* oneOfKind(const std::string& kind) const;

 private:
  const World& world_;
  mutable std::map<std::string, const Component*> found_;
};

// The list path a choice field names now (with choiceBy: the alternative its
// enum field picks).
std::string choiceText(const Component& owner, const FieldInfo& field);

// The names of the entries of the list a choice field names (an object's or
// asset's name, a text, otherwise "#index"); nothing, with why, when the
// list cannot be found.
std::optional<std::vector<std::string>> choiceEntries(const ChoiceLookup& lookup, const Component& owner,
                                                      const FieldInfo& field, std::string& why);

// Every value of a choice field (an int, or each int of a list) outside its
// list, as messages for the loader; none when the list is not in the scene.
std::vector<std::string> checkChoice(const ChoiceLookup& lookup, const Component& owner, const FieldInfo& field);

// The name of the entry a choice field's int value picks; nothing when the
// list is absent or the value is out of range.
std::optional<std::string> chosenEntry(const ChoiceLookup& lookup, const Component& owner, const FieldInfo& field);

}  // namespace engine
