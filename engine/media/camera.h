#pragma once
#include "engine/core/math.h"
#include "engine/core/scene_object.h"

namespace engine {

class World;

// A view into the world from its object's transform, looking along the
// object's forward axis (+z), y up. Screen points are pixels with the origin
// at the bottom left, plus a depth: the distance along the view axis.
class Camera : public Component {
  FIZZ_COMPONENT(Camera)
  static void reflect(Reflect<Camera>& r);

  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view height in world units, when orthographic
  Color backgroundColor{0.53f, 0.81f, 0.98f, 1};

  // screen.z is the depth from the camera. Uses the world's screen size.
  Vec3 screenToWorldPoint(Vec3 screen) const;
  Vec3 worldToScreenPoint(Vec3 point) const;  // z: depth in front of the camera
  float aspect() const;                       // screen width / height

  // The camera the game sees through: the first active, enabled camera tagged
  // "MainCamera" in scene order (skipping objects being destroyed), or, when
  // none is tagged, the first active one. Null when there is none.
  static Camera* main(const World& world);

 private:
  Vec2 halfExtent(float depth) const;  // half the view's width and height at a depth
};

// The choice Camera::main makes, for a walk of the scene that has more to do:
// offered the objects active in the hierarchy in scene order, it keeps the
// main camera among them.
class MainCameraSearch {
 public:
  // True once the tagged camera is found: nothing offered later matters.
  bool offer(const SceneObject& o);
  Camera* found() const { return tagged_ ? tagged_ : any_; }

 private:
  Camera* tagged_ = nullptr;
  Camera* any_ = nullptr;
};

}  // namespace engine
