/*
 * Collects quads on the CPU as four vertices each and draws them in the order they were added,
 * with as few draw calls as the image changes allow. After init(), a pass runs as begin(), any
 * number of add() calls, then end(). A single shader serves all modes, picking its branch and its
 * fill rule from values stored in the vertices, so solid, text, image and disc quads can share one
 * draw call. The index buffer outlives the passes and is refilled only when a batch outgrows it.
 */
#include "engine/render/device/sprite_batch.h"

#include <cstddef>

namespace engine {

namespace {

constexpr const char* kVertex = R"(
in vec3 a_pos;
in vec2 a_uv;
in vec2 a_local;
in vec4 a_color;
in vec4 a_shape;
in vec4 a_fill;
in vec4 a_fillGeo;
uniform mat4 u_viewProj;
out vec2 v_uv;
out vec2 v_local;
out vec4 v_color;
flat out vec4 v_shape;
flat out vec4 v_fill;
flat out vec4 v_fillGeo;
void main() {
  v_uv = a_uv;
  v_local = a_local;
  v_color = a_color;
  v_shape = a_shape;
  v_fill = a_fill;
  v_fillGeo = a_fillGeo;
  gl_Position = u_viewProj * vec4(a_pos, 1.0);
}
)";

// shape: half width, half height, mode. fill: kind (0 none, 1 linear,
// 2 radial), amount, span, sign. fillGeo: pivot, axis. The fill rule is
// FillGeometry::shows.
constexpr const char* kFragment = R"(
in vec2 v_uv;
in vec2 v_local;
in vec4 v_color;
flat in vec4 v_shape;
flat in vec4 v_fill;
flat in vec4 v_fillGeo;
uniform sampler2D u_font;
uniform sampler2D u_image;
out vec4 o_color;

bool hidden() {
  int kind = int(v_fill.x + 0.5);
  if (kind == 0) return false;
  vec2 d = v_local - v_fillGeo.xy;
  vec2 axis = v_fillGeo.zw;
  if (kind == 1) return dot(d, axis) / v_fill.z > v_fill.y;
  float a = atan(axis.x * d.y - axis.y * d.x, dot(axis, d)) * v_fill.w;
  if (a < 0.0) a += 6.2831853;
  return a / v_fill.z > v_fill.y;
}

void main() {
  if (hidden()) discard;
  int mode = int(v_shape.z + 0.5);
  vec4 c = v_color;
  if (mode == 1) {
    // Signed distance text: 0.5 is the edge; fwidth keeps it one pixel soft at any size.
    // A rim of about a twentieth of the line height, dark under light text and
    // light under dark text, keeps it readable over any part of the scene.
    float d = texture(u_font, v_uv).r;
    float w = max(fwidth(d) * 0.75, 1e-3);
    float body = smoothstep(0.5 - w, 0.5 + w, d);
    float rim = smoothstep(0.3 - w, 0.3 + w, d);
    vec3 rimColor = dot(c.rgb, vec3(0.299, 0.587, 0.114)) > 0.5 ? vec3(0.08, 0.1, 0.2) : vec3(1.0);
    c.rgb = mix(rimColor, c.rgb, body);
    c.a *= max(body, rim * 0.65);
  } else if (mode == 2) {
    c *= texture(u_image, v_uv);
  } else if (mode == 3) {
    c.a *= 1.0 - smoothstep(0.2, 1.0, length(v_local / v_shape.xy));
  }
  if (c.a <= 0.003) discard;
  o_color = c;
}
)";

constexpr size_t kFirstCapacity = 1024;

}  // namespace

// The order of these names fixes the attribute locations 0 to 6, and the table in init() must list
// the vertex fields in the same order.
void SpriteBatch::prepare() {
  shader_.start(kVertex, kFragment, {"a_pos", "a_uv", "a_local", "a_color", "a_shape", "a_fill", "a_fillGeo"});
}

