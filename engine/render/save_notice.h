#pragma once
#include "engine/render/draw_list.h"

namespace engine {

class World;

// Tells the player once that their progress is not reaching storage: a bar
// across the top of the screen, for a few seconds of real time after the
// store's first failed write. The log (and a tool's exit status) gives the
// reason; the bar says what it means for the player.
class SaveNotice {
 public:
  static constexpr float kShownFor = 6;  // seconds
  static constexpr const char* kText = "Your progress is not being saved";

  void add(const World& world, DrawList& list);

 private:
  float shown_ = -1;  // seconds shown so far; below zero until a write fails
};

}  // namespace engine
