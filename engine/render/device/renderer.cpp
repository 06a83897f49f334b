#include "engine/render/device/renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/canvas_fit.h"
#include "engine/render/shapes.h"

namespace engine {

namespace {

constexpr const char* kLitVertex = R"(
in vec3 a_pos;
in vec3 a_normal;
uniform mat4 u_viewProj;
uniform mat4 u_model;
uniform mat3 u_normalMat;
out vec3 v_normal;
out vec3 v_world;
void main() {
  vec4 world = u_model * vec4(a_pos, 1.0);
  v_world = world.xyz;
  v_normal = u_normalMat * a_normal;
  gl_Position = u_viewProj * world;
}
)";

// Half-wrapped sun, a sky/ground ambient, a little gloss, and fog by distance:
// soft and bright, so shapes read by colour at phone size.
constexpr const char* kLitFragment = R"(
in vec3 v_normal;
in vec3 v_world;
uniform vec4 u_color;
uniform float u_unlit;
uniform vec3 u_lightDir;
uniform vec3 u_light;
uniform vec3 u_sky;
uniform vec3 u_ground;
uniform vec3 u_fogColor;
uniform vec2 u_fog;
uniform vec3 u_eye;
out vec4 o_color;
void main() {
  vec3 n = normalize(v_normal);
  vec3 toEye = normalize(u_eye - v_world);
  float sun = max(dot(n, -u_lightDir), 0.0);
  float wrap = sun * 0.75 + 0.25 * max(dot(n, -u_lightDir) * 0.5 + 0.5, 0.0);
  vec3 ambient = mix(u_ground, u_sky, n.y * 0.5 + 0.5);
  float gloss = pow(max(dot(n, normalize(toEye - u_lightDir)), 0.0), 24.0) * 0.25;
  vec3 lit = u_color.rgb * (ambient + u_light * wrap) + u_light * gloss;
  vec3 c = mix(lit, u_color.rgb, u_unlit);
  float f = smoothstep(u_fog.x, u_fog.y, distance(u_eye, v_world));
  o_color = vec4(mix(c, u_fogColor, f), u_color.a);
}
)";

// Inverse transpose of the model's upper 3x3, so normals stay normal under
// non-uniform scale.
void normalMatrix(const Mat4& m, float out[9]) {
  const float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
  const float d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
  const float g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
  const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  const float k = std::fabs(det) > 1e-12f ? 1.0f / det : 0.0f;
  // Column-major inverse transpose: column j holds row j of the inverse.
  const float inv[3][3] = {{(e * i - f * h) * k, (c * h - b * i) * k, (b * f - c * e) * k},
                           {(f * g - d * i) * k, (a * i - c * g) * k, (c * d - a * f) * k},
                           {(d * h - e * g) * k, (b * g - a * h) * k, (a * e - b * d) * k}};
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) out[col * 3 + row] = inv[col][row];
}

Vec3 column(const Mat4& m, int c) { return {m.at(0, c), m.at(1, c), m.at(2, c)}; }

}  // namespace

bool Renderer::init(Log& log, const char* fontFile) {
  log_ = &log;
  if (!font_.loaded()) font_.load(fontFile, log);
  if (builtin_[0].indices.empty()) {
    builtin_ = {shapes::box(),     shapes::plane(),    shapes::sphere(), shapes::cylinder(),
                shapes::capsule(), shapes::cone(),     shapes::bottle()};
  }
  ready_ = buildGpu();
  return ready_;
}

bool Renderer::buildGpu() {
  if (!lit_.build("lit", kLitVertex, kLitFragment, {"a_pos", "a_normal"}, *log_) || !sprites_.init(*log_)) return false;
  uViewProj_ = lit_.uniform("u_viewProj");
  uModel_ = lit_.uniform("u_model");
  uNormal_ = lit_.uniform("u_normalMat");
  uColor_ = lit_.uniform("u_color");
  uUnlit_ = lit_.uniform("u_unlit");
  uLightDir_ = lit_.uniform("u_lightDir");
  uLight_ = lit_.uniform("u_light");
  uSky_ = lit_.uniform("u_sky");
  uGround_ = lit_.uniform("u_ground");
  uFogColor_ = lit_.uniform("u_fogColor");
  uFog_ = lit_.uniform("u_fog");
  uEye_ = lit_.uniform("u_eye");
  for (int i = 0; i < kBuiltinMeshCount; ++i) gpuBuiltin_[i].upload(builtin_[i]);

  fontTexture_.create(font_);
  for (Picture& p : pictures_) p.handle = upload(p);
  return true;
}

