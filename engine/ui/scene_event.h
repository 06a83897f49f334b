#pragma once
// Scene events: lists of operations bound in the scene data, raised in order.
//
// A SceneEvent field is a FieldKind::List of FieldKind::Binding elements; the
// scene loader reaches an EventBinding through the element's getRef/setRef
// (the target) and getOp/getArg/setOp (operation and argument). Clones remap
// targets inside the cloned tree like any other reference.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"

namespace engine {

class World;

struct EventBinding {
  Ref<Component> target;  // the component whose operation runs
  std::string operation;  // its name, as the target's kind declares it
  OpArg arg;              // the argument, or monostate for an operation without one
};

struct SceneEvent {
  std::vector<EventBinding> bindings;

  // Runs each bound operation in order. A binding whose target is gone or
  // whose operation does not exist is skipped with one log line.
  void invoke(World& world) const;
  bool empty() const { return bindings.empty(); }
};

template <>
struct FieldType<EventBinding> {
  static std::shared_ptr<const TypeDesc> describe();
};

template <>
struct FieldType<SceneEvent> {
  static std::shared_ptr<const TypeDesc> describe();
};

}  // namespace engine