// When the program fails to build, this returns before any buffer or vertex array is created.
bool SpriteBatch::init(Log& log) {
  if (!shader_.started()) prepare();
  if (!shader_.finish("sprite", log)) return false;
  shader_.use();
  // Sampler uniforms belong to the program and keep their values, so setting them once here is
  // enough; flush() binds the image to unit 1 to match.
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
  } attrs[] = {{3, offsetof(Vert, pos)},    {2, offsetof(Vert, uv)},    {2, offsetof(Vert, local)},
               {4, offsetof(Vert, color)},  {4, offsetof(Vert, shape)}, {4, offsetof(Vert, fill)},
               {4, offsetof(Vert, fillGeo)}};
  for (GLuint i = 0; i < 7; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, attrs[i].size, GL_FLOAT, GL_FALSE, sizeof(Vert), reinterpret_cast<void*>(attrs[i].offset));
  }
  // The vertex array records this binding, so it must happen while vao_ is bound; flush() then
  // gets the index buffer back by binding vao_ alone.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  // The new index buffer has no storage yet; zero makes the first flush fill it.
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

// Drops the handles without any GL call, for when the context that owned them is gone; release()
// deletes them first.
void SpriteBatch::forget() {
  shader_.forget();
  vao_ = vbo_ = ibo_ = 0;
  capacityQuads_ = 0;
}

// Keeps pointers to the font and its texture, so both must live until end(). No other program may
// become current before then, since flush() does not select the shader again. Quads left from a
// pass that was not ended are discarded.
void SpriteBatch::begin(const Mat4& viewProjection, const FontAtlas& font, FontTexture& fontTexture) {
  shader_.use();
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, viewProjection.m);
  font_ = &font;
  fontTexture_ = &fontTexture;
  verts_.clear();
  image_ = 0;
}

void SpriteBatch::add(const SpriteQuad& q) {
  // Only an image quad can force a flush. Images A, A, B take two draw calls, and text or solid
  // quads between the two As do not split them, because they leave image_ alone.
  if (q.mode == SpriteMode::Image && q.image != image_) {
    flush();
    image_ = q.image;
  }
  const Vec2 h = q.halfSize;
  const Vec2 local[4] = {{-h.x, -h.y}, {h.x, -h.y}, h, {-h.x, h.y}};
  const FillGeometry none;
  const FillGeometry& f = q.fill ? *q.fill : none;
  const float kind = q.fill ? (f.radial ? 2.0f : 1.0f) : 0.0f;
  for (int i = 0; i < 4; ++i) {
    // Shape and fill are the same in all four vertices because the shader reads them as flat
    // values, taken from a single vertex of each triangle.
    verts_.push_back({{q.corner[i].x, q.corner[i].y, q.corner[i].z},
                      {q.uv[i].x, q.uv[i].y},
                      {local[i].x, local[i].y},
                      {q.color.r, q.color.g, q.color.b, q.color.a},
                      {h.x, h.y, float(int(q.mode)), 0},
                      {kind, q.fillAmount, f.span, f.sign},
                      {f.pivot.x, f.pivot.y, f.axis.x, f.axis.y}});
  }
}

void SpriteBatch::flush() {
  const size_t quads = verts_.size() / 4;
  if (quads == 0) return;
  glBindVertexArray(vao_);
  // 300 quads reserve 1024 and 1500 reserve 3000, so a slowly growing batch does not rebuild the
  // list each time. Quad 2 gets indices 8, 9, 10 and 8, 10, 11.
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
  // Giving the buffer fresh contents on each flush lets the driver hand out new storage instead of
  // waiting for an earlier draw that still reads the old.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts_.size() * sizeof(Vert)), verts_.data(), GL_STREAM_DRAW);
  fontTexture_->bind(*font_);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, image_);
  glDrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
  // Empties the list but keeps its memory; image_ stays, so further quads with the same image
  // continue without a flush.
  verts_.clear();
}

}  // namespace engine
