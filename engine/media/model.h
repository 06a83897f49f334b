#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/media/animation_clip.h"

namespace engine {

// Triangles of one mesh in the world's axes (y up, +z forward, +x right).
// Front faces wind so that cross(b - a, c - a) points out of the solid.
struct ModelMesh {
  std::string name;
  std::vector<Vec3> positions, normals;
  // For a skinned mesh, per vertex: four joints (indices into the skin's
  // joint list) and their weights. Empty when the mesh has no skin.
  std::vector<std::array<uint16_t, 4>> joints;
  std::vector<std::array<float, 4>> weights;
  std::vector<uint32_t> indices;
  Color color;                // its material's base colour; white without one
  Vec3 boundsMin, boundsMax;  // of its positions
};

struct ModelNode {
  std::string name;
  int parent = -1;  // index into nodes, -1 for a root
  NodePose rest;
  int mesh = -1;  // index into meshes, -1 for none
  int skin = -1;  // index into skins, -1 for none
};

// The joints that bend a skinned mesh, with the inverse of each joint's
// placement (relative to the model's root) when the mesh was bound to it.
struct ModelSkin {
  std::vector<int> joints;                         // node indices
  std::vector<std::array<float, 16>> inverseBind;  // column-major, one per joint
};

// Everything a model file holds: meshes, the node tree that places them, the
// skins that bend them and the clips that move the nodes.
struct ModelData {
  std::vector<ModelMesh> meshes;
  std::vector<ModelNode> nodes;  // a parent always comes before its children
  std::vector<ModelSkin> skins;
  std::vector<AnimationClip> clips;

  const AnimationClip* clip(const std::string& name) const;
};

}  // namespace engine
