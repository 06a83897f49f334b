#pragma once
#include "engine/core/math.h"
#include "engine/core/scene_object.h"

namespace engine {

// The root of an on-screen interface. Elements under it are laid out in
// interface units on a portrait reference screen, scaled so that the whole
// reference screen fits the real one, centred; the canvas extends over the
// rest of the screen, where edge-anchored elements go. The canvas places its
// object so that world positions of interface elements are screen pixels
// (origin bottom left): a world-position tween or a clone placed at another
// element's position just works.
//
// Scenes give element positions for the reference screen; when the real one
// has another shape, every element keeps its place relative to its anchors.
// A canvas inside another one only sets the drawing order of its subtree; it
// is laid out like any element.
class Canvas : public Component {
  FIZZ_COMPONENT(Canvas)
  static void reflect(Reflect<Canvas>& r);

  Vec2 referenceResolution{1080, 1920};
  int sortingOrder = 0;  // higher canvases are drawn over lower ones

  float scaleFactor() const;  // screen pixels per interface unit
  Vec2 size() const;          // the screen in interface units
  bool nested() const;        // inside another canvas

  // Places the canvas object and keeps elements anchored after a change of
  // the screen's shape. The interface runs it every frame; cheap when nothing changed.
  void layout();

  void onCreated() override;

 private:
  bool laidOut_ = false;
  Vec2 laidOutSize_;
  // What the last layout saw and left: the same again needs no work.
  Vec2 laidOutScreen_, laidOutReference_;
  struct Placement {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  } placed_;
};

}  // namespace engine
