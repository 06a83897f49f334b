/*
 * Turns a DrawList into one frame: meshes first, then shadows, particles and labels in the world,
 * then the interface on top. prepare starts the shaders, init finishes them and fills the GPU, and
 * draw may then run each frame. Meshes, pictures and text layouts are cached between frames and
 * brought up to date as they are drawn. Font and shape data stay in memory when the GL context is
 * lost, so another init can rebuild from them.
 */
#include "engine/render/device/renderer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/media/texture.h"
#include "engine/render/frustum.h"
#include "engine/render/shapes.h"
#include "engine/render/skinning.h"

namespace engine {

namespace {

// Each instance brings its model matrix, its normal matrix and its colour
// (MeshInstance).
constexpr const char* kLitVertex = R"(
in vec3 a_pos;
in vec3 a_normal;
in vec4 a_model0;
in vec4 a_model1;
in vec4 a_model2;
in vec4 a_model3;
in vec3 a_normalMat0;
in vec3 a_normalMat1;
in vec3 a_normalMat2;
in vec4 a_color;
uniform mat4 u_viewProj;
out vec3 v_normal;
out vec3 v_world;
flat out vec4 v_color;
void main() {
  vec4 world = mat4(a_model0, a_model1, a_model2, a_model3) * vec4(a_pos, 1.0);
  v_world = world.xyz;
  v_normal = mat3(a_normalMat0, a_normalMat1, a_normalMat2) * a_normal;
  v_color = a_color;
  gl_Position = u_viewProj * world;
}
)";

// Half-wrapped sun, a sky/ground ambient, a little gloss, and fog by distance:
// soft and bright, so shapes read by colour at phone size.
constexpr const char* kLitFragment = R"(
in vec3 v_normal;
in vec3 v_world;
flat in vec4 v_color;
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
  vec3 lit = v_color.rgb * (ambient + u_light * wrap) + u_light * gloss;
  float f = smoothstep(u_fog.x, u_fog.y, distance(u_eye, v_world));
  o_color = vec4(mix(lit, u_fogColor, f), v_color.a);
}
)";

// Inverse transpose of the model's upper 3x3, so normals stay normal under
// non-uniform scale.
void normalMatrix(const Mat4& m, float out[9]) {
  const float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
  const float d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
  const float g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
  const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  // A model flattened along an axis has a determinant of 0; k is then 0 and the result all zeros
  // instead of infinities. For scale (2, 1, 1) the determinant is 2 and k is 0.5, so the diagonal
  // comes out as 0.5, 1, 1.
  const float k = std::fabs(det) > 1e-12f ? 1.0f / det : 0.0f;
  // Column-major inverse transpose: column j holds row j of the inverse.
  const float inv[3][3] = {{(e * i - f * h) * k, (c * h - b * i) * k, (b * f - c * e) * k},
                           {(f * g - d * i) * k, (a * i - c * g) * k, (c * d - a * f) * k},
                           {(d * h - e * g) * k, (b * g - a * h) * k, (a * e - b * d) * k}};
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) out[col * 3 + row] = inv[col][row];
}

// Columns 0 to 2 are the model's scaled axes, and column 3 is its position.
Vec3 column(const Mat4& m, int c) { return {m.at(0, c), m.at(1, c), m.at(2, c)}; }

MeshInstance instanceOf(const MeshDraw& d) {
  MeshInstance i;
  std::copy(std::begin(d.model.m), std::end(d.model.m), i.model);
  normalMatrix(d.model, i.normal);
  i.color[0] = d.color.r;
  i.color[1] = d.color.g;
  i.color[2] = d.color.b;
  i.color[3] = d.color.a;
  return i;
}

// Acts on the texture bound at the time. GL's default minifying filter expects mipmaps, and none
// are made here, so without this the picture would count as incomplete.
void setLinearClamp() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

bool Renderer::init(Log& log) {
  log_ = &log;
  if (!font_.loaded()) font_.load(FIZZ_FONT_FILE, log);
  // The shapes are built once and kept, so an init after a lost context goes straight to the GPU
  // work.
  if (meshData_[0].indices.empty())
    for (int i = 0; i < kMeshShapeCount; ++i) meshData_[i] = shapes::shape(MeshShape(i));
  ready_ = buildGpu();
  return ready_;
}

