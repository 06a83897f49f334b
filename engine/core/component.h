#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/reflect.h"
#include "engine/core/sequence.h"

namespace engine {

class SceneObject;
class World;

// What a contact callback is told about the other side.
struct Collision {
  SceneObject* other = nullptr;  // the other collider's object
  std::string_view otherTag;     // the other object's tag, valid while the callback runs
  Vec3 point;                    // a contact point, world space
  Vec3 normal;                   // pointing from the other collider towards this one
};

// A behaviour on a scene object. The world calls the callbacks at the moments
// named; a component that is disabled, or whose object is inactive, gets no
// per-frame, per-step or contact callbacks.
class Component : public Tracked {
 public:
  ~Component() override;
  virtual const char* kind() const = 0;

  SceneObject& object() const { return *object_; }
  World& world() const;
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;
  bool hearsContacts() const { return hearsContacts_; }  // has contact callbacks of its own (or may have)

  // Timed sequences, owned by this component.
  void startSequence(const std::string& name, Sequence seq);
  void stopSequence(const std::string& name);  // stops every running instance of that name
  void stopAllSequences();
  int runningSequences(const std::string& name) const;

  // Callbacks.
  virtual void onCreated() {}   // once, when first active in the scene (load or clone)
  virtual void onEnabled() {}   // each time it becomes active and enabled
  virtual void onDisabled() {}  // each time it stops being active and enabled
  virtual void onFirstFrame() {}
  virtual void onFrame() {}
  virtual void onPhysicsStep() {}
  virtual void onCollisionBegin(const Collision&) {}
  virtual void onCollisionPersist(const Collision&) {}
  virtual void onCollisionEnd(const Collision&) {}
  virtual void onTriggerEntered(const Collision&) {}
  virtual void onDestroyed() {}  // when destroyed, if it was ever created

  // Called by the scene loader once the scene's fields are set; a component
  // appends a message for every limit of its scene data that it relies on and
  // the data breaks. Any message fails the load.
  virtual void validate(std::vector<std::string>& errors) const {}

  const ComponentType* type() const;

 private:
  friend class World;
  friend class SceneObject;
  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool live_ = false;  // last known active-and-enabled state, for enable/disable edges
  bool destroyed_ = false;
  bool hearsContacts_ = true;
  size_t kindNumber_ = 0;                              // one per concrete class, given when attached
  size_t slot_ = 0;                                    // index in the world's creation-order list
  size_t kindSlot_ = 0;                                // index in the world's list of its kind
  size_t frameSlot_ = SIZE_MAX, stepSlot_ = SIZE_MAX;  // indices in the world's lists of those with callbacks
};

}  // namespace engine
