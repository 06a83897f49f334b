#pragma once
// The pictures the renderer draws itself: diamonds, chests, slots, a check
// mark, a pointing hand and a padlock, in white and greys so a picture's colour tints
// them. Each is made once, on first use, and lives as long as the process.
#include "engine/media/picture.h"
#include "engine/media/texture.h"

namespace engine {

inline constexpr int kSpriteShapeSize = 64;  // pixels along each side

// The texture of a shape; null for Flat.
const Texture* spriteShape(PictureShape shape);

}  // namespace engine
