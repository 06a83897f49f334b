/*
 * Rebuilds the draw list from nothing on each collect. One recursive walk from the roots composes
 * the model matrices and fills the meshes and labels, and on the way notes the camera, emitters,
 * sound sources and world boxes. The later steps use those notes, so they must follow the walk:
 * the shadow needs runner_ and ground_, the particles need emitters_. The interface and then the
 * save notice append to the same ui list, which puts the notice last. What sounds_ holds stays
 * valid for the caller until the next collect.
 */
#include "engine/render/scene_collector.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/world.h"
#include "engine/media/camera.h"
#include "engine/media/material.h"
#include "engine/media/mesh_holder.h"
#include "engine/media/mesh_renderer.h"
#include "engine/media/particle_emitter.h"
#include "engine/media/picture.h"
#include "engine/media/skinned_mesh_renderer.h"
#include "engine/media/sound_source.h"
#include "engine/media/texture.h"
#include "engine/render/skinning.h"
#include "engine/render/sprite_shapes.h"
#include "engine/ui/canvas.h"
#include "engine/ui/interface.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

// Where a box (a unit box unless given) lands under a model matrix, as an
// axis-aligned box.
template <class B>
B boundsOf(const Mat4& m, Vec3 lo = {-0.5f, -0.5f, -0.5f}, Vec3 hi = {0.5f, 0.5f, 0.5f}) {
  // The box starts inside out, so the first corner sets both ends. The bits of i pick the corner:
  // 5 takes hi.x, lo.y and hi.z. All eight are needed, as a rotation can make any of them the
  // outermost.
  B b{{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}};
  for (int i = 0; i < 8; ++i) {
    const Vec3 p = m.transformPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
    for (int k = 0; k < 3; ++k) {
      b.min[k] = std::min(b.min[k], p[k]);
      b.max[k] = std::max(b.max[k], p[k]);
    }
  }
  return b;
}

Mat4 localOf(const SceneObject& o) { return Mat4::trs(o.localPosition(), o.localRotation(), o.localScale()); }

// Each node's placement in its model, from its parents' (which come first),
// into out.
void restPlacements(const ModelData& m, std::vector<Mat4>& out) {
  out.clear();
  for (const ModelNode& n : m.nodes) {
    const Mat4 local = Mat4::trs(n.rest.position, n.rest.rotation, n.rest.scale);
    // Reads the parent's finished placement from out, so a node listed before its parent would
    // index past the end.
    out.push_back(n.parent < 0 ? local : out[size_t(n.parent)] * local);
  }
}

// The first object named name under root (root left out), depth first.
const SceneObject* findUnder(const SceneObject& root, const std::string& name) {
  for (const auto& c : root.children()) {
    if (c->name == name) return c.get();
    if (const SceneObject* found = findUnder(*c, name)) return found;
  }
  return nullptr;
}

// Where an object under root is, in root's own space.
Mat4 placementUnder(const SceneObject& root, const SceneObject& o) {
  Mat4 m = localOf(o);
  // Multiplies ancestors in from the left and stops short of root, whose own transform is left
  // out; the caller's model matrix supplies it.
  for (const SceneObject* p = o.parent(); p && p != &root; p = p->parent()) m = localOf(*p) * m;
  return m;
}

Color tint(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

void alignmentOf(TextAlignment a, TextAlign& horizontal, float& vertical) {
  // Reads the enum as rows of three: the remainder gives the column and the quotient the row.
  // Value 5 is column 2, Right, and row 1, vertical 0.5.
  const int i = int(a);
  horizontal = i % 3 == 0 ? TextAlign::Left : i % 3 == 1 ? TextAlign::Center : TextAlign::Right;
  vertical = i / 3 == 0 ? 1.0f : i / 3 == 1 ? 0.5f : 0.0f;
}

}  // namespace

void SceneCollector::collect(World& world, float dt, DrawList& list) {
  list.clear();
  runner_.clear();
  ground_.clear();
  emitters_.clear();
  sounds_.clear();
  camera_ = {};
  for (const auto& root : world.roots()) visit(*root, Mat4::identity(), true, false, list);
  if (const Camera* cam = camera_.found()) {
    list.hasCamera = true;
    list.sky = cam->backgroundColor;
    const SceneObject& o = cam->object();
    list.camera = {o.position(),      o.rotation(),      cam->fieldOfView,     cam->nearClipPlane,
                   cam->farClipPlane, cam->orthographic, cam->orthographicSize};
  }
  addShadow(list);
  particles_.update(emitters_, dt, list.particles);
  addInterface(world, list);
  saveNotice_.add(world, list);
}