void Renderer::prepare() {
  // The names stand in the order of GpuMesh's attribute numbers, from a_pos at 0 to a_color at 9.
  lit_.start(kLitVertex, kLitFragment,
             {"a_pos", "a_normal", "a_model0", "a_model1", "a_model2", "a_model3", "a_normalMat0", "a_normalMat1",
              "a_normalMat2", "a_color"});
  sprites_.prepare();
  glFlush();  // the GPU starts on them now, not at the first frame's end
}

bool Renderer::buildGpu() {
  if (!lit_.started()) prepare();  // a context that came back
  if (!lit_.finish("lit", *log_) || !sprites_.init(*log_)) return false;
  // Uniform locations belong to one linked program, so they are looked up after finish and again
  // for every rebuilt program.
  uViewProj_ = lit_.uniform("u_viewProj");
  uLightDir_ = lit_.uniform("u_lightDir");
  uLight_ = lit_.uniform("u_light");
  uSky_ = lit_.uniform("u_sky");
  uGround_ = lit_.uniform("u_ground");
  uFogColor_ = lit_.uniform("u_fogColor");
  uFog_ = lit_.uniform("u_fog");
  uEye_ = lit_.uniform("u_eye");
  for (int i = 0; i < kMeshShapeCount; ++i) meshes_[i].upload(meshData_[i]);
  glGenBuffers(1, &instanceBuffer_);
  fontTexture_.create(font_);
  return true;
}

// Pictures are uploaded on first use and again whenever their pixels change.
GLuint Renderer::texture(const Texture* t) {
  // The pixels must be exactly four bytes each, so a 2 by 3 picture needs 24. Anything else gives
  // 0, which drawInterface takes as no picture.
  if (!t || t->width <= 0 || t->height <= 0 || t->pixels.size() != size_t(t->width) * size_t(t->height) * 4) return 0;
  Upload& u = textures_[t];
  if (u.handle && u.version == t->version) return u.handle;
  if (!u.handle) glGenTextures(1, &u.handle);
  glBindTexture(GL_TEXTURE_2D, u.handle);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // A changed picture gets new storage under the same handle, so its size may change as well.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels.data());
  setLinearClamp();
  u.version = t->version;
  return u.handle;
}

// Scene meshes read from one file each hold their own copy of it; those
// with the same triangles share one GPU copy, so their copies are drawn in
// one instanced draw.
const GpuMesh& Renderer::gpuMesh(const MeshDraw& d) {
  // A draw names its mesh in one of three ways, tried in this order: a bent mesh of this frame, a
  // mesh from a file, or a built-in shape. Bent meshes have to be uploaded before this is called,
  // which drawMeshes sees to.
  if (d.bent >= 0 && size_t(d.bent) < bent_.size()) return bent_[size_t(d.bent)].gpu;
  if (!d.geometry) return meshes_[size_t(d.mesh)];
  FileMesh& f = fileMeshes_[d.geometry];
  if (!f.file) {
    f.file = d.file;
    const ModelMesh& g = *d.geometry;
    // Comparing whole meshes is slow, but the file pointer set above keeps it to an entry's first
    // use. The new entry is in the map already and is passed over because its gpu is still null.
    for (const auto& [other, known] : fileMeshes_)
      if (known.gpu && other->indices == g.indices && other->positions == g.positions && other->normals == g.normals) {
        f.gpu = known.gpu;
        break;
      }
    if (!f.gpu) {
      f.gpu = std::make_shared<GpuMesh>();
      f.gpu->upload(meshDataOf(g));
    }
  }
  return *f.gpu;
}

// Meshes of files no longer drawn are let go, and with the last of them
// their GPU copy.
void Renderer::forgetModelMeshes() {
  for (auto it = fileMeshes_.begin(); it != fileMeshes_.end();)
    if (it->second.file.use_count() == 1) {
      // GpuMesh has no destructor that frees its GL objects, so the last entry sharing a copy has
      // to release it before it goes.
      if (it->second.gpu.use_count() == 1) it->second.gpu->release();
      it = fileMeshes_.erase(it);
    } else {
      ++it;
    }
}

// Handles are dropped without deleting them, because a new context may give the same numbers to
// other objects. Once the caches are empty, file meshes, bent meshes and pictures upload again
// when next drawn.
void Renderer::contextLost() {
  ready_ = false;
  lit_.forget();
  sprites_.forget();
  for (GpuMesh& m : meshes_) m.forget();
  fileMeshes_.clear();  // their GL objects went with the context
  bent_.clear();        // their GL objects went with the context
  instanceBuffer_ = 0;
  fontTexture_.forget();
  textures_.clear();
}

