// The pictures the renderer draws itself: opaque where the shape is, clear
// around it, and white where nothing shades it, so a colour tints it fully.
#include "engine/render/sprite_shapes.h"

#include <gtest/gtest.h>

namespace {

using engine::PictureShape;

// Alpha and grey of the pixel at fractions (x, y) of the picture, y up.
std::pair<int, int> at(const engine::Texture& t, float x, float y) {
  const int px = static_cast<int>(x * (t.width - 1)), py = static_cast<int>(y * (t.height - 1));
  const uint8_t* p = &t.pixels.at((size_t(py) * t.width + px) * 4);
  return {p[3], p[0]};
}

TEST(SpriteShapes, EachShapeFillsItsOutlineAndLeavesTheRestClear) {
  EXPECT_EQ(engine::spriteShape(PictureShape::Flat), nullptr);
  struct Case {
    PictureShape shape;
    float insideX, insideY;  // a point well inside
    float clearX, clearY;    // a point that must stay clear
  };
  for (const Case& c : {Case{PictureShape::Diamond, 0.5f, 0.7f, 0.08f, 0.2f},
                        {PictureShape::Chest, 0.6f, 0.3f, 0.5f, 0.95f},
                        {PictureShape::Slot, 0.5f, 0.9f, 0.05f, 0.05f},
                        {PictureShape::Check, 0.5f, 0.85f, 0.43f, 0.36f},  // the mark itself is cut out
                        {PictureShape::Hand, 0.48f, 0.7f, 0.85f, 0.85f},
                        {PictureShape::Lock, 0.3f, 0.3f, 0.5f, 0.65f}}) {  // clear inside the shackle
    SCOPED_TRACE(static_cast<int>(c.shape));
    const engine::Texture* t = engine::spriteShape(c.shape);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->pixels.size(), size_t(t->width) * t->height * 4);
    EXPECT_EQ(engine::spriteShape(c.shape), t);  // made once
    EXPECT_EQ(at(*t, c.insideX, c.insideY).first, 255);
    EXPECT_EQ(at(*t, c.clearX, c.clearY).first, 0);
  }
  // The gem's crown is lit white, its pavilion shaded, so it reads as cut.
  const engine::Texture* gem = engine::spriteShape(PictureShape::Diamond);
  EXPECT_EQ(at(*gem, 0.5f, 0.75f).second, 255);
  EXPECT_LT(at(*gem, 0.6f, 0.4f).second, at(*gem, 0.4f, 0.4f).second);
}

}  // namespace