// Every active object of the live scene, once, for the main camera, its
// emitters and sound sources, and, outside interfaces (which are drawn on
// their own), for what it shows.
void SceneCollector::visit(const SceneObject& o, const Mat4& parent, bool drawn, bool runner, DrawList& list) {
  if (!o.activeSelf()) return;
  if (SoundSource* s = o.get<SoundSource>()) sounds_.push_back(s);
  camera_.offer(o);
  if (const ParticleEmitter* e = o.get<ParticleEmitter>()) emitters_.push_back(e);
  // Once a canvas is met, drawn stays false for everything below it. The walk still goes down,
  // because cameras, emitters and sound sources under a canvas count too. Matrices are no longer
  // needed there, so the parent's is passed on unchanged.
  drawn = drawn && !o.get<Canvas>();
  const Mat4 model = drawn ? parent * localOf(o) : parent;
  // Inherited by every drawn descendant, so the parts of a tagged object join one body and never
  // serve as ground for its own shadow.
  runner = runner || (drawn && o.tag == "Player");
  if (drawn) addMeshes(o, model, runner, list);
  for (const auto& child : o.children()) visit(*child, model, drawn, runner, list);
}

void SceneCollector::addMeshes(const SceneObject& o, const Mat4& model, bool runner, DrawList& list) {
  // Files the mesh's world box for addShadow. The box has to be taken before d is moved into the
  // list.
  auto add = [&](MeshDraw d, Vec3 lo, Vec3 hi) {
    (runner ? runner_ : ground_).push_back(boundsOf<Bounds>(d.model, lo, hi));
    list.meshes.push_back(std::move(d));
  };
  auto addMesh = [&](const Mesh* mesh, const Material* material, bool skinned) {
    if (!mesh) return;
    if (!mesh->model) {
      add({mesh->shape, nullptr, nullptr, -1, model, material ? material->color : Color{}}, {-0.5f, -0.5f, -0.5f},
          {0.5f, 0.5f, 0.5f});
      return;
    }
    const ModelData& file = *mesh->model;
    restPlacements(file, placed_);
    const std::vector<Mat4>& placed = placed_;
    for (size_t i = 0; i < file.nodes.size(); ++i) {
      const ModelNode& n = file.nodes[i];
      if (n.mesh < 0) continue;
      const ModelMesh& geometry = file.meshes[size_t(n.mesh)];
      MeshDraw d{
          MeshShape::Box, &geometry, mesh->model, -1, model * placed[i], material ? material->color : geometry.color};
      if (skinned && n.skin >= 0) {
        // Joints are the objects under the renderer named like the skin's
        // joints; the mesh is drawn in the renderer's own space.
        const ModelSkin& skin = file.skins[size_t(n.skin)];
        std::vector<Mat4> joints;
        for (size_t j = 0; j < skin.joints.size(); ++j) {
          const SceneObject* joint = findUnder(o, file.nodes[size_t(skin.joints[j])].name);
          Mat4 inverseBind;
          std::copy(skin.inverseBind[j].begin(), skin.inverseBind[j].end(), inverseBind.m);
          // The inverse bind matrix takes a vertex into the joint's space, and the joint's present
          // placement brings it back into the renderer's. A joint that isn't found gets the
          // identity, which leaves its share of the vertex unbent.
          joints.push_back(joint ? placementUnder(o, *joint) * inverseBind : Mat4::identity());
        }
        list.bent.push_back(bend(geometry, joints));
        // An index stays right when bent grows and moves its elements; a pointer would not.
        d.bent = int(list.bent.size()) - 1;
        d.model = model;
        add(std::move(d), list.bent.back().boundsMin, list.bent.back().boundsMax);
        continue;
      }
      add(std::move(d), geometry.boundsMin, geometry.boundsMax);
    }
  };
  if (const MeshRenderer* r = o.get<MeshRenderer>(); r && r->enabled())
    if (const MeshHolder* h = o.get<MeshHolder>()) addMesh(h->mesh, r->material, false);
  if (const SkinnedMeshRenderer* r = o.get<SkinnedMeshRenderer>(); r && r->enabled())
    addMesh(r->mesh, r->material, true);
  if (const Text* t = o.get<Text>(); t && t->enabled() && !t->text.empty()) {
    TextAlign align;
    float vertical;
    alignmentOf(t->alignment, align, vertical);
    const Vec3 s = o.lossyScale();
    // The matrix has unit scale because the object's scale already goes into the size: font size
    // 50 under a y scale of 2 gives 50 / 100 * 2 = 1.
    list.labels.push_back({t->text, Mat4::trs(o.position(), o.rotation(), {1, 1, 1}), float(t->fontSize) / 100.0f * s.y,
                           t->color, align});
  }
}

