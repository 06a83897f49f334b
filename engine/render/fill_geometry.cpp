#include "engine/render/fill_geometry.h"

#include <cmath>

namespace engine {

namespace {

Vec2 perpendicularCcw(Vec2 v) { return {-v.y, v.x}; }

}  // namespace

FillGeometry FillGeometry::of(FillMethod method, int origin, bool clockwise, Vec2 h) {
  FillGeometry g;
  g.sign = clockwise ? -1.0f : 1.0f;
  origin &= 3;
  switch (method) {
    case FillMethod::Horizontal:
      g.pivot = {origin == 1 ? h.x : -h.x, 0};
      g.axis = {origin == 1 ? -1.0f : 1.0f, 0};
      g.span = 2 * h.x;
      break;
    case FillMethod::Vertical:
      g.pivot = {0, origin == 1 ? h.y : -h.y};
      g.axis = {0, origin == 1 ? -1.0f : 1.0f};
      g.span = 2 * h.y;
      break;
    case FillMethod::Radial90: {
      // From the corner, sweeping from one edge to the other.
      const Vec2 corners[4] = {{-h.x, -h.y}, {-h.x, h.y}, {h.x, h.y}, {h.x, -h.y}};
      const Vec2 inward[4] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
      g.radial = true;
      g.pivot = corners[origin];
      const Vec2 in = inward[origin];
      // The edge the sweep starts on lies a quarter turn against its direction.
      const Vec2 a{in.x, 0}, b{0, in.y};
      const float turnAtoB = a.x * b.y - a.y * b.x;  // > 0: counter-clockwise from a to b
      g.axis = (turnAtoB > 0) == (g.sign > 0) ? a : b;
      g.span = kPi / 2;
      break;
    }
    case FillMethod::Radial180: {
      const Vec2 edges[4] = {{0, -h.y}, {-h.x, 0}, {0, h.y}, {h.x, 0}};
      const Vec2 inward[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
      g.radial = true;
      g.pivot = edges[origin];
      // Start along the edge, a quarter turn back from the inward direction.
      const Vec2 in = inward[origin];
      g.axis = g.sign > 0 ? perpendicularCcw(in) * -1.0f : perpendicularCcw(in);
      g.span = kPi;
      break;
    }
    case FillMethod::Radial360: {
      const Vec2 toEdge[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};  // bottom, right, top, left
      g.radial = true;
      g.axis = toEdge[origin];
      g.span = 2 * kPi;
      break;
    }
  }
  return g;
}

bool FillGeometry::shows(Vec2 p, float amount) const {
  const Vec2 d = p - pivot;
  if (!radial) return (d.x * axis.x + d.y * axis.y) / span <= amount;
  float a = std::atan2(axis.x * d.y - axis.y * d.x, axis.x * d.x + axis.y * d.y) * sign;
  if (a < 0) a += 2 * kPi;
  return a / span <= amount;
}

}  // namespace engine