GLuint Renderer::upload(const Picture& p) const {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p.width, p.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

int Renderer::addTexture(int width, int height, std::vector<uint8_t> rgba) {
  Picture p{width, height, std::move(rgba)};
  if (p.rgba.size() != size_t(width) * size_t(height) * 4 || width <= 0 || height <= 0) {
    if (log_) log_->write("render: a picture's pixels do not match its size, it is left out");
    return 0;
  }
  if (ready_) p.handle = upload(p);
  pictures_.push_back(std::move(p));
  return int(pictures_.size());
}

void Renderer::contextLost() {
  ready_ = false;
  lit_.forget();
  sprites_.forget();
  for (GpuMesh& m : gpuBuiltin_) m.forget();
  for (auto& [data, mesh] : gpuCustom_) mesh.forget();
  gpuCustom_.clear();
  fontTexture_.forget();
  for (Picture& p : pictures_) p.handle = 0;
}

void Renderer::shutdown() {
  if (!ready_) return;
  lit_.release();
  sprites_.release();
  for (GpuMesh& m : gpuBuiltin_) m.release();
  for (auto& [data, mesh] : gpuCustom_) mesh.release();
  gpuCustom_.clear();
  fontTexture_.release();
  for (Picture& p : pictures_)
    if (p.handle) glDeleteTextures(1, &p.handle);
  contextLost();
}

void Renderer::draw(const DrawList& list, int width, int height) {
  glViewport(0, 0, width, height);
  glClearColor(list.sky.r, list.sky.g, list.sky.b, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!ready_) return;
  if (list.hasCamera) {
    const CameraView& c = list.camera;
    const Mat4 viewProj = Mat4::perspective(c.fieldOfView, float(width) / float(height), c.nearClip, c.farClip) *
                          Mat4::view(c.position, c.rotation);
    drawMeshes(list, viewProj);
    drawWorldSprites(list, viewProj);
  }
  drawInterface(list, width, height);
}

void Renderer::drawMeshes(const DrawList& list, const Mat4& viewProj) {
  const Lighting& l = list.lighting;
  const Vec3 eye = list.camera.position;
  lit_.use();
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, viewProj.m);
  glUniform3f(uLightDir_, l.direction.x, l.direction.y, l.direction.z);
  glUniform3f(uLight_, l.light.r, l.light.g, l.light.b);
  glUniform3f(uSky_, l.skyAmbient.r, l.skyAmbient.g, l.skyAmbient.b);
  glUniform3f(uGround_, l.groundAmbient.r, l.groundAmbient.g, l.groundAmbient.b);
  glUniform3f(uFogColor_, l.fog.r, l.fog.g, l.fog.b);
  glUniform2f(uFog_, l.fogStart, l.fogEnd);
  glUniform3f(uEye_, eye.x, eye.y, eye.z);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Our meshes wind outward faces counter-clockwise in a right-handed sense;
  // the world is left-handed, so on screen they turn clockwise.
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);

  // Opaque first; see-through ones after, far to near, without writing depth.
  std::vector<const MeshDraw*> clear;
  auto drawOne = [&](const MeshDraw& d) {
    float n[9];
    normalMatrix(d.model, n);
    glUniformMatrix4fv(uModel_, 1, GL_FALSE, d.model.m);
    glUniformMatrix3fv(uNormal_, 1, GL_FALSE, n);
    glUniform4f(uColor_, d.color.r, d.color.g, d.color.b, d.color.a);
    glUniform1f(uUnlit_, d.unlit ? 1.0f : 0.0f);
    if (d.custom) {
      auto it = gpuCustom_.find(d.custom);
      if (it == gpuCustom_.end()) {
        it = gpuCustom_.emplace(d.custom, GpuMesh{}).first;
        it->second.upload(*d.custom);
      }
      it->second.draw();
    } else {
      gpuBuiltin_[size_t(d.mesh)].draw();
    }
  };
  glDisable(GL_BLEND);
  for (const MeshDraw& d : list.meshes) {
    if (d.color.a < 1) clear.push_back(&d);
    else drawOne(d);
  }
  if (!clear.empty()) {
    std::sort(clear.begin(), clear.end(), [&](const MeshDraw* a, const MeshDraw* b) {
      return (column(a->model, 3) - eye).lengthSquared() > (column(b->model, 3) - eye).lengthSquared();
    });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const MeshDraw* d : clear) drawOne(*d);
    glDepthMask(GL_TRUE);
  }
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
}

