/*
 * Keeps a scene node's world transform, activity and place in the tree consistent as they change.
 * World transforms are cached: a setter calls touch, which marks the subtree stale, and the next
 * read climbs through workOutWorld to the nearest fresh ancestor. Changes of parent or active flag
 * end in World::refreshActivation, which makes the component callbacks. Moving a node means taking
 * its owning pointer out of one list and pushing it on another.
 */
#include "engine/core/scene_object.h"

#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "engine/core/world.h"

namespace engine {

SceneObject::SceneObject(World& world, std::string n) : name(std::move(n)), world_(&world) {}

SceneObject::~SceneObject() {
  // Children first, so a component never outlives its parent object.
  children_.clear();
  components_.clear();
  // The world's moved list holds plain pointers, so a noted object must leave it before its memory
  // goes.
  if (noted_) world_->forgetMoved(*this);
}

void SceneObject::touch() {
  // Working out a child works out its parents first, so a stale object cannot have a fresh one
  // below it and the walk may stop.
  if (stale_) return;
  stale_ = true;
  if (watched_ && !noted_) {
    noted_ = true;
    world_->moved_.push_back(this);
  }
  for (const auto& c : children_) c->touch();
}

bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_) {
    if (!o->active_ || o->templateRoot_) return false;
  }
  return true;
}

bool SceneObject::isTemplate() const {
  const SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o->templateRoot_;
}

void SceneObject::setActive(bool on) {
  if (active_ == on) return;
  active_ = on;
  world_->refreshActivation(*this);
}

// World to local is the parent's inverse transform; a root's local position already is its world
// position.
void SceneObject::setPosition(Vec3 p) { setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p); }

void SceneObject::setRotation(Quat q) { setLocalRotation(parent_ ? parent_->rotation().conjugate() * q : q); }

const SceneObject::WorldTransform& SceneObject::workOutWorld() const {
  if (parent_) {
    const WorldTransform& above = parent_->worldCached();
    // A parent at x = 10 with scale 2 and no rotation puts a child with local x = 1 at 10 + 2 * 1
    // = 12.
    cached_.position = above.position + above.rotation * scale(above.scale, localPos_);
    cached_.rotation = above.rotation * localRot_;
    cached_.scale = scale(above.scale, localScale_);
  } else {
    cached_ = {localPos_, localRot_, localScale_};
  }
  stale_ = false;
  return cached_;
}

void SceneObject::worldTransform(Vec3& position, Quat& rotation, Vec3& scaling) const {
  const WorldTransform& w = worldCached();
  position = w.position;
  rotation = w.rotation;
  scaling = w.scale;
}

Vec3 SceneObject::transformPoint(Vec3 local) const {
  const WorldTransform& w = worldCached();
  return w.position + w.rotation * scale(w.scale, local);
}

Vec3 SceneObject::inverseTransformPoint(Vec3 w) const {
  const WorldTransform& t = worldCached();
  const Vec3 r = t.rotation.conjugate() * (w - t.position);
  const Vec3 s = t.scale;
  // An axis scaled to nothing has no inverse, so it answers 0 instead of dividing by zero.
  auto safe = [](float v, float d) { return std::fabs(d) > 1e-12f ? v / d : 0.0f; };
  return {safe(r.x, s.x), safe(r.y, s.y), safe(r.z, s.z)};
}

void SceneObject::setParent(SceneObject* p, bool keepWorld) {
  if (p == parent_) return;
  // The walk starts at p itself, so an object cannot become its own parent either.
  for (const SceneObject* a = p; a; a = a->parent_) {
    if (a == this) {
      world_->log().write("Cannot put " + path() + " under its own descendant " + p->path());
      return;
    }
  }
  // Read before parent_ changes, since afterwards these would give the pose under the new parent.
  const Vec3 pos = position();
  const Quat rot = rotation();
  const Vec3 sc = lossyScale();
  // detach picks the list to search by parent_, so it has to run before the assignment below.
  std::unique_ptr<SceneObject> self = world_->detach(*this);
  parent_ = p;
  touch();
  if (p) p->children_.push_back(std::move(self));
  else world_->roots_.push_back(std::move(self));
  if (keepWorld) {
    setPosition(pos);
    setRotation(rot);
    const Vec3 ps = p ? p->lossyScale() : Vec3::one();
    // A world scale of 6 under a parent scaled 2 becomes local 3; under a flattened axis the world
    // value is kept as it is.
    auto safe = [](float v, float d) { return std::fabs(d) > 1e-12f ? v / d : v; };
    setLocalScale({safe(sc.x, ps.x), safe(sc.y, ps.y), safe(sc.z, ps.z)});
  }
  world_->refreshActivation(*this);
}

SceneObject* SceneObject::child(size_t index) const {
  if (index < children_.size()) return children_[index].get();
  world_->log().write("Child index " + std::to_string(index) + " is out of range on " + path() + " (" +
                      std::to_string(children_.size()) + " children)");
  return nullptr;
}

SceneObject* SceneObject::findChild(const std::string& n) const {
  for (const auto& c : children_)
    if (c->name == n) return c.get();
  return nullptr;
}

std::string SceneObject::path() const { return parent_ ? parent_->path() + "/" + name : name; }

size_t SceneObject::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : (templateRoot_ ? world_->templates_ : world_->roots_);
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return i;
  return 0;
}

namespace {

// A small number for each concrete component class, in the order they are
// first attached (in any thread).
size_t kindNumberOf(const std::type_info& kind) {
  static std::mutex guard;
  static std::unordered_map<std::type_index, size_t> numbers;
  const std::lock_guard<std::mutex> lock(guard);
  // size() is read before the insertion, so the first class gets 0 and the second 1; a known class
  // keeps its number.
  return numbers.try_emplace(std::type_index(kind), numbers.size()).first->second;
}

}  // namespace

Component* SceneObject::attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // componentAdded reads both the owner and the kind number, so they are set first.
  raw->object_ = this;
  raw->kindNumber_ = kindNumberOf(typeid(*raw));
  components_.push_back(std::move(c));
  world_->componentAdded(*raw);
  return raw;
}

}  // namespace engine
