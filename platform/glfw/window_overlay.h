#pragma once

namespace platform {

// Something a window draws over the game just before it shows the frame (a
// tool panel); while it wants the pointer the game does not get it.
class WindowOverlay {
 public:
  virtual ~WindowOverlay() = default;
  virtual void draw() = 0;
  virtual bool wantsPointer() const = 0;
};

}  // namespace platform
