/*
 * Converts between screen pixels and world points through the camera's transform, and picks the
 * camera the game sees through. Both conversions scale by halfExtent at the point's depth, so one
 * undoes the other. Camera::main walks the roots depth first, offering objects to a
 * MainCameraSearch until a tagged camera ends the walk.
 */
#include "engine/media/camera.h"

#include <cmath>

#include "engine/core/world.h"

namespace engine {

void Camera::reflect(Reflect<Camera>& r) {
  r.FIZZ_FIELD(Camera::fieldOfView)
      .FIZZ_FIELD(Camera::nearClipPlane)
      .FIZZ_FIELD(Camera::farClipPlane)
      .FIZZ_FIELD(Camera::orthographic)
      .FIZZ_FIELD(Camera::orthographicSize)
      .FIZZ_FIELD(Camera::backgroundColor);
}

float Camera::aspect() const {
  const Vec2 s = world().input().screenSize();
  // A screen of zero height counts as square, which avoids a division by zero.
  return s.y > 0 ? s.x / s.y : 1.0f;
}

Vec2 Camera::halfExtent(float depth) const {
  // At depth 10 and 60 degrees this is 10 * tan(30 degrees), about 5.77. An orthographic view
  // ignores the depth.
  const float halfHeight = orthographic ? orthographicSize : depth * std::tan(fieldOfView * 0.5f * kDeg2Rad);
  return {halfHeight * aspect(), halfHeight};
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
  const Vec2 size = world().input().screenSize();
  const float nx = size.x > 0 ? screen.x / size.x * 2.0f - 1.0f : 0.0f;
  const float ny = size.y > 0 ? screen.y / size.y * 2.0f - 1.0f : 0.0f;
  const Vec2 h = halfExtent(screen.z);
  return object().position() + object().rotation() * Vec3{nx * h.x, ny * h.y, screen.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 point) const {
  const Vec3 local = object().rotation().conjugate() * (point - object().position());
  const Vec2 h = halfExtent(local.z);
  const Vec2 size = world().input().screenSize();
  // In perspective the extent shrinks to zero at depth 0; such a point lands at the centre of the
  // screen.
  const float nx = std::fabs(h.x) > 1e-12f ? local.x / h.x : 0.0f;
  const float ny = std::fabs(h.y) > 1e-12f ? local.y / h.y : 0.0f;
  return {(nx + 1.0f) * 0.5f * size.x, (ny + 1.0f) * 0.5f * size.y, local.z};
}

bool MainCameraSearch::offer(const SceneObject& o) {
  if (tagged_) return true;
  if (Camera* c = o.markedForDestruction() ? nullptr : o.get<Camera>(); c && c->enabled()) {
    // Only the first untagged camera is kept, and the walk goes on, since a tagged one may still
    // follow.
    if (o.tag == "MainCamera") tagged_ = c;
    else if (!any_) any_ = c;
  }
  return tagged_ != nullptr;
}

namespace {

// Offers the active part of the tree under o, in scene order, until the
// search is over. Inactive subtrees are left out whole: nothing under an
// inactive object is active in the hierarchy.
bool offerActive(const SceneObject& o, MainCameraSearch& search) {
  if (!o.activeSelf()) return false;
  if (search.offer(o)) return true;
  for (const auto& child : o.children())
    if (offerActive(*child, search)) return true;
  return false;
}

}  // namespace

Camera* Camera::main(const World& world) {
  MainCameraSearch search;
  for (const auto& root : world.roots())
    if (offerActive(*root, search)) break;
  return search.found();
}

}  // namespace engine