void Renderer::addText(const std::string& text, float size, TextAlign align, const Mat4& place, Vec2 origin,
                       Color color, Color outline) {
  const TextLayout t = font_.layout(text, size, align);
  for (const GlyphQuad& g : t.quads) {
    SpriteQuad q;
    const Vec2 a = g.p0 + origin, b = g.p1 + origin;
    q.corner[0] = place.transformPoint({a.x, a.y, 0});
    q.corner[1] = place.transformPoint({b.x, a.y, 0});
    q.corner[2] = place.transformPoint({b.x, b.y, 0});
    q.corner[3] = place.transformPoint({a.x, b.y, 0});
    q.uv0 = g.uv0;
    q.uv1 = g.uv1;
    q.color = color;
    q.outline = outline;
    q.mode = SpriteMode::Text;
    sprites_.add(q);
  }
}

void Renderer::drawWorldSprites(const DrawList& list, const Mat4& viewProj) {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  sprites_.begin(viewProj, font_, fontTexture_);
  for (const BlobShadow& s : list.shadows) {
    SpriteQuad q;
    const Vec3 c = s.centre + Vec3{0, 0.02f, 0};  // just above the ground it lies on
    const float r = s.radius;
    q.corner[0] = c + Vec3{-r, 0, r};
    q.corner[1] = c + Vec3{r, 0, r};
    q.corner[2] = c + Vec3{r, 0, -r};
    q.corner[3] = c + Vec3{-r, 0, -r};
    q.color = {0.1f, 0.12f, 0.2f, s.opacity};
    q.mode = SpriteMode::SoftDisc;
    sprites_.add(q);
  }
  const Vec3 right = list.camera.rotation * Vec3::right(), up = list.camera.rotation * Vec3::up();
  for (const Particle& p : list.particles) {
    SpriteQuad q;
    const Vec3 r = right * (p.size / 2), u = up * (p.size / 2);
    q.corner[0] = p.position - r + u;
    q.corner[1] = p.position + r + u;
    q.corner[2] = p.position + r - u;
    q.corner[3] = p.position - r - u;
    q.color = p.color;
    q.mode = SpriteMode::SoftDisc;
    sprites_.add(q);
  }
  // Labels lie in their model's x/y plane; text is laid out with y down.
  for (const Label3D& l : list.labels) {
    const Vec2 size = font_.measure(l.text, l.size);
    const float left = l.align == TextAlign::Left ? 0 : l.align == TextAlign::Center ? -size.x / 2 : -size.x;
    addText(l.text, l.size, l.align, l.model * Mat4::scaling({1, -1, 1}), {left, -size.y / 2}, l.color, {0, 0, 0, 0});
  }
  sprites_.end();
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
}

void Renderer::drawInterface(const DrawList& list, int width, int height) {
  if (list.ui.empty()) return;
  const CanvasFit fit{float(width), float(height)};
  const Mat4 canvasToClip = Mat4::ortho2d(float(width), float(height)) * Mat4::translation({fit.offset.x, fit.offset.y, 0}) *
                            Mat4::scaling({fit.scale, fit.scale, 1});
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  sprites_.begin(canvasToClip, font_, fontTexture_);
  for (const UiItem& item : list.ui) {
    const Vec2 half = (item.max - item.min) * 0.5f;
    if (item.kind == UiItem::Kind::Text) {
      const Vec2 size = font_.measure(item.text, item.fontSize);
      const float x = item.align == TextAlign::Left     ? item.min.x
                      : item.align == TextAlign::Center ? item.min.x + half.x - size.x / 2
                                                        : item.max.x - size.x;
      addText(item.text, item.fontSize, item.align, Mat4::identity(), {x, item.min.y + half.y - size.y / 2},
              item.color, item.outline);
      continue;
    }
    SpriteQuad q;
    q.corner[0] = {item.min.x, item.min.y, 0};
    q.corner[1] = {item.max.x, item.min.y, 0};
    q.corner[2] = {item.max.x, item.max.y, 0};
    q.corner[3] = {item.min.x, item.max.y, 0};
    q.color = item.color;
    q.halfSize = half;
    q.radius = std::min(item.cornerRadius, std::min(half.x, half.y));
    q.fill = item.fill;
    q.fillAmount = clamp01(item.fillAmount);
    const size_t picture = size_t(item.texture);
    if (item.kind == UiItem::Kind::Image && picture >= 1 && picture <= pictures_.size()) {
      q.mode = SpriteMode::Image;
      q.image = pictures_[picture - 1].handle;
    }
    sprites_.add(q);
  }
  sprites_.end();
  glDisable(GL_BLEND);
}

}  // namespace engine
