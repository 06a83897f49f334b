#pragma once
#include <vector>

#include "engine/render/device/font_texture.h"
#include "engine/render/device/gl.h"
#include "engine/render/device/shader.h"
#include "engine/render/fill_geometry.h"
#include "engine/render/mat4.h"

namespace engine {

class Log;

enum class SpriteMode { Solid, Text, Image, SoftDisc };

// One quad of the sprite batch. Corners go bottom left, bottom right, top
// right, top left in the quad's own frame; halfSize is in the units of that
// frame and shapes the soft disc and the fill.
struct SpriteQuad {
  Vec3 corner[4];
  Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  Color color;
  Vec2 halfSize{1, 1};
  SpriteMode mode = SpriteMode::Solid;
  const FillGeometry* fill = nullptr;  // none: the whole quad
  float fillAmount = 1;
  GLuint image = 0;  // SpriteMode::Image
};

// Everything drawn as quads (interface, text in 2D and 3D, shadows,
// particles) goes through one shader and one stream buffer, flushed when the
// image changes or the batch ends.
class SpriteBatch {
 public:
  void prepare();  // starts compiling the program; init() finishes
  bool init(Log& log);
  void release();
  void forget();

  // Text quads read the atlas; glyphs baked while the batch fills reach the
  // texture before it draws.
  void begin(const Mat4& viewProjection, const FontAtlas& font, FontTexture& fontTexture);
  void add(const SpriteQuad& q);
  void end() { flush(); }

 private:
  struct Vert {
    float pos[3], uv[2], local[2], color[4], shape[4], fill[4], fillGeo[4];
  };
  void flush();

  Shader shader_;
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  GLint uViewProj_ = -1;
  std::vector<Vert> verts_;
  GLuint image_ = 0;
  const FontAtlas* font_ = nullptr;
  FontTexture* fontTexture_ = nullptr;
  size_t capacityQuads_ = 0;
};

}  // namespace engine
