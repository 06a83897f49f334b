#pragma once
#include "engine/media/animation_clip.h"

namespace tools {

// The channel without the keys that the ones kept around them already give
// when sampled (a held value, a straight stretch, a steady turn): at every
// key time left out, the thinned channel is within a tenth of a millimetre
// of the original, or a hundredth of a degree for a rotation. The first and
// last keys stay, so the clip keeps its length.
engine::ClipChannel withoutRedundantKeys(const engine::ClipChannel& channel);

}  // namespace tools
