#pragma once
#include <vector>

#include "engine/core/input.h"
#include "engine/render/app_event.h"

namespace engine {

// Turns a backend's mouse and touch events, which arrive at any time between
// frames, into what the world samples at the start of a frame: the primary
// pointer and the touch list with per-frame phases.
class InputTracker {
 public:
  // Pointer and touch events; others are ignored.
  void event(const AppEvent& e);
  // Hands this frame's state to input; height flips positions to the
  // bottom-left origin the game uses.
  void sample(Input& input, int height);

 private:
  struct TouchState {
    int id;
    Vec2 position;  // top-left origin, as reported
    TouchPhase phase;
    bool fresh;  // began since the last frame
    bool moved;
  };
  TouchState* findLive(int id);

  bool mouseHeld_ = false;
  bool pressedSinceFrame_ = false;  // a click shorter than a frame still counts
  Vec2 pointer_;                    // the mouse's or the last primary finger's place, top-left origin
  Vec2 mouse_;                      // the mouse's own place, top-left origin
  std::vector<TouchState> touches_;
};

}  // namespace engine
