#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/media/mesh.h"
#include "engine/render/font_atlas.h"
#include "engine/render/mat4.h"
#include "engine/render/mesh_data.h"
#include "engine/ui/image.h"

namespace engine {

class Texture;

// Everything one frame shows, gathered from the world before any GL call, so
// what is drawn can be checked without a GPU.

inline constexpr int kMeshShapeCount = int(MeshShape::Bottle) + 1;

struct MeshDraw {
  MeshShape mesh = MeshShape::Box;  // drawn when there is no geometry
  // A mesh of a model file, which file keeps alive; bent, when not -1, is the
  // index in DrawList::bent of this frame's skinned copy of it.
  const ModelMesh* geometry = nullptr;
  std::shared_ptr<const ModelData> file;
  int bent = -1;
  Mat4 model;
  Color color;
};

struct CameraView {
  Vec3 position;
  Quat rotation;
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000;
  bool orthographic = false;
  float orthographicSize = 5;  // half the view's height
};

struct Lighting {
  Vec3 direction = Vec3{-0.35f, -1.0f, 0.45f}.normalized();  // the way the light travels
  // Sun and sky add up to about 1 on a face turned up to the light, so light
  // colours stay their colour instead of burning out to white.
  Color light{0.62f, 0.6f, 0.56f};
  Color skyAmbient{0.46f, 0.5f, 0.56f};
  Color groundAmbient{0.3f, 0.28f, 0.28f};
  Color fog{0.72f, 0.87f, 0.98f};
  float fogStart = 40, fogEnd = 160;  // distance from the camera
};

// A soft dark disc on the ground under something that flies.
struct BlobShadow {
  Vec3 centre;  // on the ground
  float radius = 0.5f;
  float opacity = 0.45f;
};

struct Particle {
  Vec3 position;
  float size = 0.2f;  // world units across
  Color color;
};

// Text standing in the world, in the plane of its model's x (right) and y
// (up), read from behind it (looking along its forward axis).
struct Label3D {
  std::string text;
  Mat4 model;
  float size = 0.5f;  // line height, world units
  Color color;
  TextAlign align = TextAlign::Center;
};

// One element of the interface in screen pixels (origin bottom left), drawn
// in list order over the scene.
struct UiItem {
  enum class Kind { Rect, Text };
  Kind kind = Kind::Rect;
  Vec2 min, max;
  Color color;
  // Rect: an optional picture, shown in part when filled.
  const Texture* texture = nullptr;
  bool filled = false;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;
  float fillAmount = 1;
  // Text: laid out in the rect at a pixel line height.
  std::string text;
  float fontSize = 40;
  TextAlign align = TextAlign::Center;
  float vertical = 0.5f;  // where the text block sits: 0 bottom, 0.5 middle, 1 top
};

struct DrawList {
  Color sky{0.53f, 0.81f, 0.98f};
  bool hasCamera = false;
  CameraView camera;
  Lighting lighting;
  std::vector<MeshDraw> meshes;
  std::vector<MeshData> bent;  // skinned meshes as their joints bend them this frame
  std::vector<BlobShadow> shadows;
  std::vector<Particle> particles;
  std::vector<Label3D> labels;
  std::vector<UiItem> ui;

  void clear();
};

}  // namespace engine
