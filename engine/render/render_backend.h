#pragma once

namespace engine {

struct DrawList;
class Log;

// Where the runtime's pictures go: the GL renderer on a window or a page, a
// renderer that draws nothing headless.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // Starts what the GPU can work on while the world loads (compiling the
  // programs), with the context current; init() finishes it.
  virtual void prepare() {}
  // False (after logging) when it cannot draw; the game runs on regardless.
  virtual bool init(Log& log) = 0;
  virtual void draw(const DrawList& list, int width, int height) = 0;
  // The drawing context and everything in it are gone; init() builds them again.
  virtual void contextLost() = 0;
  virtual void shutdown() = 0;
};

}  // namespace engine