void Renderer::shutdown() {
  if (!ready_) return;
  lit_.release();
  sprites_.release();
  for (GpuMesh& m : meshes_) m.release();
  for (auto& [mesh, f] : fileMeshes_) f.gpu->release();  // a shared copy's second release finds nothing left
  for (Bent& b : bent_) b.gpu.release();
  glDeleteBuffers(1, &instanceBuffer_);
  fontTexture_.release();
  for (auto& [t, u] : textures_) glDeleteTextures(1, &u.handle);
  // Zeroes the handles just deleted and clears ready_, so a second shutdown returns at once.
  contextLost();
}

void Renderer::draw(const DrawList& list, int width, int height) {
  glViewport(0, 0, width, height);
  glClearColor(list.sky.r, list.sky.g, list.sky.b, 1);
  // glClear obeys the depth mask; with writes off, the last frame's depths would remain.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The clear comes before this check, so the window shows the sky colour even while nothing can
  // be drawn.
  if (!ready_) return;
  if (list.hasCamera) {
    const CameraView& c = list.camera;
    const float aspect = float(width) / float(height);
    const Mat4 projection = c.orthographic
                                ? Mat4::orthographic(-c.orthographicSize * aspect, c.orthographicSize * aspect,
                                                     -c.orthographicSize, c.orthographicSize, c.nearClip, c.farClip)
                                : Mat4::perspective(c.fieldOfView, aspect, c.nearClip, c.farClip);
    const Mat4 viewProj = projection * Mat4::view(c.position, c.rotation);
    drawMeshes(list, viewProj);
    drawWorldSprites(list, viewProj);
  }
  drawInterface(list, width, height);
  // Drops the layouts this frame did not ask for and resets the mark on the others, so each has to
  // be used again next frame to stay.
  for (auto it = layouts_.begin(); it != layouts_.end();)
    it = std::exchange(it->second.used, false) ? std::next(it) : layouts_.erase(it);
}

