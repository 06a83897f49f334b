#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class World;

// A node of the scene graph: name, tag, active flag, transform, children and
// components. Owned by its parent, or by the world for roots and templates.
class SceneObject : public Tracked {
 public:
  SceneObject(World& world, std::string name);
  ~SceneObject() override;

  World& world() const { return *world_; }
  std::string name;
  std::string tag = "Untagged";

  // Active flags.
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void setActive(bool on);
  bool isTemplate() const;  // part of a template tree, never live
  bool markedForDestruction() const { return doomed_; }

  // Transform. Rotations are quaternions; Euler angles in degrees. Setting a
  // part to the value it has changes nothing and is not noted as a change.
  Vec3 localPosition() const { return localPos_; }
  void setLocalPosition(Vec3 p) {
    if (sameBits(p, localPos_)) return;
    localPos_ = p;
    touch();
  }
  Quat localRotation() const { return localRot_; }
  void setLocalRotation(Quat q) {
    q = q.normalized();
    if (sameBits(q, localRot_)) return;
    localRot_ = q;
    touch();
  }
  Vec3 localEulerAngles() const { return localRot_.eulerAngles(); }
  void setLocalEulerAngles(Vec3 e) {
    const Quat q = Quat::euler(e);
    if (sameBits(q, localRot_)) return;
    localRot_ = q;
    touch();
  }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) {
    if (sameBits(s, localScale_)) return;
    localScale_ = s;
    touch();
  }
  Vec3 position() const { return worldCached().position; }
  void setPosition(Vec3 p);
  Quat rotation() const { return worldCached().rotation; }
  void setRotation(Quat q);
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }
  Vec3 lossyScale() const { return worldCached().scale; }
  // World position, rotation and scale at once, in one walk up the parents.
  void worldTransform(Vec3& position, Quat& rotation, Vec3& scaling) const;
  // From now on, each time a change of the local transform or the parent of
  // this object or of one above it makes its world transform stale, the object
  // is handed to World::takeMoved: for a watcher that would rather not look at
  // every object it watches to see whether one moved.
  void watchMoves() {
    watched_ = true;
    worldCached();  // a stale transform would let the next change pass unnoted
  }
  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 up() const { return rotation() * Vec3::up(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;
  void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }

  // Hierarchy.
  SceneObject* parent() const { return parent_; }
  // Moves this object under p (null: to the scene's roots), keeping its world
  // position, rotation and scale unless keepWorld is false.
  void setParent(SceneObject* p, bool keepWorld = true);
  size_t childCount() const { return children_.size(); }
  SceneObject* child(size_t index) const;  // null, with a log line, when out of range
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
  SceneObject* findChild(const std::string& name) const;  // direct child by name
  std::string path() const;                               // names from the root, joined by '/'
  size_t siblingIndex() const;

  // Components.
  template <class T>
  T* add() {
    auto c = std::make_unique<T>();
    T* raw = c.get();
    attach(std::move(c));
    return raw;
  }
  Component* attach(std::unique_ptr<Component> c);
  template <class T>
  T* get() const {
    for (const auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = as<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* getInChildren() const {  // this object first, then its subtree in order
    if (T* t = get<T>()) return t;
    for (const auto& ch : children_)
      if (T* t = ch->getInChildren<T>()) return t;
    return nullptr;
  }
  template <class T>
  T* getInChild(size_t index) const {
    SceneObject* c = child(index);
    return c ? c->get<T>() : nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Some component added to it has contact callbacks of its own; the physics
  // tells the others nothing. Kept once set.
  bool hearsContacts() const { return hearsContacts_; }
  // dynamic_cast<T*>(c), with the answer remembered for each concrete kind
  // (by the number attach gave it): a cast that fails walks the class tree
  // comparing type names, and the game asks objects for their components many
  // times a frame.
  template <class T>
  static T* as(Component* c) {
    thread_local std::vector<signed char> known;  // by kind number: 1 a T, -1 not, 0 not asked yet
    const size_t kind = c->kindNumber_;
    if (kind < known.size() && known[kind] != 0) {
      if (known[kind] < 0) return nullptr;
      if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(c);
      else return dynamic_cast<T*>(c);
    }
    T* t = dynamic_cast<T*>(c);
    if (kind >= known.size()) known.resize(kind + 1, 0);
    known[kind] = t ? 1 : -1;
    return t;
  }

 private:
  friend class World;
  void touch();  // the local transform or the parent changed: the world transforms from here down are stale
  // Bit for bit, so that -0 replaces 0 as any other change would.
  template <class T>
  static bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
  }
  World* world_;
  bool active_ = true;
  bool doomed_ = false;
  bool templateRoot_ = false;
  bool keepOnLoad_ = false;
  bool hearsContacts_ = false;
  Vec3 localPos_;
  Quat localRot_;
  Vec3 localScale_ = Vec3::one();
  SceneObject* parent_ = nullptr;
  // The world transform last worked out, good until a change here or above
  // makes it stale. Everything below a stale object is stale too, so a change
  // marks the subtree only down to where it finds objects already stale.
  struct WorldTransform {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  const WorldTransform& worldCached() const { return stale_ ? workOutWorld() : cached_; }
  const WorldTransform& workOutWorld() const;
  mutable WorldTransform cached_;
  mutable bool stale_ = true;
  bool watched_ = false;  // see watchMoves
  bool noted_ = false;    // in the world's list of moved watched objects
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
