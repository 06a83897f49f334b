#pragma once
// Interface screens that the simulated services build in code and keep
// across scene loads: a canvas drawn over the game's, panels, labels and
// buttons, in interface units of the portrait reference screen.
#include <string>

#include "engine/core/math.h"

namespace engine {

class World;
class SceneObject;
class Text;
class Button;

namespace overlay {

struct Box {
  Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
  Vec2 size{100, 100};  // beyond the anchors' span
  Vec2 position;        // of the centre, from the anchors
};
constexpr Box kFullScreen{{0, 0}, {1, 1}, {0, 0}, {0, 0}};

// The root of a screen, with its OverlayControls.
SceneObject* canvas(World& world, const std::string& name, int sortingOrder);
// A rectangle in `color`; `blocks` makes it stop pointers from reaching what it covers.
SceneObject* panel(SceneObject& parent, const std::string& name, const Box& box, Color color, bool blocks);
Text* label(SceneObject& parent, const std::string& name, const Box& box, const std::string& text, int fontSize);
// A button that runs an operation of the canvas's OverlayControls.
Button* button(SceneObject& parent, const std::string& name, const Box& box, const std::string& text, Color color,
               const std::string& operation);

}  // namespace overlay
}  // namespace engine