// Texts come back frame after frame (the score, labels, panels), and finding
// one costs less than laying it out again; new glyphs in the atlas start afresh.
const TextLayout& Renderer::laidOut(const std::string& text, float size, TextAlign align) {
  // Laying out a text can itself bake glyphs, so the call after it may clear the map. A returned
  // reference is therefore good only until the next call.
  if (font_.revision() != layoutsRevision_) {
    layouts_.clear();
    layoutsRevision_ = font_.revision();
  }
  // The key is the text followed by the size's raw bytes and one byte for the alignment. That tail
  // has a fixed length, so two different texts cannot make the same key.
  layoutKey_.assign(text);
  layoutKey_.append(reinterpret_cast<const char*>(&size), sizeof size);
  layoutKey_.push_back(char(align));
  auto it = layouts_.find(layoutKey_);
  if (it == layouts_.end()) it = layouts_.emplace(layoutKey_, LaidOut{font_.layout(text, size, align)}).first;
  it->second.used = true;
  return it->second.layout;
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
  // Grown before any pointer into it is taken below. It does not shrink when fewer bent meshes
  // come, so their GL objects are kept for later frames.
  if (bent_.size() < list.bent.size()) bent_.resize(list.bent.size());
  // A bent mesh keeps its triangles, and its vertices while it holds a pose.
  for (size_t i = 0; i < list.bent.size(); ++i) {
    // uploaded is a copy in memory of what the GPU holds, compared by content to tell which upload
    // is needed, if any.
    Bent& b = bent_[i];
    const MeshData& now = list.bent[i];
    if (!b.ready || b.uploaded.indices != now.indices) {
      b.gpu.upload(now);
      b.uploaded = now;
      b.ready = true;
    } else if (b.uploaded.vertices != now.vertices) {
      b.gpu.uploadVertices(now);
      b.uploaded.vertices = now.vertices;
    }
  }
  // Has to run before the lists below collect mesh pointers, since it can destroy a GpuMesh.
  forgetModelMeshes();
  // Opaque first, those of one mesh together (meshes in the order they first
  // come); see-through ones after, far to near, without writing depth. Each
  // run of one mesh is one instanced draw.
  const Frustum view(viewProj);
  // The sphere test comes first, and the box, which follows the model's rotation more closely, is
  // tried only when the sphere is in view.
  auto seen = [&](const Shown& s) {
    const Vec3 lo = s.mesh->boundsMin(), hi = s.mesh->boundsMax();
    const Sphere bounds = placedSphere(s.draw->model, lo, hi);
    return view.seesSphere(bounds.centre, bounds.radius) && view.seesBox(s.draw->model, lo, hi);
  };
  opaque_.clear();
  clear_.clear();
  meshOrder_.clear();
  for (const MeshDraw& d : list.meshes) {
    const Shown s{&gpuMesh(d), &d, 0};
    if (d.color.a < 1) {
      clear_.push_back(s);
      continue;
    }
    if (!seen(s)) continue;
    const auto known = std::find(meshOrder_.begin(), meshOrder_.end(), s.mesh);
    // For a mesh not met before, known is the end, so its group is the index it receives on the
    // next line. A cube, a ball and another cube get groups 0, 1 and 0, and the sort then puts the
    // two cubes side by side.
    opaque_.push_back({s.mesh, s.draw, size_t(known - meshOrder_.begin())});
    if (known == meshOrder_.end()) meshOrder_.push_back(s.mesh);
  }
  std::stable_sort(opaque_.begin(), opaque_.end(), [](const Shown& a, const Shown& b) { return a.group < b.group; });
  std::sort(clear_.begin(), clear_.end(), [&](const Shown& a, const Shown& b) {
    // Distances run from the eye to each model's origin; squared ones sort the same way and need
    // no root.
    return (column(a.draw->model, 3) - eye).lengthSquared() > (column(b.draw->model, 3) - eye).lengthSquared();
  });
  // Culling after the sort keeps the order of equally distant meshes from depending on which
  // others are in view.
  std::erase_if(clear_, [&](const Shown& s) { return !seen(s); });
  // Both lists share one buffer, in drawing order, so record i belongs to opaque_[i] and the
  // see-through records follow. With 5 opaque meshes the first see-through one is record 5. The
  // lists must not change after this point.
  instances_.clear();
  for (const Shown& s : opaque_) instances_.push_back(instanceOf(*s.draw));
  for (const Shown& s : clear_) instances_.push_back(instanceOf(*s.draw));
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances_.size() * sizeof(MeshInstance)), instances_.data(),
               GL_STREAM_DRAW);
  // Joins neighbours with the same mesh: two cubes and then a ball make a draw of 2 copies from
  // first and one of 1 copy from first + 2. See-through copies of one mesh with another between
  // them in depth stay separate draws, which keeps the far to near order.
  auto drawRuns = [&](const std::vector<Shown>& shown, size_t first) {
    for (size_t i = 0; i < shown.size();) {
      size_t end = i + 1;
      while (end < shown.size() && shown[end].mesh == shown[i].mesh) ++end;
      shown[i].mesh->draw(instanceBuffer_, first + i, GLsizei(end - i));
      i = end;
    }
  };
  glDisable(GL_BLEND);
  drawRuns(opaque_, 0);
  if (!clear_.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawRuns(clear_, opaque_.size());
    glDepthMask(GL_TRUE);
  }
  // The quads that follow list their corners counter-clockwise on screen, against the front face
  // set above.
  glDisable(GL_CULL_FACE);
  // Leaves no mesh's vertex array bound, so a later index buffer binding cannot change it.
  glBindVertexArray(0);
}

void Renderer::addText(const TextLayout& text, const Mat4& place, Color color) {
  for (const GlyphQuad& g : text.quads) {
    SpriteQuad q;
    // Layouts run downwards from the top and the callers' place matrix flips y, so p1.y is the
    // lower edge. The corners thus go from bottom left round to top left like the other quads, and
    // each uv takes its edges from the same points.
    q.corner[0] = place.transformPoint({g.p0.x, g.p1.y, 0});
    q.corner[1] = place.transformPoint({g.p1.x, g.p1.y, 0});
    q.corner[2] = place.transformPoint({g.p1.x, g.p0.y, 0});
    q.corner[3] = place.transformPoint({g.p0.x, g.p0.y, 0});
    q.uv[0] = {g.uv0.x, g.uv1.y};
    q.uv[1] = g.uv1;
    q.uv[2] = {g.uv1.x, g.uv0.y};
    q.uv[3] = g.uv0;
    q.color = color;
    q.mode = SpriteMode::Text;
    sprites_.add(q);
  }
}

