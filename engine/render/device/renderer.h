#pragma once
#include <array>
#include <string>
#include <unordered_map>

#include "engine/render/device/font_texture.h"
#include "engine/render/device/gpu_mesh.h"
#include "engine/render/device/shader.h"
#include "engine/render/device/sprite_batch.h"
#include "engine/render/draw_list.h"
#include "engine/render/font_atlas.h"
#include "engine/render/render_backend.h"

namespace engine {

class Log;
class Texture;

// Draws a DrawList into the current GL context (OpenGL 3.3 core or WebGL2):
// the lit scene with fog and blob shadows, then particles and 3D labels, then
// the interface on top. Every GL object can be rebuilt from what it keeps on
// the CPU, so a lost context comes back whole.
class Renderer : public RenderBackend {
 public:
  // Need a current context. init() is false (after logging) when it cannot draw.
  void prepare() override;
  bool init(Log& log) override;
  void draw(const DrawList& list, int width, int height) override;
  void shutdown() override;
  void contextLost() override;
  const FontAtlas& font() const { return font_; }

 private:
  struct Upload {
    GLuint handle = 0;
    int version = -1;
  };
  bool buildGpu();
  void drawMeshes(const DrawList& list, const Mat4& viewProj);
  void drawWorldSprites(const DrawList& list, const Mat4& viewProj);
  void drawInterface(const DrawList& list, int width, int height);
  // Adds laid-out text (x right, y down from its block's top left), placed
  // through place, which maps those coordinates into the batch's space.
  void addText(const TextLayout& text, const Mat4& place, Color color);
  const TextLayout& laidOut(const std::string& text, float size, TextAlign align);
  GLuint texture(const Texture* t);

  Log* log_ = nullptr;
  bool ready_ = false;
  FontAtlas font_;
  // The GPU copy of what a draw shows: a generated shape, a mesh of a model
  // file (uploaded on first use, kept while its file is), or a bent mesh.
  const GpuMesh& gpuMesh(const MeshDraw& d);
  void forgetModelMeshes();

  std::array<MeshData, kMeshShapeCount> meshData_;
  std::array<GpuMesh, kMeshShapeCount> meshes_;
  struct FileMesh {
    std::shared_ptr<const ModelData> file;
    std::shared_ptr<GpuMesh> gpu;  // shared by the meshes of the same triangles
  };
  std::unordered_map<const ModelMesh*, FileMesh> fileMeshes_;
  // This frame's bent meshes, each with what was last uploaded of it.
  struct Bent {
    GpuMesh gpu;
    MeshData uploaded;
    bool ready = false;
  };
  std::vector<Bent> bent_;
  // A mesh draw that is shown this frame; group: where its mesh first came.
  struct Shown {
    const GpuMesh* mesh;
    const MeshDraw* draw;
    size_t group;
  };
  std::vector<Shown> opaque_, clear_;
  std::vector<const GpuMesh*> meshOrder_;
  std::vector<MeshInstance> instances_;  // this frame's, opaque then see-through, in drawing order
  GLuint instanceBuffer_ = 0;
  Shader lit_;
  GLint uViewProj_ = -1, uLightDir_ = -1, uLight_ = -1, uSky_ = -1, uGround_ = -1, uFogColor_ = -1, uFog_ = -1,
        uEye_ = -1;
  SpriteBatch sprites_;
  FontTexture fontTexture_;
  std::unordered_map<const Texture*, Upload> textures_;
  // Text laid out in the last frames, by text, size and alignment; kept while
  // each frame draws it.
  struct LaidOut {
    TextLayout layout;
    bool used = false;
  };
  std::unordered_map<std::string, LaidOut> layouts_;
  std::string layoutKey_;
  int layoutsRevision_ = -1;
};

}  // namespace engine
