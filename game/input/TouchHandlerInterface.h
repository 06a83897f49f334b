#pragma once
// The base of a touch listener: from its first frame to its destruction it
// receives the five touch events of the shared multi-listener dispatcher
// (which it brings into the scene when there is none yet).
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene_object.h"

namespace game {

class TouchHandlerInterface : public engine::Component {
 public:
  static inline std::vector<int> fingerIds;  // fingers claimed by listeners; the base only removes from it
  int actualTouchFingerId = -1;              // the finger this listener follows; -1: none

  virtual void onTouchBegan(int touchFingerId, engine::Vec2 touchPosition) = 0;
  virtual void ontouchStationary(int touchFingerId, engine::Vec2 touchPosition) = 0;  // a name the code uses
  virtual void onTouchMoved(int touchFingerId, engine::Vec2 touchPosition) = 0;
  virtual void onTouchEnded(int touchFingerId, engine::Vec2 touchPosition) = 0;
  virtual void onTouchPressed(int touchFingerId, engine::Vec2 touchPosition) = 0;

  // Whether the pointer the engine reports is over an element of the interface.
  bool isPointerOverUIObject() const;

  void onFirstFrame() override;
  void onDestroyed() override;
};

}  // namespace game