void Renderer::drawWorldSprites(const DrawList& list, const Mat4& viewProj) {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Testing depth lets meshes hide these sprites; not writing it keeps the soft edge of one from
  // cutting a hole in another behind it.
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  sprites_.begin(viewProj, font_, fontTexture_);
  for (const BlobShadow& s : list.shadows) {
    SpriteQuad q;
    // At the ground's own depth the disc and the ground would flicker through each other.
    const Vec3 c = s.centre + Vec3{0, 0.02f, 0};  // just above the ground it lies on
    const float r = s.radius;
    q.corner[0] = c + Vec3{-r, 0, -r};
    q.corner[1] = c + Vec3{r, 0, -r};
    q.corner[2] = c + Vec3{r, 0, r};
    q.corner[3] = c + Vec3{-r, 0, r};
    q.color = {0.1f, 0.12f, 0.2f, s.opacity};
    q.mode = SpriteMode::SoftDisc;
    sprites_.add(q);
  }
  // Particles are spread along the camera's own axes, so they face the viewer however it turns.
  const Vec3 right = list.camera.rotation * Vec3::right(), up = list.camera.rotation * Vec3::up();
  for (const Particle& p : list.particles) {
    SpriteQuad q;
    const Vec3 r = right * (p.size / 2), u = up * (p.size / 2);
    q.corner[0] = p.position - r - u;
    q.corner[1] = p.position + r - u;
    q.corner[2] = p.position + r + u;
    q.corner[3] = p.position - r + u;
    q.color = p.color;
    q.mode = SpriteMode::SoftDisc;
    sprites_.add(q);
  }
  // Labels lie in their model's x/y plane, centred on its origin; those
  // wholly out of view (a glyph's soft edge reaches past its line a little)
  // are left out.
  const Frustum view(viewProj);
  for (const Label3D& l : list.labels) {
    const TextLayout& text = laidOut(l.text, l.size, l.align);
    const Vec2 size = text.size;
    // The origin is the text's left edge, middle or right edge by alignment: a text 3 wide starts
    // at 0, -1.5 or -3.
    const float left = l.align == TextAlign::Left ? 0 : l.align == TextAlign::Center ? -size.x / 2 : -size.x;
    const float edge = l.size / 2;
    if (!view.seesBox(l.model, {left - edge, -size.y / 2 - edge, 0}, {left + size.x + edge, size.y / 2 + edge, 0}))
      continue;
    // Applied from right to left: flip y, shift, then place by the model. For a text 2 high, its
    // top at layout y 0 lands at 1 and its bottom at y 2 lands at -1, which centres it on the
    // origin.
    const Mat4 place = l.model * Mat4::translation({left, size.y / 2, 0}) * Mat4::scaling({1, -1, 1});
    addText(text, place, l.color);
  }
  sprites_.end();
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
}

void Renderer::drawInterface(const DrawList& list, int width, int height) {
  if (list.ui.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // One unit is one pixel and y grows upwards from the bottom left, so item.min is an item's lower
  // left corner.
  sprites_.begin(Mat4::orthographic(0, float(width), 0, float(height), -1, 1), font_, fontTexture_);
  for (const UiItem& item : list.ui) {
    const Vec2 half = (item.max - item.min) * 0.5f;
    if (item.kind == UiItem::Kind::Text) {
      const TextLayout& text = laidOut(item.text, item.fontSize, item.align);
      const Vec2 size = text.size;
      const float x = item.align == TextAlign::Left     ? item.min.x
                      : item.align == TextAlign::Center ? item.min.x + half.x - size.x / 2
                                                        : item.max.x - size.x;
      // vertical runs from 0, text on the bottom edge, to 1, text against the top. In an item from
      // 100 to 200, a text 20 high at 0.5 gets its top at lerp(120, 200, 0.5) = 160 and so fills
      // 140 to 160.
      const float top = lerp(item.min.y + size.y, item.max.y, item.vertical);
      addText(text, Mat4::translation({x, top, 0}) * Mat4::scaling({1, -1, 1}), item.color);
      continue;
    }
    SpriteQuad q;
    q.corner[0] = {item.min.x, item.min.y, 0};
    q.corner[1] = {item.max.x, item.min.y, 0};
    q.corner[2] = {item.max.x, item.max.y, 0};
    q.corner[3] = {item.min.x, item.max.y, 0};
    q.color = item.color;
    q.halfSize = half;
    // Declared outside the condition because q.fill points to it and it has to live until
    // sprites_.add.
    const FillGeometry fill = FillGeometry::of(item.fillMethod, item.fillOrigin, item.fillClockwise, half);
    if (item.filled) {
      q.fill = &fill;
      q.fillAmount = item.fillAmount;
    }
    // With no usable picture the mode stays at its default and the item is drawn without an image.
    if (const GLuint t = texture(item.texture)) {
      q.mode = SpriteMode::Image;
      q.image = t;
    }
    sprites_.add(q);
  }
  sprites_.end();
  glDisable(GL_BLEND);
}

}  // namespace engine
