/*
 * Looks clips up by name; the pointer returned points into clips, so resizing that vector can
 * invalidate it.
 */
#include "engine/media/model.h"

namespace engine {

const AnimationClip* ModelData::clip(const std::string& name) const {
  // With duplicate names the first clip wins.
  for (const AnimationClip& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

}  // namespace engine
