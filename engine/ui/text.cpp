/*
 * Lists a label's fields for reflection, after those shared by graphics.
 */
#include "engine/ui/text.h"

namespace engine {

const std::vector<std::string>& textAlignmentNames() {
  // Same order as the TextAlignment enumerators; a change to either must be made in both.
  static const std::vector<std::string> names{"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
                                              "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
  return names;
}

void Text::reflect(Reflect<Text>& r) {
  reflectGraphic(r);
  r.FIZZ_FIELD(Text::text).FIZZ_FIELD(Text::fontSize).FIZZ_FIELD(Text::alignment, textAlignmentNames());
}

}  // namespace engine
