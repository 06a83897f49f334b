#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/system.h"

namespace engine {

class World;
class SceneObject;
class Canvas;
class Button;
class PressEvents;
class Graphic;

// The on-screen interface of a world: lays out its canvases and turns the
// primary pointer into button presses and clicks, at the start of every
// frame (after input is sampled, before any component runs). Canvases and
// buttons create it; get it with world.system<Interface>().
class Interface : public System {
 public:
  explicit Interface(World& world) : world_(world) {}

  // Every active graphic that takes pointers and contains the screen point
  // (pixels, origin bottom left), front to back: higher canvases first, and
  // within a canvas later siblings and children before what they cover.
  std::vector<Graphic*> raycast(Vec2 screenPoint) const;
  bool isPointerOverInterface() const;  // at the pointer position the input reports
  // The button a press at the point reaches: the first button on the front
  // hit's object or its ancestors. Null when the front hit has none.
  Button* buttonAt(Vec2 screenPoint) const;
  Button* pressedButton() const;
  // The hold control a press at the point reaches, found the same way.
  PressEvents* pressEventsAt(Vec2 screenPoint) const;

  void addCanvas(Canvas& canvas);  // by each canvas when it is created
  void layout();                   // every active canvas
  // Active, enabled canvases, lowest sorting order first (scene order among equals).
  std::vector<Canvas*> canvasesInDrawOrder() const;
  void frameStart() override;

 private:
  World& world_;
  Ref<Button> pressed_;
  Ref<PressEvents> held_;
  // Every canvas created so far, in creation order; destroyed ones read null.
  // Kept so the per-frame layout need not search the whole scene.
  mutable std::vector<Ref<Canvas>> canvases_;
};

}  // namespace engine