// Under the runner, on the highest surface below its feet that it stands
// over: smaller and fainter the higher it flies.
void SceneCollector::addShadow(DrawList& list) const {
  if (runner_.empty()) return;
  Bounds body = runner_[0];
  for (const Bounds& b : runner_)
    for (int k = 0; k < 3; ++k) {
      body.min[k] = std::min(body.min[k], b.min[k]);
      body.max[k] = std::max(body.max[k], b.max[k]);
    }
  const Vec3 centre = (body.min + body.max) * 0.5f;
  float ground = -INFINITY;
  for (const Bounds& g : ground_) {
    const bool under = centre.x >= g.min.x && centre.x <= g.max.x && centre.z >= g.min.z && centre.z <= g.max.z;
    // The 0.05 lets feet that sink slightly into a surface still count as standing on it. Boxes
    // with higher tops, such as a roof overhead, are passed over.
    if (under && g.max.y <= body.min.y + 0.05f) ground = std::max(ground, g.max.y);
  }
  if (ground == -INFINITY) return;
  const float height = body.min.y - ground;
  // At height 3 the fade is 0.75, so the opacity is about 0.34. From height 8.4 upwards it stays
  // at 0.3, so the shadow never vanishes while there is ground below.
  const float fade = 1.0f - std::clamp(height / 12.0f, 0.0f, 0.7f);
  const float width = std::max(body.max.x - body.min.x, body.max.z - body.min.z);
  list.shadows.push_back({{centre.x, ground, centre.z}, width * 0.6f * fade, 0.45f * fade});
}

void SceneCollector::addInterface(World& world, DrawList& list) const {
  const Interface* ui = world.findSystem<Interface>();
  if (!ui) return;
  // A std::function, so that the lambda can call itself by name. An object is queued before its
  // children, and its components in their own order.
  std::function<void(const SceneObject&, bool)> visit = [&](const SceneObject& o, bool isRoot) {
    if (!o.activeSelf() || o.markedForDestruction()) return;
    if (!isRoot && o.get<Canvas>()) return;  // a nested canvas is drawn in its own turn
    if (const RectTransform* rect = o.get<RectTransform>()) {
      const Rect r = rect->screenRect();
      for (const auto& c : o.components()) {
        if (!c->enabled()) continue;
        UiItem item;
        item.min = r.min;
        item.max = r.max;
        if (const auto* image = dynamic_cast<const Image*>(c.get())) {
          item.color = image->picture ? tint(image->color, image->picture->color) : image->color;
          if (image->picture && !image->picture->texture.empty())
            item.texture = world.assets().find<Texture>(image->picture->texture);
          else if (image->picture) item.texture = spriteShape(image->picture->shape);
          item.filled = image->type == ImageType::Filled;
          item.fillMethod = image->fillMethod;
          item.fillOrigin = image->fillOrigin;
          item.fillClockwise = image->fillClockwise;
          item.fillAmount = image->fillAmount();
        } else if (const auto* raw = dynamic_cast<const RawImage*>(c.get())) {
          item.color = raw->color;
          item.texture = raw->texture;
        } else if (const auto* text = dynamic_cast<const Text*>(c.get())) {
          if (text->text.empty()) continue;
          item.kind = UiItem::Kind::Text;
          item.color = text->color;
          item.text = text->text;
          item.fontSize = float(text->fontSize) * o.lossyScale().y;
          alignmentOf(text->alignment, item.align, item.vertical);
        } else {
          continue;
        }
        // Leaves before the label step, so an image whose tinted alpha is zero hides its label as
        // well.
        if (item.color.a <= 0) continue;
        const Image* image = dynamic_cast<const Image*>(c.get());
        list.ui.push_back(std::move(item));
        if (image && image->picture && !image->picture->label.empty()) {
          UiItem label;
          label.kind = UiItem::Kind::Text;
          label.min = r.min;
          label.max = r.max;
          label.color = {1, 1, 1, image->color.a};
          label.text = image->picture->label;
          label.fontSize = 0.55f * (r.max.y - r.min.y);
          list.ui.push_back(std::move(label));
        }
      }
    }
    for (const auto& child : o.children()) visit(*child, false);
  };
  for (Canvas* c : ui->canvasesInDrawOrder()) visit(c->object(), true);
}

}  // namespace engine
