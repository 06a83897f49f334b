#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/font_atlas.h"
#include "engine/render/mat4.h"
#include "engine/render/mesh_data.h"

namespace engine {

// Everything one frame shows, gathered from the world before any GL call, so
// what is drawn can be checked without a GPU.

enum class BuiltinMesh { Box, Plane, Sphere, Cylinder, Capsule, Cone, Bottle };
inline constexpr int kBuiltinMeshCount = 7;

struct MeshDraw {
  BuiltinMesh mesh = BuiltinMesh::Box;
  const MeshData* custom = nullptr;  // drawn instead of mesh when set; must outlive the frame's draw
  Mat4 model;
  Color color;
  bool unlit = false;
};

struct CameraView {
  Vec3 position;
  Quat rotation;
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 400;
};

struct Lighting {
  Vec3 direction = Vec3{-0.35f, -1.0f, 0.45f}.normalized();  // the way the light travels
  Color light{0.78f, 0.75f, 0.7f};
  Color skyAmbient{0.5f, 0.55f, 0.62f};
  Color groundAmbient{0.32f, 0.3f, 0.3f};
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

// Text standing in the world, in the plane of its model's x (right) and y (up).
struct Label3D {
  std::string text;
  Mat4 model;
  float size = 0.5f;  // line height, world units
  Color color;
  TextAlign align = TextAlign::Center;
};

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// One element of the interface in canvas units (1080 x 1920, y down), drawn in
// list order over the scene.
struct UiItem {
  enum class Kind { Rect, Image, Text };
  Kind kind = Kind::Rect;
  Vec2 min, max;
  Color color;
  float cornerRadius = 0;
  // Images: a texture the renderer owns (see Renderer::addTexture), filled in
  // part from left, bottom or around the centre.
  int texture = 0;
  FillMethod fill = FillMethod::None;
  float fillAmount = 1;
  // Text, aligned within the rect and centred vertically.
  std::string text;
  float fontSize = 60;
  TextAlign align = TextAlign::Center;
  Color outline{0, 0, 0, 0};
};

struct DrawList {
  Color sky{0.53f, 0.81f, 0.98f};
  bool hasCamera = false;
  CameraView camera;
  Lighting lighting;
  std::vector<MeshDraw> meshes;
  std::vector<BlobShadow> shadows;
  std::vector<Particle> particles;
  std::vector<Label3D> labels;
  std::vector<UiItem> ui;

  void clear();
};

}  // namespace engine
