#pragma once
#include <vector>

#include "engine/media/mesh.h"
#include "engine/render/mesh_data.h"

namespace engine::shapes {

// The built-in meshes, centred on the origin with y up, each fitting the unit
// box around the origin; scale them to size.
MeshData box();                        // 1 x 1 x 1
MeshData plane();                      // 1 x 1 on the ground, facing up
MeshData sphere(int segments = 24);    // diameter 1
MeshData cylinder(int segments = 16);  // diameter 1, height 1
MeshData capsule(int segments = 16);   // diameter 0.5, height 1 with its caps
MeshData cone(int segments = 16);      // base diameter 1, height 1, tip up
MeshData bottle(int segments = 16);    // diameter 0.5, height 1: foot, body, shoulder, neck, cap
MeshData shape(MeshShape s);

// A point of a profile turned around the y axis: radius, height, and whether
// the surface folds there (a crease) instead of running smooth.
struct ProfilePoint {
  float radius;
  float y;
  bool crease = false;
};
// Turns a profile, listed from bottom to top, around the y axis.
MeshData lathe(const std::vector<ProfilePoint>& profile, int segments);

}  // namespace engine::shapes
