#pragma once
#include <vector>

#include "engine/render/mesh_data.h"

namespace engine::shapes {

// The built-in meshes, centred on the origin with y up.
MeshData box();                          // 1 x 1 x 1
MeshData plane();                        // 10 x 10 on the ground, facing up
MeshData sphere(int segments = 24);      // radius 0.5
MeshData cylinder(int segments = 24);    // radius 0.5, height 2
MeshData capsule(int segments = 24);     // radius 0.5, height 2 with its caps
MeshData cone(int segments = 24);        // base radius 0.5, height 1
MeshData bottle(int segments = 24);      // radius 0.5, height 2: body, shoulder, neck, cap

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
