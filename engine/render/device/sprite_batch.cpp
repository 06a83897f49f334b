#include "engine/render/device/sprite_batch.h"

#include <cstddef>

namespace engine {

namespace {

constexpr const char* kVertex = R"(
in vec3 a_pos;
in vec2 a_uv;
in vec2 a_local;
in vec4 a_color;
in vec4 a_outline;
in vec4 a_shape;
in vec2 a_fill;
uniform mat4 u_viewProj;
out vec2 v_uv;
out vec2 v_local;
out vec4 v_color;
out vec4 v_outline;
flat out vec4 v_shape;
flat out vec2 v_fill;
void main() {
  v_uv = a_uv;
  v_local = a_local;
  v_color = a_color;
  v_outline = a_outline;
  v_shape = a_shape;
  v_fill = a_fill;
  gl_Position = u_viewProj * vec4(a_pos, 1.0);
}
)";

// shape: half width, half height, corner radius, mode. fill: method, amount.
constexpr const char* kFragment = R"(
in vec2 v_uv;
in vec2 v_local;
in vec4 v_color;
in vec4 v_outline;
flat in vec4 v_shape;
flat in vec2 v_fill;
uniform sampler2D u_font;
uniform sampler2D u_image;
out vec4 o_color;

float roundedMask(vec2 p, vec2 extent, float r) {
  vec2 q = abs(p) - extent + vec2(r);
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
  return clamp(0.5 - d / max(fwidth(d), 1e-4), 0.0, 1.0);
}

bool outsideFill(vec2 p, vec2 extent, int method, float amount) {
  if (method == 1) return (p.x + extent.x) / (2.0 * extent.x) > amount;
  if (method == 2) return (extent.y - p.y) / (2.0 * extent.y) > amount;
  if (method == 3) {
    // Clockwise from the bottom, as the screen shows it (y grows downwards).
    float a = atan(-p.x, p.y);
    if (a < 0.0) a += 6.2831853;
    return a / 6.2831853 > amount;
  }
  return false;
}

void main() {
  int mode = int(v_shape.w + 0.5);
  if (outsideFill(v_local, v_shape.xy, int(v_fill.x + 0.5), v_fill.y)) discard;
  vec4 c = v_color;
  if (mode == 1) {
    float d = texture(u_font, v_uv).r;
    float w = max(fwidth(d) * 0.75, 1e-3);
    float fillA = smoothstep(0.5 - w, 0.5 + w, d);
    float lineA = smoothstep(0.32 - w, 0.32 + w, d) * v_outline.a;
    c = vec4(mix(v_outline.rgb, v_color.rgb, fillA), max(fillA * v_color.a, lineA));
  } else if (mode == 3) {
    float r = length(v_local / v_shape.xy);
    c.a *= 1.0 - smoothstep(0.2, 1.0, r);
  } else {
    if (mode == 2) c *= texture(u_image, v_uv);
    c.a *= roundedMask(v_local, v_shape.xy, v_shape.z);
  }
  if (c.a <= 0.003) discard;
  o_color = c;
}
)";

constexpr size_t kFirstCapacity = 1024;

}  // namespace

bool SpriteBatch::init(Log& log) {
  if (!shader_.build("sprite", kVertex, kFragment,
                     {"a_pos", "a_uv", "a_local", "a_color", "a_outline", "a_shape", "a_fill"}, log))
    return false;
  shader_.use();
  glUniform1i(shader_.uniform("u_font"), 0);
  glUniform1i(shader_.uniform("u_image"), 1);
  uViewProj_ = shader_.uniform("u_viewProj");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const struct {
    int size;
    size_t offset;
  } attrs[] = {{3, offsetof(Vert, pos)},     {2, offsetof(Vert, uv)},    {2, offsetof(Vert, local)},
               {4, offsetof(Vert, color)},   {4, offsetof(Vert, outline)}, {4, offsetof(Vert, shape)},
               {2, offsetof(Vert, fill)}};
  for (GLuint i = 0; i < 7; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, attrs[i].size, GL_FLOAT, GL_FALSE, sizeof(Vert), reinterpret_cast<void*>(attrs[i].offset));
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  capacityQuads_ = 0;
  glBindVertexArray(0);
  return true;
}

void SpriteBatch::release() {
  shader_.release();
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
  forget();
}

void SpriteBatch::forget() {
  shader_.forget();
  vao_ = vbo_ = ibo_ = 0;
  capacityQuads_ = 0;
}

void SpriteBatch::begin(const Mat4& viewProjection, const FontAtlas& font, FontTexture& fontTexture) {
  shader_.use();
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, viewProjection.m);
  font_ = &font;
  fontTexture_ = &fontTexture;
  verts_.clear();
  image_ = 0;
}

void SpriteBatch::add(const SpriteQuad& q) {
  if (q.mode == SpriteMode::Image && q.image != image_) {
    flush();
    image_ = q.image;
  }
  const Vec2 uv[4] = {q.uv0, {q.uv1.x, q.uv0.y}, q.uv1, {q.uv0.x, q.uv1.y}};
  const Vec2 local[4] = {{-q.halfSize.x, -q.halfSize.y}, {q.halfSize.x, -q.halfSize.y}, q.halfSize,
                         {-q.halfSize.x, q.halfSize.y}};
  for (int i = 0; i < 4; ++i) {
    verts_.push_back({{q.corner[i].x, q.corner[i].y, q.corner[i].z},
                      {uv[i].x, uv[i].y},
                      {local[i].x, local[i].y},
                      {q.color.r, q.color.g, q.color.b, q.color.a},
                      {q.outline.r, q.outline.g, q.outline.b, q.outline.a},
                      {q.halfSize.x, q.halfSize.y, q.radius, float(int(q.mode))},
                      {float(int(q.fill)), q.fillAmount}});
  }
}

void SpriteBatch::flush() {
  const size_t quads = verts_.size() / 4;
  if (quads == 0) return;
  glBindVertexArray(vao_);
  if (quads > capacityQuads_) {
    // Grow the shared index list: two triangles per quad.
    capacityQuads_ = std::max(kFirstCapacity, quads * 2);
    std::vector<uint32_t> indices;
    indices.reserve(capacityQuads_ * 6);
    for (uint32_t i = 0; i < capacityQuads_; ++i)
      for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(i * 4 + k);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
  }
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts_.size() * sizeof(Vert)), verts_.data(), GL_STREAM_DRAW);
  fontTexture_->bind(*font_);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, image_);
  glDrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
  verts_.clear();
}

}  // namespace engine
