/*
 * Empties a frame's lists and camera flag; sky, camera and lighting keep their values.
 */
#include "engine/render/draw_list.h"

namespace engine {

void DrawList::clear() {
  hasCamera = false;
  meshes.clear();
  bent.clear();
  shadows.clear();
  particles.clear();
  labels.clear();
  ui.clear();
}

}  // namespace engine
