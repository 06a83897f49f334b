#pragma once
// A touch listener for trying the dispatchers out: it puts a marker on the
// interface under every finger it is told of (the mouse is finger 10) and
// counts them. Switched on by activating its object in the scene.
#include <map>

#include "engine/core/reflect.h"
#include "game/input/TouchHandlerInterface.h"

namespace game {

class TouchDebugView : public TouchHandlerInterface {
  FIZZ_COMPONENT(TouchDebugView)
  static void reflect(engine::Reflect<TouchDebugView>& r);

  engine::Template marker;  // cloned under this object for each finger down
  int fingersDown = 0;      // markers shown now
  int mostFingers = 0;      // the most shown at once
  int events = 0;           // events received, of all five kinds

  void onTouchBegan(int touchFingerId, engine::Vec2 touchPosition) override;
  void ontouchStationary(int touchFingerId, engine::Vec2 touchPosition) override;
  void onTouchMoved(int touchFingerId, engine::Vec2 touchPosition) override;
  void onTouchEnded(int touchFingerId, engine::Vec2 touchPosition) override;
  void onTouchPressed(int touchFingerId, engine::Vec2 touchPosition) override;

 private:
  void place(int touchFingerId, engine::Vec2 touchPosition);
  engine::Vec3 screenPoint(engine::Vec2 touchPosition) const;
  std::map<int, engine::Ref<engine::SceneObject>> markers_;
};

}  // namespace game
