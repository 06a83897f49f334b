/*
 * Sets the GL viewport to the given size and clears the colour and depth buffers, so draw needs
 * the context to be current.
 */
#include "engine/render/renderer.h"

#include "engine/core/world.h"
#include "engine/render/gl.h"

namespace engine {

bool Renderer::init() {
  ready_ = true;
  return true;
}

void Renderer::draw(const World&, int width, int height) {
  glViewport(0, 0, width, height);
  glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::shutdown() { ready_ = false; }

}  // namespace engine
