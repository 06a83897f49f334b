#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// A node's local placement, as a clip poses it.
struct NodePose {
  Vec3 position;
  Quat rotation;
  Vec3 scale = Vec3::one();
};

// One animated property of one node: keyed times (ascending, seconds) and a
// value per key (three floats for position and scale, a quaternion x y z w
// for rotation).
struct ClipChannel {
  enum class Path { Position, Rotation, Scale };
  enum class Interpolation { Step, Linear };
  std::string node;  // the name of the node, and of the scene object it moves
  Path path = Path::Position;
  Interpolation interpolation = Interpolation::Linear;
  std::vector<float> times;
  std::vector<float> values;

  int width() const { return path == Path::Rotation ? 4 : 3; }
  // The value at time t; before the first key the first, after the last the last.
  Vec3 sampleVec3(float t) const;
  Quat sampleQuat(float t) const;  // linear keys take the shorter way round
};

// A named animation: channels that together pose a model's nodes.
class AnimationClip {
 public:
  std::string name;
  float duration = 0;  // the last key's time
  std::vector<ClipChannel> channels;

  // Applies every channel at time t to the pose of its node; poseOf(channel)
  // returns the pose to change, or null for a node that is not driven.
  template <class F>
  void sample(float t, F&& poseOf) const {
    for (const ClipChannel& c : channels) {
      NodePose* p = poseOf(c);
      if (!p) continue;
      if (c.path == ClipChannel::Path::Position) p->position = c.sampleVec3(t);
      else if (c.path == ClipChannel::Path::Scale) p->scale = c.sampleVec3(t);
      else p->rotation = c.sampleQuat(t);
    }
  }
};

// The pose a share w of the way from a to b (position and scale straight,
// rotation the shorter way round).
NodePose blend(const NodePose& a, const NodePose& b, float w);

}  // namespace engine
